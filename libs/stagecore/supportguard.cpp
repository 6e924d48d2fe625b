/*
 * Finds the supports below a scene node, asks the user about them and deletes them. ConfirmRemoval
 * ties the steps together: it searches, puts the question to the current confirmer and removes
 * only after a yes. The confirmer is a single function shared by the whole process, so a
 * replacement holds for later callers until it is set again.
 */
#include "supportguard.h"

#include "contextscope.h"
#include "scene.h"
#include "supportnode.h"

#include <QMessageBox>

namespace {

const QString kSupports = QStringLiteral("SupportNode");

bool askWithMessageBox(const QString &question)
{
    QMessageBox box;
    box.setText(question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

SupportGuard::Confirmer &confirmer()
{
    static SupportGuard::Confirmer current = askWithMessageBox;
    return current;
}

bool isBelow(BaseNode *node, BaseNode *ancestor)
{
    // Starts at the parent, so a node does not count as below itself.
    for (BaseNode *n = node ? node->GetParent() : nullptr; n; n = n->GetParent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

} // namespace

bool SupportGuard::HasSupports(BaseNode *node)
{
    if (!node)
        return false;
    for (BaseNode *child : node->GetChildren()) {
        if (child && (SupportNode::IsSupportType(child->GetType()) || HasSupports(child)))
            return true;
    }
    return false;
}

void SupportGuard::RemoveSupports(Scene *scene, BaseNode *node)
{
    if (!node)
        return;
    ContextScope current(scene ? scene->getShareContext() : nullptr);
    if (scene) {
        PickedMeshInfo *pick = scene->GetPickingMeshInfo();
        // Done before the deletion, while the picked node can still be asked for its type and
        // parents.
        if (pick->node && SupportNode::IsSupportType(pick->node->GetType()) && isBelow(pick->node, node))
            pick->node = nullptr;
    }
    node->SetSelected(true, kSupports);
    node->DeleteSelected(kSupports);
    node->DelChildNode(nullptr);
}

bool SupportGuard::ConfirmRemoval(Scene *scene, BaseNode *node)
{
    if (!node)
        return false;
    if (!HasSupports(node))
        return true;
    if (!confirmer()(Question()))
        return false;
    RemoveSupports(scene, node);
    return true;
}

QString SupportGuard::Question()
{
    return tr("This Operation will remove all supports, Continue?");
}

SupportGuard::Confirmer SupportGuard::SetConfirmer(Confirmer replacement)
{
    Confirmer previous = confirmer();
    // An empty function must not be stored, because calling it in ConfirmRemoval would throw.
    confirmer() = replacement ? std::move(replacement) : Confirmer(askWithMessageBox);
    return previous;
}
