#pragma once
// This system's additions to Clipper: point helpers, one-call set operators on path sets, a
// union into a polygon tree, node lists of a tree, and moving and rotating paths.
//
// Coordinates are Clipper's signed 64-bit integers; each caller scales its millimetres (or voxel
// units) to integers and back itself. Clipper's own classes are used as installed, so what would
// be members of IntPoint and PolyTree are free functions here. Every set operation runs the
// even-odd fill rule on closed paths, and no Clipper exception leaves this library.

#include "bbox.h"
#include "pathops_global.h"

#include <QVector>
#include <QVector2D>

#include <clipper.hpp>

namespace ClipperLib {

// Point helpers, computed in signed arithmetic.
inline cInt x(const IntPoint &p)
{
    return p.X;
}
inline cInt y(const IntPoint &p)
{
    return p.Y;
}
// X for i = 0, Y for any other i.
inline cInt component(const IntPoint &p, int i)
{
    return i == 0 ? p.X : p.Y;
}
inline cInt &component(IntPoint &p, int i)
{
    return i == 0 ? p.X : p.Y;
}
PATHOPS_EXPORT double length(const IntPoint &p);
PATHOPS_EXPORT cInt lengthSquared(const IntPoint &p);
// The direction of p scaled to len, truncated toward zero; (0, 0) for the zero vector.
PATHOPS_EXPORT IntPoint normalized(const IntPoint &p, double len);
PATHOPS_EXPORT cInt dotProduct(const IntPoint &a, const IntPoint &b);
PATHOPS_EXPORT QVector2D toQVector2D(const IntPoint &p, float scale);

PATHOPS_EXPORT BBox GetPathBound(const Path &p);
PATHOPS_EXPORT BBox GetPathsBound(const Paths &ps);
// Sum of the signed areas of all paths.
PATHOPS_EXPORT double Area(const Paths &ps);
// The first non-zero PointInPolygon answer over the paths in order (1 inside, -1 on the
// boundary), else 0.
PATHOPS_EXPORT int PointInPolygons(const IntPoint &pt, const Paths &ps);

// in and out may be the same path.
PATHOPS_EXPORT void TranslatePath(const Path &in, Path &out, IntPoint delta);
PATHOPS_EXPORT void TranslatePaths(const Paths &in, Paths &out, IntPoint delta);
// Rotates about center by angle radians in single precision: points farther than 2^24 units
// from the centre lose low-order bits even for a zero angle.
PATHOPS_EXPORT void RotatePath(const Path &in, Path &out, const IntPoint &center, float angle);

// Difference, intersection, union and symmetric difference. An empty operand short-cuts the run
// where the result is obvious and is then returned as given, not normalised; xor always runs.
PATHOPS_EXPORT Paths operator-(const Paths &a, const Paths &b);
PATHOPS_EXPORT Paths operator&(const Paths &a, const Paths &b);
PATHOPS_EXPORT Paths operator|(const Paths &a, const Paths &b);
PATHOPS_EXPORT Paths operator^(const Paths &a, const Paths &b);

// Unites ps into tree, replacing its contents; an empty ps leaves tree as it is and succeeds.
PATHOPS_EXPORT bool toPolyTree(const Paths &ps, PolyTree &tree);

// Every contour of the tree.
PATHOPS_EXPORT Paths toPaths(const PolyTree &tree);
// Every node the tree owns, in the order Clipper created them.
PATHOPS_EXPORT QVector<PolyNode *> GetAllNodes(const PolyTree &tree);
// Every node with a contour, depth first: a node before its children, children in order.
PATHOPS_EXPORT QVector<PolyNode *> GetAllTreeNodes(const PolyTree &tree);

} // namespace ClipperLib
