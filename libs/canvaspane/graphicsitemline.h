/*
 * Declares a line item whose geometry sits in a private class, reached through the d_shape pointer
 * of the base item. Changes go through the setters, which report them by lineChanged.
 */
#pragma once

#include "graphicsshapeitem.h"

#include <QLineF>

namespace GraphicsShapes {

class GraphicsItemLinePrivate;

class CANVASPANE_EXPORT GraphicsItemLine : public GraphicsShapeItem {
    Q_OBJECT
public:
    explicit GraphicsItemLine(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemLine(const QLineF& line, QGraphicsObject* parent = nullptr);
    GraphicsItemLine(double x1, double y1, double x2, double y2, QGraphicsObject* parent = nullptr);

    QLineF line() const;
    void setLine(const QLineF& line, bool refresh);
    void setLine(double x1, double y1, double x2, double y2);
    // Pass false for refresh while further changes are to follow, and true on the last one, so
    // that the outline is rebuilt once.
    void setP1(const QPointF& p, bool refresh);
    void setP2(const QPointF& p, bool refresh);

    int type() const override { return ShapeLine; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void lineChanged(QLineF line);

protected:
    GraphicsItemLine(GraphicsItemLinePrivate& dd, QGraphicsObject* parent);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemLine)
};

} // namespace GraphicsShapes
