/*
 * Creates, binds and reads the offscreen buffer in which the picking pass records what covers a
 * pixel. create allocates the textures, bindForDrawing and restoreBinding bracket the pass, and
 * readPixel then fetches one pixel as a float triple. These steps share one saved binding, so uses
 * must not nest, and the context that owns the GL objects has to be current, also for the
 * destructor.
 */
#include "pickframebuffer_p.h"

#include <QLoggingCategory>
#include <QOpenGLFunctions_3_0>

Q_DECLARE_LOGGING_CATEGORY(lcPicking)

PickFrameBuffer::PickFrameBuffer(QOpenGLFunctions_3_0 *gl) : mGl(gl) {}

PickFrameBuffer::~PickFrameBuffer()
{
    if (!mGl)
        return;
    if (mColorTexture)
        mGl->glDeleteTextures(1, &mColorTexture);
    if (mDepthTexture)
        mGl->glDeleteTextures(1, &mDepthTexture);
    if (mFramebuffer)
        mGl->glDeleteFramebuffers(1, &mFramebuffer);
}

void PickFrameBuffer::saveBinding()
{
    mGl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mSavedFramebuffer);
}

bool PickFrameBuffer::create(int width, int height, float ratio)
{
    if (!mGl)
        return false;
    mRatio = ratio;
    // Fractions of a device pixel are cut off: 801 logical pixels at ratio 1.25 give 1001, not
    // 1001.25.
    const QSize size(int(float(width) * ratio), int(float(height) * ratio));
    saveBinding();
    mGl->glGenFramebuffers(1, &mFramebuffer);
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);

    mGl->glGenTextures(1, &mColorTexture);
    mGl->glBindTexture(GL_TEXTURE_2D, mColorTexture);
    mGl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, size.width(), size.height(), 0, GL_RGB, GL_FLOAT, nullptr);
    mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mGl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);

    mGl->glGenTextures(1, &mDepthTexture);
    mGl->glBindTexture(GL_TEXTURE_2D, mDepthTexture);
    mGl->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size.width(), size.height(), 0, GL_DEPTH_COMPONENT,
                      GL_FLOAT, nullptr);
    mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mGl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mDepthTexture, 0);

    // Reading stays off except inside readPixel, which selects the colour attachment and turns it
    // off again.
    mGl->glReadBuffer(GL_NONE);
    mGl->glDrawBuffer(GL_COLOR_ATTACHMENT0);

    const GLenum status = mGl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        qCWarning(lcPicking) << "FB error, status: " << status;
        return false;
    }
    mGl->glBindTexture(GL_TEXTURE_2D, 0);
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(mSavedFramebuffer));
    // Set only on success: until then the size is empty and devicePixel refuses every position.
    mSize = size;
    return true;
}

void PickFrameBuffer::bindForDrawing()
{
    saveBinding();
    mGl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
}

void PickFrameBuffer::restoreBinding()
{
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(mSavedFramebuffer));
}

bool PickFrameBuffer::devicePixel(const QPoint &pos, int &column, int &row) const
{
    // Only the column's upper limit is tested below, so a negative x has to be refused here.
    if (mSize.isEmpty() || pos.x() < 0 || pos.y() < 0)
        return false;
    column = int(float(pos.x()) * mRatio);
    // Widget rows count from the top, GL rows from the bottom. With 600 device rows at ratio 1.5
    // there are 400 logical rows: y = 0 reads row int(399 * 1.5) = 598 and y = 399 reads row 0.
    row = int(float(int(float(mSize.height()) / mRatio) - pos.y() - 1) * mRatio);
    return column < mSize.width() && row >= 0 && row < mSize.height();
}

QVector3D PickFrameBuffer::readPixel(const QPoint &pos)
{
    float pixel[3] = {0.0f, 0.0f, 0.0f};
    int column = 0;
    int row = 0;
    if (!mGl || !devicePixel(pos, column, row))
        return QVector3D(0, 0, 0);
    saveBinding();
    mGl->glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    mGl->glReadBuffer(GL_COLOR_ATTACHMENT0);
    mGl->glReadPixels(column, row, 1, 1, GL_RGB, GL_FLOAT, pixel);
    mGl->glReadBuffer(GL_NONE);
    restoreBinding();
    return QVector3D(pixel[0], pixel[1], pixel[2]);
}
