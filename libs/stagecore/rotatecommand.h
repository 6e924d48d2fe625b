#pragma once
// Undo of a turn.

#include "nodevaluecommand.h"

#include <QQuaternion>

class RotateCommand : public NodeValueCommand<QQuaternion> {
public:
    // oldValue is the node's orientation before the edit.
    RotateCommand(Scene *scene, BaseNode *node, const QQuaternion &oldValue, QUndoCommand *parent = nullptr);

    int id() const override { return 8910; }
};
