#include "checkimageland.h"

#include "checklandthread.h"

CheckImageLand::CheckImageLand() : mWorker(new CheckLandThread(nullptr))
{
    // The worker emits from its own thread, so the automatic connection queues the image.
    connect(mWorker, &CheckLandThread::CheckedImage, this, &CheckImageLand::CheckImageChanged);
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
        return;
    }
    emit CheckImageChanged(mCurrentImage);
}
