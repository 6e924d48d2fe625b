#include "sectioner.h"

#include "planeintersection.h"
#include "ringchains.h"

#include <cmath>
#include <utility>

namespace SectionerSpace {

class SectionerPrivate {
public:
    KEL::Mesh3D *mesh = nullptr;
    bool ownsMesh = false;
    QVector3D planeO;
    QVector3D planeN;
};

bool sectionEdge(const KEL::Plane3D &plane, QVector3D a, QVector3D b, QVector3D *out)
{
    // Ordering the ends lower first makes an end on the plane count for the edge that rises
    // from it, whichever way the half-segment runs. For a unit axis the coordinate decides, as
    // the plane distances would.
    const int axis = plane.d();
    const float t = KEL::kPlaneTolerance;
    const QVector3D &P = plane.point;
    const QVector3D &N = plane.normal;
    if (axis >= 0) {
        if (a[axis] > b[axis])
            std::swap(a, b);
    } else if (QVector3D::dotProduct(P - a, N) < QVector3D::dotProduct(P - b, N)) {
        std::swap(a, b);
    }
    const float dA = QVector3D::dotProduct(P - a, N);
    const float dB = QVector3D::dotProduct(P - b, N);
    if (std::fabs(dA) <= t) {
        if (std::fabs(dB) <= t)
            return false;
        *out = a;
        return true;
    }
    if (std::fabs(dB) <= t)
        return false;
    // Asked as "do the ends lie on opposite sides", so that a NaN coordinate gives no cut.
    const bool crosses = (dA > 0 && dB < 0) || (dA < 0 && dB > 0);
    if (!crosses)
        return false;
    const QVector3D D = b - a;
    const float den = QVector3D::dotProduct(D, N);
    if (std::fabs(den) <= t)
        return false;
    *out = a + D * (dA / den);
    return true;
}

Sectioner::Sectioner(QObject *parent) : QObject(parent), d_ptr(new SectionerPrivate)
{
}

Sectioner::~Sectioner()
{
    releaseOwnedMesh();
}

void Sectioner::releaseOwnedMesh()
{
    Q_D(Sectioner);
    if (d->ownsMesh && d->mesh)
        d->mesh->deleteLater();
    d->mesh = nullptr;
    d->ownsMesh = false;
}

void Sectioner::init(KEL::Mesh3D *mesh)
{
    Q_D(Sectioner);
    releaseOwnedMesh();
    d->mesh = mesh;
}

void Sectioner::init(const float *xyz, int nFloats, const int *indices, int nIndices)
{
    Q_D(Sectioner);
    releaseOwnedMesh();
    d->mesh = new KEL::Mesh3D();
    d->mesh->init(xyz, nFloats, indices, nIndices, false);
    d->ownsMesh = true;
}

const KEL::Mesh3D *Sectioner::getSrcMesh() const
{
    Q_D(const Sectioner);
    return d->mesh;
}

const QVector3D &Sectioner::getPlaneO() const
{
    Q_D(const Sectioner);
    return d->planeO;
}

const QVector3D &Sectioner::getPlaneN() const
{
    Q_D(const Sectioner);
    return d->planeN;
}

void Sectioner::getRingsAtPlane(const QVector3D &planePoint, const QVector3D &planeNormal, QVector<SegIsc> &cuts,
                                QList<QVector<QPair<const SegIsc *, const SegIsc *>>> *rings, float tolerance)
{
    Q_D(Sectioner);
    if (!d->mesh) {
        emit finished(true);
        return;
    }
    d->planeO = planePoint;
    d->planeN = planeNormal;
    const KEL::Plane3D plane(planePoint, planeNormal);
    cuts.clear();
    rings->clear();

    // Each edge is tested once, on its representative; the cut for the neighbouring facet is a
    // copy. The room is reserved up front so the list never moves while it fills.
    const QVector<KEL::Segment3D *> &edges = d->mesh->getHalfSegments();
    const float *vertices = d->mesh->getSrcVertices().constData();
    cuts.reserve(2 * edges.size());
    for (const KEL::Segment3D *r : edges) {
        QVector3D point;
        if (!sectionEdge(plane, r->pointA(vertices), r->pointB(vertices), &point))
            continue;
        cuts.append(SegIsc(r, true, point));
        if (r->opp)
            cuts.append(SegIsc(r->opp, true, point));
    }
    KEL::sortCutsByFacet(cuts);

    // From here on the list is only read: links and rings point into it.
    KEL::FacetLinkMap links = KEL::linkSortedCuts(cuts);
    KEL::orientFacetLinks(d->mesh, links, plane);
    std::list<KEL::LinkChain> chains;
    KEL::growChains(links, chains);

    const auto toRing = [](const KEL::LinkChain &chain) { return Ring(chain.cbegin(), chain.cend()); };
    for (auto it = chains.begin(); it != chains.end();) {
        if (KEL::isClosedChain(*it)) {
            rings->append(toRing(*it));
            it = chains.erase(it);
        } else {
            ++it;
        }
    }
    while (!chains.empty()) {
        KEL::LinkChain chain = std::move(chains.front());
        chains.pop_front();
        KEL::joinOpenChain(chain, chains, tolerance);
        rings->append(toRing(chain));
    }
}

} // namespace SectionerSpace
