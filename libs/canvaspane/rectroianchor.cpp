/*
 * Turns drags on a handle into changes of its parent rectangle and puts the handle back in place
 * afterwards. mouseMoveEvent() picks a helper by move mode to compute the new rectangle, and
 * applyRect() sets it on the parent. The parent's rectChanged signal then leads to
 * updateAnchorPos(), which derives the handle's place from the rectangle alone. Rotation turns the
 * parent item and leaves its rectangle as it is. Without a GraphicsItemRect as parent, placing and
 * dragging do nothing.
 */
#include "rectroianchor.h"

#include "graphicsroi_p.h"

#include <QGraphicsSceneMouseEvent>

#include <cmath>

namespace GraphicsRoi {

namespace {

// These side tests match no corner, so the helpers below test the corners by name.
bool isLeft(AnchorPosType t) { return t == BordeLeft || t == InnerLeft || t == OuterLeft; }
bool isRight(AnchorPosType t) { return t == BordeRight || t == InnerRight || t == OuterRight; }
bool isTop(AnchorPosType t) { return t == BordeTop || t == InnerTop || t == OuterTop; }
bool isBottom(AnchorPosType t) { return t == BordeBottom || t == InnerBottom || t == OuterBottom; }
bool isOuter(AnchorPosType t) { return t == OuterLeft || t == OuterRight || t == OuterTop || t == OuterBottom; }

// Moves only the dragged side or corner. The result is not normalized: with x from 0 to 10,
// dragging the left side by 12 gives left 12 and width -2. Other position types return the
// rectangle unchanged.
QRectF edgeMoved(QRectF r, AnchorPosType t, const QPointF& d)
{
    if (isLeft(t))
        r.setLeft(r.left() + d.x());
    else if (isRight(t))
        r.setRight(r.right() + d.x());
    else if (isTop(t))
        r.setTop(r.top() + d.y());
    else if (isBottom(t))
        r.setBottom(r.bottom() + d.y());
    else if (t == BordeTopLeft)
        r.setTopLeft(r.topLeft() + d);
    else if (t == BordeTopRight)
        r.setTopRight(r.topRight() + d);
    else if (t == BordeBottomLeft)
        r.setBottomLeft(r.bottomLeft() + d);
    else if (t == BordeBottomRight)
        r.setBottomRight(r.bottomRight() + d);
    return r;
}

// Mirrors the drag on the opposite side, so the centre stays put: with x from 0 to 10, dragging
// the left side by 2 gives 2 to 8.
QRectF oppositeMoved(QRectF r, AnchorPosType t, const QPointF& d)
{
    if (isLeft(t)) {
        r.setLeft(r.left() + d.x());
        r.setRight(r.right() - d.x());
    } else if (isRight(t)) {
        r.setRight(r.right() + d.x());
        r.setLeft(r.left() - d.x());
    } else if (isTop(t)) {
        r.setTop(r.top() + d.y());
        r.setBottom(r.bottom() - d.y());
    } else if (isBottom(t)) {
        r.setBottom(r.bottom() + d.y());
        r.setTop(r.top() - d.y());
    } else if (t == BordeTopLeft) {
        r.setTopLeft(r.topLeft() + d);
        r.setBottomRight(r.bottomRight() - d);
    } else if (t == BordeTopRight) {
        r.setTopRight(r.topRight() + d);
        r.setBottomLeft(r.bottomLeft() - d);
    } else if (t == BordeBottomLeft) {
        r.setBottomLeft(r.bottomLeft() + d);
        r.setTopRight(r.topRight() - d);
    } else if (t == BordeBottomRight) {
        r.setBottomRight(r.bottomRight() + d);
        r.setTopLeft(r.topLeft() - d);
    }
    return r;
}

// All four sides move inward by the same amount, taken from the drag along the handle's axis
// (for a corner, the larger of the two components).
QRectF wholeMoved(const QRectF& r, AnchorPosType t, const QPointF& d)
{
    const float dx = float(d.x());
    const float dy = float(d.y());
    const bool alongX = std::abs(dx) > std::abs(dy);
    // A positive o shrinks the rectangle. Dragging the top right corner by (4, -3) follows x and
    // gives o = -4, so a 10 by 10 rectangle becomes 18 by 18. Equal components follow y.
    float o = 0;
    if (isLeft(t))
        o = dx;
    else if (isRight(t))
        o = -dx;
    else if (isTop(t))
        o = dy;
    else if (isBottom(t))
        o = -dy;
    else if (t == BordeTopLeft)
        o = alongX ? dx : dy;
    else if (t == BordeTopRight)
        o = alongX ? -dx : dy;
    else if (t == BordeBottomLeft)
        o = alongX ? dx : -dy;
    else if (t == BordeBottomRight)
        o = alongX ? -dx : -dy;
    return QRectF(QPointF(r.left() + o, r.top() + o), QPointF(r.right() - o, r.bottom() - o));
}

} // namespace

RectRoiAnchor::RectRoiAnchor(QGraphicsObject* scaleSource, GraphicsItemRect* rect)
    : RoiAnchor(*new RectRoiAnchorPrivate, scaleSource, rect)
{
    init(rect);
}

RectRoiAnchor::RectRoiAnchor(QGraphicsObject* scaleSource, GraphicsItemRect* rect, AnchorPosType pos,
                             AnchorMoveMode mode, ShapeStyle style, const QSizeF& size)
    : RectRoiAnchor(scaleSource, rect)
{
    setAnchor(scaleSource, pos, mode, style, size);
}

RectRoiAnchor::RectRoiAnchor(RectRoiAnchorPrivate& dd, QGraphicsObject* scaleSource, GraphicsItemRect* rect)
    : RoiAnchor(dd, scaleSource, rect)
{
    init(rect);
}

void RectRoiAnchor::init(GraphicsItemRect* rect)
{
    // Passing this as the context ends the connection when the handle is destroyed.
    if (rect)
        connect(rect, &GraphicsItemRect::rectChanged, this, [this] { updateAnchorPos(true); });
}

GraphicsShapes::GraphicsItemRect* RectRoiAnchor::rectItem() const
{
    // Null when the parent is missing or of another class. applyRect() relies on mouseMoveEvent()
    // having checked this.
    return qobject_cast<GraphicsItemRect*>(parentObject());
}

AnchorPosType RectRoiAnchor::anchorPosType() const
{
    return d_func()->posType;
}

AnchorMoveMode RectRoiAnchor::anchorMoveMode() const
{
    return d_func()->moveMode;
}

void RectRoiAnchor::setAnchor(QGraphicsObject* scaleSource, AnchorPosType pos, AnchorMoveMode mode, ShapeStyle style,
                              const QSizeF& size)
{
    Q_D(RectRoiAnchor);
    // Position, style and size are set with update off, leaving their refresh to the single
    // updateShape() at the end.
    setAnchorPos(scaleSource, pos, false);
    if (d->moveMode != mode) {
        d->moveMode = mode;
        updateShape();
        emit anchorMoveModeChanged(mode);
    }
    setShapeStyle(style, false);
    setSize(size, false);
    updateShape();
}

void RectRoiAnchor::setAnchorMoveMode(AnchorMoveMode mode, bool update)
{
    Q_D(RectRoiAnchor);
    if (d->moveMode == mode)
        return;
    d->moveMode = mode;
    if (update)
        updateShape();
    // Sent even when update is false, but not when the mode is unchanged.
    emit anchorMoveModeChanged(mode);
}

void RectRoiAnchor::setAnchorPos(QGraphicsObject* scaleSource, AnchorPosType pos, bool update)
{
    Q_D(RectRoiAnchor);
    // An unchanged type neither connects again nor places the handle.
    if (d->posType == pos)
        return;
    d->posType = pos;
    // An outer handle keeps a screen distance from the outline, so it moves when the picture zooms.
    if (isOuter(pos) && scaleSource)
        connect(scaleSource, &QGraphicsObject::scaleChanged, this, [this] { updateAnchorPos(true); });
    // The new type must be stored by now, as updateAnchorPos() reads it to choose the place.
    updateAnchorPos(update);
    emit anchorPosTypeChanged(pos);
}

void RectRoiAnchor::updateAnchorPos(bool update)
{
    Q_D(RectRoiAnchor);
    const GraphicsItemRect* rect = rectItem();
    if (!rect)
        return;
    const QRectF r = rect->rect();
    // A drag can leave r with a negative width or height. The border handles use r to stay on the
    // side being dragged, while the outer ones use n to stay outside the outline. With left 12 and
    // width -2, BordeLeft sits at 12 and OuterLeft at 10 - x.
    const QRectF n = r.normalized();
    const QPointF c = r.center();
    // Converts outerDistance from scene units to the handle's units: if one scene unit spans 0.5
    // here, a distance of 20 gives 10. Taking the line's length keeps rotation out of the result.
    const float x = float(QLineF(mapFromScene(QPointF(0, 0)), mapFromScene(QPointF(0, d->outerDistance))).length());
    // The centre serves the position types that have no case below.
    QPointF p = c;
    switch (d->posType) {
    case BordeLeft: p = QPointF(r.left(), c.y()); break;
    case BordeRight: p = QPointF(r.right(), c.y()); break;
    case BordeTop: p = QPointF(c.x(), r.top()); break;
    case BordeBottom: p = QPointF(c.x(), r.bottom()); break;
    case BordeTopLeft: p = r.topLeft(); break;
    case BordeTopRight: p = r.topRight(); break;
    case BordeBottomLeft: p = r.bottomLeft(); break;
    case BordeBottomRight: p = r.bottomRight(); break;
    case OuterLeft: p = QPointF(n.left() - x, c.y()); break;
    case OuterRight: p = QPointF(n.right() + x, c.y()); break;
    case OuterTop: p = QPointF(c.x(), n.top() - x); break;
    case OuterBottom: p = QPointF(c.x(), n.bottom() + x); break;
    default: break;
    }
    setPos(p, update);
}

void RectRoiAnchor::applyRect(const QRectF& rect)
{
    // Changing the rectangle moves the transform origin to its new centre; shifting the item by
    // what that did to its origin keeps a rotated rectangle from jumping.
    GraphicsItemRect* item = rectItem();
    // Must be read before setRect(). At 90 degrees, widening a 10 by 10 rectangle at (0, 0) to 14
    // takes the mapped origin from (10, 0) to (12, -2), so the item is shifted by (-2, 2).
    const QPointF before = item->mapToParent(QPointF(0, 0));
    item->setRect(rect, true);
    const QPointF after = item->mapToParent(QPointF(0, 0));
    item->setPos(item->pos() + before - after);
}

// The base handler is not called: the handle is flagged movable, so it would drag the handle away
// from the rectangle.
void RectRoiAnchor::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    Q_D(RectRoiAnchor);
    GraphicsItemRect* item = rectItem();
    if (!item)
        return;
    // Handle coordinates inherit the rectangle's rotation, so the drag is measured along its own
    // sides.
    const QPointF delta = event->pos() - event->lastPos();
    const QRectF r = item->rect();
    switch (d->moveMode) {
    case EdgeMove:
        applyRect(edgeMoved(r, d->posType, delta));
        break;
    case OppositeMove:
        applyRect(oppositeMoved(r, d->posType, delta));
        break;
    case WholeMove:
        applyRect(wholeMoved(r, d->posType, delta));
        break;
    case Rotation: {
        const QPointF centre = item->mapToScene(item->boundingRect().center());
        // angleTo() counts counterclockwise from the new pointer direction back to the last one,
        // which matches Qt's clockwise item rotation. Moving from right of the centre to below it
        // gives 90. One degree counterclockwise gives 359, the same orientation, but the stored
        // rotation grows.
        const qreal a = QLineF(centre, event->scenePos()).angleTo(QLineF(centre, event->lastScenePos()));
        item->setRotation(item->rotation() + a);
        break;
    }
    case FixedPos:
        break;
    }
}

} // namespace GraphicsRoi
