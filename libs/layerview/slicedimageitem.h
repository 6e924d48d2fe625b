#pragma once
// The pixmap that carries the layer image in a layer view: the wheel zooms about the cursor
// (by 1.2 a step, within about 32 times and a tenth), dragging pans.

#include "layerview_global.h"

#include <QGraphicsPixmapItem>

class LAYERVIEW_EXPORT SlicedImageItem : public QGraphicsPixmapItem {
public:
    SlicedImageItem(const QPixmap &pixmap, QGraphicsItem *parent = nullptr);
    explicit SlicedImageItem(QGraphicsItem *parent = nullptr);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    // Passes every change on; a scale change picks the filtering for the new scale.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};
