#pragma once
// Checks on triangle meshes given as flat arrays (three floats per vertex, three indices per
// triangle), shared by the tests of the mesh builders and tools.

#include <QString>
#include <QVector3D>

#include <vector>

namespace OrlTest {

// The vertex named index, in arrays whose first vertex is named base.
QVector3D vertexAt(const std::vector<float> &vertices, int base, int index);

// Empty when every directed edge is used once and its reverse once (a closed, consistently
// wound surface) and every index names a vertex; else what is wrong.
QString closedSurfaceFault(const std::vector<float> &vertices, const std::vector<int> &indices, int base = 0);

// Empty when every directed edge is matched by as many running the other way: closed and
// consistently wound, where solids touching along an edge (as voxel cells do) may use it more
// than twice; else what is wrong.
QString unbalancedEdgeFault(const std::vector<int> &indices);

// Volume enclosed by the triangles, positive when their normals point outward.
double signedVolume(const std::vector<float> &vertices, const std::vector<int> &indices, int base = 0);

} // namespace OrlTest
