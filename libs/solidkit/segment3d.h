#pragma once
// One half-segment: a directed edge of one triangle of a Mesh3D.
//
// End points are float offsets into the mesh's vertex array rather than coordinates, which keeps
// the record small and lets both half-segments of an undirected edge share one 64-bit key:
// (smaller offset << 32) | larger offset.

#include "solidkit_global.h"

#include <QVector3D>

#include <cstdint>

namespace KEL {

struct SOLIDKIT_EXPORT Segment3D {
    QVector3D pointA(const float *vertices) const
    {
        return QVector3D(vertices[offsetA], vertices[offsetA + 1], vertices[offsetA + 2]);
    }
    QVector3D pointB(const float *vertices) const
    {
        return QVector3D(vertices[offsetB], vertices[offsetB + 1], vertices[offsetB + 2]);
    }

    std::uint64_t key;
    std::uint32_t offsetA;
    std::uint32_t offsetB;
    std::uint32_t facet;
    // The same edge in the neighbouring facet; null on an open edge.
    Segment3D *opp = nullptr;
};

} // namespace KEL
