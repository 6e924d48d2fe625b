#pragma once
// Undo of a scale.

#include "nodevaluecommand.h"

#include <QVector3D>

class ScaleCommand : public NodeValueCommand<QVector3D> {
public:
    // oldValue is the node's per-axis scale before the edit.
    ScaleCommand(Scene *scene, BaseNode *node, const QVector3D &oldValue, QUndoCommand *parent = nullptr);

    int id() const override { return 8909; }
};
