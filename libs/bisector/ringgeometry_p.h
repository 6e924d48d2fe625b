#pragma once
// Ring points in 3D and in the cut plane's own 2D frame, the plane normal turned onto +Z.

#include "planeintersection.h"
#include "plane3d.h"
#include "sectioner.h"

#include <QPointF>
#include <QQuaternion>
#include <QVector>
#include <QVector3D>

namespace BisectorSpace {

// The side of p as the sectioner sees it: within its tolerance of the plane a point lies on
// it, so that the sides given to corners and facets agree with where the rings run.
inline KEL::PlaneSide sectionSide(const QVector3D &P, const QVector3D &N, const QVector3D &p)
{
    const float t = QVector3D::dotProduct(p - P, N);
    if (t > KEL::kPlaneTolerance)
        return KEL::PositiveSide;
    if (t < -KEL::kPlaneTolerance)
        return KEL::NegativeSide;
    return KEL::OnPlane;
}

inline QQuaternion planeFrame(const QVector3D &N)
{
    return QQuaternion::rotationTo(N, QVector3D(0, 0, 1));
}

inline QPointF planeFramePoint(const QQuaternion &frame, const QVector3D &p)
{
    const QVector3D r = frame.rotatedVector(p);
    return QPointF(double(r.x()), double(r.y()));
}

// The entry point of every link, then the exit point of the last: a closed ring ends where it
// starts.
inline QVector<QVector3D> ringPoints(const SectionerSpace::Ring &ring)
{
    QVector<QVector3D> points;
    points.reserve(ring.size() + 1);
    for (const SectionerSpace::FacetLink &link : ring)
        points << link.first->point;
    if (!ring.isEmpty())
        points << ring.last().second->point;
    return points;
}

} // namespace BisectorSpace
