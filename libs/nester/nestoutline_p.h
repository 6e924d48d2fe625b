#pragma once
// Fixed-capacity integer outlines of the nesting: a part's convex hull, its turned copies and
// the outlines placed on the plate. Nothing here allocates.

#include "nester.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNester)

namespace NestLimits {
constexpr int kMaxParts = Nester::kMaxParts;
constexpr int kMaxVertices = Nester::kMaxVertices;
// A no-fit outline has at most one vertex per edge of the two parts it is made of.
constexpr int kMaxNoFitVertices = 2 * kMaxVertices;
constexpr int kPlateWidth = Nester::kPlateWidth;
constexpr int kPlateHeight = Nester::kPlateHeight;
constexpr int kGridColumns = kPlateWidth + 1;
constexpr int kGridRows = kPlateHeight + 1;
constexpr int kTurns = 4;
} // namespace NestLimits

struct NestPoint {
    int x;
    int y;
};

template <int Capacity>
struct NestOutline {
    NestPoint v[Capacity];
    int count;
    int minX, maxX, minY, maxY;

    void computeBounds()
    {
        minX = maxX = v[0].x;
        minY = maxY = v[0].y;
        for (int k = 1; k < count; ++k) {
            minX = qMin(minX, v[k].x);
            maxX = qMax(maxX, v[k].x);
            minY = qMin(minY, v[k].y);
            maxY = qMax(maxY, v[k].y);
        }
    }
};

using PartOutline = NestOutline<NestLimits::kMaxVertices>;

namespace NestGeometry {

// The area by the shoelace formula, its products summed in double precision and the result
// truncated; 0 below three vertices.
int shoelaceArea(const QPolygon &polygon);

// The convex hull of the polygon, without repeated or collinear vertices, running clockwise
// (y up): consecutive edges turn with a negative cross product, which the no-fit construction
// needs. Moved so that its bounding box starts at (0, 0). False when the polygon is empty or its
// extent does not fit in the working coordinates (then it can never be placed anyway).
bool normalisedHull(const QPolygon &polygon, PartOutline *hull);

// The outline turned by turn quarter turns: (x, y) -> (y, -x) per turn, exactly.
void turn(const PartOutline &outline, int turns, PartOutline *turned);

} // namespace NestGeometry
