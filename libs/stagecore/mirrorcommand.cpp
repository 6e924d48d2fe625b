/*
 * Supplies the undo command's base with a getter and a setter for the node's mirror flags.
 */
#include "mirrorcommand.h"

MirrorCommand::MirrorCommand(Scene *scene, BaseNode *node, const QVector4D &oldValue, QUndoCommand *parent)
    : NodeValueCommand(
          scene, node, oldValue, [](BaseNode *n) { return n->GetMirror(); },
          [](BaseNode *n, const QVector4D &value) { n->SetMirror(value, true); }, false, parent)
{
}
