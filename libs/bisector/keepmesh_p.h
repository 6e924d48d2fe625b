#pragma once
// The mesh a cut keeps, as it is written: source vertices copied on first use, ring points
// added per cut edge, and triangles that refuse a corner that cannot be told.

#include "bisector_global.h"

#include <QHash>
#include <QVector3D>
#include <QVector>

#include <cstdint>

namespace BisectorSpace {

class BISECTOR_EXPORT KeepMesh {
public:
    // Appends to vertices and indices.
    KeepMesh(const QVector<float> &sourceVertices, QVector<float> &vertices, QVector<int> &indices);

    // The kept index of source vertex v, copying its coordinates on first use.
    int sourceVertex(int v);
    // The point where a ring crosses the mesh edge with this key; a key met again takes the
    // newer point.
    void addRingPoint(std::uint64_t edgeKey, const QVector3D &point);
    // -1 when no ring point has this key.
    int ringPoint(std::uint64_t edgeKey) const;
    // Appends the triangle; false, with nothing appended, when a corner is negative (unknown).
    bool triangle(int a, int b, int c);

private:
    const QVector<float> &m_source;
    QVector<float> &m_vertices;
    QVector<int> &m_indices;
    // Source vertex index to kept index, -1 until used.
    QVector<int> m_vertexMap;
    QHash<std::uint64_t, int> m_ringPoints;
};

} // namespace BisectorSpace
