// Laying the glyphs along the section: the walk along the nearest ring and the turn of each
// glyph onto the facet under it.

#include "embosser.h"
#include "embosser_p.h"
#include "embosserlog_p.h"

#include "bbox3d.h"

#include <QQuaternion>
#include <QtMath>

#include <cmath>
#include <limits>

namespace {

using SectionerSpace::Ring;
using SectionerSpace::RingList;
using SectionerSpace::SegIsc;

// Unit vector from a to b; zero when they coincide. QVector3D::normalized() would give zero
// already for lengths below its fuzzy bound, which fine facets reach.
QVector3D direction(const QVector3D &a, const QVector3D &b)
{
    const QVector3D d = b - a;
    const float length = d.length();
    return length > 0 ? d / length : QVector3D();
}

QVector3D nearestOnSegment(const QVector3D &a, const QVector3D &b, const QVector3D &p)
{
    const QVector3D ab = b - a;
    const float t = QVector3D::dotProduct(p - a, ab) / ab.lengthSquared();
    return a + qBound(0.0f, t, 1.0f) * ab;
}

struct NearestPoint {
    int ring = -1;
    int pair = -1;
    QVector3D point;
};

// The first pair, in ring and pair order, with the strictly smallest distance to anchor. A pair
// without length gives no direction to lay a glyph along, so it is never chosen.
NearestPoint nearestPoint(const RingList &rings, const QVector3D &anchor)
{
    NearestPoint best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int r = 0; r < rings.size(); ++r) {
        const Ring &ring = rings.at(r);
        for (int k = 0; k < ring.size(); ++k) {
            const QVector3D &a = ring.at(k).first->point;
            const QVector3D &b = ring.at(k).second->point;
            if (a == b)
                continue;
            const QVector3D q = nearestOnSegment(a, b, anchor);
            const float distance = (q - anchor).length();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {r, k, q};
            }
        }
    }
    return best;
}

// A ring ends where it began when its last exit cut lies on the edge of its first entry cut,
// or (across the mesh's open seams, which the sectioner joins) at the same point.
bool isClosedRing(const Ring &ring)
{
    const SegIsc *first = ring.first().first;
    const SegIsc *last = ring.last().second;
    return first->seg->key == last->seg->key || (first->point - last->point).lengthSquared() <= kSectionTolerance;
}

int facetOf(const SegIsc *cut)
{
    return int(cut->seg->facet);
}

struct Landing {
    QVector3D point;
    int facet = -1;
    // The pair whose direction the glyph follows.
    int pair = -1;
};

// Distances along one ring from the point nearest to the anchor, forwards in pair order
// (towards B of each pair) or backwards.
class RingWalk {
public:
    RingWalk(const Ring &ring, const NearestPoint &start)
        : m_ring(ring), m_w(start.pair), m_c(start.point), m_closed(isClosedRing(ring))
    {
        m_lengths.reserve(ring.size());
        for (const SectionerSpace::FacetLink &pair : ring)
            m_lengths.push_back((pair.second->point - pair.first->point).length());
        m_toA = (m_c - ring.at(m_w).first->point).length();
        m_toB = (m_c - ring.at(m_w).second->point).length();
    }

    // False when s reaches past the ring's ends, or round a closed ring past the start pair.
    bool locate(float s, Landing *out) const
    {
        if (s == 0) {
            *out = {m_c, facetOf(m_ring.at(m_w).first), m_w};
            return true;
        }
        return s > 0 ? walk(s, true, out) : walk(-s, false, out);
    }

private:
    // Going ahead a pair is entered at its entry cut and left at its exit cut; going back the
    // other way round. The glyph lands on the facet of the cut it walks towards.
    bool walk(float distance, bool ahead, Landing *out) const
    {
        const auto from = [&](int k) { return ahead ? m_ring.at(k).first : m_ring.at(k).second; };
        const auto to = [&](int k) { return ahead ? m_ring.at(k).second : m_ring.at(k).first; };
        if (distance <= (ahead ? m_toB : m_toA)) {
            *out = {m_c + distance * direction(from(m_w)->point, to(m_w)->point), facetOf(to(m_w)), m_w};
            return true;
        }
        const int n = m_ring.size();
        float passed = ahead ? m_toB : m_toA;
        for (int step = 1; step < n; ++step) {
            int k = ahead ? m_w + step : m_w - step;
            if (k < 0 || k >= n) {
                if (!m_closed)
                    return false;
                k = (k + n) % n;
            }
            if (distance <= passed + m_lengths[k]) {
                const QVector3D &start = from(k)->point;
                *out = {start + (distance - passed) * direction(start, to(k)->point), facetOf(to(k)), k};
                return true;
            }
            passed += m_lengths[k];
        }
        return false;
    }

    const Ring &m_ring;
    const int m_w;
    const QVector3D m_c;
    const bool m_closed;
    std::vector<float> m_lengths;
    float m_toA = 0;
    float m_toB = 0;
};

// Turns the glyph about its box centre so that its Z axis follows n and its X axis runs along
// dir, then moves it to point, raised across the ring by its height above the line. The turn
// about n is taken as a signed angle rather than QQuaternion::rotationTo, whose half-turn axis
// is arbitrary and would tip the glyph over when the text runs against the first turn's Y axis.
void placeGlyph(std::vector<float> &xyz, const QVector3D &centre, const QVector3D &point, const QVector3D &n,
                const QVector3D &dir)
{
    const QQuaternion q1 = QQuaternion::rotationTo(QVector3D(0, 0, 1), n);
    const QVector3D glyphY = q1.rotatedVector(QVector3D(0, 1, 0));
    QVector3D across = QVector3D::crossProduct(n, dir).normalized();
    if (across.isNull())
        across = glyphY;
    const float sine = QVector3D::dotProduct(QVector3D::crossProduct(glyphY, across), n);
    const float cosine = QVector3D::dotProduct(glyphY, across);
    const QQuaternion q2 = QQuaternion::fromAxisAndAngle(n, qRadiansToDegrees(std::atan2(sine, cosine)));
    const QQuaternion turn = q2 * q1;
    const QVector3D offset = point + centre.y() * across;
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const QVector3D v = turn.rotatedVector(QVector3D(xyz[i], xyz[i + 1], xyz[i + 2]) - centre) + offset;
        xyz[i] = v.x();
        xyz[i + 1] = v.y();
        xyz[i + 2] = v.z();
    }
}

} // namespace

void Embosser::doEmbosser(std::list<std::vector<float>> &vertices, std::list<std::vector<int>> &indices,
                          const KEL::Mesh3D *mesh, const SectionerSpace::RingList *rings, const QVector3D &anchor)
{
    if (!rings)
        return;
    const NearestPoint start = nearestPoint(*rings, anchor);
    if (start.ring < 0)
        return;
    const Ring &ring = rings->at(start.ring);
    const RingWalk walk(ring, start);
    const int facetCount = mesh ? mesh->getSizeOfFacets() : 0;

    int leftOut = 0;
    auto glyphIndices = indices.begin();
    for (auto glyph = vertices.begin(); glyph != vertices.end() && glyphIndices != indices.end();) {
        KEL::Bbox3D box;
        box.boundsFrom(glyph->data(), int(glyph->size()));
        if (!box.isValid()) {
            ++glyph;
            ++glyphIndices;
            continue;
        }
        const QVector3D centre = box.center();
        Landing landing;
        if (!walk.locate(centre.x(), &landing)) {
            glyph = vertices.erase(glyph);
            glyphIndices = indices.erase(glyphIndices);
            ++leftOut;
            continue;
        }
        QVector3D n(0, 0, 1);
        if (landing.facet >= 0 && landing.facet < facetCount) {
            const QVector3D facetNormal = mesh->getFacetNormal(landing.facet);
            if (!facetNormal.isNull())
                n = facetNormal;
        }
        const SectionerSpace::FacetLink &pair = ring.at(landing.pair);
        placeGlyph(*glyph, centre, landing.point, n, direction(pair.first->point, pair.second->point));
        ++glyph;
        ++glyphIndices;
    }
    if (leftOut > 0)
        qCWarning(lcEmbosser) << "glyphs left out, reaching past the end of the section:" << leftOut;
}
