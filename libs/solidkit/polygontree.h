#pragma once
// Nesting of 2D rings by containment: every ring hangs under the smallest ring of the list that
// contains it, rings that nothing contains hang under the root. Outer contours and holes then
// alternate by depth; the tree itself records neither depth nor hole flags.

#include "solidkit_global.h"

#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QVector>

namespace KEL {

class SOLIDKIT_EXPORT PolygonNode {
public:
    // Not owned; set by the caller together with rect, its bounding rectangle.
    QPolygonF *polygon = nullptr;
    QRectF rect;
    // Carried for the caller; the tree never reads or writes these two.
    bool hole = false;
    int userValue = 0;
    PolygonNode *parent = nullptr;
    QSet<PolygonNode *> children;
};

class SOLIDKIT_EXPORT PolygonTree {
public:
    // The root is the first member, so the tree's address is the root node's address.
    PolygonNode root;
    // Filled by the caller; the links point at these elements, so the vector must not
    // reallocate while the tree is in use.
    QVector<PolygonNode> nodes;

    // Runs once on freshly filled nodes. Identical rings (each inside the other) are nested in
    // list order, the later one under the earlier one.
    void processContainment();
    // All descendants of node, node itself excluded.
    QSet<PolygonNode *> getGrandchildren(PolygonNode *node);
    // Every point of inner lies inside outer by the even-odd rule; true for an empty inner.
    bool isInner(QPolygonF *outer, QPolygonF *inner);
};

} // namespace KEL
