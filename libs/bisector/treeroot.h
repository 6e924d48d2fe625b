#pragma once
// Which cut rings lie inside which, in the cut plane's own 2D frame (the plane normal turned
// onto +Z). A ring that runs clockwise there is a hole; an outer ring with the hole rings
// directly inside it bounds one cap.

#include "bisector_global.h"

#include "sectioner.h"

#include <QSet>
#include <QVector>
#include <QVector3D>

namespace BisectorSpace {

struct BISECTOR_EXPORT RingNode {
    // Index into the ring list; -1 for the root.
    int ringIndex = -1;
    bool isHole = false;
    // The node directly containing this one, the root for top-level rings; null only at the root.
    RingNode *parent = nullptr;
    QSet<RingNode *> children;
};

// The root of the tree: its children are the top-level rings. It owns the nodes; node i is
// ring i, and the links point at the root and into nodes, so the tree is neither copied nor moved.
class BISECTOR_EXPORT TreeRoot : public RingNode {
public:
    TreeRoot() = default;
    TreeRoot(const TreeRoot &) = delete;
    TreeRoot &operator=(const TreeRoot &) = delete;

    // Replaces the tree by that of rings in the plane of normal N. Closed rings contain the
    // rings all of whose points lie inside; open ones (mesh defects) those with any point
    // inside. Containment that goes round in a circle, which open rings can make, is cut where
    // it closes, so the result is always a tree.
    void build(const QVector3D &N, const SectionerSpace::RingList &rings);
    // Back to the empty tree.
    void reset();

    QVector<RingNode> nodes;
};

} // namespace BisectorSpace
