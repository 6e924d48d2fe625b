/*
 * Runs a section header on one checkable action: a click toggles it, and its triggered signal
 * swaps the arrow, shows or hides the section and reports the new state.
 */
#include "arrowtoolbutton.h"

#include <QAction>

namespace {
const QString kCollapsedIcon = QStringLiteral(":/Platform/Icon/row_right.png");
const QString kExpandedIcon = QStringLiteral(":/Platform/Icon/row_down.png");
}

ArrowToolButton::ArrowToolButton(QWidget* parent)
    : QToolButton(parent)
{
    m_action = new QAction(QIcon(kCollapsedIcon), QString(), this);
    m_action->setCheckable(true);
    m_action->setChecked(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setDefaultAction(m_action);
    setIconSize(QSize(32, 32));
    setFixedHeight(48);
    // QAction emits triggered for clicks but not for setChecked(), so checking the action in code
    // moves neither arrow nor section.
    connect(m_action, &QAction::triggered, this, &ArrowToolButton::BindActTriggered);
}

void ArrowToolButton::BindWidget(QWidget* section, const QString& title)
{
    m_section = section;
    m_action->setText(title);
}

void ArrowToolButton::setText(const QString& text)
{
    // The button copies its text from the default action whenever that changes, so the action must
    // hold the new text too.
    m_action->setText(text);
    QToolButton::setText(text);
}

void ArrowToolButton::BindActTriggered(bool trigger)
{
    if (m_section) {
        m_action->setIcon(QIcon(trigger ? kExpandedIcon : kCollapsedIcon));
        m_section->setVisible(trigger);
    }
    emit changedState(trigger);
}
