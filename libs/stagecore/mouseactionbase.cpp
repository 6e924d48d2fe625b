/*
 * Turns Qt events into camera calls, scene flags and scene signals, as defaults that a concrete
 * tool overrides or calls. The tool itself keeps the pressed node and the last cursor position;
 * the pick, the held keys and the gizmo state live in the scene. A gizmo drag needs its steps in
 * order: the press stores the start value, moves apply a translation, and the release reports a
 * rotation or scale and clears the changed flag. Plain moves and releases do nothing until a tool
 * overrides them.
 */
#include "mouseactionbase.h"

#include "mousetools_p.h"

#include "camerainterface.h"
#include "instnode.h"
#include "scene.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

Q_LOGGING_CATEGORY(lcTools, "orl.stagecore.tools", QtInfoMsg)

MouseActionBase::MouseActionBase(Scene *scene) : MouseActionInterface(scene) {}

MouseActionBase::~MouseActionBase() = default;

void MouseActionBase::ResetState()
{
    for (BaseNode *node : mScene->GetSelectedNodes())
        node->SetSelected(node->IsSelected(QStringLiteral("InstNode")), QStringLiteral("InstAllNode"));
    mScene->mRenderMode = 0;
}

void MouseActionBase::wheelEvent(QWheelEvent *event)
{
    CameraInterface *camera = mScene->getCamera();
    camera->setDistance(camera->getDistance() - float(event->angleDelta().y()) / 6.0f);
}

void MouseActionBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        mScene->mCenterView = QStringLiteral("FREE");
}

void MouseActionBase::mouseMoveEvent(QMouseEvent *) {}

void MouseActionBase::mouseReleaseEvent(QMouseEvent *) {}

void MouseActionBase::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Delete) {
        emit mScene->DeleteKeyPressed();
        return;
    }
    if (key == Qt::Key_Control) {
        mScene->mCtrlHeld = true;
        return;
    }
    // Keys other than letters, Delete and Ctrl drop the held letter; Delete and Ctrl have returned
    // above and leave it as it is.
    if (key < Qt::Key_A || key > Qt::Key_Z) {
        mScene->mHeldKey = 0;
        return;
    }
    mScene->mHeldKey = key;
    // Ctrl+Shift+A does not select, since CtrlHeld() wants Ctrl alone, while R toggles whatever
    // the modifiers.
    if (key == Qt::Key_A && CtrlHeld())
        mScene->SelectedAll();
    else if (key == Qt::Key_R)
        mScene->mRenderMode = mScene->mRenderMode == 0 ? 1 : 0;
}

void MouseActionBase::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Control)
        mScene->mCtrlHeld = false;
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        mScene->mHeldKey = 0;
}

void MouseActionBase::mousePressGizmo(QMouseEvent *)
{
    mScene->mGizmoPressed = true;
    InstNode *node = mScene->GetLastSelectedNode();
    if (!node || !Scene::gizmoVisiable)
        return;
    // Keeps what the release will report. In scale mode mGizmoStartPos holds the GetWScaleBound()
    // result rather than a position; a translation stores nothing here, as each move reports its
    // own start.
    const Im3d::GizmoMode mode = Im3d::GetContext().m_gizmoMode;
    if (mode == Im3d::GizmoMode_Rotation)
        mScene->mGizmoStartRot = node->GetWQuaternion();
    else if (mode == Im3d::GizmoMode_Scale)
        mScene->mGizmoStartPos = node->GetWScaleBound(nullptr);
    Scene::InstBindGizmo(node, mode);
}

bool MouseActionBase::mouseMoveGizmo(QMouseEvent *)
{
    InstNode *node = mScene->GetLastSelectedNode();
    if (!node || !mScene->mGizmoChanged || !Scene::gizmoVisiable)
        return false;
    // Rotation and scale are applied by the scene's gizmo drawing.
    if (Im3d::GetContext().m_gizmoMode != Im3d::GizmoMode_Translation)
        return true;
    // Read before the move, since moveInstCmd carries the old position. With the model at x 10 and
    // the gizmo at x 12 the step is 2.
    const QVector3D position = node->GetWPos();
    const Im3d::Vec3 &target = Scene::gizmo_translation;
    mScene->MoveWPos(node, QVector3D(target.x, target.y, target.z) - position);
    emit mScene->moveInstCmd(node, position);
    return true;
}

void MouseActionBase::mouseReleaseGizmo(QMouseEvent *)
{
    mScene->mGizmoPressed = false;
    if (InstNode *node = mScene->GetLastSelectedNode(); node && mScene->mGizmoChanged && Scene::gizmoVisiable) {
        const Im3d::GizmoMode mode = Im3d::GetContext().m_gizmoMode;
        // A translation was reported while dragging.
        if (mode == Im3d::GizmoMode_Rotation)
            emit mScene->rotInstCmd(node, mScene->mGizmoStartRot);
        else if (mode == Im3d::GizmoMode_Scale)
            emit mScene->scaleInstCmd(node, mScene->mGizmoStartPos);
        Scene::InstBindGizmo(node, mode);
    }
    // Cleared even when nothing was reported, so the change does not leak into the next drag.
    mScene->mGizmoChanged = false;
}

bool MouseActionBase::CtrlHeld()
{
    return QGuiApplication::keyboardModifiers() == Qt::ControlModifier;
}

bool MouseActionBase::GizmoHot()
{
    return Scene::gizmoVisiable && Im3d::GetContext().m_appHotId != Im3d::kInvalidId;
}

void MouseActionBase::StartOrbit(QMouseEvent *event)
{
    mScene->getCamera()->setMousePrevPos(event->pos().x(), event->pos().y());
}

void MouseActionBase::StandardMove(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::RightButton)
        Orbit(event->pos());
    else if (buttons & (Qt::LeftButton | Qt::MiddleButton))
        Pan(event->pos());
    // Also runs while hovering or orbiting, so that a later pan does not jump from an old
    // position.
    RememberPosition(event->pos());
}

void MouseActionBase::Orbit(const QPoint &position)
{
    mScene->getCamera()->setMouseMovPos(position.x(), position.y());
}

void MouseActionBase::Pan(const QPoint &position)
{
    // The first move has no earlier position and pans by 0. Moving 3 pixels right and 3 up gives
    // int(1.2), so 1 on both axes.
    const QPoint previous = mHasPrevPos ? mPrevPos : position;
    // Truncated towards zero: slow drags do not pan.
    mScene->getCamera()->setMousePanDeltaPos(int(0.4f * float(position.x() - previous.x())),
                                             int(0.4f * float(previous.y() - position.y())));
}

void MouseActionBase::RememberPosition(const QPoint &position)
{
    mPrevPos = position;
    mHasPrevPos = true;
}

void MouseActionBase::HideToolsOffModels()
{
    if (!mScene->mPickedInfo.node && !GizmoHot())
        emit mScene->hideToolWidget();
}

bool MouseActionBase::SelectOnPress(BaseNode *node)
{
    // Taken before the selection changes. A selected node is left alone even with Ctrl, so that a
    // tool can decide on release whether to take it out.
    const bool wasSelected = node->IsSelected(QStringLiteral("InstAllNode"));
    if (!wasSelected) {
        if (CtrlHeld())
            mScene->CtrlSelected(node);
        else
            mScene->SelectedOnly(node, QStringLiteral("InstAllNode"));
    }
    return wasSelected;
}

void MouseActionBase::LogPress()
{
    qCDebug(lcTools) << "mousePressEvent" << mScene->mClipUpper << mScene->mClipLower;
}

bool MouseActionBase::StartSupportPress(QMouseEvent *event)
{
    // The class name keeps this call from dispatching to the tool's own override.
    MouseActionBase::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        StartOrbit(event);
    // On false mPressedNode keeps its earlier value, so callers must test the result first.
    if (event->button() != Qt::LeftButton || !mScene->mPickedInfo.node)
        return false;
    mPressedNode = mScene->mPickedInfo.node;
    return true;
}

void MouseActionBase::ReportSurfacePoint()
{
    const PickedMeshInfo &pick = mScene->mPickedInfo;
    if (pick.node)
        emit mScene->mouseUpdatePunchingPos(pick.hitPoint, pick.face.normal);
}

void MouseActionBase::ClickSurfacePoint()
{
    // Needs a picked node: unlike ReportSurfacePoint() it does not check, so the caller has to.
    const PickedMeshInfo &pick = mScene->mPickedInfo;
    emit mScene->mousePunchingClicked(pick.hitPoint, pick.face.normal);
}

void MouseActionBase::TogglePickedOfType(const QString &type)
{
    mPressedNode = mScene->mPickedInfo.node;
    if (mPressedNode && mPressedNode->GetType() == type)
        mPressedNode->SetSelected(!mPressedNode->IsSelected(type), type);
}
