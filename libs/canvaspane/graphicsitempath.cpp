/*
 * Draws an arbitrary painter path and keeps a stroked copy of it as the item's shape. A new path
 * is stored, the shape is refreshed if asked, and pathChanged follows, while paint uses the stored
 * path rather than the stroked one.
 */
#include "graphicsitempath.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

void GraphicsItemPathPrivate::updateShapePath()
{
    shapePath = stroke(path);
    // A drawn pen reaches beyond the path, so the bounds must then come from the stroked outline;
    // without one the path's own control points are enough.
    boundingRect = penDrawn() ? shapePath.controlPointRect() : path.controlPointRect();
}

GraphicsItemPath::GraphicsItemPath(QGraphicsObject* parent)
    : GraphicsShapeItem(*new GraphicsItemPathPrivate, parent)
{
}

GraphicsItemPath::GraphicsItemPath(const QPainterPath& path, QGraphicsObject* parent)
    : GraphicsItemPath(parent)
{
    if (!path.isEmpty())
        setPath(path, true);
}

GraphicsItemPath::GraphicsItemPath(GraphicsItemPathPrivate& dd, QGraphicsObject* parent)
    : GraphicsShapeItem(dd, parent)
{
}

QPainterPath GraphicsItemPath::path() const
{
    return d_func()->path;
}

void GraphicsItemPath::setPath(const QPainterPath& path, bool refresh)
{
    Q_D(GraphicsItemPath);
    // An equal path returns here, with no rebuild and no signal, whatever refresh says.
    if (d->path == path)
        return;
    d->path = path;
    if (refresh)
        updateShape();
    emit pathChanged(path);
}

void GraphicsItemPath::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemPath);
    painter->setPen(d->pen);
    painter->setBrush(d->brush);
    painter->drawPath(d->path);
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
