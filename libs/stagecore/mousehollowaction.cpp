/*
 * Toggles the mark of a "hollowNode" on a left press; other nodes stay unchanged, and left drags
 * pan even when begun on a cavity.
 */
#include "mousehollowaction.h"

#include <QMouseEvent>

MouseHollowAction::MouseHollowAction(Scene *scene) : MouseActionBase(scene) {}

MouseHollowAction::~MouseHollowAction() = default;

void MouseHollowAction::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        StartOrbit(event);
    else if (event->button() == Qt::LeftButton)
        TogglePickedOfType(QStringLiteral("hollowNode"));
}

void MouseHollowAction::mouseMoveEvent(QMouseEvent *event)
{
    StandardMove(event);
}
