#pragma once
// Undo of a mirror; the tool panel is not refreshed.

#include "nodevaluecommand.h"

#include <QVector4D>

class MirrorCommand : public NodeValueCommand<QVector4D> {
public:
    // oldValue is the node's mirror flags before the edit.
    MirrorCommand(Scene *scene, BaseNode *node, const QVector4D &oldValue, QUndoCommand *parent = nullptr);

    int id() const override { return 8911; }
};
