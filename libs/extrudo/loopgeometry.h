#pragma once
// Points on closed wall loops: the nearest point to the nozzle, turning a loop to start at its
// seam, walking along a loop, the wipe point beside a seam, and whether a travel crosses an
// outline.
//
// Coordinates are Clipper integer units, 1 mm = 1,000,000 units. A loop is closed: edge i runs
// from vertex i to vertex (i + 1) mod n.

#include "extrudo_global.h"

#include <QPointF>
#include <QVector>

#include <clipper.hpp>

#include <limits>

struct LoopPoint {
    const ClipperLib::Path *loop = nullptr;
    // -1 for an empty loop.
    int edge = -1;
    ClipperLib::IntPoint point;
    // Units; infinite for an empty loop, so that it sorts last.
    double distance = std::numeric_limits<double>::infinity();
};

struct LoopCursor {
    const ClipperLib::Path *loop = nullptr;
    int edge = 0;
    ClipperLib::IntPoint point;
};

// Exact for distances up to metres, where a 64-bit square would overflow.
EXTRUDO_EXPORT long double distanceSquared(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b);

// The point of the loop nearest to p; of equally near edges the first.
EXTRUDO_EXPORT LoopPoint nearestPointOnLoop(const ClipperLib::IntPoint &p, const ClipperLib::Path &loop);
// The nearest point of every loop, nearest first (equal distances keep the loops' order).
EXTRUDO_EXPORT QVector<LoopPoint> nearestLoops(const ClipperLib::IntPoint &p, const ClipperLib::Paths &loops);

// Turns r's loop in place (loop must be the path r points to) so that it starts at r's point;
// the geometry stays the same.
EXTRUDO_EXPORT void startLoopAt(ClipperLib::Path &loop, const LoopPoint &r);

// Moves the cursor distance units along its loop, backwards for a negative distance. False
// (and the cursor unchanged) when the loop is no longer than the distance.
EXTRUDO_EXPORT bool walkAlongLoop(LoopCursor &cursor, qint64 distance);

// The corner moved by lineWidth mm along the bisector of the left-hand normals of its two
// edges: inside the material for an outer loop turning counter-clockwise and for a hole loop
// turning clockwise.
EXTRUDO_EXPORT ClipperLib::IntPoint wipePoint(const ClipperLib::IntPoint &prev, const ClipperLib::IntPoint &corner,
                                              const ClipperLib::IntPoint &next, float lineWidth);

// Whether the segment between two points in mm meets an edge of the outline, end points
// included; true without an outline.
EXTRUDO_EXPORT bool crossesOutline(const QPointF &from, const QPointF &to, const ClipperLib::Paths *outline);
