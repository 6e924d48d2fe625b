/*
 * Converts between flat arrays, three numbers per vertex or face, and the triangle mesh type, and
 * brings a face wizard head to the shell's size and orientation.
 */
#include "toolmeshes.h"

#include <QMatrix4x4>
#include <QVector3D>

namespace ToolMeshes {

// Negative counts give an empty mesh and an incomplete last triple is dropped: 10 floats make 3
// vertices. Indices are not checked against the vertex count, so the caller must keep them in
// range.
QSharedPointer<OlTriMesh> fromArrays(const float* xyz, int nFloats, const int* indices, int nIndices)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    const int vertexCount = qMax(0, nFloats) / 3;
    const int faceCount = qMax(0, nIndices) / 3;
    mesh->vertices.reserve(vertexCount);
    for (int i = 0; i < vertexCount; ++i)
        mesh->vertices.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    mesh->faces.reserve(faceCount);
    for (int i = 0; i < faceCount; ++i)
        mesh->faces.emplace_back(indices[3 * i], indices[3 * i + 1], indices[3 * i + 2]);
    return mesh;
}

QSharedPointer<OlTriMesh> fromArrays(const std::vector<float>& xyz, const std::vector<int>& indices)
{
    return fromArrays(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()));
}

void toArrays(const OlTriMesh& mesh, std::vector<float>& xyz, std::vector<int>& indices)
{
    xyz.clear();
    indices.clear();
    xyz.reserve(3 * mesh.vertices.size());
    for (const auto& v : mesh.vertices)
        xyz.insert(xyz.end(), {v[0], v[1], v[2]});
    indices.reserve(3 * mesh.faces.size());
    for (const auto& f : mesh.faces)
        indices.insert(indices.end(), {f[0], f[1], f[2]});
}

// Each matrix call multiplies on the right, so points are turned first and halved after: (2, 4, 6)
// becomes (2, -6, 4), then (1, -3, 2). The faces stay as they are.
QSharedPointer<OlTriMesh> headFromFaceWizard(const std::vector<float>& xyz, const std::vector<int>& indices)
{
    QMatrix4x4 matrix;
    matrix.scale(0.5f);
    matrix.rotate(90.0f, QVector3D(1, 0, 0));
    QSharedPointer<OlTriMesh> mesh = fromArrays(xyz, indices);
    for (auto& v : mesh->vertices) {
        const QVector3D p = matrix.map(QVector3D(v[0], v[1], v[2]));
        v = trimesh::Vec<3, float>(p.x(), p.y(), p.z());
    }
    return mesh;
}

} // namespace ToolMeshes
