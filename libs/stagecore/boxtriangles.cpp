/*
 * Finds the nearest ray hit below one node of the triangle hierarchy, either among a leaf's faces
 * or in its two halves. A leaf search reads faceBoxes, so packFaceBoxes must run once faceIds is
 * filled and again whenever the ids or the vertices change.
 */
#include "boxtriangles.h"

#include "rayhit_p.h"

BoxTriangles::BoxTriangles(const QSharedPointer<OlTriMesh> &m) : mesh(m) {}

bool BoxTriangles::hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const
{
    if (!RayHit::crossesBox(ray, triangleBox, tmin, tmax))
        return false;
    // Gives the far half a valid limit when the near half is missing or missed. It also means that
    // record.t can change on a miss.
    record.t = tmax;
    if (faceBoxes.faces.count > 0) {
        const std::vector<trimesh::vec3> &vertices = mesh->vertices;
        const std::vector<trimesh::TriMesh::Face> &faces = mesh->faces;
        auto corners = [&](size_t i, const trimesh::vec3 *&a, const trimesh::vec3 *&b, const trimesh::vec3 *&c) {
            const trimesh::TriMesh::Face &face = faces[size_t(faceIds[i])];
            a = &vertices[size_t(face[0])];
            b = &vertices[size_t(face[1])];
            c = &vertices[size_t(face[2])];
        };
        double t = 0.0;
        const int found = RayHit::nearestFace(ray, faceBoxes, tmin, tmax, corners, t);
        if (found >= 0) {
            record.t = float(t);
            record.point = RayHit::pointAt(ray, record.t);
            // found is a position within the leaf, and faceIds turns it into the mesh's face
            // index.
            record.faceId = faceIds[size_t(found)];
            return true;
        }
    }
    const Surface *nearHalf = children[ray.sign[axis][0]];
    const Surface *farHalf = children[ray.sign[axis][1]];
    const bool nearHit = nearHalf && nearHalf->hit(ray, tmin, tmax, record);
    // The far half is searched even after a near hit, because a face crossing the split can be hit
    // beyond the plane. The limit record.t lets only a closer hit replace the record.
    const bool farHit = farHalf && farHalf->hit(ray, tmin, record.t, record);
    return nearHit || farHit;
}

void BoxTriangles::packFaceBoxes()
{
    const size_t n = faceIds.size();
    faceBoxes.faces.resize(n);
    // Rounds up, so a last, partly filled block still gets its own box.
    faceBoxes.blocks.resize((n + RayHit::kLeafBlock - 1) / RayHit::kLeafBlock);
    trimesh::Box<3, float> block;
    for (size_t i = 0; i < n; ++i) {
        const trimesh::TriMesh::Face &face = mesh->faces[size_t(faceIds[i])];
        trimesh::Box<3, float> box;
        for (int k = 0; k < 3; ++k)
            box += mesh->vertices[size_t(face[k])];
        faceBoxes.faces.set(i, box);
        block += box;
        if ((i + 1) % RayHit::kLeafBlock == 0 || i + 1 == n) {
            faceBoxes.blocks.set(i / RayHit::kLeafBlock, block);
            block.clear();
        }
    }
}
