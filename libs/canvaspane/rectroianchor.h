#pragma once

#include "roianchor.h"

namespace GraphicsRoi {

class RectRoiAnchorPrivate;

// A handle of a rectangle region. It follows its rectangle whenever the rectangle changes and,
// when dragged, changes the rectangle by its move mode; its own position never moves.
class CANVASPANE_EXPORT RectRoiAnchor : public RoiAnchor {
    Q_OBJECT
public:
    RectRoiAnchor(QGraphicsObject* scaleSource, GraphicsShapes::GraphicsItemRect* rect);
    RectRoiAnchor(QGraphicsObject* scaleSource, GraphicsShapes::GraphicsItemRect* rect, AnchorPosType pos,
                  AnchorMoveMode mode, ShapeStyle style, const QSizeF& size);

    AnchorPosType anchorPosType() const;
    AnchorMoveMode anchorMoveMode() const;
    void setAnchor(QGraphicsObject* scaleSource, AnchorPosType pos, AnchorMoveMode mode, ShapeStyle style,
                   const QSizeF& size);
    void setAnchorMoveMode(AnchorMoveMode mode, bool update);
    void setAnchorPos(QGraphicsObject* scaleSource, AnchorPosType pos, bool update);

    int type() const override { return RectAnchor; }

public slots:
    void updateAnchorPos(bool update = true);

signals:
    void anchorPosTypeChanged(GraphicsRoi::AnchorPosType pos);
    void anchorMoveModeChanged(GraphicsRoi::AnchorMoveMode moveMode);

protected:
    RectRoiAnchor(RectRoiAnchorPrivate& dd, QGraphicsObject* scaleSource, GraphicsShapes::GraphicsItemRect* rect);
    void init(GraphicsShapes::GraphicsItemRect* rect);

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    GraphicsShapes::GraphicsItemRect* rectItem() const;
    void applyRect(const QRectF& rect);

    Q_DECLARE_PRIVATE_D(d_shape, RectRoiAnchor)
};

} // namespace GraphicsRoi
