/*
 * Gives tool dialogs their shared look, dragging and stored geometry. A subclass names itself
 * through the constructor, builds its form and then calls decorate, which uses that name to find
 * the style sheet.
 */
#include "tooldialog.h"

#include "customdialogtitle.h"
#include "windowgeometry.h"

#include <QFile>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

ToolDialog::ToolDialog(const QString& objectName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
}

// The widget still exists at this point, so its name and geometry can be read.
ToolDialog::~ToolDialog()
{
    saveWindowGeometry(this);
}

void ToolDialog::decorate(QLayout* titleLayout, const QString& title)
{
    // Changing window flags hides a widget that is showing, so decorate belongs before the first
    // show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* strip = new CustomDialogTitle(48, this);
    installEventFilter(strip);
    setWindowTitle(title);
    titleLayout->addWidget(strip);

    restoreWindowGeometry(this);

    // The frame's own sheet, then the dialog's.
    QString style;
    for (const QString& name : {QStringLiteral("ToolDialog"), objectName()}) {
        QFile sheet(QLatin1String(":/") + name + QLatin1String(".qss"));
        if (sheet.open(QIODevice::ReadOnly))
            style += QString::fromUtf8(sheet.readAll());
    }
    setStyleSheet(style);
}

void ToolDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_pressPos = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

// Moves by the step since the last event, in global coordinates because local ones shift with the
// window: from 100 to 107 moves it 7.
void ToolDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(pos() + event->globalPos() - m_pressPos);
        m_pressPos = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}

void ToolDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// Draws the widget primitive so that the style sheet's background and border appear.
void ToolDialog::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
