/*
 * Accepts mouse presses, which stops Qt from passing them on to the parent, and paints its own
 * style-sheet background.
 */
#include "toolbarcontent.h"

#include "styledbackground_p.h"

#include <QMouseEvent>
#include <QPainter>

ToolBarContent::ToolBarContent(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBarContent"));
}

void ToolBarContent::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ToolBarContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);
}
