#pragma once
// What the two layer views share: a graphics view over a SlicedImageScene that the view does
// not own, fitted on resize, with Space toggling fit and actual size, and Ctrl+arrows or
// Ctrl+wheel stepping through layers (each view decides what a step is). Images arrive from an
// island checker and keep the user's zoom; the first one is fitted.

#include "layerview_global.h"

#include <QGraphicsView>
#include <QImage>

class SlicedImageScene;

class LAYERVIEW_EXPORT LayerImageView : public QGraphicsView {
    Q_OBJECT

public:
    void SetScene(SlicedImageScene *scene);

protected:
    explicit LayerImageView(QWidget *parent);

    // One step forward (+1) or back (-1).
    virtual void step(int direction) = 0;

    // Shows an image from the island checker.
    void showCheckedImage(const QImage &image);
    void fitImage();
    void toggleFitAndActualSize();
    SlicedImageScene *imageScene() const { return mScene; }

    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    int mCurrentLayer = 0;
    bool mIslandCheck = false;

private:
    SlicedImageScene *mScene = nullptr;
};
