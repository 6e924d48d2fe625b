#include "treeroot.h"
#include "ringgeometry_p.h"

#include "polygon3d.h"

#include <QPolygonF>
#include <QRectF>

namespace BisectorSpace {

namespace {

struct PlaneRing {
    QPolygonF polygon;
    QRectF bounds;
    bool closed = false;
};

PlaneRing planeRing(const QQuaternion &frame, const SectionerSpace::Ring &ring)
{
    PlaneRing r;
    for (const QVector3D &p : ringPoints(ring))
        r.polygon << planeFramePoint(frame, p);
    r.bounds = r.polygon.boundingRect();
    r.closed = !r.polygon.isEmpty() && r.polygon.first() == r.polygon.last();
    return r;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool within(const QRectF &inner, const QRectF &outer)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.top() <= inner.top()
        && inner.bottom() <= outer.bottom();
}

// A closed ring contains a ring all of whose points lie inside it. An open ring has no inside
// of its own, so any point inside its closing polygon is taken as evidence. The bounds tests
// only skip rings that cannot pass.
bool contains(const PlaneRing &a, const PlaneRing &b)
{
    const QPolygonF &inner = b.polygon;
    if (a.closed) {
        if (inner.isEmpty())
            return true;
        if (!within(b.bounds, a.bounds))
            return false;
        for (const QPointF &p : inner) {
            if (!a.polygon.containsPoint(p, Qt::OddEvenFill))
                return false;
        }
        return true;
    }
    if (inner.isEmpty() || !overlaps(a.bounds, b.bounds))
        return false;
    for (const QPointF &p : inner) {
        if (a.polygon.containsPoint(p, Qt::OddEvenFill))
            return true;
    }
    return false;
}

// Drops every containment edge that closes a cycle, walking depth first from each ring in
// order; what remains has no cycle, so the reduction below ends.
void dropCycleEdges(QVector<QVector<int>> &inside)
{
    enum State { Unseen, OnPath, Done };
    QVector<State> state(inside.size(), Unseen);
    struct Frame {
        int node;
        int next;
    };
    QVector<Frame> path;
    for (int start = 0; start < inside.size(); ++start) {
        if (state[start] != Unseen)
            continue;
        state[start] = OnPath;
        path.append({start, 0});
        while (!path.isEmpty()) {
            Frame &top = path.last();
            QVector<int> &out = inside[top.node];
            if (top.next == out.size()) {
                state[top.node] = Done;
                path.removeLast();
                continue;
            }
            const int v = out[top.next];
            if (state[v] == OnPath) {
                out.remove(top.next);
                continue;
            }
            ++top.next;
            if (state[v] == Unseen) {
                state[v] = OnPath;
                path.append({v, 0});
            }
        }
    }
}

// Everything below the rings directly listed for node, the listed ones themselves excluded
// unless another listed ring reaches them.
QVector<bool> reachableBelow(const QVector<QVector<int>> &inside, int node)
{
    QVector<bool> seen(inside.size(), false);
    QVector<int> pending;
    for (int member : inside[node])
        pending << inside[member];
    while (!pending.isEmpty()) {
        const int n = pending.takeLast();
        if (seen[n])
            continue;
        seen[n] = true;
        pending << inside[n];
    }
    return seen;
}

} // namespace

void TreeRoot::reset()
{
    ringIndex = -1;
    isHole = false;
    parent = nullptr;
    children.clear();
    nodes.clear();
}

void TreeRoot::build(const QVector3D &N, const SectionerSpace::RingList &rings)
{
    reset();
    const int count = rings.size();
    nodes.resize(count);
    const QQuaternion frame = planeFrame(N);
    QVector<PlaneRing> planar;
    planar.reserve(count);
    for (int i = 0; i < count; ++i) {
        planar << planeRing(frame, rings.at(i));
        nodes[i].ringIndex = i;
        nodes[i].isHole = KEL::isClockwise(planar.last().polygon);
    }

    // inside[a]: the rings a contains, ascending. Of two rings inside each other (identical
    // closed rings) only the earlier contains the later.
    QVector<QVector<int>> inside(count);
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            if (contains(planar[a], planar[b]))
                inside[a] << b;
            else if (contains(planar[b], planar[a]))
                inside[b] << a;
        }
    }
    dropCycleEdges(inside);

    // A ring hangs directly under each container that reaches it by no other way; where open
    // rings give it two such containers, the later one in node order holds it.
    for (int a = 0; a < count; ++a) {
        const QVector<bool> below = reachableBelow(inside, a);
        for (int c : qAsConst(inside[a])) {
            if (below[c])
                continue;
            RingNode &child = nodes[c];
            if (child.parent)
                child.parent->children.remove(&child);
            child.parent = &nodes[a];
            nodes[a].children.insert(&child);
        }
    }
    for (RingNode &node : nodes) {
        if (!node.parent) {
            node.parent = this;
            children.insert(&node);
        }
    }
}

} // namespace BisectorSpace
