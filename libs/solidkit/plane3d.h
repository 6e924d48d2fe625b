#pragma once
// A plane by a point and a normal, and the exact side test used to classify facets.

#include "solidkit_global.h"

#include <QVector3D>

namespace KEL {

enum PlaneSide { OnPlane = 0, PositiveSide = 1, NegativeSide = 2 };

class SOLIDKIT_EXPORT Plane3D {
public:
    Plane3D() = default;
    Plane3D(const QVector3D &point, const QVector3D &normal) : point(point), normal(normal) {}

    // 0, 1 or 2 when the normal is exactly +X, +Y or +Z; -1 otherwise. The slicers take the
    // fast axis-aligned paths only for exact unit axes.
    int d() const;

    QVector3D point;
    // Stored as given, not normalised.
    QVector3D normal;
};

// Exact test without tolerance: PositiveSide is the side the normal points to; NaN counts as on.
SOLIDKIT_EXPORT PlaneSide calcPlaneSide(const QVector3D &planePoint, const QVector3D &planeNormal,
                                        const QVector3D &p);

} // namespace KEL
