#pragma once

#include "graphicsitemrect.h"

namespace GraphicsShapes {

class GraphicsItemEllipsePrivate;

// An ellipse, or a pie when the span is not a whole number of turns. Angles are in sixteenths
// of a degree (5760 is a full turn).
class CANVASPANE_EXPORT GraphicsItemEllipse : public GraphicsItemRect {
    Q_OBJECT
public:
    explicit GraphicsItemEllipse(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemEllipse(const QRectF& rect, QGraphicsObject* parent = nullptr);
    GraphicsItemEllipse(double x, double y, double w, double h, QGraphicsObject* parent = nullptr);
    GraphicsItemEllipse(const QRectF& rect, int startAngle, int spanAngle, QGraphicsObject* parent = nullptr);

    int startAngle() const;
    int spanAngle() const;
    void setStartAngle(int angle, bool refresh);
    void setSpanAngle(int angle, bool refresh);
    void setEllipse(const QRectF& rect, int startAngle, int spanAngle, bool refresh);

    int type() const override { return ShapeEllipse; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void startAngleChanged(int angle);
    void spanAngleChanged(int angle);

protected:
    GraphicsItemEllipse(GraphicsItemEllipsePrivate& dd, QGraphicsObject* parent);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemEllipse)
};

} // namespace GraphicsShapes
