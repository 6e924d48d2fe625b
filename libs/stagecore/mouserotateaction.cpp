/*
 * Acts on the press alone: the pressed node is selected, then LayFaceDown() asks about supports
 * and has the scene turn the whole model. There is no release step, so a Ctrl click does not take
 * a selected model out of the selection.
 */
#include "mouserotateaction.h"

#include "instnode.h"
#include "scene.h"
#include "supportguard.h"

#include <QMouseEvent>

MouseRotateAction::MouseRotateAction(Scene *scene) : MouseActionBase(scene) {}

MouseRotateAction::~MouseRotateAction() = default;

void MouseRotateAction::mousePressEvent(QMouseEvent *event)
{
    MouseActionBase::mousePressEvent(event);
    HideToolsOffModels();
    if (event->button() == Qt::RightButton) {
        StartOrbit(event);
    } else if (event->button() == Qt::LeftButton) {
        mPressedNode = mScene->mPickedInfo.node;
        if (mPressedNode) {
            SelectOnPress(mPressedNode);
            LayFaceDown();
        }
    }
    LogPress();
}

void MouseRotateAction::LayFaceDown()
{
    // The face may belong to a part of the model (text, cavity, support): the model turns.
    auto *inst = qobject_cast<InstNode *>(mPressedNode.data());
    InstNode *model = inst ? inst->BackToMainInstNode() : nullptr;
    // The null test comes first, so a node that is not an InstNode raises no question.
    if (!model || !SupportGuard::ConfirmRemoval(mScene, model))
        return;
    // A clicked face with normal (1, 0, 0) ends up facing (0, 0, -1).
    mScene->VectorRotate(model, mScene->mPickedInfo.face.normal, QVector3D(0, 0, -1), true);
}

void MouseRotateAction::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::RightButton) {
        Orbit(event->pos());
    } else if (buttons & Qt::LeftButton) {
        if (!mPressedNode)
            Pan(event->pos());
    } else if (buttons & Qt::MiddleButton) {
        Pan(event->pos());
    }
    RememberPosition(event->pos());
}
