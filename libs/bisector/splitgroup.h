#pragma once
// The two value types of a split: groups of facets, and the selectable pieces made of them.

#include "bisector_global.h"

#include <QList>
#include <QSet>

namespace BisectorSpace {

// Facets that one ring crosses (a cross group, side 0), or facets joined on one side of the
// plane (a side group).
struct BISECTOR_EXPORT SplitGroup {
    // A KEL::PlaneSide: 0 on the plane, 1 on the normal's side, 2 on the other.
    int side = 0;
    QList<int> faceIds;
    // The rings the group carries (cross group) or touches (side group).
    QSet<int> rings;
};

// A piece the user may cut away: split groups together with the rings that bound it.
struct BISECTOR_EXPORT SplitContainerGroup {
    // 1 or 2; 0 only for a piece grown from a group lying on the plane.
    int side = 0;
    // Split-group indices; an index may repeat.
    QList<int> groupIds;
    // Each ring set lists an outer ring first, then its hole rings; each set closes with one cap.
    QList<QList<int>> ringSets;
};

} // namespace BisectorSpace
