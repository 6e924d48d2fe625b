#pragma once
// The shaded thumbnail of the plate that a sliced file carries: the scene's bounds framed from
// the front, on a dark teal background.

#include "offscreenrenderer.h"

class QOpenGLShaderProgram;

class PreviewRender : public OffscreenRenderer {
    Q_OBJECT

public:
    PreviewRender(Scene *scene, QScreen *screen);

    void createFbo(const QSize &size, int samples);
    // ok is false, and the image black, when there was nothing to render with.
    QImage renderPreviewImage(bool *ok);

protected:
    void resetCamera(int width, int height);
    void setRenderOptional(QOpenGLShaderProgram *program);
};
