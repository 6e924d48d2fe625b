/*
 * Turns clicks on the picture into an ordered list of marks, oldest first, in which only the last
 * entry can be undone. A press stores its position, and the release compares against it to tell a
 * click from a drag, then maps the point to picture pixels and adds or removes a mark. Colour
 * follows list order, so each change to the end of the list also recolours the mark before it.
 */
#include "canvaspanepointsmarker.h"

#include "graphicsitempixmap.h"
#include "graphicsitempoint.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QVector2D>

using GraphicsShapes::GraphicsItemPoint;

namespace {
// A press and release closer than this are a click; farther apart they are a drag that pans.
constexpr float kClickTolerance = 2.0f;
const QSizeF kMarkSize(9, 9);

// Edits copies of the current pen and brush, so the cosmetic width and the fill pattern survive
// the colour change.
void recolour(GraphicsItemPoint* mark, const QColor& colour)
{
    QPen pen = mark->pen();
    pen.setColor(colour);
    mark->setPen(pen, true);
    QBrush brush = mark->brush();
    brush.setColor(colour);
    mark->setBrush(brush);
}
} // namespace

CanvasPanePointsMarker::CanvasPanePointsMarker(bool markable, QWidget* parent)
    : CanvasPane(parent), markable(markable)
{
}

CanvasPanePointsMarker::CanvasPanePointsMarker(QWidget* parent) : CanvasPanePointsMarker(true, parent) {}

void CanvasPanePointsMarker::addMark(const QPointF& pos)
{
    // At the limit nothing changes and no signal goes out: with a limit of 3, a fourth call leaves
    // the third mark green.
    if (markItems.size() == maxMarkSize)
        return;
    if (!markItems.isEmpty())
        recolour(markItems.last(), Qt::gray);
    auto* mark = new GraphicsItemPoint(pos, kMarkSize, GraphicsItemPoint::Cross, pixmapItem, pixmapItem);
    markItems.append(mark);
    QPen pen(Qt::green);
    pen.setCosmetic(true);
    mark->setPen(pen, true);
    mark->setBrush(QBrush(Qt::green, Qt::SolidPattern));
    emit markAdded();
}

void CanvasPanePointsMarker::addMark(const QPoint& pos)
{
    addMark(QPointF(pos));
}

void CanvasPanePointsMarker::removePreMark()
{
    if (markItems.isEmpty())
        return;
    // The mark leaves the list and the scene before it is deleted, so neither holds a dangling
    // pointer when markRemoved is emitted.
    GraphicsItemPoint* newest = markItems.takeLast();
    if (newest->scene())
        newest->scene()->removeItem(newest);
    delete newest;
    if (!markItems.isEmpty())
        recolour(markItems.last(), Qt::green);
    emit markRemoved();
}

void CanvasPanePointsMarker::clearMarks()
{
    for (GraphicsItemPoint* mark : qAsConst(markItems)) {
        if (mark->scene())
            mark->scene()->removeItem(mark);
        delete mark;
    }
    markItems.clear();
    emit markCleared();
}

QList<QPointF> CanvasPanePointsMarker::getMarkPoints() const
{
    QList<QPointF> points;
    points.reserve(markItems.size());
    for (const GraphicsItemPoint* mark : markItems)
        points.append(mark->position());
    return points;
}

// The list is a copy but the pointers are not: removePreMark and clearMarks delete the items they
// point to.
QList<GraphicsItemPoint*> CanvasPanePointsMarker::getMarkItems() const
{
    return markItems;
}

// Affects mouse clicks only; addMark called from code still adds marks.
void CanvasPanePointsMarker::setMarkable(bool on)
{
    markable = on;
}

void CanvasPanePointsMarker::setMaxMarkSize(int size)
{
    maxMarkSize = size;
}

void CanvasPanePointsMarker::mousePressEvent(QMouseEvent* event)
{
    pressPos = event->pos();
    CanvasPane::mousePressEvent(event);
}

void CanvasPanePointsMarker::mouseReleaseEvent(QMouseEvent* event)
{
    // Moving from (10, 10) to (11, 11) gives a length of about 1.41 and counts as a click; (12,
    // 10) gives exactly 2 and does not.
    if (markable && QVector2D(event->pos() - pressPos).length() < kClickTolerance) {
        // Mapping through the scene into the picture item cancels zoom and pan. The newest mark is
        // tested before the picture because it lies on top of it; the other order would add a
        // second mark instead of undoing the first.
        const QPointF p = pixmapItem->mapFromScene(mapToScene(event->pos()));
        // A mark has no position or transform of its own, so its bounds are in picture pixels.
        if (!markItems.isEmpty() && markItems.last()->boundingRect().contains(p))
            removePreMark();
        else if (pixmapItem->contains(p))
            addMark(p);
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void CanvasPanePointsMarker::mouseMoveEvent(QMouseEvent* event)
{
    CanvasPane::mouseMoveEvent(event);
}
