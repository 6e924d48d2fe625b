/*
 * Maps two values to the pixel positions of two handles and back, draws them, and changes the
 * values from mouse, arrow keys and setters. fromTop and validHeight turn a value into a handle
 * rectangle; point2UpValue and point2LowerValue reverse this for the pointer. The lower handle's
 * scale is shifted down by one handle height, so equal values show as two touching handles, not
 * overlapping ones. A drag runs from press through move to release and shares the pressed flags
 * and pressOffset. Input goes through setUpValue or setLowerValue, which clamp, emit and repaint,
 * whereas range changes reset both values silently.
 */
#include "rangeslider.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
const QColor kTrackGrey(161, 162, 161);
const QColor kAccentCyan(18, 237, 237);
}

class RangeSliderPrivate {
public:
    explicit RangeSliderPrivate(RangeSlider* owner)
        : q(owner)
    {
    }

    // Distance of v below the maximum as a share of the range; an empty range puts both
    // handles at the top.
    float fromTop(int v) const
    {
        if (maximum == minimum)
            return 0.0f;
        // Converting before the division matters: integer division would give 0 for every value
        // above the minimum.
        return float(maximum - v) / float(maximum - minimum);
    }

    // The range setters swap the ends where needed, which keeps minimum <= maximum, as qBound
    // requires.
    int minimum = 0;
    int maximum = 100;
    int upperValue = 100;
    int lowerValue = 0;
    QSize handleSize{19, 26};
    QSize grooveSize{10, 100};
    int margin = 1;
    bool upperPressed = false;
    bool lowerPressed = false;
    // Only a press on a handle changes this, so the arrow keys move the lower handle at first.
    bool keysActOnLower = true;
    QColor enabledColor = kAccentCyan;
    QColor disabledColor = Qt::darkGray;
    QColor currentColor = kAccentCyan;
    // Distance in pixels from the centre of the grabbed handle to the pointer, positive below the
    // centre. Subtracting it keeps the handle from jumping to the pointer when a drag starts.
    int pressOffset = 0;
    RangeSlider* q;
};

RangeSlider::RangeSlider(QWidget* parent)
    : QWidget(parent)
    , d(new RangeSliderPrivate(this))
{
    setFixedWidth(qMax(d->handleSize.width(), d->grooveSize.width()));
    // Moves now also arrive with no button held, so mouseMoveEvent has to filter them.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

RangeSlider::~RangeSlider() { delete d; }

int RangeSlider::minimum() const { return d->minimum; }

int RangeSlider::maximum() const { return d->maximum; }

int RangeSlider::lowerValue() const { return d->lowerValue; }

int RangeSlider::upValue() const { return d->upperValue; }

void RangeSlider::setLowerValue(int value)
{
    // Clamps to the range, not against the upper value; for the mouse, point2LowerValue does that.
    // The signal goes out even if the value stays the same.
    d->lowerValue = qBound(d->minimum, value, d->maximum);
    emit lowerValueChanged(d->lowerValue);
    update();
}

void RangeSlider::setUpValue(int value)
{
    d->upperValue = qBound(d->minimum, value, d->maximum);
    emit upValueChanged(d->upperValue);
    update();
}

void RangeSlider::setRange(int minimum, int maximum)
{
    d->minimum = d->lowerValue = qMin(minimum, maximum);
    d->maximum = d->upperValue = qMax(minimum, maximum);
    update();
}

void RangeSlider::setMinimum(int minimum)
{
    // A minimum beyond the maximum swaps the roles: with 0 to 100, setMinimum(150) gives 100 to
    // 150. Both values then go to the ends, without a signal.
    if (minimum > d->maximum) {
        d->minimum = d->maximum;
        d->maximum = minimum;
    } else {
        d->minimum = minimum;
    }
    d->lowerValue = d->minimum;
    d->upperValue = d->maximum;
    update();
}

void RangeSlider::setMaximum(int maximum)
{
    if (maximum < d->minimum) {
        d->maximum = d->minimum;
        d->minimum = maximum;
    } else {
        d->maximum = maximum;
    }
    d->lowerValue = d->minimum;
    d->upperValue = d->maximum;
    update();
}

void RangeSlider::FitWorldView(const QSize& viewSize)
{
    // In a view of 1000 x 800 the 19 pixel wide slider sits at x = 946 and is 540 high. In views
    // lower than 485 the height stays at 225.
    setGeometry(viewSize.width() - width() - 35, 215, width(), qMax(viewSize.height() - 260, 225));
}

QSize RangeSlider::minimumSizeHint() const { return d->grooveSize; }

// The travel of each handle in pixels: both handles and both margins are taken off, so a height of
// 254 leaves 200.
int RangeSlider::validHeight() const { return height() - (d->handleSize.height() + d->margin) * 2; }

QRectF RangeSlider::backgroundRect() const
{
    return QRectF((width() - d->grooveSize.width()) / 2, d->margin, d->grooveSize.width(), height() - 2 * d->margin);
}

QRectF RangeSlider::handleRect(int y) const
{
    return QRectF((width() - d->handleSize.width()) / 2, y, d->handleSize.width(), d->handleSize.height());
}

QRectF RangeSlider::firstHandleRect() const
{
    return handleRect(int(d->fromTop(d->upperValue) * validHeight() + d->margin));
}

QRectF RangeSlider::secondHandleRect() const
{
    // The added handle height puts the minimum at the very bottom: at height 254 the top edge is
    // 200 + 1 + 26 = 227 and the bottom edge 253, one margin above the end.
    return handleRect(int(d->fromTop(d->lowerValue) * validHeight() + d->margin + d->handleSize.height()));
}

// Reverses firstHandleRect. At height 254, with range 0 to 100 and no press offset, y = 64 gives
// (64 - 13 - 1) / 200 = 0.25, hence 75. The result never falls below the lower value; setUpValue
// caps it at the maximum.
int RangeSlider::point2UpValue(const QPoint& point) const
{
    const int valid = validHeight();
    // A widget too short for any travel skips the division, and t = 0 stands for the maximum.
    const float t = valid > 0
        ? (point.y() - d->handleSize.height() / 2 - d->pressOffset - d->margin) / float(valid)
        : 0.0f;
    const int v = int(d->maximum - (d->maximum - d->minimum) * t);
    return qMax(v, d->lowerValue);
}

// Takes off one handle height more than point2UpValue, because secondHandleRect adds it: in the
// same example y = 90 gives 75.
int RangeSlider::point2LowerValue(const QPoint& point) const
{
    const int valid = validHeight();
    const float t = valid > 0
        ? (point.y() - d->handleSize.height() / 2 - d->pressOffset - d->margin - d->handleSize.height()) / float(valid)
        : 0.0f;
    const int v = int(d->maximum - (d->maximum - d->minimum) * t);
    return qMin(v, d->upperValue);
}

void RangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Qt4CompatiblePainting);
    painter.setPen(QPen(Qt::gray, 0.8));
    painter.setBrush(kTrackGrey);
    painter.drawRoundedRect(backgroundRect(), 1, 1);

    painter.setPen(QPen(Qt::darkGray, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kAccentCyan);
    const QRectF upper = firstHandleRect();
    const QRectF lower = secondHandleRect();
    painter.drawRoundedRect(upper, 2, 2);
    painter.drawRoundedRect(lower, 2, 2);

    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF groove = backgroundRect();
    // The half pixel at each end keeps the fill off the edges of the handles, which are already
    // painted.
    const QRectF span(QPointF(groove.left(), upper.bottom() + 0.5), QPointF(groove.right(), lower.top() - 0.5));
    painter.fillRect(span, d->currentColor);
}

void RangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->pos();
    const QRectF lower = secondHandleRect();
    const QRectF upper = firstHandleRect();
    if (lower.contains(pos)) {
        d->lowerPressed = true;
        d->keysActOnLower = true;
        d->pressOffset = int(pos.y() - (lower.y() + d->handleSize.height() / 2));
    } else if (upper.contains(pos)) {
        d->upperPressed = true;
        d->keysActOnLower = false;
        d->pressOffset = int(pos.y() - (upper.y() + d->handleSize.height() / 2));
    }
    // Runs for handle presses too, where pressOffset makes the point map back to about the value
    // the handle already has. A press beside the handles moves the one on its side of the midpoint
    // but starts no drag.
    if (pos.x() >= d->margin && pos.x() <= width() - d->margin) {
        const int middle = int((lower.top() + upper.bottom()) / 2);
        if (pos.y() < middle)
            setUpValue(point2UpValue(pos));
        else
            setLowerValue(point2LowerValue(pos));
    }
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->pos();
    if (d->upperPressed) {
        // The left side is the bottom edge of the dragged handle. Once it would pass the top of
        // the lower handle, the value sticks to the lower one.
        if (d->handleSize.height() / 2 + pos.y() - d->pressOffset <= secondHandleRect().y())
            setUpValue(point2UpValue(pos));
        else
            setUpValue(d->lowerValue);
    } else if (d->lowerPressed) {
        // The handle's centre must lie 39 pixels below the upper handle's top, which is where the
        // two just touch.
        if (pos.y() - d->pressOffset >= firstHandleRect().y() + 1.5 * d->handleSize.height())
            setLowerValue(point2LowerValue(pos));
        else
            setLowerValue(d->upperValue);
    }
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*)
{
    // Has to come before the flags are cleared, since the flag decides which value is reported.
    if (d->upperPressed)
        emit mouseReleased(d->upperValue, true);
    else
        emit mouseReleased(d->lowerValue, false);
    d->upperPressed = false;
    d->lowerPressed = false;
}

void RangeSlider::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        step = -1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        // Other keys go to the base class, which ignores them so that the parent can handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    if (d->keysActOnLower)
        setLowerValue(d->lowerValue + step);
    else
        setUpValue(d->upperValue + step);
}

void RangeSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Set before the repaint, because paintEvent reads it for the fill between the handles.
        d->currentColor = isEnabled() ? d->enabledColor : d->disabledColor;
        repaint();
    }
    QWidget::changeEvent(event);
}

bool RangeSlider::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showToolTips(static_cast<QHelpEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void RangeSlider::showToolTips(QHelpEvent* event)
{
    const QPoint pos = event->pos();
    const QRectF upper = firstHandleRect();
    const QRectF lower = secondHandleRect();
    int shown = 0;
    if (upper.contains(pos)) {
        shown = d->upperValue;
    } else if (lower.contains(pos)) {
        shown = d->lowerValue;
    } else if (backgroundRect().contains(pos)) {
        // Above the lower handle's top edge the point is read on the upper handle's scale, below
        // it on the lower one's.
        shown = pos.y() <= upper.bottom() || pos.y() <= lower.top() ? point2UpValue(pos) : point2LowerValue(pos);
    } else {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    QToolTip::showText(event->globalPos(), QStringLiteral("%1").arg(shown));
}
