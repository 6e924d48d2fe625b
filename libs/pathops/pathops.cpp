/*
 * Adds free-function helpers for Clipper's integer points, paths and polygon trees. Each set
 * operator settles the easy empty-operand cases and hands the rest to run(), which builds a fresh
 * Clipper per call, so no state passes between operations. toPolyTree does its own run because it
 * fills a tree and reports failure as false instead of as an empty result. Bounds grow from points
 * to paths to path sets, and the node lists only read a finished tree.
 */
#include "pathops.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcPathops, "orl.pathops", QtInfoMsg)

namespace ClipperLib {

namespace {

// PolyTree keeps its flat node list private and Clipper is used as installed. Naming a private
// member in an explicit instantiation is allowed, which gives read access to that list.
template <PolyNodes PolyTree::*List>
struct AllNodesAccess {
    friend const PolyNodes &allNodesOf(const PolyTree &tree) { return tree.*List; }
};
// This instantiation is what defines allNodesOf, with List bound to the private member. The
// declaration after it is needed because a friend defined inside a class body is not found by
// ordinary lookup.
template struct AllNodesAccess<&PolyTree::AllNodes>;
const PolyNodes &allNodesOf(const PolyTree &tree);

// One Clipper run, even-odd for both operands; Clipper's range exception is turned into an
// empty result with a warning.
Paths run(ClipType type, const Paths &subject, const Paths &clip)
{
    Paths result;
    try {
        Clipper clipper;
        clipper.AddPaths(subject, ptSubject, true);
        clipper.AddPaths(clip, ptClip, true);
        clipper.Execute(type, result, pftEvenOdd, pftEvenOdd);
    } catch (const clipperException &e) {
        qCWarning(lcPathops) << "polygon operation failed:" << e.what();
        // Callers cannot tell a failed run from a truly empty result except by the warning.
        result.clear();
    }
    return result;
}

void collectTreeNodes(const PolyNode &node, QVector<PolyNode *> &out)
{
    for (PolyNode *child : node.Childs) {
        // A node without a contour is left out, but its children are still visited. The node
        // passed in is not listed itself, so a walk from the tree skips the root.
        if (!child->Contour.empty())
            out.append(child);
        collectTreeNodes(*child, out);
    }
}

} // namespace

double length(const IntPoint &p)
{
    // Long double keeps the squares exact well beyond the range where a 64-bit sum overflows.
    const long double x = p.X;
    const long double y = p.Y;
    return double(std::sqrt(x * x + y * y));
}

cInt lengthSquared(const IntPoint &p)
{
    // The sum must fit in 64 bits, which holds while neither component exceeds 2^31 - 1 in
    // magnitude.
    return p.X * p.X + p.Y * p.Y;
}

IntPoint normalized(const IntPoint &p, double len)
{
    const double l = length(p);
    if (l == 0)
        return IntPoint(0, 0);
    // For (3, 4) and len 10, l is 5 and the result is (6, 8). Truncation can shorten the result:
    // (1, 1) with len 10 gives (7, 7), about 9.9 long.
    return IntPoint(cInt(double(p.X) * len / l), cInt(double(p.Y) * len / l));
}

cInt dotProduct(const IntPoint &a, const IntPoint &b)
{
    return a.X * b.X + a.Y * b.Y;
}

QVector2D toQVector2D(const IntPoint &p, float scale)
{
    return QVector2D(float(p.X) * scale, float(p.Y) * scale);
}

BBox GetPathBound(const Path &p)
{
    // A path without points keeps the empty box, which then changes nothing when GetPathsBound
    // unites it.
    BBox box;
    for (const IntPoint &pt : p)
        box.unite(pt);
    return box;
}

BBox GetPathsBound(const Paths &ps)
{
    BBox box;
    for (const Path &p : ps)
        box.unite(GetPathBound(p));
    return box;
}

double Area(const Paths &ps)
{
    double sum = 0;
    // Areas are signed by orientation, so a hole wound against its outer ring subtracts: 100 and
    // -16 give 84.
    for (const Path &p : ps)
        sum += Area(p);
    return sum;
}

int PointInPolygons(const IntPoint &pt, const Paths &ps)
{
    for (const Path &p : ps) {
        // Paths are tested one by one without even-odd counting, so a point in a hole still counts
        // as inside once the outer ring is reached.
        if (const int answer = PointInPolygon(pt, p))
            return answer;
    }
    return 0;
}

void TranslatePath(const Path &in, Path &out, IntPoint delta)
{
    // When in and out are the same path this resize changes nothing, and each point is read before
    // it is overwritten.
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = IntPoint(in[i].X + delta.X, in[i].Y + delta.Y);
}

void TranslatePaths(const Paths &in, Paths &out, IntPoint delta)
{
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        TranslatePath(in[i], out[i], delta);
}

void RotatePath(const Path &in, Path &out, const IntPoint &center, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float cx = float(center.X);
    const float cy = float(center.Y);
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Subtracting in integers first keeps small offsets exact even when the centre lies far
        // from the origin. A positive angle turns +X toward +Y: (10, 0) about (0, 0) by a quarter
        // turn gives (0, 10).
        const float dx = float(in[i].X - center.X);
        const float dy = float(in[i].Y - center.Y);
        const float rx = dx * c - dy * s + cx;
        const float ry = dx * s + dy * c + cy;
        out[i] = IntPoint(cInt(rx), cInt(ry));
    }
}

Paths operator-(const Paths &a, const Paths &b)
{
    if (a.empty())
        return Paths();
    if (b.empty())
        return a;
    return run(ctDifference, a, b);
}

Paths operator&(const Paths &a, const Paths &b)
{
    if (a.empty() || b.empty())
        return Paths();
    return run(ctIntersection, a, b);
}

Paths operator|(const Paths &a, const Paths &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return run(ctUnion, a, b);
}

Paths operator^(const Paths &a, const Paths &b)
{
    return run(ctXor, a, b);
}

bool toPolyTree(const Paths &ps, PolyTree &tree)
{
    if (ps.empty())
        return true;
    try {
        Clipper clipper;
        clipper.AddPaths(ps, ptSubject, true);
        return clipper.Execute(ctUnion, tree, pftEvenOdd, pftEvenOdd);
    } catch (const clipperException &e) {
        qCWarning(lcPathops) << "polygon union failed:" << e.what();
        return false;
    }
}

Paths toPaths(const PolyTree &tree)
{
    Paths paths;
    PolyTreeToPaths(tree, paths);
    return paths;
}

QVector<PolyNode *> GetAllNodes(const PolyTree &tree)
{
    const PolyNodes &nodes = allNodesOf(tree);
    // Only the pointers are copied. The tree still owns the nodes, so the list is valid only until
    // the tree is cleared or destroyed.
    return QVector<PolyNode *>(nodes.cbegin(), nodes.cend());
}

QVector<PolyNode *> GetAllTreeNodes(const PolyTree &tree)
{
    QVector<PolyNode *> nodes;
    collectTreeNodes(tree, nodes);
    return nodes;
}

} // namespace ClipperLib
