#pragma once
// The face index of the model in cubic cells, and the footprint it casts on the plate.

#include "pointkey.h"

#include <memory>

namespace MV_AutoSupport {

class TriMesh;

// Registers every face of `mesh` in the cells its edges and interior pass, cell size `s`, origin
// at the mesh's box minimum. Does nothing when `grid` already has entries or `mesh` has no face.
void divideGlobalGrids(const TriMesh &mesh, GlobalFaceGrid &grid, float s);

// One s x s square at z = 0 per occupied (x, y) column of `grid`, two upward triangles each,
// corners shared between neighbouring squares.
std::unique_ptr<TriMesh> createRaftBaseMesh(const GlobalFaceGrid &grid, const Vec3f &boxMin, float s);

} // namespace MV_AutoSupport
