#pragma once
// One object of the engine's scene: a mesh the caller keeps alive, under the caller's name.

#include "extrudo_global.h"

#include <QMatrix4x4>
#include <QString>

namespace KEL {
class Mesh3D;
}

struct EXTRUDO_EXPORT KelMeshObj {
    KelMeshObj() = default;
    KelMeshObj(const QString &name, const KEL::Mesh3D *mesh, const QMatrix4x4 &matrix);

    // Copied along; the engine never reads it.
    QString name;
    // Not owned. Cut in its own coordinates, so it must already stand where it is printed
    // (build plate at z = 0).
    const KEL::Mesh3D *mesh = nullptr;
    // Kept for the caller and never applied.
    QMatrix4x4 matrix;
};
