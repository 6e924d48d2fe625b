/*
 * Moves a fixed set of nodes, remembered by pick id and looked up at each run, so a mover that is
 * gone is skipped. Undo and redo both give moveTo a position of the main node.
 */
#include "movecommand.h"

#include "basenode.h"
#include "scene.h"

MoveCommand::MoveCommand(Scene *scene, BaseNode *node, const QVector3D &oldPos, QUndoCommand *parent)
    : BaseCommand(scene, node, parent), mOld(oldPos), mNew(node ? node->GetWPos() : oldPos)
{
    const QList<BaseNode *> &selection = scene->GetSelectedNodes();
    if (node && selection.contains(node)) {
        for (BaseNode *mover : selection)
            mMovers.append(mover->PickId());
    } else {
        mMovers.append(mPickId);
    }
}

void MoveCommand::moveTo(const QVector3D &position)
{
    BaseNode *node = liveNode();
    if (!node)
        return;
    // Read once before the loop, because the node is itself a mover. From x = 5 back to x = 2,
    // every mover shifts by -3.
    const QVector3D delta = position - node->GetWPos();
    for (const int id : qAsConst(mMovers)) {
        if (BaseNode *mover = mScene->FindPickId(id))
            mover->MoveWPos(delta);
    }
    settle(true);
}

void MoveCommand::undo()
{
    moveTo(mOld);
}

void MoveCommand::redo()
{
    moveTo(mNew);
}

bool MoveCommand::mergeWith(const QUndoCommand *other)
{
    if (!sameNode(other) || static_cast<const MoveCommand *>(other)->mMovers != mMovers)
        return false;
    BaseNode *node = mScene->FindPickId(mPickId);
    if (!node)
        return false;
    // mOld stays, so one undo reverts the whole run.
    mNew = node->GetWPos();
    return true;
}
