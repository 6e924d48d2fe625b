#pragma once
// Cuts of mesh edges by one plane, and the per-facet links between them, shared by the
// plane-stack slicer and the single-plane sectioner.
//
// Terms: a cut (SegIsc) is one half-segment that a plane crosses, with the crossing point; a
// facet link is the ordered pair (entry cut, exit cut) in which the plane crosses one facet;
// rings are runs of cuts (or links) across neighbouring facets. Cuts are addressed by pointer
// once linking begins, so a cut list must not be resized, reordered or detached while links or
// rings point into it.

#include "segment3d.h"
#include "solidkit_global.h"

#include <QMap>
#include <QPair>
#include <QVector3D>

struct SOLIDKIT_EXPORT SegIsc {
    SegIsc() = default;
    explicit SegIsc(const KEL::Segment3D *seg) : seg(seg) {}
    SegIsc(const KEL::Segment3D *seg, bool hasIsc, const QVector3D &point) : seg(seg), hasIsc(hasIsc), point(point) {}

    const KEL::Segment3D *seg = nullptr;
    bool hasIsc = false;
    // Valid only when hasIsc is set.
    QVector3D point;
};

namespace KEL {

using FacetLink = QPair<const SegIsc *, const SegIsc *>;
// At most one link per facet, found by facet index.
using FacetLinkMap = QMap<int, FacetLink>;

} // namespace KEL
