#pragma once
// One face of a mesh as a surface of the ray-hit hierarchy, with its own copy of the corners.

#include "oltrimesh.h"
#include "surface.h"

#include <QSharedPointer>

class Triangle : public Surface {
public:
    Triangle(const QSharedPointer<OlTriMesh> &mesh, int faceIndex);

    using Surface::hit;
    bool hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const override;
    trimesh::Box<3, float> boundingBox() const override;

    trimesh::vec3 v[3];
    trimesh::Box<3, float> box;
    int faceId;
};
