/*
 * Builds a bar 30 pixels high and keeps it in step with its parent widget through an event filter
 * installed in the constructor. Changes of the parent's title, icon, size or window state arrive
 * in eventFilter, which updates the labels or calls updateMaximize. Clicks run the other way:
 * onClicked changes the parent's window state, and the events that follow refresh the maximise
 * button.
 */
#include "framelesstitlebar_p.h"

#include "framelesshelper_p.h"
#include "styledbackground_p.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const char* const kMaximizeProperty = "maximizeProperty";
}

FramelessTitleBar::FramelessTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FramelessTitleBar"));
    setFixedHeight(30);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(20, 20);
    m_iconLabel->setScaledContents(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("whiteLabel"));
    // The title takes the width that the fixed-size icon and buttons leave, which keeps the
    // buttons at the right edge.
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_minimizeButton = new QPushButton(this);
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_maximizeButton = new QPushButton(this);
    m_maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton* button : {m_minimizeButton, m_maximizeButton, m_closeButton})
        button->setFixedSize(27, 22);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_iconLabel);
    layout->addSpacing(5);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_minimizeButton);
    layout->addWidget(m_maximizeButton);
    layout->addWidget(m_closeButton);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 5, 0);

    retranslateUi();
    for (QPushButton* button : {m_minimizeButton, m_maximizeButton, m_closeButton})
        connect(button, &QPushButton::clicked, this, &FramelessTitleBar::onClicked);

    // The bar learns of changes only from here on; a title or icon set on the parent earlier is
    // not picked up.
    if (parent)
        parent->installEventFilter(this);
}

// Passes on the bar's own height, 30 from the constructor, so that the draggable band matches the
// visible bar. The filter must not be null.
void FramelessTitleBar::setHelper(FramelessHelper* filter) { filter->setTitleBandHeight(height()); }

void FramelessTitleBar::retranslateUi()
{
    m_minimizeButton->setToolTip(tr("Minimize"));
    m_closeButton->setToolTip(tr("Close"));
    if (m_maximizeButton->property(kMaximizeProperty).toString() == QLatin1String("maximize"))
        m_maximizeButton->setToolTip(tr("Maximize"));
    else
        m_maximizeButton->setToolTip(tr("Restore"));
}

// Writes the property before calling retranslateUi, which reads it to choose between the two
// tooltips. A parent that is not a window leaves the button as it is.
void FramelessTitleBar::updateMaximize()
{
    QWidget* frame = parentWidget();
    if (!frame || !frame->isWindow())
        return;
    if (frame->isMaximized()) {
        m_maximizeButton->setIcon(QIcon(QStringLiteral(":/Platform/Icon/normal.png")));
        m_maximizeButton->setProperty(kMaximizeProperty, QStringLiteral("restore"));
    } else {
        m_maximizeButton->setProperty(kMaximizeProperty, QStringLiteral("maximize"));
        m_maximizeButton->setIcon(QIcon(QStringLiteral(":/Platform/Icon/max.png")));
    }
    // Style sheets only look at a dynamic property again when the style is set anew.
    m_maximizeButton->setStyle(QApplication::style());
    retranslateUi();
}

// Returning true ends delivery here, so the parent's own handlers do not get its resize, state,
// title and icon events. Other events go on to the base class.
bool FramelessTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        updateMaximize();
        return true;
    case QEvent::WindowTitleChange:
        m_titleLabel->setText(widget->windowTitle());
        return true;
    case QEvent::WindowIconChange:
        m_iconLabel->setPixmap(widget->windowIcon().pixmap(m_iconLabel->size()));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Goes through the button's signal, so onClicked finds the maximise button as its sender() and
// toggles as it would for a real click.
void FramelessTitleBar::mouseDoubleClickEvent(QMouseEvent*) { emit m_maximizeButton->clicked(false); }

void FramelessTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);
}

void FramelessTitleBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void FramelessTitleBar::onClicked()
{
    // Only a frame that is itself a window is minimised, maximised or closed, never a window
    // the bar's frame happens to be embedded in.
    QWidget* frame = parentWidget();
    if (!frame || !frame->isWindow())
        return;
    // sender() is only set while a signal is being delivered, so calling this slot directly would
    // match no button.
    QObject* button = sender();
    if (button == m_minimizeButton) {
        frame->showMinimized();
    } else if (button == m_maximizeButton) {
        if (frame->isMaximized())
            frame->showNormal();
        else
            frame->showMaximized();
    } else if (button == m_closeButton) {
        frame->close();
    }
}
