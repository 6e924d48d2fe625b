/*
 * Serves layer images from a shared sliced file, and fails every request while no file is set.
 */
#include "slicedislandimage.h"

#include "slicedfile.h"

SlicedIsLandImage::SlicedIsLandImage(QSharedPointer<SlicedFile> file) : mFile(std::move(file)) {}

SlicedIsLandImage::~SlicedIsLandImage() = default;

void SlicedIsLandImage::SetSlicedFile(QSharedPointer<SlicedFile> file)
{
    mFile = std::move(file);
}

bool SlicedIsLandImage::GetGroundImage(QImage &image)
{
    return mFile && mFile->GetLayerImage(&image, 0);
}

bool SlicedIsLandImage::GetLayerImage(int layer)
{
    if (!mFile)
        return false;
    // Layer 0 has nothing below it; fetchLayers() would ask for layer -1 as the lower of the pair.
    if (islandMode() && layer == 0)
        return GetGroundImage(mCurrentImage);
    return fetchLayers(layer, mFile->GetLayerCount(),
                       [this](QImage *image, int i) { return mFile->GetLayerImage(image, i); });
}
