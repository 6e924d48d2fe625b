/*
 * Marks supports by click and leaves the keys, including the deletion of marked supports, to
 * SupportToolSteps. A press goes from the pressed part to its owning support, whose type decides
 * how far the mark reaches: a group of bars, a whole tree or that support alone.
 */
#include "mousesupportdel.h"

#include "crosssupportnode.h"
#include "scene.h"
#include "supporttoolsteps_p.h"
#include "treeelementsupportnode.h"

namespace {
const QString kSupports = QStringLiteral("SupportNode");
}

MouseSupportDel::MouseSupportDel(Scene *scene) : MouseActionBase(scene) {}

MouseSupportDel::~MouseSupportDel() = default;

void MouseSupportDel::ResetState()
{
    SupportToolSteps::EnterSupportMode(mScene);
}

void MouseSupportDel::mousePressEvent(QMouseEvent *event)
{
    if (!StartSupportPress(event))
        return;
    // Null when the pressed node is no support: it is still selected below, but nothing gets
    // marked.
    auto *part = qobject_cast<SupportNode *>(mPressedNode.data());
    mScene->SelectedOnly(mPressedNode, QStringLiteral("InstNode"));
    SupportNode *support = part ? part->BackToSupportNode() : nullptr;
    if (!support)
        return;
    const QString type = support->GetType();
    if (type == QLatin1String("CrossSupportNode")) {
        // The first click marks every bar between the same two trees.
        auto *bar = qobject_cast<CrossSupportNode *>(support);
        // A click on a bar that is already marked unmarks through that bar alone, not through its
        // group.
        if (bar && !bar->IsSelected(type))
            bar->SetSelectedBars(true);
        else
            support->SetSelected(false, kSupports);
    } else if (type == QLatin1String("BottomSupportNode")) {
        // Read from the pressed part, as the toggle may go to another node: an unmarked ground
        // part marks its tree, a marked one unmarks it.
        const bool marked = part->IsSelected(part->GetType());
        // A tree's base on the plate stands for the whole tree.
        auto *tree = qobject_cast<TreeElementSupportNode *>(support->GetParent());
        if (part->GetName().contains(QLatin1String("ground")) && tree)
            tree->SetSelected(!marked, kSupports);
        else
            support->SetSelected(!marked, kSupports);
    } else {
        support->SetSelected(!support->IsSelected(kSupports), kSupports);
    }
}

void MouseSupportDel::mouseMoveEvent(QMouseEvent *event)
{
    StandardMove(event);
}

void MouseSupportDel::keyPressEvent(QKeyEvent *event)
{
    using SupportToolSteps::KeyAction;
    SupportToolSteps::KeyPress(mScene, event,
                               {KeyAction::DeleteMarked, KeyAction::ToAdd, KeyAction::DeleteMarked, KeyAction::ToModify});
}
