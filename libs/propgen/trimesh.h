#pragma once
// The engine's own indexed mesh: the model as the support stages see it, with lazily built
// normals, connectivity, box and vertex tree, and the clearance queries the tree builders ask.
// A lazy builder does its work once; builders must not run concurrently on one mesh.

#include "pointkdtree.h"
#include "pointkey.h"
#include "vec.h"

#include <clipper.hpp>

#include <memory>
#include <vector>

namespace MV_AutoSupport {

struct TriFace {
    int v[3] = {0, 0, 0};
    unsigned char mark = 0; // 1: an overhanging face that needs support
    int tag = -1;

    TriFace() = default;
    TriFace(int a, int b, int c) : v{a, b, c} {}
    int &operator[](int i) { return v[i]; }
    int operator[](int i) const { return v[i]; }
};

class TriMesh {
public:
    TriMesh();
    ~TriMesh();
    TriMesh(const TriMesh &) = delete;
    TriMesh &operator=(const TriMesh &) = delete;

    void computeBox();
    void computeFaceNormals();
    void computeVertexNormals();
    void computeNeighbours();
    void computeAdjacentFaces();
    // The vertex tree, built on first use; null for a mesh without vertices.
    const PointKdTree *getKdTree();
    void dropKdTree();

    Vec3f corner(int face, int k) const { return vertices[size_t(faces[size_t(face)].v[k])]; }
    // Index of the vertex nearest to p (no distance limit), or -1; `skip` rejects candidates.
    int nearestVertex(const Vec3f &p, const PointKdTree::Accept &skip = {});

    // Clearance queries. `s` is the cell size the grid was built with (also the sampling step).
    bool DropToSurface(const GlobalFaceGrid &grid, const Vec3f &p, float s, Vec3f &landing) const;
    bool ConeIsClear(const Vec3f &a, const Vec3f &b, float s, float r, Vec3f &offender);
    bool SegmentIsClear(const Vec3f &a, const Vec3f &b, float s, float r, Vec3f &obstacle);
    bool SegmentCrossesSurface(const GlobalFaceGrid &grid, const Vec3f &a, const Vec3f &b, float s,
                               float tolerance) const;
    bool HighestSurfaceUnder(const GlobalFaceGrid &grid, const Vec3f &p, const Vec3f &q, float s, float h,
                             Vec3f &highest) const;
    bool SharedFaces(int a, int b, std::vector<int> &shared);
    // The largest outer boundary loop in XY, coordinates times 1000; empty for a closed mesh.
    void BoundaryOutline(ClipperLib::Path &path);
    // The same loop as vertex indices, counter-clockwise for an upward-facing mesh.
    std::vector<int> outerBoundaryLoop();

    std::vector<Vec3f> vertices;
    std::vector<TriFace> faces;
    std::vector<Vec3f> faceNormals;   // area-weighted until the overhang pass makes them unit
    std::vector<Vec3f> vertexNormals; // unit
    std::vector<std::vector<int>> neighbours;
    std::vector<std::vector<int>> adjacentFaces;
    Vec3f boxMin;
    Vec3f boxMax;
    bool boxValid = false;

private:
    std::unique_ptr<PointKdTree> m_kdTree;
};

// Cell index of a coordinate along one axis, floor((v - min) / s), kept in int range.
int cellIndex(float v, float min, float s);

// Fills `mesh` from flat arrays (x, y, z per vertex; three indices per face); `order` false
// swaps the last two corners. An empty coordinate list leaves the mesh untouched.
void setInputMesh(const std::vector<float> &xyz, const std::vector<int> &tri, TriMesh &mesh, bool order);

} // namespace MV_AutoSupport
