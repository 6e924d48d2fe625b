#include "triangle3d.h"

#include <algorithm>

namespace {
constexpr float kBoundLimit = 1e8f;

QVector3D toQt(const trimesh::Vec<3, float> &p)
{
    return QVector3D(p[0], p[1], p[2]);
}
}

Triangle3D::Triangle3D(trimesh::Vec<3, float> &a, trimesh::Vec<3, float> &b, trimesh::Vec<3, float> &c)
{
    v[0] = toQt(a);
    v[1] = toQt(b);
    v[2] = toQt(c);
    UpdateBounds();
    UpdateNormalFromGeom();
}

Triangle3D::Triangle3D(const Triangle3D *other)
    : normal(other->normal), v{other->v[0], other->v[1], other->v[2]}, max(other->max), min(other->min)
{
}

Triangle3D Triangle3D::CCWTri(bool ccw)
{
    if (!ccw) {
        normal = -normal;
        std::swap(v[1], v[2]);
    }
    return *this;
}

Triangle3D Triangle3D::Transform(Triangle3D *t, const QMatrix4x4 &m, bool ccw)
{
    Triangle3D r;
    for (int i = 0; i < 3; ++i)
        r.v[i] = (m * QVector4D(t->v[i], 1.0f)).toVector3D();
    r.CCWTri(ccw);
    return r;
}

Triangle3D Triangle3D::Transform(const QMatrix4x4 &m, bool ccw)
{
    const Triangle3D r = Transform(this, m, ccw);
    for (int i = 0; i < 3; ++i)
        v[i] = r.v[i];
    normal = r.normal;
    return r;
}

void Triangle3D::UpdateBounds()
{
    max = QVector3D(-kBoundLimit, -kBoundLimit, -kBoundLimit);
    min = QVector3D(kBoundLimit, kBoundLimit, kBoundLimit);
    for (const QVector3D &p : v) {
        for (int i = 0; i < 3; ++i) {
            const float c = std::clamp(p[i], -kBoundLimit, kBoundLimit);
            max[i] = std::max(max[i], c);
            min[i] = std::min(min[i], c);
        }
    }
}

void Triangle3D::UpdateNormalFromGeom()
{
    normal = QVector3D::crossProduct(v[1] - v[0], v[2] - v[0]).normalized();
}
