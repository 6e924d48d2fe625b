#pragma once
// Closed box meshes for the workspace and slicer tests.

#include "oltrimesh.h"

#include <QSharedPointer>
#include <QVector3D>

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
