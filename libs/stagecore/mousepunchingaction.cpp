/*
 * Emits the point and normal under the cursor through the scene's signals; no mesh is changed
 * here, and left drags pan even on a model.
 */
#include "mousepunchingaction.h"

#include "scene.h"

#include <QMouseEvent>

MousePunchingAction::MousePunchingAction(Scene *scene) : MouseActionBase(scene) {}

MousePunchingAction::~MousePunchingAction() = default;

void MousePunchingAction::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        StartOrbit(event);
    } else if (event->button() == Qt::LeftButton) {
        mPressedNode = mScene->mPickedInfo.node;
        if (mPressedNode) {
            // Comes before the click signal, so directly connected receivers find the model
            // selected.
            mScene->SelectedOnly(mPressedNode, QStringLiteral("InstNode"));
            ClickSurfacePoint();
        }
    }
}

void MousePunchingAction::mouseMoveEvent(QMouseEvent *event)
{
    ReportSurfacePoint();
    StandardMove(event);
}
