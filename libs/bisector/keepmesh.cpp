/*
 * Grows a flat vertex array and an index array in step, numbering each new vertex as the float
 * count divided by three, taken before its coordinates go in.
 */
#include "keepmesh_p.h"

namespace BisectorSpace {

KeepMesh::KeepMesh(const QVector<float> &sourceVertices, QVector<float> &vertices, QVector<int> &indices)
    : m_source(sourceVertices), m_vertices(vertices), m_indices(indices), m_vertexMap(sourceVertices.size() / 3, -1)
{
}

int KeepMesh::sourceVertex(int v)
{
    // A reference into the map, so the assignment below is remembered: with 12 floats held, a new
    // vertex becomes 4.
    int &kept = m_vertexMap[v];
    if (kept < 0) {
        kept = m_vertices.size() / 3;
        m_vertices << m_source.at(3 * v) << m_source.at(3 * v + 1) << m_source.at(3 * v + 2);
    }
    return kept;
}

void KeepMesh::addRingPoint(std::uint64_t edgeKey, const QVector3D &point)
{
    m_ringPoints.insert(edgeKey, m_vertices.size() / 3);
    m_vertices << point.x() << point.y() << point.z();
}

int KeepMesh::ringPoint(std::uint64_t edgeKey) const
{
    return m_ringPoints.value(edgeKey, -1);
}

bool KeepMesh::triangle(int a, int b, int c)
{
    if (a < 0 || b < 0 || c < 0)
        return false;
    m_indices << a << b << c;
    return true;
}

} // namespace BisectorSpace
