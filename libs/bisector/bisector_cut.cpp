#include "bisector.h"
#include "bisector_p.h"
#include "bisectorlog_p.h"
#include "keepmesh_p.h"
#include "ringgeometry_p.h"

#include "plane3d.h"
#include "poly2tri.h"

#include <deque>
#include <exception>
#include <vector>

namespace BisectorSpace {

namespace {

// Cap points nearer than this (squared, in the plane frame) to the one before are left out, so
// the triangulator never sees a repeated point.
constexpr double kCapPointSpacing = 1e-5;

std::uint64_t edgeKey(const SectionerSpace::SegIsc *cut)
{
    return cut->seg->key;
}

// The cap points of one ring set, owned here so the pointers handed to the triangulator stay
// valid, each with the edge key of the cut it stands for.
class CapPoints {
public:
    explicit CapPoints(const QQuaternion &frame) : m_frame(frame) {}

    // The ring's entry points in the plane frame, less those that nearly repeat the one before
    // or, for the last, the first.
    std::vector<p2t::Point *> polyline(const SectionerSpace::Ring &ring)
    {
        std::vector<p2t::Point *> line;
        const int n = ring.size();
        if (n == 0)
            return line;
        line.reserve(n);
        const QPointF first = planeFramePoint(m_frame, ring.first().first->point);
        QPointF last = first;
        for (int k = 0; k < n; ++k) {
            const QPointF p = planeFramePoint(m_frame, ring.at(k).first->point);
            if ((k >= 1 && squaredDistance(p, last) <= kCapPointSpacing)
                || (k == n - 1 && squaredDistance(p, first) <= kCapPointSpacing))
                continue;
            m_points.emplace_back(p.x(), p.y());
            m_keys.insert(&m_points.back(), edgeKey(ring.at(k).first));
            line.push_back(&m_points.back());
            last = p;
        }
        return line;
    }

    // The edge key a triangle corner stands for; false for a point that is not one of these.
    bool edgeKeyOf(const p2t::Point *p, std::uint64_t *key) const
    {
        const auto found = m_keys.constFind(p);
        if (found == m_keys.cend())
            return false;
        *key = found.value();
        return true;
    }

private:
    static double squaredDistance(const QPointF &a, const QPointF &b)
    {
        const QPointF d = a - b;
        return QPointF::dotProduct(d, d);
    }

    QQuaternion m_frame;
    std::deque<p2t::Point> m_points;
    QHash<const p2t::Point *, std::uint64_t> m_keys;
};

bool isClosedRing(const SectionerSpace::Ring &ring)
{
    return !ring.isEmpty() && edgeKey(ring.last().second) == edgeKey(ring.first().first);
}

} // namespace

bool Bisector::doCut(int containerGroup)
{
    Q_D(Bisector);
    d->keepVertices.clear();
    d->keepIndices.clear();
    if (containerGroup < 0 || containerGroup >= d->containers.size()) {
        qCWarning(lcBisector) << "doCut: no container group" << containerGroup << "among" << d->containers.size();
        return false;
    }
    const KEL::Mesh3D &mesh = *d->sectioner.getSrcMesh();
    const SplitContainerGroup &container = d->containers.at(containerGroup);
    const QVector3D &P = d->planeO;
    const QVector3D &N = d->planeN;
    const float *vertices = mesh.getSrcVertices().constData();
    const int *indices = mesh.getSrcIndices().constData();
    KeepMesh keep(mesh.getSrcVertices(), d->keepVertices, d->keepIndices);

    // Every group outside the container and off its rings is kept whole, the cross groups of
    // rings that do not bound it included.
    QSet<int> removed(container.groupIds.cbegin(), container.groupIds.cend());
    for (const QList<int> &ringSet : container.ringSets)
        removed.unite(QSet<int>(ringSet.cbegin(), ringSet.cend()));
    for (int g = 0; g < d->splitGroups.size(); ++g) {
        if (removed.contains(g))
            continue;
        for (int f : d->splitGroups.at(g).faceIds) {
            const int a = keep.sourceVertex(indices[3 * f]);
            const int b = keep.sourceVertex(indices[3 * f + 1]);
            const int c = keep.sourceVertex(indices[3 * f + 2]);
            keep.triangle(a, b, c);
        }
    }

    // The crossed facets along the container's rings, trimmed to the kept side. Their new
    // corners are the ring points, one per cut edge, which the caps share.
    const int keepSide = container.side == KEL::PositiveSide ? KEL::NegativeSide : KEL::PositiveSide;
    bool complete = true;
    for (const QList<int> &ringSet : container.ringSets) {
        for (int r : ringSet) {
            const SectionerSpace::Ring &ring = d->rings.at(r);
            const int n = ring.size();
            for (int k = 0; k < n; ++k) {
                const SectionerSpace::FacetLink &link = ring.at(k);
                keep.addRingPoint(edgeKey(link.first), link.first->point);
                if (edgeKey(link.second) != edgeKey(ring.at((k + 1) % n).first))
                    keep.addRingPoint(edgeKey(link.second), link.second->point);
            }
        }
        for (int r : ringSet) {
            for (const SectionerSpace::FacetLink &link : d->rings.at(r)) {
                // The facet's part on the kept side as a polygon in the facet's own order: each
                // kept corner, and after it the ring point of the edge it starts, where that edge
                // is cut. A corner on the plane is not kept but stands as the ring point of one of
                // its edges, so the winding holds however the plane meets the facet.
                const KEL::Segment3D *segments = mesh.getFacetSegments(int(link.first->seg->facet));
                int polygon[5];
                QVector3D where[5];
                int count = 0;
                const auto add = [&](int index, const QVector3D &p) {
                    if (count == 0 || where[count - 1] != p) {
                        polygon[count] = index;
                        where[count++] = p;
                    }
                };
                for (int i = 0; i < 3; ++i) {
                    const QVector3D corner = segments[i].pointA(vertices);
                    if (sectionSide(P, N, corner) == keepSide)
                        add(keep.sourceVertex(int(segments[i].offsetA / 3)), corner);
                    if (link.first->seg == &segments[i])
                        add(keep.ringPoint(edgeKey(link.first)), link.first->point);
                    if (link.second->seg == &segments[i])
                        add(keep.ringPoint(edgeKey(link.second)), link.second->point);
                }
                if (count > 1 && where[count - 1] == where[0])
                    --count;
                for (int k = 1; k + 1 < count; ++k)
                    complete &= keep.triangle(polygon[0], polygon[k], polygon[k + 1]);
            }
        }
    }

    // One flat cap per ring set, triangulated in the plane frame where its triangles come out
    // counter-clockwise, then turned to face away from the kept part.
    const QQuaternion frame = planeFrame(N);
    for (const QList<int> &ringSet : container.ringSets) {
        if (ringSet.isEmpty())
            continue;
        CapPoints points(frame);
        try {
            p2t::CDT cdt(points.polyline(d->rings.at(ringSet.first())));
            for (int i = 1; i < ringSet.size(); ++i) {
                const SectionerSpace::Ring &hole = d->rings.at(ringSet.at(i));
                std::vector<p2t::Point *> line = points.polyline(hole);
                if (isClosedRing(hole))
                    cdt.AddHole(line);
                else if (line.size() >= 3)
                    cdt.AddHole(std::vector<p2t::Point *>(line.begin() + 1, line.end() - 1));
            }
            cdt.Triangulate();
            for (const p2t::Triangle *t : cdt.GetTriangles()) {
                int corner[3];
                for (int i = 0; i < 3; ++i) {
                    std::uint64_t key = 0;
                    corner[i] = points.edgeKeyOf(t->GetPoint(i), &key) ? keep.ringPoint(key) : -1;
                }
                if (container.side == KEL::PositiveSide)
                    complete &= keep.triangle(corner[0], corner[1], corner[2]);
                else if (container.side == KEL::NegativeSide)
                    complete &= keep.triangle(corner[2], corner[1], corner[0]);
            }
        } catch (const std::exception &e) {
            qCWarning(lcBisector) << "三角剖分失败" << e.what();
            return false;
        }
    }
    if (!complete)
        qCWarning(lcBisector) << "doCut: a corner of the cut result has no vertex; the cut failed";
    return complete;
}

} // namespace BisectorSpace
