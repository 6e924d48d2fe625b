/*
 * Draws an ellipse or pie inside a rectangle, and builds the matching outline and bounds. The
 * setters store a value, call updateShape when a refresh is asked for, and then emit their signal,
 * while paint reads the stored rectangle and angles directly. Angles stay in sixteenths of a
 * degree throughout and are converted only where QPainterPath needs degrees.
 */
#include "graphicsitemellipse.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace GraphicsShapes {

namespace {
constexpr int kFullTurn = 5760;
}

void GraphicsItemEllipsePrivate::updateShapePath()
{
    if (rect.isNull()) {
        // Keeps the previous bounding rectangle, so a collapsed ellipse does not jump to the origin.
        shapePath = QPainterPath();
        return;
    }
    QPainterPath outline;
    if (spanAngle == kFullTurn) {
        outline.addEllipse(rect);
    } else {
        // Starting at the centre makes arcTo draw a line out to the rim first, which gives the
        // wedge its straight side. arcTo takes degrees, so a stored span of 1440 becomes 90.
        outline.moveTo(rect.center());
        outline.arcTo(rect, startAngle / 16.0, spanAngle / 16.0);
    }
    shapePath = stroke(outline);
    // A full ellipse without a drawn pen fills its rectangle exactly. Otherwise the box around the
    // control points is used, which is quick to compute and may be larger than the curve but never
    // smaller.
    boundingRect = (!penDrawn() && spanAngle == kFullTurn) ? rect : shapePath.controlPointRect();
}

GraphicsItemEllipse::GraphicsItemEllipse(QGraphicsObject* parent)
    : GraphicsItemRect(*new GraphicsItemEllipsePrivate, parent)
{
}

GraphicsItemEllipse::GraphicsItemEllipse(const QRectF& rect, QGraphicsObject* parent)
    : GraphicsItemEllipse(parent)
{
    setRect(rect, true);
}

GraphicsItemEllipse::GraphicsItemEllipse(double x, double y, double w, double h, QGraphicsObject* parent)
    : GraphicsItemEllipse(QRectF(x, y, w, h), parent)
{
}

GraphicsItemEllipse::GraphicsItemEllipse(const QRectF& rect, int startAngle, int spanAngle, QGraphicsObject* parent)
    : GraphicsItemEllipse(parent)
{
    setEllipse(rect, startAngle, spanAngle, true);
}

GraphicsItemEllipse::GraphicsItemEllipse(GraphicsItemEllipsePrivate& dd, QGraphicsObject* parent)
    : GraphicsItemRect(dd, parent)
{
}

int GraphicsItemEllipse::startAngle() const
{
    return d_func()->startAngle;
}

int GraphicsItemEllipse::spanAngle() const
{
    return d_func()->spanAngle;
}

// An unchanged angle returns before refresh is looked at, so repeating a call with refresh set
// does not rebuild an outline that an earlier call left waiting.
void GraphicsItemEllipse::setStartAngle(int angle, bool refresh)
{
    Q_D(GraphicsItemEllipse);
    if (d->startAngle == angle)
        return;
    d->startAngle = angle;
    if (refresh)
        updateShape();
    emit startAngleChanged(angle);
}

void GraphicsItemEllipse::setSpanAngle(int angle, bool refresh)
{
    Q_D(GraphicsItemEllipse);
    if (d->spanAngle == angle)
        return;
    d->spanAngle = angle;
    if (refresh)
        updateShape();
    emit spanAngleChanged(angle);
}

void GraphicsItemEllipse::setEllipse(const QRectF& rect, int startAngle, int spanAngle, bool refresh)
{
    Q_D(GraphicsItemEllipse);
    // The refresh is held back here so that the outline is rebuilt once, after the rectangle and
    // both angles are stored. The angle signals therefore go out before that rebuild, unlike in
    // the single setters.
    setRect(rect, false);
    if (d->startAngle != startAngle) {
        d->startAngle = startAngle;
        emit startAngleChanged(startAngle);
    }
    if (d->spanAngle != spanAngle) {
        d->spanAngle = spanAngle;
        emit spanAngleChanged(spanAngle);
    }
    if (refresh)
        updateShape();
}

void GraphicsItemEllipse::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemEllipse);
    painter->setPen(d->pen);
    painter->setBrush(d->brush);
    // Spans of 5760, -5760 and 11520 all draw the whole ellipse. Zero also leaves no remainder, so
    // it is excluded first and goes to drawPie, which takes sixteenths of a degree as they are.
    if (d->spanAngle != 0 && qAbs(d->spanAngle) % kFullTurn == 0)
        painter->drawEllipse(d->rect);
    else
        painter->drawPie(d->rect, d->startAngle, d->spanAngle);
    if (option->state & QStyle::State_Selected)
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
