#pragma once
// Undo of a move. A move drags the whole selection, so the command remembers which models
// moved with its node and moves just those back, whatever is selected by then.

#include "basecommand.h"

#include <QList>
#include <QVector3D>

class MoveCommand : public BaseCommand {
public:
    // oldPos is the node's position before the move; the models that moved with it are the
    // scene's selection when the node is in it, else the node alone.
    MoveCommand(Scene *scene, BaseNode *node, const QVector3D &oldPos, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return 8908; }
    // Runs of moves of one node merge while the same models move with it.
    bool mergeWith(const QUndoCommand *other) override;

private:
    void moveTo(const QVector3D &position);

    QVector3D mOld;
    QVector3D mNew;
    QList<int> mMovers;
};
