#pragma once
// Meshes between the mesh tools, which speak flat arrays, and the scene, which takes
// OlTriMesh. The tools keep their arrays; every mesh made here is a copy.

#include "oltrimesh.h"

#include <QSharedPointer>

#include <vector>

namespace ToolMeshes {

// nFloats / 3 vertices (x, y, z) and nIndices / 3 triangles; a trailing partial vertex or
// triangle is left out.
QSharedPointer<OlTriMesh> fromArrays(const float* xyz, int nFloats, const int* indices, int nIndices);
QSharedPointer<OlTriMesh> fromArrays(const std::vector<float>& xyz, const std::vector<int>& indices);

// The flat arrays of mesh: three floats per vertex, three indices per face.
void toArrays(const OlTriMesh& mesh, std::vector<float>& xyz, std::vector<int>& indices);

// The face wizard's head, whose up axis is Y, at half size standing up in the scene: each
// vertex turned 90 degrees about X after scaling by 0.5, so (x, y, z) becomes
// (0.5 x, -0.5 z, 0.5 y).
QSharedPointer<OlTriMesh> headFromFaceWizard(const std::vector<float>& xyz, const std::vector<int>& indices);

} // namespace ToolMeshes
