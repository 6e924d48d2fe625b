/*
 * Gives NodeValueCommand the lambdas that read and set a node's quaternion; undo itself lives in
 * that base.
 */
#include "rotatecommand.h"

RotateCommand::RotateCommand(Scene *scene, BaseNode *node, const QQuaternion &oldValue, QUndoCommand *parent)
    : NodeValueCommand(
          scene, node, oldValue, [](BaseNode *n) { return n->GetWQuaternion(); },
          [](BaseNode *n, const QQuaternion &value) { n->SetWQuaternion(value, true); }, true, parent)
{
}
