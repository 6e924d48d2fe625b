/*
 * A triangle with cached bounds and normal, used to find and cut the faces that a horizontal plane
 * meets. The height tests and the slicing read the cached bounds, so these must match the corners
 * when they are called.
 */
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

// Swapping two corners reverses the winding, which flips the cross product, so the normal is
// negated with it. Changes this triangle and returns a copy.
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
    // toVector3D drops w without dividing by it, so m has to be affine.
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
    // Starts inside out so that the first corner replaces both limits. Coordinates are clamped:
    // 2e8 counts as 1e8.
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

// True when a starts lower than b, so sorting with it gives ascending order; equal heights give
// false, as std::sort requires.
bool Triangle3D::GreaterBottomAltitude(Triangle3D *a, Triangle3D *b)
{
    return b->min.z() > a->min.z();
}

bool Triangle3D::GreaterTopAltitude(Triangle3D *a, Triangle3D *b)
{
    return b->max.z() > a->max.z();
}

bool Triangle3D::IsBad()
{
    return (min - max).length() <= 1e-5f;
}

bool Triangle3D::ParallelXYPlane()
{
    return v[0].z() == v[1].z() && v[1].z() == v[2].z();
}

bool Triangle3D::IntersectsXYPlane(double z)
{
    if (IsBad() || ParallelXYPlane())
        return false;
    // Half-open: a triangle from z = 1 to z = 2 meets the plane at 1 but not at 2, so of two
    // triangles stacked at a shared height only the upper one counts.
    return double(min.z()) <= z && z < double(max.z());
}

bool Triangle3D::SliceByZPlane(float z, std::vector<trimesh::Vec<3, float>> &out)
{
    out.clear();
    int s = 0;
    // Starting at the lowest corner and following the winding gives the points a fixed order.
    if (v[1].z() == min.z())
        s = 1;
    else if (v[2].z() == min.z())
        s = 2;
    for (int k = 0; k < 3; ++k) {
        const QVector3D &first = v[(s + k) % 3];
        const QVector3D &second = v[(s + k + 1) % 3];
        const float f = first.z();
        const float h = second.z();
        // A plane exactly through a corner gives no point there. The strict range also rules out
        // level edges, so f - h below is not zero.
        if (z == f || z == h || z <= std::min(f, h) || z >= std::max(f, h))
            continue;
        // For an edge from (0,0,0) to (10,0,4) cut at z = 1, r = (1 - 4) / (0 - 4) = 0.75 and x =
        // -10 * 0.75 + 10 = 2.5.
        const float r = (z - h) / (f - h);
        out.emplace_back((first.x() - second.x()) * r + second.x(), (first.y() - second.y()) * r + second.y(), 0.0f);
    }
    return !out.empty();
}
