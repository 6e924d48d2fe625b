#pragma once
// Welding of STL corners into an indexed mesh: corners with exactly equal positions become
// one vertex. No tolerance: STL exporters write shared corners with identical bits.

#include "oltrimesh.h"

#include <vector>

namespace StlWeld {

// One triangle corner as read: position in file units and 3 * kept triangle + corner.
struct Vertex {
    float x;
    float y;
    float z;
    qint32 corner;
};

// True when the triangle must be dropped: a coordinate beyond +-1e10 (or not a number at
// all) or two corners closer than 1e-5.
bool isDegenerate(const float *a, const float *b, const float *c);

// Sorts the corners (in parallel) and builds the mesh: vertices ascending by x, y, z, faces
// in corner order. Consumes the corner list.
QSharedPointer<OlTriMesh> weld(std::vector<Vertex> &corners);

} // namespace StlWeld
