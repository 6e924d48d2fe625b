#pragma once
// Conversions between the support engine's points and the scene's vectors.

#include "vec.h"

#include <QVector3D>

inline QVector3D toQt(const MV_AutoSupport::Vec3f &p)
{
    return QVector3D(p[0], p[1], p[2]);
}

inline MV_AutoSupport::Vec3f toEngine(const QVector3D &p)
{
    return MV_AutoSupport::Vec3f(p.x(), p.y(), p.z());
}
