#pragma once
// Integer bounding box of Clipper points. The empty box (minimum INT64_MAX, maximum INT64_MIN)
// is the identity of uniting and overlaps no box.

#include "pathops_global.h"

#include <clipper.hpp>

namespace ClipperLib {

class PATHOPS_EXPORT BBox {
public:
    BBox();
    BBox(const IntPoint &minPt, const IntPoint &maxPt) : minPt(minPt), maxPt(maxPt) {}

    // Midpoint truncated toward zero; (0, 0) for the empty box.
    IntPoint center() const;
    IntPoint size() const;
    // Touching boxes overlap.
    bool overlap(const BBox &o) const;
    BBox &unite(const BBox &o);
    BBox united(const BBox &o) const;
    BBox &unite(const IntPoint &p);

    IntPoint minPt;
    IntPoint maxPt;
};

} // namespace ClipperLib
