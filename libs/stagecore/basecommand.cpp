/*
 * Looks up a command's node afresh by pick id, tells whether two commands may merge, and refreshes
 * the scene after a change.
 */
#include "basecommand.h"

#include "basenode.h"
#include "scene.h"

BaseCommand::BaseCommand(Scene *scene, BaseNode *node, QUndoCommand *parent)
    : QUndoCommand(parent), mScene(scene), mPickId(node ? node->PickId() : -1)
{
}

BaseNode *BaseCommand::liveNode()
{
    // A command made without a node holds -1 and skips the search.
    BaseNode *node = mScene && mPickId >= 0 ? mScene->FindPickId(mPickId) : nullptr;
    if (!node)
        setObsolete(true);
    return node;
}

bool BaseCommand::sameNode(const QUndoCommand *other) const
{
    const auto *command = dynamic_cast<const BaseCommand *>(other);
    // QUndoCommand's default id is -1, so kinds that keep it would compare as equal here.
    return command && command->id() == id() && command->mScene == mScene && command->mPickId == mPickId;
}

void BaseCommand::settle(bool toolWidget)
{
    mScene->GetUpdateBound(nullptr, nullptr, true);
    if (toolWidget)
        emit mScene->updateToolWidget();
}
