/*
 * Tells whether a normal is one of the three positive unit axes, and on which side of a plane a
 * point lies.
 */
#include "plane3d.h"

namespace KEL {

int Plane3D::d() const
{
    if (normal == QVector3D(1, 0, 0))
        return 0;
    if (normal == QVector3D(0, 1, 0))
        return 1;
    if (normal == QVector3D(0, 0, 1))
        return 2;
    return -1;
}

PlaneSide calcPlaneSide(const QVector3D &planePoint, const QVector3D &planeNormal, const QVector3D &p)
{
    // Only the sign of t counts, so the normal need not have unit length.
    const float t = QVector3D::dotProduct(p - planePoint, planeNormal);
    if (t > 0)
        return PositiveSide;
    if (t < 0)
        return NegativeSide;
    return OnPlane;
}

} // namespace KEL
