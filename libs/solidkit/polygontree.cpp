#include "polygontree.h"

namespace KEL {

bool PolygonTree::isInner(QPolygonF *outer, QPolygonF *inner)
{
    if (!inner)
        return true;
    if (!outer)
        return inner->isEmpty();
    for (const QPointF &p : qAsConst(*inner)) {
        if (!outer->containsPoint(p, Qt::OddEvenFill))
            return false;
    }
    return true;
}

QSet<PolygonNode *> PolygonTree::getGrandchildren(PolygonNode *node)
{
    // Walked with an explicit list and a visited set, so that a containment cycle (which
    // coincident rings would make) ends instead of recursing without bound.
    QSet<PolygonNode *> found;
    QVector<PolygonNode *> pending(node->children.cbegin(), node->children.cend());
    while (!pending.isEmpty()) {
        PolygonNode *n = pending.takeLast();
        if (n == node || found.contains(n))
            continue;
        found.insert(n);
        for (PolygonNode *child : qAsConst(n->children))
            pending.append(child);
    }
    return found;
}

void PolygonTree::processContainment()
{
    const int count = nodes.size();
    PolygonNode *items = nodes.data();

    for (int a = 0; a < count; ++a) {
        PolygonNode &outer = items[a];
        for (int b = 0; b < count; ++b) {
            PolygonNode &inner = items[b];
            if (a == b || !outer.rect.contains(inner.rect) || !isInner(outer.polygon, inner.polygon))
                continue;
            // Rings inside each other have equal rectangles; of those only the earlier one
            // contains the later one.
            if (b < a && outer.rect == inner.rect && isInner(inner.polygon, outer.polygon))
                continue;
            outer.children.insert(&inner);
        }
    }

    for (int a = 0; a < count; ++a) {
        PolygonNode &node = items[a];
        QSet<PolygonNode *> deeper;
        for (PolygonNode *child : qAsConst(node.children))
            deeper.unite(getGrandchildren(child));
        node.children.subtract(deeper);
        for (PolygonNode *child : qAsConst(node.children))
            child->parent = &node;
    }

    for (int a = 0; a < count; ++a) {
        if (!items[a].parent) {
            items[a].parent = &root;
            root.children.insert(&items[a]);
        }
    }
}

} // namespace KEL
