#pragma once

#include "graphicsshapeitem.h"

#include <QPolygonF>

namespace GraphicsShapes {

class GraphicsItemPolygonPrivate;

// A polygon edited point by point; an index out of range makes an edit a no-op.
class CANVASPANE_EXPORT GraphicsItemPolygon : public GraphicsShapeItem {
    Q_OBJECT
public:
    explicit GraphicsItemPolygon(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemPolygon(const QPolygonF& polygon, QGraphicsObject* parent = nullptr);

    QPolygonF polygon() const;
    void setPolygon(const QPolygonF& polygon);
    Qt::FillRule fillRule() const;
    void setFillRule(Qt::FillRule rule);

    virtual void append(const QPointF& p);
    // Inserts before index i; i equal to the point count appends.
    virtual void insert(int i, const QPointF& p);
    virtual void updatePos(int i, const QPointF& p);
    virtual void remove(int i);

    int type() const override { return ShapePolygon; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void polygonChanged(QPolygonF polygon);

protected:
    GraphicsItemPolygon(GraphicsItemPolygonPrivate& dd, QGraphicsObject* parent);

private:
    void polygonEdited();

    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemPolygon)
};

} // namespace GraphicsShapes
