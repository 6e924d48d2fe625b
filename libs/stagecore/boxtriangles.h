#pragma once
// The node the ray-hit hierarchy is built of: an inner node that, as a leaf, holds faces of
// the mesh by index.

#include "bvhnode.h"
#include "oltrimesh.h"
#include "rayhit_p.h"

#include <QSharedPointer>

#include <vector>

class BoxTriangles : public BvhNode {
public:
    explicit BoxTriangles(const QSharedPointer<OlTriMesh> &mesh);

    using Surface::hit;
    // The nearest hit among the node's faces; without faces, the near half along the split
    // axis first, then the far half within what the near half left.
    bool hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const override;

    QSharedPointer<OlTriMesh> mesh;
    // Only leaves hold faces.
    std::vector<int> faceIds;
    // The union of the boxes of the faces assigned to the node, which the node's spatial
    // half may not cover: faces across the split plane belong to both halves.
    trimesh::Box<3, float> triangleBox;
    // The boxes of the faces of faceIds, in that order, as the leaf search reads them.
    RayHit::LeafBoxes faceBoxes;

    // Fills faceBoxes from the mesh.
    void packFaceBoxes();
};
