/*
 * Paints a horizontal track with a buffered part, a played part and a handle, and turns mouse
 * positions back into values. The geometry methods derive their rectangles from the private state
 * on demand, so painting, hit tests and tooltips agree. Clicks and drags go through point2Value
 * and then setValue, the one place that emits valueChanged. A value one below the minimum stands
 * for no value.
 */
#include "playslider.h"

#include "uipartslog_p.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <limits>

namespace {
const QColor kTrackGrey(161, 162, 161);
const QColor kAccentCyan(18, 237, 237);
}

// Holds the range, both values, the drag flag and the pixel sizes. Both values start at -1, one
// below the initial minimum of 0.
class PlaySliderPrivate {
public:
    explicit PlaySliderPrivate(PlaySlider* owner)
        : q(owner)
    {
    }

    // Share of the range covered by v; an empty range puts everything at the start.
    double fraction(int v) const
    {
        if (maximum == minimum)
            return 0.0;
        return double(v - minimum) / double(maximum - minimum);
    }

    int minimum = 0;
    int maximum = 100;
    int value = -1;
    int buffValue = -1;
    int handleWidth = 20;
    int handleHeight = 20;
    int trackHeight = 12;
    int margin = 1;
    bool handlePressed = false;
    PlaySlider* q;
};

PlaySlider::PlaySlider(QWidget* parent)
    : QWidget(parent)
    , d(new PlaySliderPrivate(this))
{
    setFixedHeight(22);
    // Move events therefore arrive with no button held too, which is why mouseMoveEvent checks the
    // button and the drag flag.
    setMouseTracking(true);
}

PlaySlider::~PlaySlider() { delete d; }

int PlaySlider::minimum() const { return d->minimum; }

int PlaySlider::maximum() const { return d->maximum; }

int PlaySlider::value() const { return d->value; }

int PlaySlider::buffvalue() const { return d->buffValue; }

// Goes back to "no value" without emitting valueChanged.
void PlaySlider::reset()
{
    d->value = d->minimum - 1;
    repaint();
}

// Keeps the value if it lies in the new range or on its marker, otherwise falls back to the
// marker: going from 0..100 to 10..50 turns a value of 70 into 9. No signal is emitted, and the
// buffered value is left alone. A maximum below the minimum is raised to it.
void PlaySlider::setRange(int minimum, int maximum)
{
    if (minimum == d->minimum && maximum == d->maximum)
        return;
    d->minimum = minimum;
    d->maximum = qMax(minimum, maximum);
    // The "no value" marker sits one below the minimum, which the smallest int cannot have.
    const qint64 noValue = qint64(d->minimum) - 1;
    if (d->value >= noValue && d->value <= d->maximum) {
        update();
    } else {
        d->value = d->minimum == std::numeric_limits<int>::min() ? d->minimum : d->minimum - 1;
        repaint();
    }
}

void PlaySlider::setMinimum(int minimum)
{
    const int maximum = qMax(d->maximum, minimum);
    if (minimum == d->minimum && maximum == d->maximum)
        return;
    setRange(minimum, maximum);
}

// A maximum below the minimum pulls the minimum down with it: -5 on 0..100 gives -5..-5.
// setMinimum pushes the maximum up in the same way.
void PlaySlider::setMaximum(int maximum) { setRange(qMin(d->minimum, maximum), maximum); }

void PlaySlider::setValue(int value)
{
    if (value == d->value)
        return;
    // Values outside the range are ignored, not clamped, but a range of 0..0 accepts any value;
    // fraction() then keeps the drawing at the start.
    const bool emptyRange = d->minimum == 0 && d->maximum == 0;
    if (!emptyRange && (value < d->minimum || value > d->maximum))
        return;
    // Stored before the signal, so that slots calling value() already see the new one.
    d->value = value;
    emit valueChanged(value);
    qCDebug(lcUiparts) << "PlaySlider::setValue() emit valueChanged" << value;
    repaint();
}

// Follows the same acceptance rules as setValue but emits nothing.
void PlaySlider::setBuffValue(int value)
{
    if (value == d->buffValue)
        return;
    const bool emptyRange = d->minimum == 0 && d->maximum == 0;
    if (!emptyRange && (value < d->minimum || value > d->maximum))
        return;
    d->buffValue = value;
    repaint();
}

// At height 22 and width 202 this is x 1, y 5, 200 wide and 12 high.
QRectF PlaySlider::backgroundRect() const
{
    return QRectF(d->margin, (height() - d->trackHeight) / 2, width() - 2 * d->margin, d->trackHeight);
}

QRectF PlaySlider::buffRect() const
{
    QRectF rect = backgroundRect();
    rect.setWidth(int(rect.width() * d->fraction(d->buffValue)));
    return rect;
}

QRectF PlaySlider::valuedRect() const
{
    QRectF rect = backgroundRect();
    rect.setWidth(int(rect.width() * d->fraction(d->value)));
    return rect;
}

// The handle's left edge moves over the track width less the handle's own: with a track of 200
// that is 180, so value 50 of 0..100 puts it at x 90.
QRectF PlaySlider::handleRect() const
{
    const int x = int(validWidth() * d->fraction(d->value));
    return QRectF(x, (height() - d->handleHeight) / 2, d->handleWidth, d->handleHeight);
}

int PlaySlider::validWidth() const { return int(backgroundRect().width()) - d->handleWidth; }

int PlaySlider::point2Value(const QPoint& point) const
{
    const int valid = validWidth();
    // Takes off half the handle and the margin, so the pointer stands for the handle's middle: x
    // 101 gives 90 of 180, hence 50 on 0..100. A widget too narrow for the handle yields the
    // minimum.
    float t = valid > 0 ? (point.x() - d->handleWidth / 2 - d->margin) / float(valid) : 0.0f;
    t = qBound(0.0f, t, 1.0f);
    return int(float(d->maximum - d->minimum) * t + d->minimum);
}

// Later shapes cover earlier ones, so the buffered part shows only where it reaches beyond the
// played part.
void PlaySlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Qt4CompatiblePainting);
    painter.setPen(QPen(Qt::gray, 0.8));
    painter.setBrush(kTrackGrey);
    painter.drawRoundedRect(backgroundRect(), 4, 4);

    painter.setPen(QPen(Qt::darkGray, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::darkMagenta);
    painter.drawRoundedRect(buffRect(), 4, 4);
    painter.setBrush(kAccentCyan);
    painter.drawRoundedRect(valuedRect(), 4, 4);
    painter.setBrush(Qt::cyan);
    painter.drawRoundedRect(handleRect(), 2, 2);
}

void PlaySlider::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Pressing the handle starts a drag and leaves the value as it is. Pressing elsewhere jumps to
    // that point but starts no drag, so moving on from there changes nothing.
    if (handleRect().contains(event->pos())) {
        d->handlePressed = true;
    } else if (event->pos().y() >= d->margin && event->pos().y() <= height() - d->margin) {
        setValue(point2Value(event->pos()));
    }
}

void PlaySlider::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && d->handlePressed)
        setValue(point2Value(event->pos()));
}

void PlaySlider::mouseReleaseEvent(QMouseEvent*) { d->handlePressed = false; }

bool PlaySlider::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showToolTips(static_cast<QHelpEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void PlaySlider::showToolTips(QHelpEvent* event)
{
    if (backgroundRect().contains(event->pos())) {
        // Over the handle the tip shows the current value, elsewhere on the track the value a
        // click there would choose.
        const int shown = handleRect().contains(event->pos()) ? d->value : point2Value(event->pos());
        QToolTip::showText(event->globalPos(), QString::number(shown));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
}
