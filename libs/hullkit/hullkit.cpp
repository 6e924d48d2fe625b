/*
 * Builds convex hulls and turns them into flat vertex and index lists, by two routes around the
 * shared HullCore::Construction. The stateful route runs initPoints(), create() and the
 * two-argument toNewMesh() in that order; its points and faces stay in the object, and
 * HullKitStore hands them to the construction. The toNewMesh() for raw floats works in a temporary
 * CH3D and leaves the object's own points and faces alone. The measuring methods pass the object's
 * containers to HullCore, so they read what the last initPoints() or create() left there.
 */
#include "hullkit.h"
#include "ch3d.h"
#include "ch3dstore_p.h"
#include "hullconstruction_p.h"
#include "hullkit_p.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>

// The threshold is info, so warnings get through while the debug traces below stay silent until
// the category is switched on.
Q_LOGGING_CATEGORY(lcHullKit, "orl.hullkit", QtInfoMsg)

// QSet needs a hash of QVector3D, which Qt does not provide: h = 31 h + byte over the twelve
// bytes of the three floats, taken as signed bytes. -0 is hashed as +0, which it equals.
static uint qHash(const QVector3D &v, uint seed)
{
    uint h = seed;
    for (int k = 0; k < 3; ++k) {
        const float value = v[k] == 0 ? 0.f : v[k];
        signed char bytes[sizeof(float)];
        std::memcpy(bytes, &value, sizeof bytes);
        // A signed byte is sign-extended by uint(b), so 0x80, which occurs in 1.0f, subtracts 128
        // modulo 2^32 instead of adding it.
        for (signed char b : bytes)
            h = 31 * h + uint(b);
    }
    return h;
}

namespace {

// The construction's view of a HullKit's containers, with its edge table for one create().
class HullKitStore {
public:
    HullKitStore(QVector<QVector3D> &points, QVector<Face> &faces) : m_points(points), m_faces(faces) {}

    int pointCount() const { return m_points.size(); }
    QVector3D *points() { return m_points.data(); }
    int faceCount() const { return m_faces.size(); }
    // append() may reallocate the vector, so a pointer taken here holds only until the next
    // append().
    Face *faces() { return m_faces.data(); }
    // The face vector grows on demand, so this and append() have no full list to report, unlike
    // the fixed arrays of a CH3D.
    bool hasRoomFor(int) const { return true; }
    bool append(const Face &f)
    {
        m_faces.append(f);
        return true;
    }
    void truncate(int count) { m_faces.resize(count); }
    int edgeFace(int from, int to) const { return m_edges.value(key(from, to), -1); }
    void setEdgeFace(int from, int to, int face) { m_edges.insert(key(from, to), face); }
    void traceDfs() { qCDebug(lcHullKit) << "dfs"; }
    void traceDeal(quint64 edgeKey, int face)
    {
        qCDebug(lcHullKit) << "deal";
        qCDebug(lcHullKit) << "keyAB" << edgeKey;
        qCDebug(lcHullKit) << "f" << face;
    }

private:
    // Direction counts: edge 2 to 3 gives 0x200000003 and edge 3 to 2 gives 0x300000002, so the
    // faces on both sides of an edge have separate entries.
    static quint64 key(int from, int to) { return (quint64(quint32(from)) << 32) + quint32(to); }

    QVector<QVector3D> &m_points;
    QVector<Face> &m_faces;
    QMap<quint64, int> m_edges;
};

bool allFinite(const float *xyz, int nFloats)
{
    return std::all_of(xyz, xyz + nFloats, [](float v) { return std::isfinite(v); });
}

int pointsIn(const float *xyz, int nFloats)
{
    return xyz && nFloats > 0 ? nFloats / 3 : 0;
}

} // namespace

void HullKit::initPoints(const float *xyz, int nFloats)
{
    // Faces are indices into the points, so both lists go together, and before the check: refused
    // input leaves an empty object, not the previous hull.
    m_faces.clear();
    m_points.clear();
    const int count = pointsIn(xyz, nFloats);
    if (!allFinite(xyz, 3 * count)) {
        qCWarning(lcHullKit) << "HullKit::initPoints: a coordinate is not finite; no points";
        return;
    }
    QSet<QVector3D> unique;
    unique.reserve(count);
    for (int i = 0; i < count; ++i)
        unique.insert(QVector3D(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]));
    m_points.reserve(unique.size());
    for (const QVector3D &p : qAsConst(unique))
        m_points.append(p);
}

void HullKit::create()
{
    // Starting again from no faces makes a second call give the same hull instead of a face
    // list that no longer matches its edge table.
    m_faces.clear();
    HullKitStore store(m_points, m_faces);
    HullCore::Construction<HullKitStore>(store).create();
}

void HullKit::toNewMesh(QVector<float> &outVertices, QVector<int> &outIndices)
{
    outVertices.resize(0);
    outIndices.resize(0);
    if (m_points.isEmpty() || m_faces.isEmpty())
        return;
    QVector<int> numbers(m_points.size(), -1);
    outIndices.reserve(3 * m_faces.size());
    for (const Face &f : qAsConst(m_faces)) {
        for (int corner : {f.a, f.b, f.c}) {
            // A reference, so the number given on first use is seen by later faces. Faces (4, 7,
            // 2) and (7, 4, 9) give the indices 0 1 2 1 0 3 and four vertices.
            int &number = numbers[corner];
            if (number < 0) {
                number = outVertices.size() / 3;
                const QVector3D &p = m_points[corner];
                outVertices << p.x() << p.y() << p.z();
            }
            outIndices << number;
        }
    }
}

void HullKit::toNewMesh(const float *xyz, int nFloats, QVector<float> &outVertices, QVector<int> &outIndices)
{
    outVertices.resize(0);
    outIndices.resize(0);
    const int count = pointsIn(xyz, nFloats);
    if (count > CH3D::kMaxPoints) {
        qCWarning(lcHullKit) << "HullKit::toNewMesh:" << count << "points are more than" << CH3D::kMaxPoints
                             << "; no hull";
        return;
    }
    if (!allFinite(xyz, 3 * count)) {
        qCWarning(lcHullKit) << "HullKit::toNewMesh: a coordinate is not finite; no hull";
        return;
    }
    // With nothrow a failed allocation gives null, which ends in a warning instead of an
    // exception; the unique_ptr frees the record on every return below.
    const std::unique_ptr<CH3D> hull(new (std::nothrow) CH3D);
    if (!hull) {
        qCWarning(lcHullKit) << "HullKit::toNewMesh: no memory for the hull record; no hull";
        return;
    }
    for (int i = 0; i < count; ++i)
        hull->points[i] = QVector3D(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    hull->pointCount = count;
    CH3DStore store(*hull);
    HullCore::Exchanges exchanges;
    if (!HullCore::Construction<CH3DStore>(store).create(&exchanges)) {
        qCWarning(lcHullKit) << "HullKit::toNewMesh: the face list ran full; no hull";
        return;
    }
    if (hull->faceCount > 0) {
        // The construction moved up to three points into slots 1 to 3; the indices name input
        // positions.
        QVector<int> input(count);
        std::iota(input.begin(), input.end(), 0);
        // Replays the exchanges in slot order on a list of positions. If slot 1 was exchanged with
        // slot 5, input[1] becomes 5, and a face corner 1 is written as index 5.
        for (int slot = 1; slot <= 3; ++slot)
            std::swap(input[slot], input[exchanges.with[slot - 1]]);
        outIndices.reserve(3 * hull->faceCount);
        for (int i = 0; i < hull->faceCount; ++i) {
            const Face &f = hull->faces[i];
            outIndices << input[f.a] << input[f.b] << input[f.c];
        }
    }
    // The vertices are copied even when no face was found; a caller recognises a missing hull by
    // its empty indices.
    if (count > 0)
        outVertices = QVector<float>(xyz, xyz + nFloats);
}

double HullKit::area() const
{
    return HullCore::area(m_points.constData(), m_points.size(), m_faces.constData(), m_faces.size());
}

double HullKit::volume() const
{
    return HullCore::volume(m_points.constData(), m_faces.constData(), m_faces.size());
}

QVector3D HullKit::barycenter() const
{
    return HullCore::barycenter(m_points.constData(), m_faces.constData(), m_faces.size());
}

int HullKit::polygon() const
{
    return HullCore::polygon(m_points.constData(), m_faces.constData(), m_faces.size());
}

int HullKit::triangle() const
{
    return m_faces.size();
}

// face counts into the list built by create(), so an index kept from before another create() or
// initPoints() no longer names the same face.
double HullKit::ptoface(const QVector3D &p, int face) const
{
    return HullCore::ptoface(m_points.constData(), m_faces.constData(), p, face);
}

bool HullKit::same(int s, int t) const
{
    return HullCore::same(m_points.constData(), m_faces.constData(), s, t);
}
