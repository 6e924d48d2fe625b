/*
 * Decides on the press what a left drag means and finishes the selection on release. The press
 * records the node, whether the gizmo was hot and whether the node was already selected; moves
 * read this record to choose between gizmo, model and camera. The release applies the click rules
 * if no model was dragged, then clears the record.
 */
#include "mousenormalaction.h"

#include "camerainterface.h"
#include "instnode.h"
#include "scene.h"

#include <QMouseEvent>

MouseNormalAction::MouseNormalAction(Scene *scene) : MouseActionBase(scene) {}

MouseNormalAction::~MouseNormalAction() = default;

void MouseNormalAction::mousePressEvent(QMouseEvent *event)
{
    MouseActionBase::mousePressEvent(event);
    HideToolsOffModels();
    if (event->button() == Qt::RightButton) {
        StartOrbit(event);
    } else if (event->button() == Qt::LeftButton) {
        mOnGizmo = GizmoHot();
        mPressedNode = mScene->mPickedInfo.node;
        // Runs before SelectOnPress(), so the start value belongs to the model that was current
        // before this click.
        mousePressGizmo(event);
        if (mPressedNode && !mOnGizmo)
            mWasSelected = SelectOnPress(mPressedNode);
    }
    LogPress();
}

void MouseNormalAction::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::RightButton) {
        Orbit(event->pos());
    } else if (buttons & Qt::LeftButton) {
        // mouseMoveGizmo() stands first because it applies the translation; with the operands
        // swapped, mOnGizmo would short-circuit it and a handle drag would not move the model.
        if (mouseMoveGizmo(event) || mOnGizmo) {
            // The gizmo takes the drag from the next frame on.
        } else if (mPressedNode) {
            DragSelection(event->pos());
        } else {
            Pan(event->pos());
        }
    } else if (buttons & Qt::MiddleButton) {
        Pan(event->pos());
    }
    RememberPosition(event->pos());
}

void MouseNormalAction::DragSelection(const QPoint &position)
{
    const PickedMeshInfo &pick = mScene->mPickedInfo;
    if (!mPressedNode->IsSelected(QStringLiteral("InstAllNode")) || !pick.node)
        return;
    QPoint at = position;
    QVector3D planeRef = pick.hitPoint;
    QVector3D reserved = pick.rayDir;
    // If the plate point was (10, 5) and is now (12, 4), the step is (2, -1, 0).
    const PickedMeshInfo info = mScene->GetPickInfo(at, planeRef, reserved);
    // The pick was taken at the last frame's cursor, so this is how far the cursor's point on
    // the plate moved since then; the height never changes.
    const QVector3D delta(info.platformPoint.x() - pick.platformPoint.x(),
                          info.platformPoint.y() - pick.platformPoint.y(), 0.0f);
    InstNode *last = mScene->GetLastSelectedNode();
    if (!last)
        return;
    const QVector3D before = last->GetWPos();
    mScene->MoveWPos(last, delta);
    emit mScene->moveInstCmd(last, before);
    mMoved = true;
}

void MouseNormalAction::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mouseReleaseGizmo(event);
        BaseNode *node = mPressedNode;
        // A plain click on one of several selected models narrows the selection here, not on the
        // press, so that a drag can still move them together. With Ctrl, a node the press has just
        // added must stay, hence mWasSelected.
        if (node && !mMoved && !mOnGizmo && node == mScene->mPickedInfo.node) {
            if (!CtrlHeld())
                mScene->SelectedOnly(node, QStringLiteral("InstAllNode"));
            else if (mWasSelected)
                mScene->CtrlSelected(node);
        }
    } else if (event->button() == Qt::RightButton) {
        mScene->getCamera()->setMousePrevPos(0, 0);
    }
    mMoved = false;
    mWasSelected = false;
    mOnGizmo = false;
    mPressedNode = nullptr;
}
