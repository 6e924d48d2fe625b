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
    // move right: every position skipped meets A as well. After build(), rows must be asked in
    // ascending order, as the bottom-left scan does.
    int collision(int x, int y);

private:
    // The test by the outline's edges, for any position.
    int edgeCollision(int x, int y) const;
    void splitSides();
    void spanRow(int y);

    // The outline's two sides, each from its lowest to its highest vertex: the span of a row
    // strictly between them is found by moving up the sides rather than by visiting every edge.
    NestPoint m_left[NestLimits::kMaxNoFitVertices + 1];
    NestPoint m_right[NestLimits::kMaxNoFitVertices + 1];
    int m_leftCount, m_rightCount;
    int m_leftAt, m_rightAt;

    // The span of the last row asked: positions lo to hi meet the outline. An end lying exactly on
    // the outline takes the edge test for its skip; from inside, the scan moves on to reach.
    int m_rowY;
    int m_lo, m_hi, m_reach;
    bool m_loOnOutline, m_hiOnOutline;
};
