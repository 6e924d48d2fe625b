/*
 * Adapts a CH3D to the storage interface the construction expects; it owns nothing, so the hull
 * must outlive it.
 */
#pragma once
// The construction's view of a CH3D's arrays.

#include "ch3d.h"

#include <QtGlobal>

class CH3DStore {
public:
    explicit CH3DStore(CH3D &hull) : m_hull(hull) {}

    int pointCount() const { return m_hull.pointCount; }
    QVector3D *points() { return m_hull.points; }
    int faceCount() const { return m_hull.faceCount; }
    Face *faces() { return m_hull.faces; }
    const Face *faces() const { return m_hull.faces; }
    // Slots of removed faces count too: with 71990 used, 10 more fit but 11 do not until a
    // compaction.
    bool hasRoomFor(int faces) const { return m_hull.faceCount + faces <= CH3D::kMaxFaces; }
    bool append(const Face &f)
    {
        if (m_hull.faceCount == CH3D::kMaxFaces)
            return false;
        m_hull.faces[m_hull.faceCount++] = f;
        return true;
    }
    void truncate(int count) { m_hull.faceCount = count; }
    // The table starts uninitialised, so only edges already set may be read.
    int edgeFace(int from, int to) const { return m_hull.edgeFace[from][to]; }
    void setEdgeFace(int from, int to, int face) { m_hull.edgeFace[from][to] = face; }
    void traceDfs() {}
    void traceDeal(quint64, int) {}

private:
    CH3D &m_hull;
};
