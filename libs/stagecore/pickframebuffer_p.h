#pragma once
// The offscreen buffer of the picking pass: one float RGB pixel per device pixel holding pick
// id, draw index and primitive index + 1, with a depth texture. The binding found before each
// use is put back afterwards, since a view draws into a frame buffer of its own.

#include <QPoint>
#include <QSize>
#include <QVector3D>

class QOpenGLFunctions_3_0;

class PickFrameBuffer {
public:
    explicit PickFrameBuffer(QOpenGLFunctions_3_0 *gl);
    ~PickFrameBuffer();
    PickFrameBuffer(const PickFrameBuffer &) = delete;
    PickFrameBuffer &operator=(const PickFrameBuffer &) = delete;

    // For a widget of width x height logical pixels at the device ratio; false (after the
    // diagnostic "FB error, status: ") when the buffer is incomplete.
    bool create(int width, int height, float ratio);
    void bindForDrawing();
    void restoreBinding();
    // The pixel under the widget position (rows count from the bottom); background (0, 0, 0)
    // for a position outside the buffer, such as the cursor's start at (-999, -999).
    QVector3D readPixel(const QPoint &pos);
    // The device pixel a widget position reads; false outside the buffer.
    bool devicePixel(const QPoint &pos, int &column, int &row) const;

    QSize deviceSize() const { return mSize; }
    float ratio() const { return mRatio; }

private:
    void saveBinding();

    QOpenGLFunctions_3_0 *mGl;
    unsigned mFramebuffer = 0;
    int mSavedFramebuffer = 0;
    unsigned mColorTexture = 0;
    unsigned mDepthTexture = 0;
    float mRatio = 1.0f;
    QSize mSize;
};
