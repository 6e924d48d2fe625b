/*
 * Gives derived renderers a fixed cycle: makeFbo prepares the buffer, beginRender makes the
 * context current and binds it, the derived class draws, and finishRender reads the image and lets
 * the context go. finishRender uses buffer and context unchecked, so it may follow only a
 * beginRender that returned true. The frame buffer is owned here; the context comes from the
 * scene.
 */
#include "offscreenrenderer.h"

#include "scene.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

Q_LOGGING_CATEGORY(lcOffscreen, "orl.stagecore.offscreen")

OffscreenRenderer::OffscreenRenderer(Scene *scene, QScreen *screen)
    : QOffscreenSurface(screen), mContext(scene->getShareContext()), mScene(scene), mMachine(scene->getMachine())
{
    // The surface must suit the context it is made current with.
    setFormat(mContext ? mContext->format() : QSurfaceFormat::defaultFormat());
    create();
    // If the context is destroyed first, the pointer turns null and later calls give up early.
    if (mContext)
        connect(mContext, &QObject::destroyed, this, [this] { mContext = nullptr; });
}

OffscreenRenderer::~OffscreenRenderer()
{
    if (mFbo && mContext && mContext->makeCurrent(this)) {
        mFbo->release();
        delete mFbo;
        mContext->doneCurrent();
    } else {
        delete mFbo;
    }
}

void OffscreenRenderer::makeFbo(const QSize &size, int samples)
{
    if (!mContext)
        return;
    if (mFbo && mFbo->size() == size && mFbo->format().samples() == samples)
        return;
    if (!mContext->makeCurrent(this))
        return;
    if (mFbo)
        mFbo->release();
    delete mFbo;
    QOpenGLFramebufferObjectFormat format;
    format.setSamples(samples);
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    mFbo = new QOpenGLFramebufferObject(size, format);
    if (!mFbo->isValid())
        qCWarning(lcOffscreen) << "create FBO failed!";
}

bool OffscreenRenderer::beginRender()
{
    if (!mContext || !mFbo || !mContext->makeCurrent(this))
        return false;
    // Looks up the functions of the current context, so it has to follow makeCurrent.
    initializeOpenGLFunctions();
    return mFbo->isValid() && mFbo->bind();
}

QImage OffscreenRenderer::finishRender(bool *ok)
{
    glDisable(GL_DEPTH_TEST);
    QImage image = mFbo->toImage();
    // A failed read gives an image of another size. The caller then gets black in the buffer's
    // size and ok stays untouched, so it should start as false.
    if (image.size() == mFbo->size()) {
        if (ok)
            *ok = true;
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        image = blankImage(mFbo->size());
    }
    mFbo->release();
    mContext->doneCurrent();
    return image;
}

QImage OffscreenRenderer::blankImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}
