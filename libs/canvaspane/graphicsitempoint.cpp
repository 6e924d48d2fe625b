/*
 * Draws a rectangle, circle or cross centred on a point and keeps its size steady when the scale
 * source zooms. The setters store position, size and style; updateShapePath() turns these into the
 * square that paint() draws and into the path and bounds around it. The square is therefore
 * derived data: after a change made without a refresh it stays as it was until the shape is
 * rebuilt.
 */
#include "graphicsitempoint.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

void GraphicsItemPointPrivate::updateShapePath()
{
    Q_Q(GraphicsItemPoint);
    // The side is the size's diagonal measured in scene units, so the mark looks the same at any zoom.
    const qreal side = QLineF(q->mapFromScene(QPointF(0, 0)),
                              q->mapFromScene(QPointF(size.width(), size.height()))).length();
    // A size of 3 by 4 has a diagonal of 5; in an item shown at scale 2 that gives a side of 2.5,
    // and at position (10, 10) the square runs from 8.75 to 11.25 both ways.
    rect = QRectF(position.x() - side / 2, position.y() - side / 2, side, side);
    // A cross takes the whole square as its outline too, not the two lines that paint() draws.
    QPainterPath outline;
    if (shapeStyle == GraphicsItemPoint::Circle)
        outline.addEllipse(rect);
    else
        outline.addRect(rect);
    shapePath = stroke(outline);
    // controlPointRect() is cheaper than an exact bounding box and never smaller than it.
    boundingRect = penWidens() ? shapePath.controlPointRect() : rect;
}

GraphicsItemPoint::GraphicsItemPoint(const QPointF& pos, const QSizeF& size, ShapeStyle style,
                                     QGraphicsObject* scaleSource, QGraphicsObject* parent)
    : GraphicsItemPoint(scaleSource, parent)
{
    setPoint(pos, size, style, true);
}

GraphicsItemPoint::GraphicsItemPoint(QGraphicsObject* scaleSource, QGraphicsObject* parent)
    : GraphicsItemRect(*new GraphicsItemPointPrivate, parent)
{
    init(scaleSource);
}

// Makes no connection itself, so a subclass built through here must call init() to follow a scale
// source.
GraphicsItemPoint::GraphicsItemPoint(GraphicsItemPointPrivate& dd, QGraphicsObject* parent)
    : GraphicsItemRect(dd, parent)
{
}

void GraphicsItemPoint::init(QGraphicsObject* scaleSource)
{
    // Without a source no zoom triggers a rebuild. Qt drops the connection when either object is
    // destroyed.
    if (scaleSource)
        connect(scaleSource, &QGraphicsObject::scaleChanged, this, &GraphicsShapeItem::updateShape);
}

QPointF GraphicsItemPoint::position() const
{
    return d_func()->position;
}

QSizeF GraphicsItemPoint::size() const
{
    return d_func()->size;
}

GraphicsItemPoint::ShapeStyle GraphicsItemPoint::shapeStyle() const
{
    return d_func()->shapeStyle;
}

// Rebuilds once for up to three changes, and does so even if none of the values differ. The
// signals go out before the rebuild, so a directly connected slot still finds the old square; the
// single setters below rebuild first and signal last.
void GraphicsItemPoint::setPoint(const QPointF& pos, const QSizeF& size, ShapeStyle style, bool refresh)
{
    Q_D(GraphicsItemPoint);
    if (!samePoint(d->position, pos)) {
        d->position = pos;
        emit posChanged(pos);
    }
    if (d->size != size) {
        d->size = size;
        emit sizeChanged(size);
    }
    if (d->shapeStyle != style) {
        d->shapeStyle = style;
        emit shapeStyleChanged(style);
    }
    if (refresh)
        updateShape();
}

// Passing false for refresh lets a caller make several changes and pay for one rebuild at the end;
// the signal is sent either way.
void GraphicsItemPoint::setPos(const QPointF& pos, bool refresh)
{
    Q_D(GraphicsItemPoint);
    if (samePoint(d->position, pos))
        return;
    d->position = pos;
    if (refresh)
        updateShape();
    emit posChanged(pos);
}

void GraphicsItemPoint::setSize(const QSizeF& size, bool refresh)
{
    Q_D(GraphicsItemPoint);
    if (d->size == size)
        return;
    d->size = size;
    if (refresh)
        updateShape();
    emit sizeChanged(size);
}

void GraphicsItemPoint::setShapeStyle(ShapeStyle style, bool refresh)
{
    Q_D(GraphicsItemPoint);
    if (d->shapeStyle == style)
        return;
    d->shapeStyle = style;
    if (refresh)
        updateShape();
    emit shapeStyleChanged(style);
}

void GraphicsItemPoint::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemPoint);
    painter->setPen(d->pen);
    painter->setBrush(d->brush);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF& r = d->rect;
    switch (d->shapeStyle) {
    case Rectangle:
        painter->drawRect(r);
        break;
    case Circle:
        painter->drawEllipse(r);
        break;
    // Two lines through the centre have no area, so the brush has no effect here.
    case Cross:
        painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        painter->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    }
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
