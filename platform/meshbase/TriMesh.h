#pragma once
// The mesh record of the system: four packed public lists that callers read and write directly.

#include "Box.h"
#include "Vec.h"

#include <vector>

namespace trimesh {

class TriMesh {
public:
    using Face = Vec<3, int>;
    using Color = Vec<4, float>;
    using TexCoord = Vec<2, float>;

    std::vector<Vec<3, float>> vertices; // millimetres
    std::vector<Face> faces;             // counter-clockwise seen from outside
    std::vector<Color> colors;           // one per vertex, or empty
    std::vector<TexCoord> texcoords;     // one per vertex, or empty

    TriMesh() = default;
    // Copies of the given lists; a null pointer leaves that list empty.
    TriMesh(const std::vector<Vec<3, float>> *vertexList, const std::vector<Face> *faceList,
            const std::vector<Color> *colorList, const std::vector<TexCoord> *texcoordList);
    TriMesh(const TriMesh &) = default;
    TriMesh(TriMesh &&) noexcept = default;
    TriMesh &operator=(const TriMesh &) = default;
    TriMesh &operator=(TriMesh &&) noexcept = default;
    ~TriMesh() = default;

    Box<3, float> bounds() const;
};

} // namespace trimesh
