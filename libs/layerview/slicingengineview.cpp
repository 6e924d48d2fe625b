/*
 * Shows one layer of the edited scene by handing the layer number to an island checker, which
 * works with the window's current slicer and signals the image back.
 */
#include "slicingengineview.h"

#include "gpuslicer.h"
#include "renderworldwindow.h"
#include "slicinglandimage.h"

SlicingEngineView::SlicingEngineView(RenderWorldWindow *window, QWidget *parent)
    : LayerImageView(parent), mWindow(window)
{
    setMinimumWidth(280);
}

SlicingEngineView::~SlicingEngineView() = default;

void SlicingEngineView::viewFit()
{
    fitImage();
}

void SlicingEngineView::ValueChanged(int hlayer)
{
    mCurrentLayer = hlayer;
    // A slicing run replaces the window's slicer, so it is asked for every time.
    GpuSlicer *slicer = mWindow->GetSlicer();
    if (!mIslandChecker) {
        mIslandChecker = std::make_unique<SlicingLandImage>(slicer);
        connect(mIslandChecker.get(), &CheckImageLand::CheckImageChanged, this, &SlicingEngineView::showCheckedImage);
    }
    // Slicer and mode are set before the layer, so that the request uses both.
    mIslandChecker->SetGpuSlicer(slicer);
    mIslandChecker->SetIslandMode(mIslandCheck);
    mIslandChecker->ValueChanged(hlayer);
}

void SlicingEngineView::SetIsLandCheck(bool trigger)
{
    mIslandCheck = trigger;
    ValueChanged(mCurrentLayer);
}

void SlicingEngineView::step(int direction)
{
    const int layer = mCurrentLayer + direction;
    // With 10 layers the valid numbers are 0 to 9; a step beyond either end is ignored.
    if (layer >= 0 && layer < mWindow->GetSlicer()->GetLayerCount())
        ValueChanged(layer);
}
