#pragma once
// The no-fit outline of a placed part A and a candidate B: the positions of B's first vertex at
// which B meets A (overlaps or touches it). Both parts are convex and run clockwise, so the
// outline is their Minkowski sum A + (-B), moved by B's first vertex, built by merging the edge
// vectors of the two in the order of their angle.

#include "nestoutline_p.h"

struct NoFit : NestOutline<NestLimits::kMaxNoFitVertices> {
    void build(const PartOutline &a, const PartOutline &b);

    // The bounding box build() will give, without building: the bounding box of a sum is the
    // sum of the bounding boxes.
    static void predictBounds(const PartOutline &a, const PartOutline &b, int *minX, int *maxX,
                              int *minY, int *maxY);

    // 0 when B with its first vertex at (x, y) stays clear of A; otherwise how far the scan may
    // move right: every position skipped meets A as well.
    int collision(int x, int y) const;
};
