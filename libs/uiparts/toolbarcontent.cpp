#include "toolbarcontent.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

ToolBarContent::ToolBarContent(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBarContent"));
}

void ToolBarContent::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ToolBarContent::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
