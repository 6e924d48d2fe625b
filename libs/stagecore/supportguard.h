#pragma once
// The guard of every operation that turns, mirrors or rescales a model that carries supports:
// supports are placed in the coordinates of the moment they were made and would end up in the
// air, so the user is asked whether to remove them first. The mouse tools and the transform
// panels share it, and with it the one rule of what counts as a support (every type that
// SupportNode::IsSupportType names, the tree groups' "ArborNode" included).
//
// The question goes through a replaceable confirmer, a modal message box by default, so that
// tests and windows with a seam of their own can answer it.

#include <QCoreApplication>
#include <QString>

#include <functional>

class BaseNode;
class Scene;

class SupportGuard {
    Q_DECLARE_TR_FUNCTIONS(SupportGuard)

public:
    // Gets the question and returns true when the user agreed.
    using Confirmer = std::function<bool(const QString &question)>;

    // Whether a node below node is a support.
    static bool HasSupports(BaseNode *node);
    // Deletes every support below node with the scene's context current (a raft owns GPU
    // buffers). A pick on one of them is forgotten.
    static void RemoveSupports(Scene *scene, BaseNode *node);
    // True when the operation may go on: node carries no supports, or the user agreed and
    // they were removed. False for a null node and when the user declined.
    static bool ConfirmRemoval(Scene *scene, BaseNode *node);

    // "This Operation will remove all supports, Continue?", translated.
    static QString Question();
    // Replaces the confirmer and returns the one before; an empty one restores the message box.
    static Confirmer SetConfirmer(Confirmer confirmer);
};
