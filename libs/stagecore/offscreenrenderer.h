#pragma once
// What the layer and preview renderers share: an offscreen surface on which the scene's
// context is made current, and a frame buffer kept across renders of the same size and sample
// count. Every render ends with doneCurrent(), so afterwards no context is current.

#include "cameramodel.h"
#include "lcdmachine.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLFunctions>

class QOpenGLContext;
class QOpenGLFramebufferObject;
class QScreen;
class Scene;

class OffscreenRenderer : public QOffscreenSurface, protected QOpenGLFunctions {
    Q_OBJECT

public:
    ~OffscreenRenderer() override;

protected:
    OffscreenRenderer(Scene *scene, QScreen *screen);

    // Keeps the buffer when size and sample count match, else makes a new one with a combined
    // depth and stencil attachment; leaves the context current.
    void makeFbo(const QSize &size, int samples);
    // Makes the context current here and binds the buffer; false when either is missing.
    bool beginRender();
    // Reads the buffer back (rows top to bottom), releases it and the context. ok is set
    // when the image has the buffer's size.
    QImage finishRender(bool *ok);
    // What a render gives when there is nothing to render with: opaque black.
    static QImage blankImage(const QSize &size);

    QOpenGLContext *mContext = nullptr;
    QOpenGLFramebufferObject *mFbo = nullptr;
    Scene *mScene = nullptr;
    CameraModel mCamera;
    LcdMachine mMachine;
};
