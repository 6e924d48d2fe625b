/*
 * Draws a straight segment and builds the stroked outline and bounds that go with it. The setters
 * change the stored line, refresh the shape if asked, and then emit lineChanged with the whole
 * line, even when only one end moved. An unchanged value stops before both the refresh and the
 * signal.
 */
#include "graphicsitemline.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

void GraphicsItemLinePrivate::updateShapePath()
{
    // Only a line with all four coordinates at zero counts as collapsed; one from (5, 5) to (5, 5)
    // goes on to be stroked.
    if (line.x1() == 0 && line.y1() == 0 && line.x2() == 0 && line.y2() == 0) {
        // Keeps the previous bounding rectangle, as a collapsed ellipse does.
        shapePath = QPainterPath();
        return;
    }
    QPainterPath outline;
    outline.moveTo(line.p1());
    outline.lineTo(line.p2());
    shapePath = stroke(outline);
    // With a pen width of 0 the bounds come from the end points alone. A line from (10, 10) to (2,
    // 4) would give a width of -8 and a height of -6, so normalized turns it into a rectangle at
    // (2, 4) sized 8 by 6.
    boundingRect = pen.widthF() == 0 ? QRectF(line.p1(), line.p2()).normalized() : shapePath.controlPointRect();
}

GraphicsItemLine::GraphicsItemLine(QGraphicsObject* parent)
    : GraphicsShapeItem(*new GraphicsItemLinePrivate, parent)
{
}

GraphicsItemLine::GraphicsItemLine(const QLineF& line, QGraphicsObject* parent)
    : GraphicsItemLine(parent)
{
    setLine(line, true);
}

GraphicsItemLine::GraphicsItemLine(double x1, double y1, double x2, double y2, QGraphicsObject* parent)
    : GraphicsItemLine(parent)
{
    setLine(x1, y1, x2, y2);
}

GraphicsItemLine::GraphicsItemLine(GraphicsItemLinePrivate& dd, QGraphicsObject* parent)
    : GraphicsShapeItem(dd, parent)
{
}

QLineF GraphicsItemLine::line() const
{
    return d_func()->line;
}

void GraphicsItemLine::setLine(const QLineF& line, bool refresh)
{
    Q_D(GraphicsItemLine);
    if (d->line == line)
        return;
    d->line = line;
    if (refresh)
        updateShape();
    emit lineChanged(line);
}

// This form has no refresh choice and always asks for the rebuild.
void GraphicsItemLine::setLine(double x1, double y1, double x2, double y2)
{
    setLine(QLineF(x1, y1, x2, y2), true);
}

void GraphicsItemLine::setP1(const QPointF& p, bool refresh)
{
    Q_D(GraphicsItemLine);
    if (samePoint(d->line.p1(), p))
        return;
    d->line.setP1(p);
    if (refresh)
        updateShape();
    emit lineChanged(d->line);
}

void GraphicsItemLine::setP2(const QPointF& p, bool refresh)
{
    Q_D(GraphicsItemLine);
    if (samePoint(d->line.p2(), p))
        return;
    d->line.setP2(p);
    if (refresh)
        updateShape();
    emit lineChanged(d->line);
}

void GraphicsItemLine::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemLine);
    painter->setPen(d->pen);
    // No brush is set, since drawLine uses the pen alone.
    painter->drawLine(d->line);
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
