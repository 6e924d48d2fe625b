#include "checkimageland.h"

#include "checklandthread.h"

CheckImageLand::CheckImageLand() : mWorker(new CheckLandThread(nullptr))
{
    // The worker emits from its own thread, so the image arrives queued. A colouring asked for
    // before the last plain image would cover that newer image, so it is dropped.
    connect(mWorker, &CheckLandThread::CheckedImage, this, [this](const QImage &image) {
        if (mColouringWanted)
            emit CheckImageChanged(image);
    });
}

CheckImageLand::~CheckImageLand()
{
    delete mWorker;
}

void CheckImageLand::SetIslandMode(bool on)
{
    mIslandMode = on;
}

bool CheckImageLand::GetLayerImage(int)
{
    return false;
}

bool CheckImageLand::fetchLayers(int layer, int count, const LayerFetch &fetch)
{
    if (layer < 0 || layer >= count)
        return false;
    if (mIslandMode && !fetch(&mBelowImage, layer - 1))
        return false;
    return fetch(&mCurrentImage, layer);
}

void CheckImageLand::ValueChanged(int layer)
{
    if (!GetLayerImage(layer))
        return;
    if (mIslandMode && layer != 0) {
        RequestCheckStruct request{mBelowImage, mCurrentImage, layer};
        mWorker->setRequest(request);
        mColouringWanted = true;
        return;
    }
    mColouringWanted = false;
    emit CheckImageChanged(mCurrentImage);
}
