/*
 * Holds a rectangle, derives its outline and bounds, and draws it with the item's pen and brush.
 * setRect() is the way in for new geometry: it stores the rectangle, moves the transform origin,
 * refreshes on request and signals last.
 */
#include "graphicsitemrect.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

void GraphicsItemRectPrivate::updateShapePath()
{
    QPainterPath outline;
    outline.addRect(rect);
    shapePath = stroke(outline);
    boundingRect = penWidens() ? shapePath.controlPointRect() : rect;
}

GraphicsItemRect::GraphicsItemRect(QGraphicsObject* parent)
    : GraphicsShapeItem(*new GraphicsItemRectPrivate, parent)
{
}

GraphicsItemRect::GraphicsItemRect(const QRectF& rect, QGraphicsObject* parent)
    : GraphicsItemRect(parent)
{
    setRect(rect, true);
}

GraphicsItemRect::GraphicsItemRect(double x, double y, double w, double h, QGraphicsObject* parent)
    : GraphicsItemRect(QRectF(x, y, w, h), parent)
{
}

GraphicsItemRect::GraphicsItemRect(GraphicsItemRectPrivate& dd, QGraphicsObject* parent)
    : GraphicsShapeItem(dd, parent)
{
}

QRectF GraphicsItemRect::rect() const
{
    return d_func()->rect;
}

void GraphicsItemRect::setRect(const QRectF& rect, bool refresh)
{
    Q_D(GraphicsItemRect);
    // An equal rectangle ends the call before refresh is looked at, so nothing is rebuilt or
    // signalled for it.
    if (d->rect == rect)
        return;
    d->rect = rect;
    // The origin moves even when refresh is false; for (0, 0, 10, 4) it becomes (5, 2).
    setTransformOriginPoint(rect.center());
    if (refresh)
        updateShape();
    emit rectChanged(rect);
}

void GraphicsItemRect::setRect(double x, double y, double w, double h, bool refresh)
{
    setRect(QRectF(x, y, w, h), refresh);
}

void GraphicsItemRect::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemRect);
    painter->setPen(d->pen);
    painter->setBrush(d->brush);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A negative width or height is allowed in the stored rectangle and only straightened for
    // drawing: (10, 10, -4, 6) is drawn as (6, 10, 4, 6).
    painter->drawRect(d->rect.normalized());
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
