/*
 * Cuts mesh edges with a plane and turns the cuts of a facet into one directed link. linkFacetCuts
 * picks the two cuts, then orientFacetLinks settles their order, asking degenerateLinkDirection
 * when both are the same point. Links hold pointers into the cuts vector, so it must stay alive
 * and must not reallocate while they are in use.
 */
#include "planeintersection.h"

#include <cmath>

namespace KEL {

bool segmentPlaneIntersect(const Plane3D &plane, const QVector3D &a, const QVector3D &b, QVector3D *out)
{
    const QVector3D &P = plane.point;
    const QVector3D &N = plane.normal;
    // Both values scale with the normal's length, so kPlaneTolerance is a true distance only for a
    // unit normal.
    const float dA = QVector3D::dotProduct(P - a, N);
    const float dB = QVector3D::dotProduct(P - b, N);
    const bool aOn = std::fabs(dA) <= kPlaneTolerance;
    const bool bOn = std::fabs(dB) <= kPlaneTolerance;
    if (aOn && bOn)
        return false;
    if (aOn) {
        *out = a;
        return true;
    }
    if (bOn) {
        *out = b;
        return true;
    }
    if ((dA > 0 && dB > 0) || (dA < 0 && dB < 0))
        return false;
    // The ends are now on opposite sides and den equals dA - dB. For the plane z = 1 and ends at z
    // = 0 and z = 4, dA is 1 and den is 4, so the cut lies a quarter of the way along.
    const QVector3D D = b - a;
    const float den = QVector3D::dotProduct(D, N);
    if (std::fabs(den) <= kPlaneTolerance)
        return false;
    *out = a + D * (dA / den);
    return true;
}

void linkFacetCuts(FacetLinkMap &links, int facet, int start, int count, const QVector<SegIsc> &cuts)
{
    const SegIsc *c = cuts.constData() + start;
    if (count == 2) {
        links.insert(facet, FacetLink(&c[0], &c[1]));
    } else if (count == 3) {
        // The farthest pair spans the facet, so the ring does not break at a vertex that sits
        // on the plane; ties keep the earlier pair.
        int first = 0;
        int second = 1;
        // If cuts 0 and 1 share the vertex, best starts at 0, pair 0-2 wins, and the equal pair
        // 1-2 does not replace it.
        float best = (c[1].point - c[0].point).lengthSquared();
        const int pairs[2][2] = {{0, 2}, {1, 2}};
        for (const auto &p : pairs) {
            const float d = (c[p[1]].point - c[p[0]].point).lengthSquared();
            if (d > best) {
                best = d;
                first = p[0];
                second = p[1];
            }
        }
        links.insert(facet, FacetLink(&c[first], &c[second]));
    }
}

void orientFacetLinks(const Mesh3D *mesh, FacetLinkMap &links, const Plane3D &plane)
{
    for (auto it = links.begin(); it != links.end(); ++it) {
        FacetLink &link = it.value();
        const QVector3D d = link.first->point != link.second->point
            ? (link.second->point - link.first->point).normalized()
            : degenerateLinkDirection(mesh, plane, link);
        const QVector3D n = mesh->getFacetNormal(int(link.first->seg->facet));
        // With a facet facing +x and a plane normal of +z, a link along +y gives 1 and stays, one
        // along -y gives -1 and is swapped. A zero direction gives 0 and keeps the order.
        const float s = QVector3D::dotProduct(QVector3D::crossProduct(n, d), plane.normal);
        if (std::fabs(s) > kPlaneTolerance && s < 0)
            std::swap(link.first, link.second);
    }
}

QVector3D degenerateLinkDirection(const Mesh3D *mesh, const Plane3D &plane, const FacetLink &link)
{
    const int k = plane.d();
    if (k < 0)
        return QVector3D();
    const float *vertices = mesh->getSrcVertices().constData();
    const Segment3D *s1 = link.first->seg;
    const Segment3D *s2 = link.second->seg;
    const QVector3D M1 = (s1->pointA(vertices) + s1->pointB(vertices)) / 2;
    const QVector3D M2 = (s2->pointA(vertices) + s2->pointB(vertices)) / 2;
    const float b = link.first->point[k];
    const bool above = M1[k] > b && M2[k] > b;
    const bool below = M1[k] < b && M2[k] < b;
    if (!above && !below)
        return QVector3D();

    // Step off the vertex to the nearer edge midpoint's level, where the two edges are apart.
    Plane3D offset = plane;
    // With the vertex at level 0 and midpoints at 1 and 2, the plane moves to 1: X1 is M1 itself
    // and X2 lies halfway to M2.
    const bool m2Farther = std::fabs(double(M2[k]) - b) > std::fabs(double(M1[k]) - b);
    offset.point[k] = m2Farther ? M1[k] : M2[k];
    QVector3D X1;
    QVector3D X2;
    if (segmentPlaneIntersect(offset, link.first->point, M1, &X1)
        && segmentPlaneIntersect(offset, link.first->point, M2, &X2))
        return (X2 - X1).normalized();
    return QVector3D();
}

} // namespace KEL
