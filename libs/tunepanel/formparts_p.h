#pragma once
// Small builders shared by the panel's hand-made forms: every child gets its object name at
// birth, because the style sheets address the widgets by those names.

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace FormParts {

template <typename T>
T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QFrame* line(QWidget* parent, const char* name)
{
    auto* frame = named<QFrame>(parent, name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// A text-less button whose icon or image comes from the style sheet.
inline QPushButton* iconButton(QWidget* parent, const char* name, int iconSize)
{
    auto* button = named<QPushButton>(parent, name);
    button->setMinimumSize(24, 24);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

// Plain QWidget subclasses draw no style-sheet background unless they paint it themselves.
inline void paintStyledBackground(QWidget* widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

} // namespace FormParts
