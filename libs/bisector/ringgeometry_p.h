#pragma once
// Ring points in 3D and in the cut plane's own 2D frame, the plane normal turned onto +Z.

#include "sectioner.h"

#include <QPointF>
#include <QQuaternion>
#include <QVector>
#include <QVector3D>

namespace BisectorSpace {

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
