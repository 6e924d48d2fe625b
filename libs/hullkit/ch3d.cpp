/*
 * Runs the shared hull algorithms on the fixed arrays of a CH3D. The construction entry points
 * wrap the object in a temporary store that holds only a reference, so results land directly in
 * those arrays. The measurements read whatever the arrays currently hold.
 */
#include "ch3d.h"
#include "ch3dstore_p.h"
#include "hullconstruction_p.h"
#include "hullkit_p.h"

// User-provided, so that value-initialisation (new CH3D()) does not clear the edge table.
CH3D::CH3D()
{
}

void CH3D::create()
{
    // Reset before the range check, so a refused count also leaves no faces from an earlier run.
    faceCount = 0;
    if (pointCount < 0 || pointCount > kMaxPoints) {
        qCWarning(lcHullKit) << "CH3D::create: point count" << pointCount << "is outside 0 .."
                             << kMaxPoints << "; no hull";
        return;
    }
    // The construction swaps entries of points to form its starting tetrahedron, so face indices
    // refer to the reordered array.
    CH3DStore store(*this);
    if (!HullCore::Construction<CH3DStore>(store).create())
        qCWarning(lcHullKit) << "CH3D::create: the face list ran full; no hull";
}

double CH3D::dblcmp(const QVector3D &p, const face &f) const
{
    return HullCore::dblcmp(points, p, f);
}

void CH3D::dfs(int p, int face)
{
    // Removed faces stay in the list with live false; only create compacts it.
    CH3DStore store(*this);
    HullCore::Construction<CH3DStore>(store).dfs(p, face);
}

void CH3D::deal(int p, int from, int to)
{
    CH3DStore store(*this);
    HullCore::Construction<CH3DStore>(store).deal(p, from, to);
}

QVector3D CH3D::cross(const QVector3D &u, const QVector3D &v, const QVector3D &w)
{
    return HullCore::cross(u, v, w);
}

double CH3D::vlen(const QVector3D &v)
{
    return double(v.length());
}

double CH3D::area(const QVector3D &u, const QVector3D &v, const QVector3D &w)
{
    return vlen(cross(u, v, w));
}

double CH3D::volume(const QVector3D &u, const QVector3D &v, const QVector3D &w, const QVector3D &q)
{
    return HullCore::volume(u, v, w, q);
}

double CH3D::area() const
{
    return HullCore::area(points, pointCount, faces, faceCount);
}

double CH3D::volume() const
{
    return HullCore::volume(points, faces, faceCount);
}

QVector3D CH3D::barycenter() const
{
    return HullCore::barycenter(points, faces, faceCount);
}

int CH3D::polygon() const
{
    // Coplanar triangles count once: a cube has 12 triangles but gives 6.
    return HullCore::polygon(points, faces, faceCount);
}

int CH3D::triangle() const
{
    return faceCount;
}

double CH3D::ptoface(const QVector3D &p, int face) const
{
    return HullCore::ptoface(points, faces, p, face);
}

bool CH3D::same(int s, int t) const
{
    return HullCore::same(points, faces, s, t);
}
