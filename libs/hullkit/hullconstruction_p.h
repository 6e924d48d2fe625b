#pragma once
// The incremental hull construction and the hull measurements, shared by HullKit (Qt
// containers, no size limit) and CH3D (fixed arrays). A Store gives the construction its
// points, faces and directed-edge table:
//
//   int pointCount() const;            QVector3D *points();
//   int faceCount() const;             Face *faces();
//   bool hasRoomFor(int faces) const;  bool append(const Face &f);  void truncate(int count);
//   int edgeFace(int from, int to) const;   // -1 when none is recorded
//   void setEdgeFace(int from, int to, int face);
//   void traceDfs(); void traceDeal(quint64 key, int face);
//
// Terms: a point sees a face when it lies more than kEpsilon (in the sense of dblcmp) on the
// face's outer side; the horizon of a point is the loop of edges between the faces it sees and
// the faces it does not see, and each horizon edge gets a new face with the point.

#include "face.h"

#include <QVector3D>

#include <cmath>
#include <utility>
#include <vector>

namespace HullCore {

constexpr double kEpsilon = 1e-8;

// (v - u) x (w - u): its direction is the outer normal of the face u, v, w, its length twice
// the face's area.
inline QVector3D cross(const QVector3D &u, const QVector3D &v, const QVector3D &w)
{
    return QVector3D::crossProduct(v - u, w - u);
}

// Six times the signed volume of the tetrahedron u, v, w, q: positive when q lies on the outer
// side of the face u, v, w. Worked out in double precision: in single precision its rounding
// error outgrows the tolerance on points of one facet (a mesh's flat faces, the rings of a
// cylinder), the faces a point sees stop being one patch, and the hull folds over itself.
inline double volume(const QVector3D &u, const QVector3D &v, const QVector3D &w, const QVector3D &q)
{
    const double ax = double(v.x()) - u.x(), ay = double(v.y()) - u.y(), az = double(v.z()) - u.z();
    const double bx = double(w.x()) - u.x(), by = double(w.y()) - u.y(), bz = double(w.z()) - u.z();
    const double cx = double(q.x()) - u.x(), cy = double(q.y()) - u.y(), cz = double(q.z()) - u.z();
    return (ay * bz - az * by) * cx + (az * bx - ax * bz) * cy + (ax * by - ay * bx) * cz;
}

inline double dblcmp(const QVector3D *points, const QVector3D &p, const Face &f)
{
    return volume(points[f.a], points[f.b], points[f.c], p);
}

// The indices of the points exchanged into slots 1, 2 and 3 for the starting tetrahedron: the
// point now in slot s came from exchanged[s - 1], and the former occupant of slot s went there.
struct Exchanges {
    int with[3] = {1, 2, 3};
};

template <class Store>
class Construction {
public:
    explicit Construction(Store &store) : m_store(store), m_points(store.points()) {}

    // Builds the hull of the store's points into its (empty) face list. Degenerate point sets
    // leave no faces; false means the face list ran full and is left empty.
    bool create(Exchanges *exchanges = nullptr)
    {
        const int count = m_store.pointCount();
        if (count < 4 || !placeStartTetrahedron(count, exchanges))
            return true;
        for (int i = 0; i < 4; ++i) {
            Face f{(i + 1) % 4, (i + 2) % 4, (i + 3) % 4, true};
            if (dblcmp(m_points, m_points[i], f) > 0)
                std::swap(f.b, f.c);
            addFace(f);
        }
        for (int m = 4; m < count; ++m) {
            // One insertion adds at most one face per edge of the faces it removes.
            if (!m_store.hasRoomFor(3 * m_live))
                compact();
            const int seen = firstFaceSeenBy(m);
            if (seen >= 0 && !dfs(m, seen)) {
                m_store.truncate(0);
                return false;
            }
        }
        compact();
        return true;
    }

    // Removes face and, through the edge table, every neighbour p sees, closing the horizon
    // with new faces. Walked with a stack of its own: the region seen by one point may hold
    // most of a large hull's faces.
    bool dfs(int p, int face)
    {
        struct Frame {
            Face face;
            int edge;
        };
        std::vector<Frame> stack;
        stack.push_back({remove(face), 0});
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.edge == 3) {
                stack.pop_back();
                continue;
            }
            const Face &f = top.face;
            const int edge = top.edge++;
            // The edges b->a, c->b, a->c: the neighbours across a->b, b->c, c->a.
            const int from = edge == 0 ? f.b : edge == 1 ? f.c : f.a;
            const int to = edge == 0 ? f.a : edge == 1 ? f.b : f.c;
            bool ok = true;
            const int next = examine(p, from, to, &ok);
            if (!ok)
                return false;
            if (next >= 0)
                stack.push_back({remove(next), 0});
        }
        return true;
    }

    // The neighbour across the edge to->from of a removed face: removed too when p sees it,
    // otherwise the edge is on the horizon and gets the face (to, from, p).
    bool deal(int p, int from, int to)
    {
        bool ok = true;
        const int next = examine(p, from, to, &ok);
        return ok && (next < 0 || dfs(p, next));
    }

private:
    bool placeStartTetrahedron(int count, Exchanges *exchanges)
    {
        QVector3D *P = m_points;
        int i = 1;
        while (i < count && !(double((P[0] - P[i]).length()) > kEpsilon))
            ++i;
        if (i == count)
            return false; // all points coincide
        exchange(1, i, exchanges);
        int j = 2;
        while (j < count && !(double(QVector3D::crossProduct(P[0] - P[1], P[1] - P[j]).length()) > kEpsilon))
            ++j;
        if (j == count)
            return false; // collinear
        exchange(2, j, exchanges);
        const QVector3D normal = QVector3D::crossProduct(P[0] - P[1], P[1] - P[2]);
        int k = 3;
        while (k < count && !(std::abs(double(QVector3D::dotProduct(normal, P[0] - P[k]))) > kEpsilon))
            ++k;
        if (k == count)
            return false; // coplanar
        exchange(3, k, exchanges);
        return true;
    }

    void exchange(int slot, int other, Exchanges *exchanges)
    {
        std::swap(m_points[slot], m_points[other]);
        if (exchanges)
            exchanges->with[slot - 1] = other;
    }

    // Scans all faces, removed ones included, in list order.
    int firstFaceSeenBy(int m) const
    {
        const Face *faces = m_store.faces();
        const int count = m_store.faceCount();
        for (int f = 0; f < count; ++f) {
            if (faces[f].live && dblcmp(m_points, m_points[m], faces[f]) > kEpsilon)
                return f;
        }
        return -1;
    }

    // Returns the neighbour to remove next, or -1; ok turns false when a horizon face finds
    // no room.
    int examine(int p, int from, int to, bool *ok)
    {
        const int f = m_store.edgeFace(from, to);
        m_store.traceDeal((quint64(quint32(from)) << 32) + quint32(to), f);
        if (f < 0 || f >= m_store.faceCount() || !m_store.faces()[f].live)
            return -1;
        if (dblcmp(m_points, m_points[p], m_store.faces()[f]) > kEpsilon)
            return f;
        *ok = addFace(Face{to, from, p, true});
        return -1;
    }

    Face remove(int face)
    {
        m_store.traceDfs();
        Face &f = m_store.faces()[face];
        f.live = false;
        --m_live;
        return f;
    }

    bool addFace(const Face &f)
    {
        const int index = m_store.faceCount();
        if (!m_store.append(f))
            return false;
        m_store.setEdgeFace(f.a, f.b, index);
        m_store.setEdgeFace(f.b, f.c, index);
        m_store.setEdgeFace(f.c, f.a, index);
        ++m_live;
        return true;
    }

    // Drops the removed faces, keeping the order of the others, and points the edge table at
    // their new places; the first face a point sees is the same before and after.
    void compact()
    {
        Face *faces = m_store.faces();
        const int count = m_store.faceCount();
        int kept = 0;
        for (int f = 0; f < count; ++f) {
            if (faces[f].live)
                faces[kept++] = faces[f];
        }
        m_store.truncate(kept);
        for (int f = 0; f < kept; ++f) {
            m_store.setEdgeFace(faces[f].a, faces[f].b, f);
            m_store.setEdgeFace(faces[f].b, faces[f].c, f);
            m_store.setEdgeFace(faces[f].c, faces[f].a, f);
        }
        m_live = kept;
    }

    Store &m_store;
    QVector3D *m_points;
    int m_live = 0;
};

// Measurements of a face list over its points.

inline double area(const QVector3D *P, int pointCount, const Face *faces, int faceCount)
{
    if (pointCount == 3)
        return double(cross(P[0], P[1], P[2]).length()) / 2;
    double sum = 0;
    for (int i = 0; i < faceCount; ++i)
        sum += double(cross(P[faces[i].a], P[faces[i].b], P[faces[i].c]).length());
    return sum / 2;
}

// Signed tetrahedra from the origin, six times their volume, in double precision.
inline double originVolume(const QVector3D *P, const Face &f)
{
    const QVector3D &a = P[f.a], &b = P[f.b], &c = P[f.c];
    return (double(a.y()) * b.z() - double(a.z()) * b.y()) * c.x() +
           (double(a.z()) * b.x() - double(a.x()) * b.z()) * c.y() +
           (double(a.x()) * b.y() - double(a.y()) * b.x()) * c.z();
}

inline double volume(const QVector3D *P, const Face *faces, int faceCount)
{
    double sum = 0;
    for (int i = 0; i < faceCount; ++i)
        sum += originVolume(P, faces[i]);
    return std::abs(sum) / 6;
}

// The centre of mass of the solid; the origin for an empty face list.
inline QVector3D barycenter(const QVector3D *P, const Face *faces, int faceCount)
{
    double weights = 0, x = 0, y = 0, z = 0;
    for (int i = 0; i < faceCount; ++i) {
        const Face &f = faces[i];
        const double w = originVolume(P, f);
        weights += w;
        x += w * (double(P[f.a].x()) + P[f.b].x() + P[f.c].x()) / 4;
        y += w * (double(P[f.a].y()) + P[f.b].y() + P[f.c].y()) / 4;
        z += w * (double(P[f.a].z()) + P[f.b].z() + P[f.c].z()) / 4;
    }
    if (weights == 0)
        return QVector3D();
    return QVector3D(float(x / weights), float(y / weights), float(z / weights));
}

// All corners of face t within kEpsilon of the plane of face s.
inline bool same(const QVector3D *P, const Face *faces, int s, int t)
{
    const Face &fs = faces[s], &ft = faces[t];
    for (int corner : {ft.a, ft.b, ft.c}) {
        if (!(std::abs(volume(P[fs.a], P[fs.b], P[fs.c], P[corner])) < kEpsilon))
            return false;
    }
    return true;
}

// The number of flat facets: coplanar triangles count once.
inline int polygon(const QVector3D *P, const Face *faces, int faceCount)
{
    int count = 0;
    for (int i = 0; i < faceCount; ++i) {
        bool first = true;
        for (int j = 0; j < i && first; ++j)
            first = !same(P, faces, i, j);
        count += first ? 1 : 0;
    }
    return count;
}

inline double ptoface(const QVector3D *P, const Face *faces, const QVector3D &p, int face)
{
    const Face &f = faces[face];
    return std::abs(volume(P[f.a], P[f.b], P[f.c], p)) / double(cross(P[f.a], P[f.b], P[f.c]).length());
}

} // namespace HullCore
