#pragma once
// The layer image: the cross-section of every model of the scene at one height, at the
// printer's LCD resolution, found by counting surfaces above the layer in the stencil buffer.
// Lit pixels are opaque white, the rest opaque black; the image is the plate seen from above,
// mirrored left to right (column 0 is world x = +W/2, row 0 is y = +H/2).
//
// Where OpenGL is a software renderer, drawing every triangle for every layer is what a slicing
// job waits on, so there the same image is scan-converted on the CPU from the cuts of the
// layer plane instead (SectionRaster), at the driver's own sample positions; ORLINDESK_RASTER=gpu
// or =cpu forces one way. A context is still needed either way: without one the renderer
// gives its fallback image, as it always did.

#include "layersections.h"
#include "offscreenrenderer.h"

#include <memory>

class LayerDrawList;
class QOpenGLShaderProgram;
class SectionRaster;

class RasterSlicer : public OffscreenRenderer {
    Q_OBJECT

public:
    RasterSlicer(Scene *scene, QScreen *screen);
    ~RasterSlicer() override;

    // Multisampling only for 2 or more samples and where the driver can resolve it.
    void createFbo(const QSize &size, int samples);
    // ok is false, and the image black, when there was nothing to render with.
    QImage renderLayerImage(float layermm, bool *ok);

    // Whether layers are scan-converted on the CPU rather than drawn; known once a context
    // was current here.
    bool drawsOnCpu() const { return mOnCpu; }
    // The CPU raster of the scene as it is now, at the size and samples of the last createFbo,
    // for rendering layers on any thread; null where layers are drawn on the GPU or there is
    // no context. GUI thread.
    std::shared_ptr<const SectionRaster> sectionRaster();

protected:
    void resetCamera(int width, int height);
    void setRenderOptional(QOpenGLShaderProgram *program, float layermm);

private:
    void choosePath();
    // The driver's sample count and positions for a request of samples.
    void probeSamples(int samples);
    // Whether the scene changed since the sections or the draw list were made.
    bool sceneChanged();
    QImage drawLayer(float layermm, bool *ok);

    bool mPathChosen = false;
    bool mOnCpu = false;
    // The CPU raster's image size and sample positions, from the last createFbo.
    QSize mSize;
    int mProbedSamples = -1;
    std::vector<QPointF> mSamplePositions;
    LayerSections::Key mSceneKey;
    // What the layers are made from, for the scene of mSceneKey: the cut sections where they
    // are scan-converted, the draw list where they are drawn.
    std::shared_ptr<const LayerSections> mSections;
    std::unique_ptr<LayerDrawList> mDrawList;
};
