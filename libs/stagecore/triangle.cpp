/*
 * Holds one mesh face and tests rays against it, with a cheap box test ahead of the exact one.
 */
#include "triangle.h"

#include "rayhit_p.h"

Triangle::Triangle(const QSharedPointer<OlTriMesh> &mesh, int faceIndex) : faceId(faceIndex)
{
    // The index is not checked and must name an existing face. Corners are copied, so later mesh
    // changes do not reach this triangle.
    const trimesh::TriMesh::Face &face = mesh->faces[size_t(faceIndex)];
    for (int i = 0; i < 3; ++i) {
        v[i] = mesh->vertices[size_t(face[i])];
        box += v[i];
    }
}

bool Triangle::hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const
{
    if (!RayHit::crossesBox(ray, box, tmin, tmax))
        return false;
    double t = 0.0;
    double u = 0.0;
    double w = 0.0;
    if (!RayHit::frontFaceHit(ray.origin, ray.direction, v[0], v[1], v[2], t, u, w))
        return false;
    // Both limits count as hits. The record is written only after this test, so a miss leaves the
    // caller's earlier hit intact.
    if (t < tmin || t > tmax)
        return false;
    record.t = float(t);
    record.point = RayHit::pointAt(ray, record.t);
    record.faceId = faceId;
    return true;
}

trimesh::Box<3, float> Triangle::boundingBox() const
{
    return box;
}
