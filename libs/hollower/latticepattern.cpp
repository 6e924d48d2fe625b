/*
 * Builds the infill pattern as integer paths that can be subtracted directly from slice outlines.
 * The cell shape, radius and wall width first give the spacing; one polygon is then made around
 * the origin and copied by translation to each staggered position until the box face is covered.
 * The unreversed pattern is a frame around the face minus those cells, the reversed one is the
 * cells themselves. Results are appended, and out stays untouched when the spacing or the box is
 * unusable.
 */
#include "latticepattern.h"
#include "hollowerlog_p.h"

#include "pathops.h"

#include <cmath>

namespace {

constexpr float kDegree = 0.0174532924f;

// The first and second in-plane axes of the face perpendicular to axis.
void faceAxes(int axis, int *first, int *second)
{
    *first = axis == 0 ? 1 : 0;
    *second = axis == 2 ? 1 : 2;
}

// Half the distance between neighbouring cells of one row (t) and the distance between rows
// (u); both leave exactly lineWidth between neighbouring cells.
void pitches(int nEdge, float r, float w, float *t, float *u)
{
    // The nearest cell in the next row lies at (t, u), and that distance must be the cell's width
    // plus w. For a hexagon with r = 5 and w = 1 the apothem is 4.33, so t = 8.37, u = 4.83 and
    // the distance is 9.66 = 2 * 4.33 + 1.
    const double sqrt3 = std::sqrt(3.0);
    if (nEdge == 4) {
        *t = float(double(sqrtf(2) * w * 0.5f) + double(r));
        *u = *t;
    } else if (nEdge == 6) {
        const float apothem = float(r * sqrt3 * 0.5);
        *t = float((2 * apothem + w) * sqrt3 * 0.5);
        *u = w * 0.5f + apothem;
    } else {
        *t = float(sqrt3 * (2 * r + w) * 0.5);
        *u = w * 0.5f + r;
    }
}

} // namespace

void regularPolygonPath(ClipperLib::Path &out, float radius, int nEdge, int scale, float invVoxel, bool close)
{
    if (nEdge == 0)
        return;
    // Integer division: 64 edges give steps of 5 degrees and so 72 corners. The lower bound of 1
    // keeps the loop advancing when nEdge exceeds 360.
    const int step = std::max(1, 360 / nEdge);
    const size_t first = out.size();
    for (float a = 0; a < 360; a += step) {
        const float c = cosf(a * kDegree) * radius * float(scale) * invVoxel;
        const float s = sinf(a * kDegree) * radius * float(scale) * invVoxel;
        out.emplace_back(ClipperLib::cInt(roundf(c)), ClipperLib::cInt(roundf(s)));
    }
    if (close)
        out.push_back(out[first]);
}

void latticePaths(ClipperLib::Paths &out, const KEL::Bbox3D &box, int axis, int nEdge, bool isReverseFilling,
                  float diameter, float lineWidth, int scale, float voxelSize)
{
    int a1 = 0, a2 = 1;
    faceAxes(axis, &a1, &a2);
    const float left = box.min(a1), right = box.max(a1);
    const float top0 = box.min(a2), bottom = box.max(a2);
    const float r = diameter * 0.5f;
    const float m = 1 / voxelSize;
    float t = 0, u = 0;
    pitches(nEdge, r, lineWidth, &t, &u);
    // The loops below advance by 2 * t and u, so a zero pitch would never end them. The negated
    // comparison also catches NaN.
    if (!(t > 0) || !(u > 0) || !std::isfinite(t) || !std::isfinite(u)) {
        qCWarning(lcHollower) << "lattice of diameter" << diameter << "and wall width" << lineWidth
                              << "has no positive pitch; no lattice is built";
        return;
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top0) || !std::isfinite(bottom)
        || !std::isfinite(m)) {
        qCWarning(lcHollower) << "lattice box or voxel size is not finite; no lattice is built";
        return;
    }

    ClipperLib::Path cell;
    regularPolygonPath(cell, r, nEdge, scale, m, false);

    ClipperLib::Paths cells;
    float top = top0;
    int row = 0;
    do {
        // Odd rows are shifted by half the cell spacing. Rows and columns run past the far edges
        // so that cells centred outside still cover the border.
        float x = left + (row % 2 ? t : 0.0f);
        const ClipperLib::cInt dy = ClipperLib::cInt(top * m * float(scale));
        while (double(right) + 2.0 * double(t) > double(x)) {
            ClipperLib::Path placed;
            ClipperLib::TranslatePath(cell, placed, ClipperLib::IntPoint(ClipperLib::cInt(x * m * float(scale)), dy));
            cells.push_back(std::move(placed));
            x = x + 2 * t;
        }
        top = top + u;
        ++row;
    } while (bottom + u > top);

    // Reversed cells are not clipped and may stick out of the box.
    if (isReverseFilling) {
        out.insert(out.end(), cells.begin(), cells.end());
        return;
    }
    // The frame edges are rounded outward to whole voxels before scaling, so the walls cover the
    // whole face: -18.1 mm at 0.25 mm is -72.4 voxels and becomes -73.
    const double md = m;
    const ClipperLib::cInt s = scale;
    const ClipperLib::cInt l = ClipperLib::cInt(std::floor(left * md)) * s;
    const ClipperLib::cInt tp = ClipperLib::cInt(std::floor(top0 * md)) * s;
    const ClipperLib::cInt rt = ClipperLib::cInt(std::ceil(right * md)) * s;
    const ClipperLib::cInt bt = ClipperLib::cInt(std::ceil(bottom * md)) * s;
    const ClipperLib::Paths frame{{{l, tp}, {l, bt}, {rt, bt}, {rt, tp}}};
    const ClipperLib::Paths walls = frame - cells;
    out.insert(out.end(), walls.begin(), walls.end());
}
