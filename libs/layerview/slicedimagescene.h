#pragma once
// The scene of a layer view: one pixmap item carrying the current layer image, fitted into
// the view or shown at actual size. A new layer keeps the item's position and scale, so the
// user's zoom and pan survive layer changes.

#include "layerview_global.h"

#include <QGraphicsScene>
#include <QImage>

class SlicedImageItem;

class LAYERVIEW_EXPORT SlicedImageScene : public QGraphicsScene {
    Q_OBJECT

public:
    explicit SlicedImageScene(QObject *parent = nullptr);

    // resetView puts the item back at the origin at scale 1.
    void loadedImage(const QImage &image, bool resetView);
    QImage getImage();

    // rect is the view's rectangle in scene coordinates. All do nothing before the first image.
    void viewFitImage(const QRectF &rect);
    void viewOriginImage(const QRectF &rect);
    // Fit and actual size by turns, fit first.
    void changeImageViewType(const QRectF &rect);
    // Moves the item so that its centre lands on point.
    void centerOn(const QPointF &point);

private:
    QRectF workingRect(const QRectF &rect) const;

    SlicedImageItem *mItem = nullptr;
    QImage mImage;
    // Pixels kept free when fitting: on every side, and more at the bottom.
    int mBottomAllowance = 8;
    int mMargin = 6;
    bool mShowActualSizeNext = false;
};
