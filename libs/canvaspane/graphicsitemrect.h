/*
 * Declares a rectangle item that also serves as base for items whose drawn area is a rectangle,
 * such as point marks and regions of interest.
 */
#pragma once

#include "graphicsshapeitem.h"

namespace GraphicsShapes {

class GraphicsItemRectPrivate;

class CANVASPANE_EXPORT GraphicsItemRect : public GraphicsShapeItem {
    Q_OBJECT
public:
    explicit GraphicsItemRect(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemRect(const QRectF& rect, QGraphicsObject* parent = nullptr);
    GraphicsItemRect(double x, double y, double w, double h, QGraphicsObject* parent = nullptr);

    QRectF rect() const;
    // Also moves the transform origin to the rectangle's centre, so rotations turn about it.
    void setRect(const QRectF& rect, bool refresh);
    // Overload that takes the corner and size separately; refresh means the same as above.
    void setRect(double x, double y, double w, double h, bool refresh);

    int type() const override { return ShapeRect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void rectChanged(QRectF r);

protected:
    // Lets a subclass pass its own private object, which must derive from GraphicsItemRectPrivate
    // because the methods here reach their data through it.
    GraphicsItemRect(GraphicsItemRectPrivate& dd, QGraphicsObject* parent);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemRect)
};

} // namespace GraphicsShapes
