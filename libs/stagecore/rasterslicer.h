#pragma once
// The layer image: the cross-section of every model of the scene at one height, at the
// printer's LCD resolution, found by counting surfaces above the layer in the stencil buffer.
// Lit pixels are opaque white, the rest opaque black; the image is the plate seen from above,
// mirrored left to right (column 0 is world x = +W/2, row 0 is y = +H/2).

#include "offscreenrenderer.h"

class QOpenGLShaderProgram;

class RasterSlicer : public OffscreenRenderer {
    Q_OBJECT

public:
    RasterSlicer(Scene *scene, QScreen *screen);

    // Multisampling only for 2 or more samples and where the driver can resolve it.
    void createFbo(const QSize &size, int samples);
    // ok is false, and the image black, when there was nothing to render with.
    QImage renderLayerImage(float layermm, bool *ok);

protected:
    void resetCamera(int width, int height);
    void setRenderOptional(QOpenGLShaderProgram *program, float layermm);
};
