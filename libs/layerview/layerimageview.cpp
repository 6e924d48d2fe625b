/*
 * Passes images, keys, wheel turns and resizes on to the scene, which does the fitting. The
 * scene's rectangle is kept equal to the view's size, set in SetScene and again on each resize.
 * Before SetScene is called, images and fit requests are dropped, while steps still reach the
 * subclass.
 */
#include "layerimageview.h"

#include "slicedimagescene.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWheelEvent>

LayerImageView::LayerImageView(QWidget *parent) : QGraphicsView(parent)
{
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(NoAnchor);
    setDragMode(NoDrag);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scene's rectangle is the view's own, so a frame would only let it scroll by its width.
    setFrameShape(QFrame::NoFrame);
}

void LayerImageView::SetScene(SlicedImageScene *scene)
{
    mScene = scene;
    // The scene is used at once, so a null pointer must not be passed in.
    scene->setSceneRect(0, 0, width(), height());
    setScene(scene);
}

void LayerImageView::showCheckedImage(const QImage &image)
{
    if (!mScene)
        return;
    // Has to be read before loadedImage, which hands the scene its image.
    const bool first = mScene->getImage().isNull();
    mScene->loadedImage(image, false);
    if (first)
        fitImage();
    viewport()->update();
}

void LayerImageView::fitImage()
{
    if (mScene)
        mScene->viewFitImage(QRectF(rect()));
}

void LayerImageView::toggleFitAndActualSize()
{
    if (mScene)
        mScene->changeImageViewType(QRectF(rect()));
}

void LayerImageView::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Left && control)
        step(-1);
    else if (event->key() == Qt::Key_Right && control)
        step(1);
    else if (event->key() == Qt::Key_Space)
        toggleFitAndActualSize();
    QGraphicsView::keyPressEvent(event);
}

void LayerImageView::wheelEvent(QWheelEvent *event)
{
    // An exact match: Ctrl with Shift goes to the base class, whereas the key handler accepts Ctrl
    // together with other modifiers.
    if (event->modifiers() == Qt::ControlModifier) {
        step(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void LayerImageView::resizeEvent(QResizeEvent *event)
{
    if (mScene) {
        const QRectF area(0, 0, event->size().width(), event->size().height());
        mScene->setSceneRect(area);
        mScene->viewFitImage(area);
    }
    QGraphicsView::resizeEvent(event);
}
