/*
 * Places one support per left press. The press selects the node under the pointer and calls
 * SpaceSpatial on the target node; AddSupportDetect then makes a placement from the scene's pick,
 * and AddSupportNode generates the support from it. The placement is held in the scene's
 * mSupportDetect, which is emptied before each new placement and again on release.
 */
#include "mousesupportadd.h"

#include "constraintsupportdetect.h"
#include "instnode.h"
#include "mousetools_p.h"
#include "scene.h"
#include "supportnode.h"
#include "supporttoolsteps_p.h"

#include <QElapsedTimer>

MouseSupportAdd::MouseSupportAdd(Scene *scene) : MouseActionBase(scene) {}

MouseSupportAdd::~MouseSupportAdd() = default;

void MouseSupportAdd::ResetState()
{
    SupportToolSteps::EnterSupportMode(mScene);
}

InstNode *MouseSupportAdd::PlacementTarget(BaseNode *node)
{
    // The cast also gives null for a null node, so a press or pick that hit nothing needs no check
    // by the caller.
    auto *inst = qobject_cast<InstNode *>(node);
    if (!inst || SupportNode::IsSupportType(inst->GetType()))
        return nullptr;
    // Returned as it is, because BackToMainInstNode below would hand the cavity's supports to the
    // model.
    if (inst->GetType() == QLatin1String("hollowNode"))
        return inst;
    return inst->BackToMainInstNode();
}

void MouseSupportAdd::mousePressEvent(QMouseEvent *event)
{
    if (!StartSupportPress(event))
        return;
    // Comes before SelectedOnly changes the selection, so the marks are cleared on the model that
    // was selected until now.
    if (InstNode *last = mScene->GetLastSelectedNode()) {
        if (InstNode *model = last->BackToMainInstNode())
            model->SetSelected(false, QStringLiteral("SupportNode"));
    }
    mScene->SelectedOnly(mPressedNode, QStringLiteral("InstNode"));

    QElapsedTimer clock;
    clock.start();
    if (InstNode *target = PlacementTarget(mPressedNode))
        target->SpaceSpatial(nullptr);
    const double indexSeconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    AddSupportDetect(&mScene->mPickedInfo);
    AddSupportNode(mScene->mSupportDetect.get());
    qCDebug(lcTools) << "time to build tree " << indexSeconds << "s, detect time:"
                     << double(clock.nsecsElapsed()) / 1e9 << "s";
}

void MouseSupportAdd::AddSupportDetect(const PickedMeshInfo *pick)
{
    // Dropped first, so that no early return below leaves an old placement for AddSupportNode to
    // build.
    mScene->mSupportDetect.reset();
    QVector3D normal = pick ? pick->face.normal : QVector3D();
    // A face that looks upwards cannot be held from below.
    if (!pick || QVector3D::dotProduct(QVector3D(0, 0, -1), normal) < -0.001f)
        return;
    InstNode *target = PlacementTarget(pick->node);
    if (!target)
        return;
    // The dot product is minus the normal's z: a normal of (0, 0, 1) gives -1 and was refused
    // above, while a vertical face gives 0 and gets here.
    mScene->mSupportDetect = std::make_unique<ConstraintSupportDetect>(target, SupportNode::GetSupportShape());
    mScene->mSupportDetect->PlaceContact(pick->hitPoint, normal);
    mScene->mSupportDetect->CheckPlacement(true);
}

void MouseSupportAdd::AddSupportNode(ConstraintSupportDetect *detect)
{
    // A null detect is the normal result of a refused face; the bounds are refreshed only when a
    // support was generated.
    if (detect && detect->GenerateSupport())
        mScene->GetUpdateBound(nullptr, nullptr, false);
}

void MouseSupportAdd::mouseMoveEvent(QMouseEvent *event)
{
    StandardMove(event);
}

void MouseSupportAdd::mouseReleaseEvent(QMouseEvent *)
{
    // The preview shows only while the button is held, valid or not.
    mScene->mSupportDetect.reset();
}

void MouseSupportAdd::keyPressEvent(QKeyEvent *event)
{
    using SupportToolSteps::KeyAction;
    SupportToolSteps::KeyPress(mScene, event,
                               {KeyAction::None, KeyAction::None, KeyAction::ToDelete, KeyAction::ToModify});
}
