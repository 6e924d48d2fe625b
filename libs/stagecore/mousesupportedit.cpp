/*
 * Records which support part is under edit. A press selects the pressed node; if its part is not
 * selected as a support yet, SetEditSel gives the instance that is stored with the part in the
 * scene's mSupportEdit. ResetState empties that record.
 */
#include "mousesupportedit.h"

#include "scene.h"
#include "supportnode.h"
#include "supporttoolsteps_p.h"

MouseSupportEdit::MouseSupportEdit(Scene *scene) : MouseActionBase(scene) {}

MouseSupportEdit::~MouseSupportEdit() = default;

void MouseSupportEdit::ResetState()
{
    SupportToolSteps::EnterSupportMode(mScene);
    mScene->mSupportEdit = SupportEditSelection();
}

void MouseSupportEdit::mousePressEvent(QMouseEvent *event)
{
    if (!StartSupportPress(event))
        return;
    // Null when the pressed node is no support; mSupportEdit then keeps the earlier part.
    auto *part = qobject_cast<SupportNode *>(mPressedNode.data());
    mScene->SelectedOnly(mPressedNode, QStringLiteral("InstNode"));
    // A click on the support already under edit keeps the part that is being reshaped.
    if (part && !part->IsSelected(QStringLiteral("SupportNode"))) {
        InstNode *instance = part->SetEditSel(true, QStringLiteral("SupportNode"));
        mScene->mSupportEdit.instance = instance;
        mScene->mSupportEdit.part = part;
    }
}

void MouseSupportEdit::mouseMoveEvent(QMouseEvent *event)
{
    StandardMove(event);
}

void MouseSupportEdit::keyPressEvent(QKeyEvent *event)
{
    using SupportToolSteps::KeyAction;
    // Here only 'A' and 'D' lead anywhere.
    SupportToolSteps::KeyPress(mScene, event,
                               {KeyAction::None, KeyAction::ToAdd, KeyAction::ToDelete, KeyAction::None});
}
