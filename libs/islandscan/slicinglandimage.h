#pragma once
// Layers of the scene being edited, rendered on demand by the view's slicer on the GUI thread.

#include "checkimageland.h"

class GpuSlicer;

class SlicingLandImage : public CheckImageLand {
    Q_OBJECT

public:
    // The slicer is not owned; the view sets the current one before every layer change.
    explicit SlicingLandImage(GpuSlicer *slicer);

    void SetGpuSlicer(GpuSlicer *slicer);

public slots:
    bool GetLayerImage(int layer) override;
    virtual bool GetGroundImage(QImage &image);

private:
    GpuSlicer *mSlicer;
};
