#include "bisector.h"
#include "bisector_p.h"
#include "ringgeometry_p.h"

#include "bbox3d.h"
#include "plane3d.h"

#include <algorithm>

namespace BisectorSpace {

namespace {

// The join tolerance of every sectioning here, a squared distance.
constexpr float kJoinTolerance = 1e-6f;

int firstFacet(const SectionerSpace::Ring &ring)
{
    return ring.isEmpty() ? -1 : int(ring.first().first->seg->facet);
}

// Any fixed order serves where the ring sets and lists are built from sets; ascending reads best.
QList<int> sorted(const QSet<int> &values)
{
    QList<int> list = values.values();
    std::sort(list.begin(), list.end());
    return list;
}

QList<int> holeChildren(const RingNode &node)
{
    QList<int> holes;
    for (const RingNode *child : node.children) {
        if (child->isHole)
            holes << child->ringIndex;
    }
    std::sort(holes.begin(), holes.end());
    return holes;
}

} // namespace

void Bisector::doSplit(const QVector3D &planePoint, const QVector3D &planeNormal)
{
    Q_D(Bisector);
    d->planeO = planePoint;
    d->planeN = planeNormal;
    clearResults();
    const KEL::Mesh3D *mesh = d->sectioner.getSrcMesh();
    if (mesh && !mesh->isEmpty()) {
        d->sectioner.getRingsAtPlane(planePoint, planeNormal, d->cuts, &d->rings, kJoinTolerance);
        d->groupFacets();
        d->tree.build(planeNormal, d->rings);
        d->buildContainers();
    }
    emit groupsUpdated();
}

void BisectorPrivate::groupFacets()
{
    const KEL::Mesh3D &mesh = *sectioner.getSrcMesh();
    const int facetCount = mesh.getSizeOfFacets();
    const int ringCount = rings.size();
    // A facet's side is that of its first corner off the plane; a facet the sectioner does not
    // cross lies wholly on that side. On the plane means within the sectioner's tolerance: a
    // vertex a rounding away from the plane counts as on it there, and must here too, or the
    // facets round it join the group beyond the plane.
    QVector<int> facetSide(facetCount);
    const float *vertices = mesh.getSrcVertices().constData();
    for (int f = 0; f < facetCount; ++f) {
        const KEL::Segment3D *segments = mesh.getFacetSegments(f);
        facetSide[f] = KEL::OnPlane;
        for (int i = 0; i < 3 && facetSide[f] == KEL::OnPlane; ++i)
            facetSide[f] = sectionSide(planeO, planeN, segments[i].pointA(vertices));
    }

    QVector<int> groupOf(facetCount, -1);
    for (int r = 0; r < ringCount; ++r) {
        for (const SectionerSpace::FacetLink &link : rings.at(r))
            groupOf[int(link.first->seg->facet)] = r;
    }

    // Side groups by flood fill across edges between facets of one side; crossed facets are
    // never entered, so the rings fence the groups in.
    int next = ringCount;
    QVector<int> frontier;
    QVector<int> grown;
    for (int seed = 0; seed < facetCount; ++seed) {
        if (groupOf[seed] != -1)
            continue;
        const int side = facetSide[seed];
        groupOf[seed] = next;
        frontier = {seed};
        while (!frontier.isEmpty()) {
            grown.clear();
            for (int f : qAsConst(frontier)) {
                const KEL::Segment3D *segments = mesh.getFacetSegments(f);
                for (int k = 0; k < 3; ++k) {
                    if (!segments[k].opp)
                        continue;
                    const int g = int(segments[k].opp->facet);
                    if (groupOf[g] == -1 && facetSide[g] == side) {
                        groupOf[g] = next;
                        grown << g;
                    }
                }
            }
            frontier.swap(grown);
        }
        ++next;
    }

    splitGroups.reserve(next);
    for (int l = 0; l < next; ++l)
        splitGroups.append(SplitGroup());
    for (int f = 0; f < facetCount; ++f)
        splitGroups[groupOf[f]].faceIds << f;
    for (int l = 0; l < next; ++l) {
        SplitGroup &group = splitGroups[l];
        if (l < ringCount)
            group.rings = {l};
        else
            group.side = facetSide[group.faceIds.first()];
    }

    // The rings each side group borders.
    for (int m = 0; m < ringCount; ++m) {
        for (const SectionerSpace::FacetLink &link : rings.at(m)) {
            const KEL::Segment3D *segments = mesh.getFacetSegments(int(link.first->seg->facet));
            for (int k = 0; k < 3; ++k) {
                if (!segments[k].opp)
                    continue;
                const int g = groupOf[int(segments[k].opp->facet)];
                if (g >= ringCount)
                    splitGroups[g].rings.insert(m);
            }
        }
    }

    // One pass: a side group swallows the later groups of its side that share a ring with it
    // as grown so far. Groups touching no ring stay apart.
    for (int d = ringCount; d < splitGroups.size(); ++d) {
        SplitGroup &into = splitGroups[d];
        for (int p = d + 1; p < splitGroups.size();) {
            const SplitGroup &later = splitGroups.at(p);
            if (later.side == into.side && later.rings.intersects(into.rings)) {
                into.faceIds << later.faceIds;
                into.rings.unite(later.rings);
                splitGroups.removeAt(p);
            } else {
                ++p;
            }
        }
    }
}

void BisectorPrivate::buildContainers()
{
    const int ringCount = rings.size();
    const int groupCount = splitGroups.size();
    QList<int> freeGroups;
    for (int g = 0; g < groupCount; ++g) {
        if (splitGroups.at(g).rings.isEmpty())
            freeGroups << g;
    }
    // The side groups next to each ring, on the normal's side and on the other.
    QVector<QList<int>> neighbours1(ringCount);
    QVector<QList<int>> neighbours2(ringCount);
    for (int g = ringCount; g < groupCount; ++g) {
        const SplitGroup &group = splitGroups.at(g);
        for (int r : group.rings)
            (group.side == KEL::PositiveSide ? neighbours1 : neighbours2)[r] << g;
    }

    SplitContainerGroup whole1;
    whole1.side = KEL::PositiveSide;
    SplitContainerGroup whole2;
    whole2.side = KEL::NegativeSide;
    for (int g = ringCount; g < groupCount; ++g)
        (splitGroups.at(g).side == KEL::PositiveSide ? whole1 : whole2).groupIds << g;
    for (const RingNode &node : qAsConst(tree.nodes)) {
        if (node.isHole)
            continue;
        const QList<int> ringSet = QList<int>{node.ringIndex} + holeChildren(node);
        whole1.ringSets << ringSet;
        whole2.ringSets << ringSet;
    }
    containers << whole1 << whole2;

    // A free group's sectioning serves every piece of its side.
    QHash<int, QVector<int>> outerFacets;
    QVector<bool> used(groupCount, false);
    for (int g = ringCount; g < groupCount; ++g) {
        if (used[g])
            continue;
        SplitContainerGroup piece;
        piece.side = splitGroups.at(g).side;
        piece.groupIds << g;
        for (int c : sorted(splitGroups.at(g).rings)) {
            const RingNode &node = tree.nodes.at(c);
            if (node.isHole)
                continue;
            QList<int> ringSet{c};
            for (int e : holeChildren(node)) {
                ringSet << e;
                piece.groupIds << (piece.side == KEL::PositiveSide ? neighbours1 : neighbours2).at(e);
            }
            piece.ringSets << ringSet;
        }
        if (piece.ringSets.isEmpty())
            continue;
        // A piece that is its whole side is entry 0 or 1 already.
        const QList<int> &sideAll = piece.side == KEL::PositiveSide ? whole1.groupIds : whole2.groupIds;
        QSet<int> covered(piece.groupIds.cbegin(), piece.groupIds.cend());
        covered.intersect(QSet<int>(sideAll.cbegin(), sideAll.cend()));
        if (covered.size() == sideAll.size())
            continue;
        piece.groupIds << enclosedFreeGroups(piece, freeGroups, outerFacets);
        for (int i : qAsConst(piece.groupIds))
            used[i] = true;

        SplitContainerGroup complement;
        complement.side = piece.side == KEL::PositiveSide ? KEL::NegativeSide : KEL::PositiveSide;
        complement.ringSets = piece.ringSets;
        QSet<int> excluded(piece.groupIds.cbegin(), piece.groupIds.cend());
        for (const QList<int> &ringSet : qAsConst(piece.ringSets))
            excluded.unite(QSet<int>(ringSet.cbegin(), ringSet.cend()));
        for (int i = 0; i < groupCount; ++i) {
            if (!excluded.contains(i))
                complement.groupIds << i;
        }
        if (piece.side == KEL::PositiveSide)
            containers << piece << complement;
        else
            containers << complement << piece;
    }
}

QVector<int> BisectorPrivate::outerFacetsAround(int freeGroup)
{
    // A free group inside a piece (an inner shell wholly on its side) shows, on a plane through
    // its middle, as a hole ring whose outer ring runs through the piece.
    const KEL::Mesh3D &mesh = *sectioner.getSrcMesh();
    const QList<int> &faceList = splitGroups.at(freeGroup).faceIds;
    const QVector<int> faces(faceList.cbegin(), faceList.cend());
    KEL::Bbox3D box;
    box.boundsFrom(mesh.getSrcVertices().constData(), mesh.getSrcIndices().constData(), faces.constData(),
                   faces.size());
    QVector<SectionerSpace::SegIsc> ownCuts;
    SectionerSpace::RingList ownRings;
    sectioner.getRingsAtPlane(box.center(), planeN, ownCuts, &ownRings, kJoinTolerance);
    TreeRoot ownTree;
    ownTree.build(planeN, ownRings);

    const QSet<int> groupFaces(faces.cbegin(), faces.cend());
    QVector<int> outerFacets;
    for (const RingNode &node : qAsConst(ownTree.nodes)) {
        const RingNode *outer = node.parent;
        if (node.isHole && node.ringIndex != -1 && outer != &ownTree && !outer->isHole
            && groupFaces.contains(firstFacet(ownRings.at(node.ringIndex))))
            outerFacets << firstFacet(ownRings.at(outer->ringIndex));
    }
    return outerFacets;
}

QList<int> BisectorPrivate::enclosedFreeGroups(const SplitContainerGroup &piece, const QList<int> &freeGroups,
                                               QHash<int, QVector<int>> &outerFacets)
{
    // Where the piece's walls are single facets that span both planes, the outer ring of the
    // second plane runs through the facets the piece's own rings cross: those count as the
    // piece's too.
    const QList<int> &firstFaces = splitGroups.at(piece.groupIds.first()).faceIds;
    QSet<int> pieceFaces(firstFaces.cbegin(), firstFaces.cend());
    for (const QList<int> &ringSet : piece.ringSets) {
        for (int r : ringSet) {
            const QList<int> &crossed = splitGroups.at(r).faceIds;
            pieceFaces.unite(QSet<int>(crossed.cbegin(), crossed.cend()));
        }
    }
    QList<int> enclosed;
    for (int b : freeGroups) {
        if (splitGroups.at(b).side != piece.side)
            continue;
        auto found = outerFacets.find(b);
        if (found == outerFacets.end())
            found = outerFacets.insert(b, outerFacetsAround(b));
        if (std::any_of(found->cbegin(), found->cend(), [&](int f) { return pieceFaces.contains(f); }))
            enclosed << b;
    }
    return enclosed;
}

} // namespace BisectorSpace
