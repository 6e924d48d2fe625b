/*
 * Loads the model from flat arrays and derives normals, connectivity, bounding box and vertex tree
 * from it on demand. setInputMesh appends the geometry and then builds normals and box; neighbour
 * lists, face lists and the tree wait for their first use. Most builders decide whether they are
 * done by comparing array sizes, while the box relies on a flag. Both normal builders drop the
 * vertex tree, and getKdTree makes it again when next asked.
 */
#include "trimesh.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace MV_AutoSupport {

TriMesh::TriMesh()
    : boxMin(FLT_MAX, FLT_MAX, FLT_MAX), boxMax(FLT_MIN, FLT_MIN, FLT_MIN)
{
}

TriMesh::~TriMesh() = default;

void TriMesh::computeBox()
{
    // Only boxValid tells whether the box is current, so code that changes the vertices must clear
    // it first.
    if (boxValid || vertices.empty()) return;
    boxMin = boxMax = vertices.front();
    for (const Vec3f &p : vertices)
        for (int a = 0; a < 3; ++a) {
            boxMin[a] = std::fmin(boxMin[a], p[a]);
            boxMax[a] = std::fmax(boxMax[a], p[a]);
        }
    boxValid = true;
}

void TriMesh::computeFaceNormals()
{
    // The size is the only test: moving vertices without changing the face count leaves the old
    // normals in place.
    if (faceNormals.size() == faces.size()) return;
    dropKdTree();
    faceNormals.resize(faces.size());
    const int n = int(faces.size());
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
        const Vec3f p0 = corner(i, 0), p1 = corner(i, 1), p2 = corner(i, 2);
        // Half the cross product is as long as the face's area: legs of 2 and 3 at a right angle
        // give length 3.
        faceNormals[size_t(i)] = cross(p1 - p0, p2 - p0) * 0.5f;
    }
}

void TriMesh::computeVertexNormals()
{
    if (vertexNormals.size() == vertices.size()) return;
    dropKdTree();
    std::fputs("Computing normals... ", stdout);
    vertexNormals.assign(vertices.size(), Vec3f());
    const int n = int(faces.size());
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
        const Vec3f p0 = corner(i, 0), p1 = corner(i, 1), p2 = corner(i, 2);
        const Vec3f a = p0 - p1, b = p1 - p2, c = p2 - p0;
        const float la = len2(a), lb = len2(b), lc = len2(c);
        // A face with a zero-length edge has no direction to give its corners.
        if (!(la > 0.0f && lb > 0.0f && lc > 0.0f)) continue;
        const Vec3f nrm = cross(a, b);
        // Each corner divides by the squared lengths of the two edges meeting there, so short
        // edges weigh more. With legs 1 and 2 at a right angle, that corner gets a vector of
        // length 2 / (1 * 4) = 0.5.
        const Vec3f w[3] = {nrm / (la * lc), nrm / (lb * la), nrm / (lc * lb)};
        for (int k = 0; k < 3; ++k) {
            Vec3f &target = vertexNormals[size_t(faces[size_t(i)].v[k])];
            for (int axis = 0; axis < 3; ++axis) {
#pragma omp atomic
                // Faces sharing a vertex may run on different threads, so each component is added
                // atomically.
                target[axis] += w[k][axis];
            }
        }
    }
    const int nv = int(vertexNormals.size());
#pragma omp parallel for schedule(static)
    for (int i = 0; i < nv; ++i) vertexNormals[size_t(i)] = normalized(vertexNormals[size_t(i)]);
    std::fputs("Done.\n", stdout);
}

void TriMesh::computeNeighbours()
{
    if (neighbours.size() == vertices.size()) return;
    std::fputs("Finding vertex neighbors... ", stdout);
    std::vector<int> count(vertices.size(), 0);
    for (const TriFace &f : faces)
        for (int k = 0; k < 3; ++k) ++count[size_t(f.v[k])];
    neighbours.assign(vertices.size(), {});
    // An open fan of faces has one neighbour more than it has faces, so the face count plus two
    // leaves room without regrowth.
    for (size_t i = 0; i < vertices.size(); ++i) neighbours[i].reserve(size_t(count[i] + 2));
    auto addUnique = [](std::vector<int> &list, int v) {
        for (int x : list)
            if (x == v) return;
        list.push_back(v);
    };
    for (const TriFace &f : faces)
        for (int k = 0; k < 3; ++k) {
            std::vector<int> &list = neighbours[size_t(f.v[k])];
            addUnique(list, f.v[(k + 1) % 3]);
            addUnique(list, f.v[(k + 2) % 3]);
        }
    std::fputs("Done.\n", stdout);
}

void TriMesh::computeAdjacentFaces()
{
    if (adjacentFaces.size() == vertices.size()) return;
    std::fputs("Finding vertex to triangle maps... ", stdout);
    std::vector<int> count(vertices.size(), 0);
    for (const TriFace &f : faces)
        for (int k = 0; k < 3; ++k) ++count[size_t(f.v[k])];
    adjacentFaces.assign(vertices.size(), {});
    for (size_t i = 0; i < vertices.size(); ++i) adjacentFaces[i].reserve(size_t(count[i]));
    for (size_t j = 0; j < faces.size(); ++j)
        for (int k = 0; k < 3; ++k) {
            // Faces are visited in ascending order, so a repeated index can only be the last
            // entry.
            std::vector<int> &list = adjacentFaces[size_t(faces[j].v[k])];
            // A face using one vertex twice is listed once.
            if (list.empty() || list.back() != int(j)) list.push_back(int(j));
        }
    std::fputs("Done.\n", stdout);
}

const PointKdTree *TriMesh::getKdTree()
{
    if (!m_kdTree && !vertices.empty())
        m_kdTree = std::make_unique<PointKdTree>(vertices.data(), int(vertices.size()));
    return m_kdTree.get();
}

void TriMesh::dropKdTree()
{
    m_kdTree.reset();
}

int TriMesh::nearestVertex(const Vec3f &p, const PointKdTree::Accept &skip)
{
    const PointKdTree *tree = getKdTree();
    if (!tree) return -1;
    const Vec3f *q = tree->closestToPoint(p, 0.0f, skip);
    return q ? tree->indexOf(q) : -1;
}

int cellIndex(float v, float min, float s)
{
    const double c = std::floor((double(v) - double(min)) / double(s));
    // Written as negated comparisons so that a NaN also ends here instead of reaching the int
    // conversion. Floor keeps cells below the minimum apart: v = -0.5, min = 0, s = 1 gives -1,
    // not 0.
    if (!(c > -1e8)) return -100000000;
    if (!(c < 1e8)) return 100000000;
    return int(c);
}

void setInputMesh(const std::vector<float> &xyz, const std::vector<int> &tri, TriMesh &mesh, bool order)
{
    if (xyz.empty()) return;
    const size_t faceCount = tri.size() / 3;
    mesh.faces.reserve(mesh.faces.size() + faceCount);
    for (size_t k = 0; k < faceCount; ++k) {
        const int i0 = tri[3 * k], i1 = tri[3 * k + 1], i2 = tri[3 * k + 2];
        // Swapping the last two corners reverses the winding and with it the direction of the
        // face's normal.
        mesh.faces.push_back(order ? TriFace(i0, i1, i2) : TriFace(i0, i2, i1));
    }
    const size_t vertexCount = xyz.size() / 3;
    mesh.vertices.reserve(mesh.vertices.size() + vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        mesh.vertices.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    mesh.computeFaceNormals();
    // The size tests notice the appended faces and vertices by themselves, but the box must be
    // told.
    mesh.boxValid = false;
    mesh.computeBox();
    mesh.computeVertexNormals();
}

} // namespace MV_AutoSupport
