/*
 * Shows a pixmap at an offset and works out which part of it counts as its shape for hit tests.
 * The shape is built only when asked for and then cached; changing the pixmap, offset or shape
 * mode clears hasShape, so the next call to shape rebuilds it. Bounds are computed afresh on each
 * call and do not depend on the shape mode.
 */
#include "graphicsitempixmap.h"

#include "graphicsitempixmap_p.h"
#include "graphicsshapeitem.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

GraphicsItemPixmapPrivate::~GraphicsItemPixmapPrivate() = default;

void GraphicsItemPixmapPrivate::updateShape()
{
    shapePath = QPainterPath();
    // A local copy, so that falling back to the bounding rectangle below leaves the chosen mode
    // untouched, and a later pixmap with a mask is shaped by that mask again.
    GraphicsItemPixmap::ShapeMode mode = shapeMode;
    if (mode == GraphicsItemPixmap::ShapeFromMask) {
        const QBitmap mask = pixmap.mask();
        if (!mask.isNull()) {
            // Regions have whole-number coordinates, so the offset is rounded: (2.4, 3.6) moves
            // the mask by (2, 4).
            shapePath.addRegion(QRegion(mask).translated(offset.toPoint()));
            return;
        }
        mode = GraphicsItemPixmap::ShapeFromBoundingRect;
    }
    if (mode == GraphicsItemPixmap::ShapeFromBoundingRect) {
        shapePath.addRect(QRectF(offset.x(), offset.y(), pixmap.width(), pixmap.height()));
    } else if (mode == GraphicsItemPixmap::ShapeFromHeuristicMask) {
        shapePath.addRegion(QRegion(pixmap.createHeuristicMask(true)).translated(offset.toPoint()));
    }
}

GraphicsItemPixmap::GraphicsItemPixmap(QGraphicsObject* parent)
    : GraphicsItemPixmap(*new GraphicsItemPixmapPrivate, parent)
{
}

GraphicsItemPixmap::GraphicsItemPixmap(const QPixmap& pixmap, QGraphicsObject* parent)
    : GraphicsItemPixmap(parent)
{
    setPixmap(pixmap);
}

// Keeps the address of dd, so the private object must be created on the heap, as the default
// constructor does.
GraphicsItemPixmap::GraphicsItemPixmap(GraphicsItemPixmapPrivate& dd, QGraphicsObject* parent)
    : QGraphicsObject(parent), d_pixmap(&dd)
{
    d_pixmap->q_ptr = this;
}

GraphicsItemPixmap::~GraphicsItemPixmap() = default;

QPixmap GraphicsItemPixmap::pixmap() const
{
    return d_func()->pixmap;
}

void GraphicsItemPixmap::setPixmap(const QPixmap& pixmap)
{
    Q_D(GraphicsItemPixmap);
    // The scene must be told before the bounds change, while boundingRect still gives the old
    // area; otherwise its index goes stale and traces of the old picture can remain. There is no
    // equality test, so every call repaints and emits pixmapChanged.
    prepareGeometryChange();
    d->pixmap = pixmap;
    d->hasShape = false;
    update();
    emit pixmapChanged(pixmap);
}

QPointF GraphicsItemPixmap::offset() const
{
    return d_func()->offset;
}

void GraphicsItemPixmap::setOffset(const QPointF& pos)
{
    Q_D(GraphicsItemPixmap);
    // Differences up to 1e-12 on both axes count as no move, which spares the cached shape and a
    // repaint.
    if (qAbs(d->offset.x() - pos.x()) <= 1e-12 && qAbs(d->offset.y() - pos.y()) <= 1e-12)
        return;
    prepareGeometryChange();
    d->offset = pos;
    d->hasShape = false;
    update();
}

void GraphicsItemPixmap::setOffset(double x, double y)
{
    setOffset(QPointF(x, y));
}

GraphicsItemPixmap::ShapeMode GraphicsItemPixmap::shapeMode() const
{
    return d_func()->shapeMode;
}

// Neither the bounds nor the drawn pixels depend on the mode, so dropping the cached shape is
// enough.
void GraphicsItemPixmap::setShapeMode(ShapeMode mode)
{
    Q_D(GraphicsItemPixmap);
    if (d->shapeMode == mode)
        return;
    d->shapeMode = mode;
    d->hasShape = false;
}

Qt::TransformationMode GraphicsItemPixmap::transformationMode() const
{
    return d_func()->transformationMode;
}

void GraphicsItemPixmap::setTransformationMode(Qt::TransformationMode mode)
{
    Q_D(GraphicsItemPixmap);
    if (d->transformationMode == mode)
        return;
    d->transformationMode = mode;
    update();
}

QRectF GraphicsItemPixmap::boundingRect() const
{
    Q_D(const GraphicsItemPixmap);
    if (d->pixmap.isNull())
        return QRectF();
    const qreal ratio = d->pixmap.devicePixelRatio();
    // The size is in device-independent units, rounded to whole ones: a pixmap 301 pixels wide at
    // a ratio of 2 gives 150.5, hence 151. If the item is selectable, half a unit is added on each
    // side, so 100 by 50 at the origin becomes 101 by 51 from (-0.5, -0.5).
    const QRectF rect(d->offset, QSizeF(qRound(d->pixmap.width() / ratio), qRound(d->pixmap.height() / ratio)));
    // Room for the selection frame, which is drawn half a unit inside the bounds.
    if (flags() & ItemIsSelectable)
        return rect.adjusted(-0.5, -0.5, 0.5, 0.5);
    return rect;
}

QPainterPath GraphicsItemPixmap::shape() const
{
    // The cache is filled inside a const method, hence the cast; only shapePath and hasShape
    // change.
    GraphicsItemPixmapPrivate* d = const_cast<GraphicsItemPixmapPrivate*>(d_func());
    if (!d->hasShape) {
        d->updateShape();
        d->hasShape = true;
    }
    return d->shapePath;
}

// The base version tests the point against shape(), so the shape mode decides where a click counts
// as being on the picture.
bool GraphicsItemPixmap::contains(const QPointF& point) const
{
    return QGraphicsObject::contains(point);
}

bool GraphicsItemPixmap::isObscuredBy(const QGraphicsItem* item) const
{
    return QGraphicsObject::isObscuredBy(item);
}

QPainterPath GraphicsItemPixmap::opaqueArea() const
{
    return shape();
}

void GraphicsItemPixmap::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemPixmap);
    // The hint is set in both directions, because the painter may arrive with smoothing already
    // on.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, d->transformationMode == Qt::SmoothTransformation);
    painter->drawPixmap(d->offset, d->pixmap);
    if (option->state & QStyle::State_Selected)
        GraphicsShapeItem::qt_graphicsItem_highlightSelected(this, painter, option);
}

void GraphicsItemPixmap::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseMoveEvent(event);
}

// The three extension hooks are inert: none is reported as supported, set values are dropped and
// queries return an invalid QVariant.
bool GraphicsItemPixmap::supportsExtension(Extension) const
{
    return false;
}

void GraphicsItemPixmap::setExtension(Extension, const QVariant&)
{
}

QVariant GraphicsItemPixmap::extension(const QVariant&) const
{
    return QVariant();
}

} // namespace GraphicsShapes
