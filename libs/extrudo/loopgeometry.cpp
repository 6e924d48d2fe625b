/*
 * Finds and moves points on closed loops. nearestPointOnLoop projects a point onto each edge and
 * returns the closest hit with its edge index, which startLoopAt uses to turn the loop;
 * walkAlongLoop advances a similar pair of edge and point. Turning a loop renumbers its edges, so
 * indices found earlier for that loop no longer apply. crossesOutline takes its end points in
 * millimetres and converts the outline to match.
 */
#include "loopgeometry.h"
#include "pathops.h"

#include <QLineF>
#include <QRectF>
#include <QVector3D>

#include <algorithm>
#include <cmath>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
constexpr float kMmPerUnit = 0.000001f;

QVector3D toMm3D(const IntPoint &p)
{
    return QVector3D(float(p.X) * kMmPerUnit, float(p.Y) * kMmPerUnit, 0);
}

QPointF vertexMm(const IntPoint &p)
{
    // The narrowing to float limits the precision although QPointF holds doubles: near 200 mm,
    // neighbouring values lie about 0.000015 mm apart.
    return QPointF(float(double(p.X) / 1e6), float(double(p.Y) / 1e6));
}

bool meets(const QLineF &segment, const QRectF &box, const QPointF &a, const QPointF &b)
{
    // Rejects most edges cheaply. Plain comparisons are needed because a horizontal or vertical
    // segment has a box without area, which QRectF::intersects would never match; boxes that
    // merely touch pass on to the exact test.
    if (std::max(a.x(), b.x()) < box.left() || std::min(a.x(), b.x()) > box.right()
        || std::max(a.y(), b.y()) < box.top() || std::min(a.y(), b.y()) > box.bottom())
        return false;
    return segment.intersects(QLineF(a, b), nullptr) == QLineF::BoundedIntersection;
}

} // namespace

long double distanceSquared(const IntPoint &a, const IntPoint &b)
{
    // Within two metres the squares add up below 2^63; beyond, long double keeps them exact.
    constexpr cInt kExactInteger = cInt(1) << 31;
    const cInt dx = a.X - b.X;
    const cInt dy = a.Y - b.Y;
    if (dx > -kExactInteger && dx < kExactInteger && dy > -kExactInteger && dy < kExactInteger)
        return (long double)(dx * dx + dy * dy);
    const long double x = dx;
    const long double y = dy;
    return x * x + y * y;
}

LoopPoint nearestPointOnLoop(const IntPoint &p, const Path &loop)
{
    LoopPoint best;
    best.loop = &loop;
    const int n = int(loop.size());
    long double bestSquared = 0;
    for (int i = 0; i < n; ++i) {
        const IntPoint &a = loop[size_t(i)];
        const IntPoint &b = loop[size_t((i + 1) % n)];
        IntPoint q = a;
        // A repeated vertex makes an edge of length zero, which would divide by zero below; the
        // vertex itself serves as its nearest point.
        if (!(a == b)) {
            const double ex = double(b.X - a.X);
            const double ey = double(b.Y - a.Y);
            // t is the projection's position along the edge, 0 at a and 1 at b. For p (5, 4) and
            // an edge from (0, 0) to (10, 0) it is 50 / 100 = 0.5, giving q (5, 0) at distance 4.
            const double t = ((double(p.X - a.X) * ex) + (double(p.Y - a.Y) * ey)) / (ex * ex + ey * ey);
            if (t >= 1) {
                q = b;
            } else if (t > 0) {
                const float tf = float(t);
                // Float products round the offset: on a 100 mm edge, 1e8 units, the steps are 8
                // units, so q may lie slightly off the edge.
                q = IntPoint(a.X + cInt(float(b.X - a.X) * tf), a.Y + cInt(float(b.Y - a.Y) * tf));
            }
        }
        const long double d = distanceSquared(p, q);
        // The negative edge index lets the first edge in; after that the strict comparison keeps
        // the earlier of two equally near edges.
        if (best.edge < 0 || d < bestSquared) {
            best.edge = i;
            best.point = q;
            bestSquared = d;
        }
    }
    if (best.edge >= 0)
        best.distance = double(std::sqrt(bestSquared));
    return best;
}

QVector<LoopPoint> nearestLoops(const IntPoint &p, const Paths &loops)
{
    QVector<LoopPoint> points;
    points.reserve(int(loops.size()));
    // Each entry points into the caller's loops, which must stay in place while the result is
    // used.
    for (const Path &loop : loops)
        points << nearestPointOnLoop(p, loop);
    std::stable_sort(points.begin(), points.end(),
                     [](const LoopPoint &a, const LoopPoint &b) { return a.distance < b.distance; });
    return points;
}

void startLoopAt(Path &loop, const LoopPoint &r)
{
    const int n = int(loop.size());
    const int i = r.edge;
    if (i < 0 || i >= n)
        return;
    // Built separately because the old vertices are still being read; the seam may add one vertex.
    Path turned;
    turned.reserve(loop.size() + 1);
    turned.push_back(r.point);
    // Round the loop from the edge's end back to its start.
    for (int k = 1; k <= n; ++k) {
        const IntPoint &v = loop[size_t((i + k) % n)];
        // A seam on either end of its edge would otherwise appear twice. In a square, edge 1 with
        // its point on vertex 2 yields 2, 3, 0, 1, while a point inside the edge yields five
        // vertices.
        if ((k == 1 || k == n) && v == r.point)
            continue;
        turned.push_back(v);
    }
    loop = std::move(turned);
}

bool walkAlongLoop(LoopCursor &cursor, qint64 distance)
{
    const Path &loop = *cursor.loop;
    const int n = int(loop.size());
    if (n == 0 || distance == 0)
        return false;
    const bool backward = distance < 0;
    const double reach = std::fabs(double(distance));
    double walked = 0;
    IntPoint p = cursor.point;
    // Forward heads for the edge's end, backward for its start. On a square of side 10 from (0,
    // 0), counter-clockwise, a cursor at (4, 0) on edge 0 moved by 9 uses 6 to the corner and
    // stops at (10, 3) on edge 1.
    int next = backward ? cursor.edge : (cursor.edge + 1) % n;
    // One step to the edge's own vertex, then once round the loop.
    for (int steps = 0; steps <= n; ++steps) {
        const IntPoint &v = loop[size_t(next)];
        const IntPoint towards(v.X - p.X, v.Y - p.Y);
        const double step = length(towards);
        // walked is still below reach here, so a zero-length step cannot satisfy this and
        // normalized is not handed a zero vector.
        if (walked + step >= reach) {
            const IntPoint part = normalized(towards, reach - walked);
            cursor.point = IntPoint(p.X + part.X, p.Y + part.Y);
            cursor.edge = backward ? next : (next + n - 1) % n;
            return true;
        }
        walked += step;
        p = v;
        next = backward ? (next + n - 1) % n : (next + 1) % n;
    }
    return false;
}

IntPoint wipePoint(const IntPoint &prev, const IntPoint &corner, const IntPoint &next, float lineWidth)
{
    const QVector3D c = toMm3D(corner);
    const QVector3D u1 = (c - toMm3D(prev)).normalized();
    const QVector3D u2 = (toMm3D(next) - c).normalized();
    const QVector3D down(0, 0, -1);
    // Crossing with down turns a direction left: (1, 0) becomes (0, 1). If the path doubles back
    // on itself the normals cancel, normalized gives a zero vector and the result is the corner
    // itself, up to rounding.
    const QVector3D m = (QVector3D::crossProduct(u1, down) + QVector3D::crossProduct(u2, down)).normalized();
    return IntPoint(cInt((lineWidth * m.x() + c.x()) * kUnitsPerMm), cInt((lineWidth * m.y() + c.y()) * kUnitsPerMm));
}

bool crossesOutline(const QPointF &from, const QPointF &to, const Paths *outline)
{
    if (!outline)
        return true;
    const QLineF segment(from, to);
    // Normalized because meets relies on left not exceeding right and top not exceeding bottom,
    // whichever way the travel runs.
    const QRectF box = QRectF(from, to).normalized();
    for (const Path &loop : *outline) {
        if (loop.size() < 2)
            continue;
        // Starting from the last vertex makes the closing edge the first one tested.
        QPointF previous = vertexMm(loop.back());
        for (const IntPoint &v : loop) {
            const QPointF current = vertexMm(v);
            if (meets(segment, box, previous, current))
                return true;
            previous = current;
        }
    }
    return false;
}
