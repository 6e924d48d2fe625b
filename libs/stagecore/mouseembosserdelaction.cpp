/*
 * Toggles the mark of a "textNode" on a left press and leaves nodes of other types unchanged; a
 * left drag pans even when it began on a text.
 */
#include "mouseembosserdelaction.h"

#include <QMouseEvent>

MouseEmbosserDelAction::MouseEmbosserDelAction(Scene *scene) : MouseActionBase(scene) {}

MouseEmbosserDelAction::~MouseEmbosserDelAction() = default;

void MouseEmbosserDelAction::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        StartOrbit(event);
    else if (event->button() == Qt::LeftButton)
        TogglePickedOfType(QStringLiteral("textNode"));
}

void MouseEmbosserDelAction::mouseMoveEvent(QMouseEvent *event)
{
    StandardMove(event);
}
