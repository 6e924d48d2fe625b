#pragma once
// A head mesh of the photofit layer: shared vertices and surfaces of triangles and quads.

#include "photofit_global.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Fg {

struct FaceSurface {
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<std::uint32_t, 4>> quads;
};

struct FaceMesh {
    // x, y, z per vertex, in millimetres; y points up and z out of the face.
    std::vector<float> vertices;
    std::vector<FaceSurface> surfaces;

    std::size_t vertexCount() const { return vertices.size() / 3; }
};

// Reads a mesh file (".tri"). A missing, truncated or inconsistent file (a face naming a vertex
// the file does not have) gives false and leaves mesh empty. path is in the local 8-bit encoding.
PHOTOFIT_EXPORT bool readTri(const std::string &path, FaceMesh &mesh);
PHOTOFIT_EXPORT bool writeTri(const std::string &path, const FaceMesh &mesh);

} // namespace Fg
