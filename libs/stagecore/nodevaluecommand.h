#pragma once
// The shared body of the commands that put back one value of one node (orientation, scale,
// mirror flags): only that node changes, whatever is selected when the command runs, and it
// rests on the plate again afterwards.

#include "basecommand.h"
#include "basenode.h"
#include "scene.h"

template <class Value>
class NodeValueCommand : public BaseCommand {
public:
    using Getter = Value (*)(BaseNode *);
    // The setter puts the node back onto the plate.
    using Setter = void (*)(BaseNode *, const Value &);

    void undo() override { apply(mOld); }
    void redo() override { apply(mNew); }
    bool mergeWith(const QUndoCommand *other) override
    {
        BaseNode *node = sameNode(other) ? mScene->FindPickId(mPickId) : nullptr;
        if (!node)
            return false;
        mNew = mGet(node);
        return true;
    }

protected:
    NodeValueCommand(Scene *scene, BaseNode *node, const Value &oldValue, Getter get, Setter set, bool toolWidget,
                     QUndoCommand *parent)
        : BaseCommand(scene, node, parent),
          mOld(oldValue),
          mNew(node ? get(node) : oldValue),
          mGet(get),
          mSet(set),
          mToolWidget(toolWidget)
    {
    }

private:
    void apply(const Value &value)
    {
        BaseNode *node = liveNode();
        if (!node)
            return;
        mSet(node, value);
        settle(mToolWidget);
    }

    Value mOld;
    Value mNew;
    Getter mGet;
    Setter mSet;
    bool mToolWidget;
};
