/*
 * Gives a dialog its own title strip in place of the system's, with one child widget below it.
 * initChild takes the child over, and from then on eventFilter copies the child's title and icon
 * to the window and the strip. Dragging the strip moves the whole frame, through the window system
 * where that works and by hand otherwise.
 */
#include "framelesswindow.h"
#include "framelesswindow_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

Q_LOGGING_CATEGORY(lcFrameless, "orl.framelesshelper", QtInfoMsg)

namespace {

constexpr int kStripHeight = 30;
constexpr int kBorder = 1;
const QColor kStripColor(0x3a, 0x3a, 0x3a);
const QColor kBorderColor(0x26, 0x26, 0x26);

// A cross drawn for the close button, light grey when idle and white under the mouse.
QIcon closeIcon()
{
    QIcon icon;
    for (const auto &state : {qMakePair(QIcon::Normal, QColor(0xc8, 0xc8, 0xc8)), qMakePair(QIcon::Active, QColor(Qt::white))}) {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(state.second, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(9, 9), QPointF(23, 23));
        painter.drawLine(QPointF(23, 9), QPointF(9, 23));
        painter.end();
        // 32 pixels at ratio 2 make a 16 x 16 icon, the size the close button uses. The ratio is
        // set after painting, so the coordinates above are plain pixels.
        pixmap.setDevicePixelRatio(2);
        icon.addPixmap(pixmap, state.first);
    }
    return icon;
}

} // namespace

FramelessTitleStrip::FramelessTitleStrip(QWidget *frame)
    : QWidget(frame)
    , m_frame(frame)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("FramelessTitleStrip"));
    setFixedHeight(kStripHeight);
    // The strip has no paint code of its own; this makes Qt fill it with the Window colour set
    // below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kStripColor);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Button, kStripColor);
    pal.setColor(QPalette::ButtonText, Qt::white);
    setPalette(pal);

    m_icon->setObjectName(QStringLiteral("iconLabel"));
    m_icon->setFixedSize(16, 16);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    // The title takes the spare width, which keeps the close button at the right edge.
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAutoRaise(true);
    // A click on the button leaves the keyboard focus with the child's controls.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(closeIcon());
    m_close->setIconSize(QSize(16, 16));
    m_close->setFixedSize(26, 22);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    layout->addWidget(m_close);
    // Hidden until setIcon gets a non-null icon, so the layout reserves no space for it.
    m_icon->hide();
    retranslateUi();
}

void FramelessTitleStrip::setTitle(const QString &title)
{
    m_title->setText(title);
}

void FramelessTitleStrip::setIcon(const QIcon &icon)
{
    m_icon->setPixmap(icon.pixmap(m_icon->size()));
    m_icon->setVisible(!icon.isNull());
}

QString FramelessTitleStrip::title() const
{
    return m_title->text();
}

void FramelessTitleStrip::retranslateUi()
{
    m_close->setToolTip(FramelessWindow::tr("Close"));
}

void FramelessTitleStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // windowHandle() is null while there is no native window. If startSystemMove() succeeds the
    // window system does the whole drag, and m_dragging stays false so that mouseMoveEvent does
    // not move the frame as well.
    QWindow *handle = m_frame->windowHandle();
    m_dragging = !(handle && handle->startSystemMove());
    // The grab point relative to the frame's corner: a press at (130, 215) on a frame at (100,
    // 200) gives (30, 15), and moving to (150, 235) then puts the corner at (120, 220).
    m_dragOffset = event->globalPos() - m_frame->frameGeometry().topLeft();
    event->accept();
}

void FramelessTitleStrip::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is tested too, so the frame does not follow the mouse if the release never
    // arrived here.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_frame->move(event->globalPos() - m_dragOffset);
    event->accept();
}

void FramelessTitleStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

FramelessWindow::FramelessWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , d_ptr(new FramelessWindowPrivate)
{
    Q_D(FramelessWindow);
    setObjectName(QStringLiteral("FramelessWindow"));
    d->strip = new FramelessTitleStrip(this);
    auto *layout = new QVBoxLayout(this);
    // Leaves the outermost pixel free for the line that paintEvent draws.
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(d->strip);
    connect(d->strip->closeButton(), &QToolButton::clicked, this, [this] {
        // A receiver may delete the frame itself.
        const QPointer<FramelessWindow> alive(this);
        emit clickedClose();
        if (alive)
            close();
    });
}

FramelessWindow::~FramelessWindow() = default;

void FramelessWindow::initChild(QWidget *child)
{
    Q_D(FramelessWindow);
    // Handing in the current child again must not reach the delete below.
    if (!child || child == d->child)
        return;
    if (d->child) {
        // The filter comes off first, so events sent while the old child is being destroyed do not
        // reach this window's eventFilter.
        d->child->removeEventFilter(this);
        delete d->child;
    }
    // Read before the layout gives the child another size. Without WA_Resized nobody has set a
    // size, so the size hint is the better measure.
    const QSize wanted = child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
    // Qt::Widget drops the window flags, so even a QDialog is embedded instead of opening by
    // itself. Changing the parent also hides the child, hence the show() below.
    child->setParent(this, Qt::Widget);
    d->child = child;
    layout()->addWidget(child);
    child->installEventFilter(this);
    setWindowTitle(child->windowTitle());
    d->strip->setTitle(child->windowTitle());
    // windowIcon() falls back to an inherited or application icon, so only one set on the child
    // itself is taken over.
    if (child->testAttribute(Qt::WA_SetWindowIcon)) {
        setWindowIcon(child->windowIcon());
        d->strip->setIcon(child->windowIcon());
    }
    child->show();
    // A wanted size of 400 x 300 gives 402 x 332: a border pixel on each side and 30 for the
    // strip, but never less than the layout's minimum.
    resize(QSize(wanted.width() + 2 * kBorder, wanted.height() + kStripHeight + 2 * kBorder).expandedTo(minimumSizeHint()));
}

QWidget *FramelessWindow::child() const
{
    Q_D(const FramelessWindow);
    return d->child;
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(FramelessWindow);
    if (watched == d->child) {
        if (event->type() == QEvent::WindowTitleChange) {
            setWindowTitle(d->child->windowTitle());
            d->strip->setTitle(d->child->windowTitle());
        } else if (event->type() == QEvent::WindowIconChange && d->child->testAttribute(Qt::WA_SetWindowIcon)
                   && d->child->windowIcon().cacheKey() != windowIcon().cacheKey()) {
            // Setting the frame's icon notifies the child again; only an icon of the child's own
            // that the frame does not show yet is mirrored.
            setWindowIcon(d->child->windowIcon());
            d->strip->setIcon(d->child->windowIcon());
        }
    }
    // The result is left to the base class instead of returning true, so the child still receives
    // the events mirrored above.
    return QDialog::eventFilter(watched, event);
}

void FramelessWindow::changeEvent(QEvent *event)
{
    Q_D(FramelessWindow);
    if (event->type() == QEvent::LanguageChange)
        d->strip->retranslateUi();
    QDialog::changeEvent(event);
}

void FramelessWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kBorderColor);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // -1 the right and bottom lines would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
