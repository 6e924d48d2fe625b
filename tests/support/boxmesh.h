#pragma once
// Closed box and prism meshes for the workspace and slicer tests.

#include "oltrimesh.h"

#include <QSharedPointer>
#include <QVector3D>

#include <cmath>

// Appends a closed box from lo to hi, counter-clockwise seen from outside; turned inward for
// cavities.
inline void appendBox(OlTriMesh &mesh, const QVector3D &lo, const QVector3D &hi, bool inward = false)
{
    const int base = int(mesh.vertices.size());
    for (int i = 0; i < 8; ++i)
        mesh.vertices.emplace_back(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto &f : faces) {
        if (inward)
            mesh.faces.emplace_back(base + f[0], base + f[2], base + f[1]);
        else
            mesh.faces.emplace_back(base + f[0], base + f[1], base + f[2]);
    }
}

inline QSharedPointer<OlTriMesh> boxMesh(const QVector3D &lo, const QVector3D &hi)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, lo, hi);
    return mesh;
}

// Appends a closed upright prism of `sides` faces round (x, y) from z0 to z1, counter-clockwise
// seen from outside; many sides make a cylinder.
inline void appendPrism(OlTriMesh &mesh, float x, float y, float radius, float z0, float z1, int sides)
{
    const int base = int(mesh.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * M_PI * i / sides;
        const float px = x + radius * float(std::cos(a));
        const float py = y + radius * float(std::sin(a));
        mesh.vertices.emplace_back(px, py, z0);
        mesh.vertices.emplace_back(px, py, z1);
    }
    mesh.vertices.emplace_back(x, y, z0);
    mesh.vertices.emplace_back(x, y, z1);
    const int bottom = base + 2 * sides;
    const int top = bottom + 1;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const int b0 = base + 2 * i, t0 = b0 + 1, b1 = base + 2 * j, t1 = b1 + 1;
        mesh.faces.emplace_back(b0, b1, t1);
        mesh.faces.emplace_back(b0, t1, t0);
        mesh.faces.emplace_back(bottom, b1, b0);
        mesh.faces.emplace_back(top, t0, t1);
    }
}
