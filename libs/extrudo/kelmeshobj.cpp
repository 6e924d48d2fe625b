/*
 * Keeps the caller's mesh pointer beside copies of name and matrix.
 */
#include "kelmeshobj.h"

KelMeshObj::KelMeshObj(const QString &name, const KEL::Mesh3D *mesh, const QMatrix4x4 &matrix)
    : name(name), mesh(mesh), matrix(matrix)
{
}
