#pragma once
// The undo commands of model placement. The edit is made first (by a tool, the gizmo or a
// panel); the scene or panel then reports the value before it, and the main window makes the
// matching command from that report and pushes it. So a command reads its new value from the
// node when it is made, and pushing it changes nothing visible. Consecutive edits of one node
// and kind merge, so a whole drag is one step.
//
// A command finds its node by pick id every time, never by a stored pointer: ids are never
// reused, while a new node may well be allocated where a deleted one was. A command whose
// node is gone becomes obsolete and leaves the stack on the next undo or redo.

#include <QUndoCommand>

class BaseNode;
class Scene;

class BaseCommand : public QUndoCommand {
public:
    BaseCommand(Scene *scene, BaseNode *node, QUndoCommand *parent = nullptr);

    int pickId() const { return mPickId; }

protected:
    // The command's node, or null after marking the command obsolete.
    BaseNode *liveNode();
    // Whether other is a command of the same kind for the same node.
    bool sameNode(const QUndoCommand *other) const;
    // Refreshes the scene's bounds and layers after an undo or redo.
    void settle(bool toolWidget);

    Scene *mScene;
    int mPickId;
};
