#pragma once
// Helpers shared by the drain-hole tests: the tool mesh as flat arrays and models as vectors.

#include "meshfixtures.h"
#include "vtkdrill.h"

#include <vector>

namespace DrillCheck {

struct Mesh {
    std::vector<float> xyz;
    std::vector<int> indices;
    int vertexCount() const { return int(xyz.size() / 3); }
    QVector3D vertex(int i) const { return QVector3D(xyz[size_t(3 * i)], xyz[size_t(3 * i + 1)], xyz[size_t(3 * i + 2)]); }
};

inline Mesh toolOf(VTKDrillSpace::VTKDrill &drill)
{
    Mesh m;
    drill.punchingToolData([&m](std::vector<std::array<float, 3>> &vertices, std::vector<std::array<int, 3>> &triangles) {
        for (const auto &v : vertices)
            m.xyz.insert(m.xyz.end(), v.begin(), v.end());
        for (const auto &t : triangles)
            m.indices.insert(m.indices.end(), t.begin(), t.end());
    });
    return m;
}

inline Mesh meshOf(const Fixture::Arrays &a)
{
    return Mesh{std::vector<float>(a.xyz.begin(), a.xyz.end()), std::vector<int>(a.indices.begin(), a.indices.end())};
}

} // namespace DrillCheck
