/*
 * Lets the mouse move and resize watched widgets that have no native frame. watchWidget creates
 * one state per widget and installs the helper as event filter; eventFilter then hands the mouse
 * events to that state. A left press records the zones hit, the title band hit and the grab
 * offset, and the moves that follow work from this record until the release. The move and resize
 * switches belong to one helper, while the title band height is shared by all of them.
 */
#include "framelesshelper_p.h"

#include <QGuiApplication>
#include <QHash>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kBorderWidth = 5;
// Written by every title strip that hands its height to a helper; all run on the GUI thread.
int gTitleBandHeight = 30;

// A corner flag is set together with both of its edge flags, so code that reads the zones must
// test corners before edges.
struct FrameZones {
    bool onLeft = false;
    bool onRight = false;
    bool onTop = false;
    bool onBottom = false;
    bool onTopLeft = false;
    bool onBottomLeft = false;
    bool onTopRight = false;
    bool onBottomRight = false;
    bool onAnyEdge = false;
};

// Both ends of each range count. For a frame at x = 100 with width 400, onLeft holds from 100 to
// 105 and onRight from 495 to 500. With the frame's y also at 100, the point (102, 103) sets
// onLeft, onTop and onTopLeft.
FrameZones zonesAt(const QPoint& p, const QRect& frame)
{
    const int x = frame.x();
    const int y = frame.y();
    const int w = frame.width();
    const int h = frame.height();
    FrameZones z;
    z.onLeft = p.x() >= x && p.x() <= x + kBorderWidth;
    z.onRight = p.x() >= x + w - kBorderWidth && p.x() <= x + w;
    z.onTop = p.y() >= y && p.y() <= y + kBorderWidth;
    z.onBottom = p.y() >= y + h - kBorderWidth && p.y() <= y + h;
    z.onTopLeft = z.onTop && z.onLeft;
    z.onBottomLeft = z.onBottom && z.onLeft;
    z.onTopRight = z.onTop && z.onRight;
    z.onBottomRight = z.onBottom && z.onRight;
    z.onAnyEdge = z.onLeft || z.onRight || z.onTop || z.onBottom;
    return z;
}

// The primary screen's area without docks and task bars. Callers use only its width and height,
// which are 0 when there is no screen.
QRect availableScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// What one watched widget needs between events. The press fields stay frozen during a drag, while
// hoverZones follows the pointer; the widget itself is not owned.
struct FramelessWidgetState {
    QWidget* widget = nullptr;
    Qt::WindowFlags savedFlags;
    bool leftButtonPressed = false;
    bool pressedInTitleBand = false;
    bool cursorChanged = false;
    QPoint dragOffset;
    FrameZones pressZones;
    FrameZones hoverZones;

    void handleEvent(QEvent* event, bool moveEnabled, bool resizeEnabled);

private:
    void press(QMouseEvent* event);
    void updateCursor(const QPoint& globalPos);
    void moveTo(const QPoint& globalPos);
    void resizeTo(const QPoint& globalPos);
};

class FramelessHelperPrivate {
public:
    // Owns the states. Each is deleted either when its widget is destroyed or in the helper's
    // destructor.
    QHash<QWidget*, FramelessWidgetState*> states;
    bool moveEnabled = true;
    bool resizeEnabled = true;
};

void FramelessWidgetState::handleEvent(QEvent* event, bool moveEnabled, bool resizeEnabled)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        // Releasing another button during a left-button drag does not end it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            leftButtonPressed = false;
            pressedInTitleBand = false;
            pressZones = FrameZones();
        }
        break;
    case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        // The zones of the press decide, not the present position, so a resize goes on when the
        // pointer outruns the border. Edges come before the title band: on a frameless window with
        // a band of 30, a press at y = 3 resizes and one at y = 20 moves. With resizing off, the
        // press at y = 3 moves too.
        if (leftButtonPressed) {
            if (resizeEnabled && pressZones.onAnyEdge)
                resizeTo(global);
            else if (moveEnabled && pressedInTitleBand)
                moveTo(global);
        } else if (resizeEnabled) {
            updateCursor(global);
        }
        break;
    }
    case QEvent::Leave:
        // During a drag the pointer may leave the widget, and the resize cursor should stay.
        if (!leftButtonPressed)
            widget->unsetCursor();
        break;
    case QEvent::HoverMove:
        // Hover positions are local to the widget, while the zones are computed in global
        // coordinates.
        if (resizeEnabled)
            updateCursor(widget->mapToGlobal(static_cast<QHoverEvent*>(event)->pos()));
        break;
    default:
        break;
    }
}

void FramelessWidgetState::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    leftButtonPressed = true;
    pressedInTitleBand = event->pos().y() < gTitleBandHeight;
    const QRect frame = widget->frameGeometry();
    pressZones = zonesAt(event->globalPos(), frame);
    // Keeps the grabbed point under the pointer: a frame at (200, 100) pressed at (250, 115) gives
    // (50, 15), so a move to (300, 140) asks for a top left of (250, 125).
    dragOffset = event->globalPos() - frame.topLeft();
}

void FramelessWidgetState::updateCursor(const QPoint& globalPos)
{
    // A window that fills the screen gets no resize cursor at its edges.
    if (widget->isFullScreen() || widget->isMaximized()) {
        if (cursorChanged)
            widget->unsetCursor();
        return;
    }
    hoverZones = zonesAt(globalPos, widget->frameGeometry());
    const FrameZones& z = hoverZones;
    // Corners are tested first, because a corner also satisfies the single-edge tests below.
    if (z.onTopLeft || z.onBottomRight) {
        widget->setCursor(Qt::SizeFDiagCursor);
        cursorChanged = true;
    } else if (z.onTopRight || z.onBottomLeft) {
        widget->setCursor(Qt::SizeBDiagCursor);
        cursorChanged = true;
    } else if (z.onLeft || z.onRight) {
        widget->setCursor(Qt::SizeHorCursor);
        cursorChanged = true;
    } else if (z.onTop || z.onBottom) {
        widget->setCursor(Qt::SizeVerCursor);
        cursorChanged = true;
    } else if (cursorChanged) {
        // Reached away from the edges, and only if a resize cursor was set here, so a cursor the
        // widget chose itself is left alone.
        widget->unsetCursor();
        cursorChanged = false;
    }
}

// Has three outcomes: a snap to the full available height at the top, a plain move, or a shrink
// that frees a window filling the height. The snap and the shrink keep the horizontal position.
void FramelessWidgetState::moveTo(const QPoint& globalPos)
{
    const QPoint target = globalPos - dragOffset;
    const QRect frame = widget->frameGeometry();
    const int availableHeight = availableScreen().height();
    if (frame.top() + target.y() <= 0) {
        // A QRect built from two corner points includes both, so the height becomes
        // availableHeight + 1. A later pull down therefore fails the height test of the plain move
        // and reaches the shrinking branch.
        widget->setGeometry(QRect(QPoint(frame.left(), 0), QPoint(frame.right(), availableHeight)));
    } else if (frame.top() > 0 || frame.height() < availableHeight) {
        widget->move(target);
    } else {
        // A window that fills the height is being pulled down from the top: give it a size
        // it can be dragged around with.
        const int bottom = int(availableHeight * 0.75 + target.y());
        // With 1040 available and a target y of 20, the bottom is 780 + 20 = 800. The top is then
        // greater than 0, so the next moves take the plain branch.
        widget->setGeometry(QRect(QPoint(frame.left(), target.y()), QPoint(frame.right(), bottom)));
    }
}

// Starts from the current frame and replaces only the sides that were grabbed, so the opposite
// sides stay put.
void FramelessWidgetState::resizeTo(const QPoint& g)
{
    const QRect frame = widget->frameGeometry();
    int left = frame.left();
    int top = frame.top();
    int right = frame.right();
    int bottom = frame.bottom();
    const FrameZones& z = pressZones;
    if (z.onTopLeft) {
        left = g.x();
        top = g.y();
    } else if (z.onBottomLeft) {
        left = g.x();
        bottom = g.y();
    } else if (z.onTopRight) {
        top = g.y();
        right = g.x();
    } else if (z.onBottomRight) {
        bottom = g.y();
        right = g.x();
    } else if (z.onLeft) {
        left = g.x();
    } else if (z.onRight) {
        right = g.x();
    } else if (z.onTop) {
        top = g.y();
    } else if (z.onBottom) {
        bottom = g.y();
    }

    QRect r(QPoint(left, top), QPoint(right, bottom));
    // Dragging a side past its opposite, for example left 500 with right 499, gives an invalid
    // rectangle; the window then keeps its last geometry.
    if (!r.isValid())
        return;
    const QRect screen = availableScreen();
    // Pulled above the screen: the full available height, like the snap of a move. That
    // rectangle is the one too tall for the size check below, which would undo the snap.
    const bool snapped = r.top() < 0;
    if (snapped) {
        r.setTop(0);
        r.setBottom(screen.height());
    }
    // Undoes the drag on an axis whose size is out of range. The side that still equals the frame
    // is the anchor, and the other goes back to its old place. With a frame from 100 to 499 and a
    // minimum width of 200, dragging left to 350 leaves a width of 150, so left returns to 100.
    auto keepWithin = [&](bool tooNarrow, bool tooShort) {
        if (tooNarrow) {
            if (r.left() == frame.left())
                r.setRight(frame.right());
            else
                r.setLeft(frame.left());
        }
        if (tooShort) {
            if (r.top() == frame.top())
                r.setBottom(frame.bottom());
            else
                r.setTop(frame.top());
        }
    };
    keepWithin(r.width() < widget->minimumWidth(), r.height() < widget->minimumHeight());
    // Measures r again, after the minimum check may have changed it.
    keepWithin(r.width() > screen.width(), !snapped && r.height() > screen.height());
    widget->setGeometry(r);
}

FramelessHelper::FramelessHelper(QObject* parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
}

FramelessHelper::~FramelessHelper()
{
    // Only living widgets are left here, because a destroyed one has already removed its entry.
    for (FramelessWidgetState* state : qAsConst(d->states)) {
        QWidget* widget = state->widget;
        widget->setMouseTracking(false);
        // Setting flags hides and re-creates a window, so only flags that really changed are
        // put back; the helper itself never changes them, and it is usually destroyed with its
        // widget.
        if (widget->windowFlags() != state->savedFlags)
            widget->setWindowFlags(state->savedFlags);
        widget->setAttribute(Qt::WA_Hover, false);
        delete state;
    }
    delete d;
}

// Null is ignored, and so is a repeated widget, whose first state would otherwise be overwritten
// in the hash and leaked.
void FramelessHelper::watchWidget(QWidget* widget)
{
    if (!widget || d->states.contains(widget))
        return;
    auto* state = new FramelessWidgetState;
    state->widget = widget;
    state->savedFlags = widget->windowFlags();
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // react to the edges.
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    d->states.insert(widget, state);
    widget->installEventFilter(this);
    // When destroyed() is emitted the QWidget part is already gone, so the pointer serves only as
    // a key. Passing this as context ends the connection together with the helper.
    connect(widget, &QObject::destroyed, this, [this, widget] { delete d->states.take(widget); });
}

void FramelessHelper::setMoveEnabled(bool enabled) { d->moveEnabled = enabled; }

void FramelessHelper::setResizeEnabled(bool enabled) { d->resizeEnabled = enabled; }

// A height of 0 keeps the former value. A strip of height 48 raises the starting 30 to 48 for
// every helper, and the last writer wins.
void FramelessHelper::setTitleBandHeight(int height)
{
    if (height != 0)
        gTitleBandHeight = height;
}

int FramelessHelper::borderWidth() { return kBorderWidth; }

int FramelessHelper::titleBandHeight() { return gTitleBandHeight; }

bool FramelessHelper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::HoverMove:
        // Null is never stored as a key, so an object that is not a widget finds no state and
        // falls through.
        if (FramelessWidgetState* state = d->states.value(qobject_cast<QWidget*>(watched))) {
            state->handleEvent(event, d->moveEnabled, d->resizeEnabled);
            // Consumes the event: the watched widget's own handlers do not get it. Child widgets
            // still receive theirs, and a press they ignore arrives here as it travels up to the
            // watched parent.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
