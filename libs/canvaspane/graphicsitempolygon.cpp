/*
 * Keeps a list of points and draws it as a filled, closed polygon. Every edit of the points,
 * whether of the whole list or of one point, ends in polygonEdited(), which refreshes the shape
 * and then reports the complete new polygon. The fill rule stands apart, as it only affects
 * painting.
 */
#include "graphicsitempolygon.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

void GraphicsItemPolygonPrivate::updateShapePath()
{
    QPainterPath outline;
    outline.addPolygon(polygon);
    shapePath = stroke(outline);
    // With a pen drawn, the bounds come from the stroked path so that they take in the line's
    // width; otherwise the points alone decide them.
    boundingRect = penDrawn() ? shapePath.controlPointRect() : polygon.boundingRect();
}

GraphicsItemPolygon::GraphicsItemPolygon(QGraphicsObject* parent)
    : GraphicsShapeItem(*new GraphicsItemPolygonPrivate, parent)
{
}

GraphicsItemPolygon::GraphicsItemPolygon(const QPolygonF& polygon, QGraphicsObject* parent)
    : GraphicsItemPolygon(parent)
{
    setPolygon(polygon);
}

GraphicsItemPolygon::GraphicsItemPolygon(GraphicsItemPolygonPrivate& dd, QGraphicsObject* parent)
    : GraphicsShapeItem(dd, parent)
{
}

QPolygonF GraphicsItemPolygon::polygon() const
{
    return d_func()->polygon;
}

void GraphicsItemPolygon::setPolygon(const QPolygonF& polygon)
{
    Q_D(GraphicsItemPolygon);
    if (d->polygon == polygon)
        return;
    d->polygon = polygon;
    polygonEdited();
}

Qt::FillRule GraphicsItemPolygon::fillRule() const
{
    return d_func()->fillRule;
}

// The outline and bounds don't depend on the rule, so a repaint is enough and no shape is rebuilt.
void GraphicsItemPolygon::setFillRule(Qt::FillRule rule)
{
    Q_D(GraphicsItemPolygon);
    if (d->fillRule == rule)
        return;
    d->fillRule = rule;
    update();
}

void GraphicsItemPolygon::append(const QPointF& p)
{
    d_func()->polygon.append(p);
    polygonEdited();
}

void GraphicsItemPolygon::insert(int i, const QPointF& p)
{
    Q_D(GraphicsItemPolygon);
    // The upper limit is one higher than in updatePos() and remove(): with three points, 0 to 3
    // are accepted here but only 0 to 2 there.
    if (i < 0 || i > d->polygon.size())
        return;
    d->polygon.insert(i, p);
    polygonEdited();
}

void GraphicsItemPolygon::updatePos(int i, const QPointF& p)
{
    Q_D(GraphicsItemPolygon);
    if (i < 0 || i >= d->polygon.size())
        return;
    // The old point isn't compared with the new one, so writing the same value still refreshes and
    // signals.
    d->polygon[i] = p;
    polygonEdited();
}

void GraphicsItemPolygon::remove(int i)
{
    Q_D(GraphicsItemPolygon);
    if (i < 0 || i >= d->polygon.size())
        return;
    d->polygon.remove(i);
    polygonEdited();
}

// Refreshes before signalling, so that directly connected slots find the item already up to date.
void GraphicsItemPolygon::polygonEdited()
{
    updateShape();
    emit polygonChanged(d_func()->polygon);
}

void GraphicsItemPolygon::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemPolygon);
    painter->setPen(d->pen);
    painter->setBrush(d->brush);
    painter->drawPolygon(d->polygon, d->fillRule);
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
