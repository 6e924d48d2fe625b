/*
 * Same scheme as a turn, but the value read and put back is the node's scale bound.
 */
#include "scalecommand.h"

ScaleCommand::ScaleCommand(Scene *scene, BaseNode *node, const QVector3D &oldValue, QUndoCommand *parent)
    : NodeValueCommand(
          scene, node, oldValue, [](BaseNode *n) { return n->GetWScaleBound(nullptr); },
          [](BaseNode *n, const QVector3D &value) { n->SetWScaleBound(value, true); }, true, parent)
{
}
