/*
 * Keeps the pen, the brush and the cached geometry that the overlay items share. boundingRect()
 * and shape() only hand out what the private object holds; updateShape() has that object refill
 * both through updateShapePath() and then emits shapeChanged(). Setters that touch colour alone
 * just repaint, while a change of pen or cosmetic mode goes through updateShape(). The two static
 * helpers build the hit shape and draw the selection frame.
 */
#include "graphicsshapeitem.h"

#include "graphicsshapes_p.h"

#include <QAbstractGraphicsShapeItem>
#include <QGraphicsLineItem>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

GraphicsShapeItemPrivate::GraphicsShapeItemPrivate()
{
    pen.setCosmetic(true);
}

GraphicsShapeItemPrivate::~GraphicsShapeItemPrivate() = default;

QPainterPath GraphicsShapeItemPrivate::stroke(const QPainterPath& outline) const
{
    return GraphicsShapeItem::qt_graphicsItem_shapeFromPath(q_ptr, outline, pen);
}

GraphicsShapeItem::GraphicsShapeItem(GraphicsShapeItemPrivate& dd, QGraphicsObject* parent)
    : QGraphicsObject(parent), d_shape(&dd)
{
    // stroke() measures cosmetic pens through q_ptr, so it must be set before the first
    // updateShape(). This constructor does not fill the cache.
    d_shape->q_ptr = this;
}

GraphicsShapeItem::~GraphicsShapeItem() = default;

QPen GraphicsShapeItem::pen() const
{
    return d_func()->pen;
}

QBrush GraphicsShapeItem::brush() const
{
    return d_func()->brush;
}

void GraphicsShapeItem::setBrush(const QBrush& brush)
{
    Q_D(GraphicsShapeItem);
    if (d->brush == brush)
        return;
    d->brush = brush;
    update();
}

void GraphicsShapeItem::setBrushColor(const QColor& color)
{
    Q_D(GraphicsShapeItem);
    d->brush.setColor(color);
    // A NoBrush style paints nothing whatever its colour, so a visible colour switches it to
    // solid. A pattern that is already set stays.
    if (color.alpha() != 0 && d->brush.style() == Qt::NoBrush)
        d->brush.setStyle(Qt::SolidPattern);
    update();
}

void GraphicsShapeItem::setPen(const QPen& pen, bool refresh)
{
    Q_D(GraphicsShapeItem);
    // An equal pen returns before the refresh, so repeating the call with refresh true does not
    // make up for an earlier call with false; that needs updateShape().
    if (d->pen == pen)
        return;
    d->pen = pen;
    if (refresh)
        updateShape();
}

void GraphicsShapeItem::setPenColor(const QColor& color)
{
    d_func()->pen.setColor(color);
    update();
}

void GraphicsShapeItem::setCosmetic(bool cosmetic)
{
    // The hit shape is stroked at a different width for cosmetic pens, so the cache has to be
    // rebuilt.
    d_func()->pen.setCosmetic(cosmetic);
    updateShape();
}

QRectF GraphicsShapeItem::boundingRect() const
{
    return d_func()->boundingRect;
}

QPainterPath GraphicsShapeItem::shape() const
{
    return d_func()->shapePath;
}

bool GraphicsShapeItem::isObscuredBy(const QGraphicsItem* item) const
{
    return QGraphicsObject::isObscuredBy(item);
}

QPainterPath GraphicsShapeItem::opaqueArea() const
{
    if (d_func()->brush.isOpaque())
        return isClipped() ? clipPath() : shape();
    return QGraphicsObject::opaqueArea();
}

void GraphicsShapeItem::updateShape()
{
    // The scene must hear of the change while boundingRect() still returns the old rectangle, or
    // its index goes stale.
    prepareGeometryChange();
    d_func()->updateShapePath();
    update();
    emit shapeChanged();
}

QPainterPath GraphicsShapeItem::qt_graphicsItem_shapeFromPath(const QGraphicsItem* item, const QPainterPath& path,
                                                              const QPen& pen)
{
    if (path == QPainterPath() || pen == QPen(Qt::NoPen))
        return path;
    QPainterPathStroker stroker;
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    if (pen.isCosmetic()) {
        // One scene unit at the zoom in force now, so the hit area does not grow with the pen.
        stroker.setWidth(QLineF(item->mapFromScene(QPointF(0, 0)), item->mapFromScene(QPointF(0, 1))).length());
    } else {
        // QPainterPathStroker treats a width of 0 as 1, so a hairline gets a tiny positive width
        // instead.
        stroker.setWidth(pen.widthF() <= 0 ? 1e-8 : pen.widthF());
    }
    QPainterPath result = stroker.createStroke(path);
    // The stroke covers only a band along the outline; adding the path makes the inside of a
    // closed outline count as a hit too.
    result.addPath(path);
    return result;
}

void GraphicsShapeItem::qt_graphicsItem_highlightSelected(QGraphicsItem* item, QPainter* painter,
                                                          const QStyleOptionGraphicsItem* option)
{
    const QTransform& m = painter->worldTransform();
    const QRectF unit = m.mapRect(QRectF(0, 0, 1, 1));
    if (qMax(unit.width(), unit.height()) <= 1e-12)
        return;
    const QRectF bounds = item->boundingRect();
    const QRectF mapped = m.mapRect(bounds);
    // An item under one device pixel in either direction gets no frame, for example one of 400 by
    // 0.5 pixels.
    if (qMin(mapped.width(), mapped.height()) < 1)
        return;

    // Qt's own shape items frame inside half their pen; everything else half a unit inside.
    qreal pad = 0.5;
    switch (item->type()) {
    case QGraphicsPathItem::Type:
    case QGraphicsRectItem::Type:
    case QGraphicsEllipseItem::Type:
    case QGraphicsPolygonItem::Type:
    case QGraphicsSimpleTextItem::Type:
        pad = static_cast<QAbstractGraphicsShapeItem*>(item)->pen().widthF() / 2;
        break;
    case QGraphicsLineItem::Type:
        pad = static_cast<QGraphicsLineItem*>(item)->pen().widthF() / 2;
        break;
    default:
        break;
    }

    const QColor fg = option->palette.windowText().color();
    // Each channel goes to the far extreme, so a foreground of (30, 200, 127) gives (255, 0, 255).
    const QColor bg(fg.red() > 127 ? 0 : 255, fg.green() > 127 ? 0 : 255, fg.blue() > 127 ? 0 : 255);
    const QRectF frame = bounds.adjusted(pad, pad, -pad, -pad);
    painter->setPen(QPen(bg, 0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    // The dashes go over the solid contrasting line, which shows in their gaps, so the frame
    // stands out on light and dark pictures.
    painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
}

} // namespace GraphicsShapes
