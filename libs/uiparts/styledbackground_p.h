#pragma once
// Plain QWidget subclasses draw no style-sheet background unless they paint it themselves.

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

inline void drawStyledBackground(QWidget* widget, QPainter& painter)
{
    QStyleOption option;
    option.initFrom(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
