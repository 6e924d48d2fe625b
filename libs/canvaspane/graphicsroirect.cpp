/*
 * Builds a movable rectangle with ten handles and controls when they can be seen. init() creates
 * the handles and must run before any method that shows, hides or paints them, since those use the
 * pointers unchecked. With auto-hide on, entering the rectangle shows the handles that its
 * resizable and rotatable flags allow, and leaving it starts a short pause whose end calls
 * hideAnchors().
 */
#include "graphicsroirect.h"

#include "graphicsroi_p.h"

#include <QPainter>
#include <QPauseAnimation>

namespace GraphicsRoi {

using GraphicsShapes::GraphicsItemPoint;

namespace {
constexpr int kHideDelayMs = 300;
const QColor kRoiFill(153, 204, 255, 200);
}

IRoi::~IRoi() = default;

GraphicsRoiRectPrivate::~GraphicsRoiRectPrivate()
{
    // The pause is created without a QObject parent, so it has to be deleted here.
    delete hideDelay;
}

GraphicsRoiRect::GraphicsRoiRect(const QRectF& rect, QGraphicsObject* parent, AnchorMoveMode mode)
    : GraphicsItemRect(*new GraphicsRoiRectPrivate, parent)
{
    setRect(rect, true);
    init(parent, mode);
}

GraphicsRoiRect::GraphicsRoiRect(double x, double y, double w, double h, QGraphicsObject* parent,
                                 AnchorMoveMode mode)
    : GraphicsRoiRect(QRectF(x, y, w, h), parent, mode)
{
}

// Turns a centre and size into a corner: centre (50, 40) with size 20 by 10 becomes the rectangle
// (40, 35, 20, 10).
GraphicsRoiRect::GraphicsRoiRect(const QPointF& centre, const QSizeF& size, QGraphicsObject* parent,
                                 AnchorMoveMode mode)
    : GraphicsRoiRect(QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                             size.height()),
                      parent, mode)
{
}

// For subclasses with a larger private object. It sets no rectangle, and the edge handles get
// EdgeMove.
GraphicsRoiRect::GraphicsRoiRect(GraphicsRoiRectPrivate& dd, QGraphicsObject* parent)
    : GraphicsItemRect(dd, parent)
{
    init(parent, EdgeMove);
}

void GraphicsRoiRect::init(QGraphicsObject* parent, AnchorMoveMode mode)
{
    Q_D(GraphicsRoiRect);
    setFlags(flags() | ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
    setCosmetic(true);
    // Events meant for child items pass through this item's sceneEventFilter() first.
    setFiltersChildEvents(true);
    setAcceptHoverEvents(true);
    setBrushColor(kRoiFill);

    // This order fixes which index of edgeAnchors stands for which side or corner, so it must
    // agree with the order noted at the array.
    const AnchorPosType edges[8] = {BordeLeft,    BordeRight,    BordeTop,        BordeBottom,
                                    BordeTopLeft, BordeTopRight, BordeBottomLeft, BordeBottomRight};
    for (int i = 0; i < 8; ++i)
        d->edgeAnchors[i] = new RectRoiAnchor(parent, this, edges[i], mode, GraphicsItemPoint::Rectangle, QSizeF(9, 9));
    d->rotateAnchor = new RectRoiAnchor(parent, this, OuterTop, Rotation, GraphicsItemPoint::Circle, QSizeF(9, 9));
    d->centreAnchor = new RectRoiAnchor(parent, this, Center, FixedPos, GraphicsItemPoint::Circle, QSizeF(4, 4));
    // Reads the brush set above, so it must come after setBrushColor(); darker(200) halves the
    // colour's brightness.
    d->centreAnchor->setBrushColor(brush().color().darker(200));
    // A press on the centre dot reaches the rectangle, which then moves as a whole.
    d->centreAnchor->setFlags(d->centreAnchor->flags() & ~(ItemIsMovable | ItemIsSelectable | ItemIsFocusable));

    d->hideDelay = new QPauseAnimation;
    QObject::connect(d->hideDelay, &QAbstractAnimation::finished, this, &GraphicsRoiRect::hideAnchors);

    // The order matters: the first two calls show their handles, and turning on auto-hide last
    // hides them again. A new region thus starts with only its centre dot showing.
    setRotatable(true);
    setResizable(true);
    setCentreVisible(true);
    setAnchorAutoHide(true);
}

// Changes visibility only. The resizable and rotatable flags stay as they are, so the next hover
// can bring the handles back.
void GraphicsRoiRect::hideAnchors()
{
    setResizeAnchorVisible(false);
    setRotateAnchorVisible(false);
}

void GraphicsRoiRect::setAnchorBordeColor(const QColor& color)
{
    m_anchorBordeColor = color;
    for (QGraphicsItem* child : childItems()) {
        // The cast relies on type() alone, so a child that reports RectAnchor must really be a
        // RectRoiAnchor.
        if (child->type() == RectAnchor)
            static_cast<RectRoiAnchor*>(child)->setPenColor(color);
    }
}

void GraphicsRoiRect::setAnchorFillColor(const QColor& color)
{
    m_anchorFillColor = color;
    for (QGraphicsItem* child : childItems()) {
        if (child->type() == RectAnchor)
            static_cast<RectRoiAnchor*>(child)->setBrushColor(color);
    }
}

// Shows or hides the handles for now without touching m_resizable; setResizable() is the lasting
// switch, and hovering goes by that flag.
void GraphicsRoiRect::setResizeAnchorVisible(bool visible)
{
    Q_D(GraphicsRoiRect);
    for (RectRoiAnchor* anchor : d->edgeAnchors)
        anchor->setVisible(visible);
}

void GraphicsRoiRect::setRotateAnchorVisible(bool visible)
{
    d_func()->rotateAnchor->setVisible(visible);
}

void GraphicsRoiRect::setRotatable(bool rotatable)
{
    m_rotatable = rotatable;
    setRotateAnchorVisible(rotatable);
}

void GraphicsRoiRect::setResizable(bool resizable)
{
    m_resizable = resizable;
    setResizeAnchorVisible(resizable);
}

void GraphicsRoiRect::setMovable(bool movable)
{
    // Selection and focus go together with movement, so a region that can't be moved can't be
    // selected by clicking either.
    const GraphicsItemFlags moving = ItemIsMovable | ItemIsSelectable | ItemIsFocusable;
    setFlags(movable ? flags() | moving : flags() & ~moving);
}

void GraphicsRoiRect::setCentreVisible(bool visible)
{
    m_centreVisible = visible;
    d_func()->centreAnchor->setVisible(visible);
}

void GraphicsRoiRect::setAnchorAutoHide(bool autoHide)
{
    m_anchorAutoHide = autoHide;
    setResizeAnchorVisible(!autoHide);
    setRotateAnchorVisible(!autoHide);
}

void GraphicsRoiRect::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_D(GraphicsRoiRect);
    // The outline stops short of visible edge handles, so they read as part of the frame.
    QPainterPath clip;
    clip.addRect(boundingRect());
    for (RectRoiAnchor* anchor : d->edgeAnchors) {
        if (anchor->isVisible()) {
            QPainterPath handle;
            // The handle's bounds are in its own coordinates and must be mapped to the rectangle's
            // before they can be cut from the clip. Hidden handles are skipped, which leaves the
            // frame whole there.
            handle.addRect(anchor->mapRectToParent(anchor->boundingRect()));
            clip = clip.subtracted(handle);
        }
    }
    // Must be set before the base class paints; it cuts the fill and the selection mark as well as
    // the outline.
    painter->setClipPath(clip);
    GraphicsItemRect::paint(painter, option, widget);
}

void GraphicsRoiRect::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    Q_D(GraphicsRoiRect);
    if (m_anchorAutoHide) {
        // Cancels a hide still pending from an earlier leave. A stopped animation doesn't emit
        // finished(), so coming back after 200 of the 300 ms keeps the handles in view.
        d->hideDelay->stop();
        if (m_resizable)
            setResizeAnchorVisible(true);
        if (m_rotatable)
            setRotateAnchorVisible(true);
    }
    GraphicsItemRect::hoverEnterEvent(event);
}

void GraphicsRoiRect::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    GraphicsItemRect::hoverMoveEvent(event);
}

void GraphicsRoiRect::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    Q_D(GraphicsRoiRect);
    if (m_anchorAutoHide) {
        d->hideDelay->setDuration(kHideDelayMs);
        // The handles stay visible until the pause ends, and hideAnchors() then hides them unless
        // the pointer has returned.
        d->hideDelay->start();
    }
    GraphicsItemRect::hoverLeaveEvent(event);
}

void GraphicsRoiRect::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Sent before the base class handles the press, so directly connected slots still see the
    // selection as it was.
    emit pressed();
    GraphicsItemRect::mousePressEvent(event);
}

void GraphicsRoiRect::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    GraphicsItemRect::mouseMoveEvent(event);
}

} // namespace GraphicsRoi
