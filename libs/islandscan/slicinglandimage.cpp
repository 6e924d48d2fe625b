/*
 * Answers layer requests by rendering through the borrowed slicer and returns false while none is
 * set; in island mode layer 0 goes through GetGroundImage instead of fetchLayers.
 */
#include "slicinglandimage.h"

#include "gpuslicer.h"

SlicingLandImage::SlicingLandImage(GpuSlicer *slicer) : mSlicer(slicer) {}

void SlicingLandImage::SetGpuSlicer(GpuSlicer *slicer)
{
    mSlicer = slicer;
}

bool SlicingLandImage::GetGroundImage(QImage &image)
{
    return mSlicer && mSlicer->GetLayerImage(&image, 0);
}

bool SlicingLandImage::GetLayerImage(int layer)
{
    if (!mSlicer)
        return false;
    if (islandMode() && layer == 0)
        return GetGroundImage(mCurrentImage);
    return fetchLayers(layer, mSlicer->GetLayerCount(),
                       [this](QImage *image, int i) { return mSlicer->GetLayerImage(image, i); });
}
