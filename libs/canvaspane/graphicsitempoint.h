#pragma once

#include "graphicsitemrect.h"

namespace GraphicsShapes {

class GraphicsItemPointPrivate;

// A mark of fixed size on screen at a point of its parent. The item itself stays at (0, 0);
// the mark's point is `position`, and the square it is drawn in is recomputed whenever the
// scale source zooms.
class CANVASPANE_EXPORT GraphicsItemPoint : public GraphicsItemRect {
    Q_OBJECT
public:
    enum ShapeStyle { Rectangle = 0, Circle = 1, Cross = 2 };
    Q_ENUM(ShapeStyle)

    GraphicsItemPoint(const QPointF& pos, const QSizeF& size, ShapeStyle style, QGraphicsObject* scaleSource,
                      QGraphicsObject* parent);
    GraphicsItemPoint(QGraphicsObject* scaleSource, QGraphicsObject* parent);

    QPointF position() const;
    QSizeF size() const;
    ShapeStyle shapeStyle() const;
    void setPoint(const QPointF& pos, const QSizeF& size, ShapeStyle style, bool refresh);
    // Moves the mark's point; QGraphicsItem::setPos would move the whole item instead.
    void setPos(const QPointF& pos, bool refresh);
    void setSize(const QSizeF& size, bool refresh);
    void setShapeStyle(ShapeStyle style, bool refresh);

    int type() const override { return ShapePoint; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void posChanged(QPointF pos);
    void sizeChanged(QSizeF size);
    void shapeStyleChanged(GraphicsShapes::GraphicsItemPoint::ShapeStyle style);

protected:
    GraphicsItemPoint(GraphicsItemPointPrivate& dd, QGraphicsObject* parent);
    void init(QGraphicsObject* scaleSource);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemPoint)
};

} // namespace GraphicsShapes
