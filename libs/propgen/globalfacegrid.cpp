/*
 * Sorts the faces of a mesh into cubic cells and turns the occupied columns into a flat sheet of
 * squares. divideGlobalGrids first walks the edges of a face, then finds where grid lines pierce
 * its interior, and enters the face index in the cells it meets. createRaftBaseMesh drops the z
 * index and lays two triangles per column. The sheet lies under the model only if it gets the same
 * cell size and box minimum that filled the grid.
 */
#include "globalfacegrid.h"

#include "geometry.h"
#include "trimesh.h"

#include <algorithm>
#include <cmath>

namespace MV_AutoSupport {

void divideGlobalGrids(const TriMesh &mesh, GlobalFaceGrid &grid, float s)
{
    // The mesh is const and its box is read as it stands, so the box must be computed before the
    // call. The negated size test turns away NaN as well.
    if (!grid.empty() || mesh.faces.empty() || !(s > 0.0f)) return;
    const Vec3f &origin = mesh.boxMin;
    const auto cellOf = [&](const Vec3f &p) {
        return GridKey3i(std::max(0, cellIndex(p[0], origin[0], s)), std::max(0, cellIndex(p[1], origin[1], s)),
                         std::max(0, cellIndex(p[2], origin[2], s)));
    };
    for (int e = 0; e < int(mesh.faces.size()); ++e) {
        const Vec3f P[3] = {mesh.corner(e, 0), mesh.corner(e, 1), mesh.corner(e, 2)};
        for (int k = 0; k < 3; ++k) {
            const Vec3f &a = P[k], &b = P[(k + 1) % 3];
            grid[cellOf(a)].insert(e);
            grid[cellOf(b)].insert(e);
            const double l = double(dist(b, a));
            if (!(l > 0.0)) continue;
            // Steps are half a cell long. With s = 2 and an edge of length 4, f = 0.25 and n runs
            // from 1 to 3, giving points one unit apart; the two ends were entered above.
            const float f = float((0.5 * double(s)) / l);
            for (int n = 1; float(n) * f < 1.0f; ++n) grid[cellOf(a + (b - a) * (float(n) * f))].insert(e);
        }
        const float area = triangleArea(P[0], P[1], P[2]);
        if (area == 0.0f) continue;
        const float kz = triangleArea(withZ(P[0], 0), withZ(P[1], 0), withZ(P[2], 0));
        Vec3f yz[3];
        for (int k = 0; k < 3; ++k) yz[k] = Vec3f(0.0f, P[k][1], P[k][2]);
        const float kx = triangleArea(yz[0], yz[1], yz[2]);
        Vec3f lo, hi;
        triangleBox(P[0], P[1], P[2], lo, hi);
        int axis, u, v, kind;
        // The lines must not run within the face's own plane, so they follow an axis along which
        // the face still shows an area. A wall in the yz plane has kz = 0 and kx > 0 and is
        // pierced along x; one in the xz plane has neither and is pierced along y.
        if (kz > 0.0f) { axis = 2; u = 0; v = 1; kind = 0; }
        else if (kx > 0.0f) { axis = 0; u = 1; v = 2; kind = 2; }
        else { axis = 1; u = 0; v = 2; kind = 1; }
        const int j0 = std::max(0, cellIndex(lo[u], origin[u], s)), j1 = std::max(0, cellIndex(hi[u], origin[u], s));
        const int i0 = std::max(0, cellIndex(lo[v], origin[v], s)), i1 = std::max(0, cellIndex(hi[v], origin[v], s));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                Vec3f node;
                node[u] = origin[u] + float(j) * s;
                node[v] = origin[v] + float(i) * s;
                node[axis] = 0.0f;
                Vec3f hit;
                if (!axisLineHit(node, P[0], P[1], P[2], kind, hit)) continue;
                const int h = std::max(0, cellIndex(hit[axis], origin[axis], s));
                // A grid line is the common edge of four cell columns, so a face that pierces it
                // touches all four at height h. For j = 2, i = 1 these are (1,1), (1,0), (2,1) and
                // (2,0) in (u, v); indices below 0 are left out.
                const auto insertAt = [&](int cu, int cv) {
                    int idx[3];
                    idx[u] = cu;
                    idx[v] = cv;
                    idx[axis] = h;
                    grid[GridKey3i(idx[0], idx[1], idx[2])].insert(e);
                };
                if (j >= 1) insertAt(j - 1, i);
                if (j >= 1 && i >= 1) insertAt(j - 1, i - 1);
                insertAt(j, i);
                if (i >= 1) insertAt(j, i - 1);
            }
    }
}

std::unique_ptr<TriMesh> createRaftBaseMesh(const GlobalFaceGrid &grid, const Vec3f &boxMin, float s)
{
    auto mesh = std::make_unique<TriMesh>();
    std::set<std::pair<int, int>> columns;
    // The set folds cells stacked in z into one column and fixes the output order, by x and then
    // y.
    for (const auto &entry : grid) columns.emplace(entry.first.x, entry.first.y);
    std::map<Vec3f, int, PointKeyLess> corners;
    const auto vertexOf = [&](const Vec3f &p) {
        const auto found = corners.find(p);
        if (found != corners.end()) return found->second;
        const int index = int(mesh->vertices.size());
        mesh->vertices.push_back(p);
        corners.emplace(p, index);
        return index;
    };
    // Every corner coordinate comes from its own grid line, so neighbouring squares compute the
    // very same float for a shared corner; x0 + s can differ from the next square's x0 in the
    // last bit, and where that straddles a thousandth the point keys differ and the mesh
    // falls apart along that line.
    const auto line = [s](int index, float origin) { return float(index) * s + origin; };
    for (const auto &col : columns) {
        const float x0 = line(col.first, boxMin[0]), x1 = line(col.first + 1, boxMin[0]);
        const float y0 = line(col.second, boxMin[1]), y1 = line(col.second + 1, boxMin[1]);
        const int c0 = vertexOf(Vec3f(x0, y0, 0.0f)), c1 = vertexOf(Vec3f(x1, y0, 0.0f)),
                  c2 = vertexOf(Vec3f(x1, y1, 0.0f)), c3 = vertexOf(Vec3f(x0, y1, 0.0f));
        // Both triangles run counter-clockwise seen from above, so they face up. Two squares side
        // by side share two corners and come to 6 vertices and 4 faces.
        mesh->faces.emplace_back(c0, c1, c2);
        mesh->faces.emplace_back(c0, c2, c3);
    }
    mesh->computeFaceNormals();
    mesh->computeBox();
    return mesh;
}

} // namespace MV_AutoSupport
