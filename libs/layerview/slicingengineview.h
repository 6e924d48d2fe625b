#pragma once
// The layer view of the model window: layers of the scene being edited, rendered on demand by
// the world window's slicer as the user moves the layer-range slider, plain or island-coloured.

#include "layerimageview.h"

#include <memory>

class RenderWorldWindow;
class SlicingLandImage;

class LAYERVIEW_EXPORT SlicingEngineView : public LayerImageView {
    Q_OBJECT

public:
    // The window is not owned; its slicer is asked for again before every layer.
    explicit SlicingEngineView(RenderWorldWindow *window, QWidget *parent = nullptr);
    ~SlicingEngineView() override;

    void viewFit();

public slots:
    void ValueChanged(int hlayer);
    void SetIsLandCheck(bool trigger);

protected:
    // Steps stay within the scene's layers.
    void step(int direction) override;

private:
    RenderWorldWindow *mWindow;
    std::unique_ptr<SlicingLandImage> mIslandChecker;
};
