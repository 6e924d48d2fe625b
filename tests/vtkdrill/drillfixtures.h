#pragma once
// Helpers shared by the drain-hole tests and benchmark: the tool mesh as flat arrays, models as
// vectors, and models hollowed by the hollowing tool.

#include "hollower.h"
#include "meshfixtures.h"
#include "vtkdrill.h"

#include <QEventLoop>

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

// The model and the cavity that the hollowing tool cuts into it, in one mesh, as the program
// holds a hollowed model; empty when the run fails.
inline Mesh hollowed(const Fixture::Arrays &model, float voxelSize, float shell, bool lattice)
{
    Hollower hollower;
    Hollower::HollowPara &p = hollower.getHollowPara();
    p = Hollower::HollowPara();
    p.voxelSize = voxelSize;
    p.shellThinkness = -shell;
    p.isActiveFilling = lattice;
    QEventLoop loop;
    bool done = false;
    QObject::connect(&hollower, &Hollower::finished, &loop, [&](bool ok) {
        done = ok;
        loop.quit();
    });
    hollower.doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(),
                          model.xyz.size() / 3);
    loop.exec();
    if (!done)
        return Mesh();
    Mesh m = meshOf(model);
    hollower.addHollowVerticesTo(&m.xyz);
    hollower.addHollowIndicesTo(&m.indices);
    return m;
}

} // namespace DrillCheck
