/*
 * Emits the surface point under the cursor on moves and on a left press that hits a node; left
 * drags pan as well.
 */
#include "mouseembosseraddaction.h"

#include "scene.h"

#include <QMouseEvent>

MouseEmbosserAddAction::MouseEmbosserAddAction(Scene *scene) : MouseActionBase(scene) {}

MouseEmbosserAddAction::~MouseEmbosserAddAction() = default;

void MouseEmbosserAddAction::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        StartOrbit(event);
    } else if (event->button() == Qt::LeftButton) {
        mPressedNode = mScene->mPickedInfo.node;
        if (mPressedNode)
            ClickSurfacePoint();
    }
}

void MouseEmbosserAddAction::mouseMoveEvent(QMouseEvent *event)
{
    // Needs no button, so the point also follows a plain hover.
    ReportSurfacePoint();
    StandardMove(event);
}
