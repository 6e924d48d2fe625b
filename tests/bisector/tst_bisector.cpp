/*
 * Tests how a mesh is split by a plane and cut into closed pieces. The ring tree is tested on
 * hand-made rings, while the split and cut tests load fixture meshes, call doSplit and then
 * inspect the container list or pass its entries to doCut. An entry names what a cut takes away,
 * so the kept mesh is the opposite part. Results are judged by geometry, through closed surfaces,
 * signed volumes and the side of the plane, rather than by vertex lists. The helpers return a
 * fault as text, empty when there is none, so that a failure explains itself.
 */
#include "bisector.h"
#include "keepmesh_p.h"
#include "logcapture.h"
#include "meshfixtures.h"
#include "plane3d.h"

#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

using namespace BisectorSpace;

namespace {

// Rings made directly from points, as the sectioner would deliver them: link k runs from point
// k to point k + 1. The cuts stay alive as long as the maker.
class RingMaker {
public:
    // A ring of n points gets n - 1 links, so a closed ring must repeat its first point at the
    // end. Fewer than two points give an empty ring.
    SectionerSpace::Ring ring(const QVector<QVector3D> &points)
    {
        SectionerSpace::Ring ring;
        for (int k = 0; k + 1 < points.size(); ++k) {
            m_cuts.emplace_back(nullptr, true, points[k]);
            const SegIsc *a = &m_cuts.back();
            m_cuts.emplace_back(nullptr, true, points[k + 1]);
            ring << SectionerSpace::FacetLink(a, &m_cuts.back());
        }
        return ring;
    }

private:
    // The links hold pointers to these cuts. A deque leaves its elements in place when it grows at
    // the end, where a vector could move them and leave earlier links dangling.
    std::deque<SegIsc> m_cuts;
};

QPolygonF polygon(const QVector<QPointF> &points)
{
    return QPolygonF(points);
}

// Gives five points when closed and four when open, which become four and three links in
// RingMaker. The order is reversed before the first point is repeated, so the closing point
// matches the start in either direction.
QPolygonF square(qreal x, qreal y, qreal size, bool counterClockwise, bool closed = true)
{
    QPolygonF p = polygon({QPointF(x, y), QPointF(x + size, y), QPointF(x + size, y + size), QPointF(x, y + size)});
    if (!counterClockwise)
        std::reverse(p.begin(), p.end());
    if (closed)
        p << p.first();
    return p;
}

// What keeps the nodes from being a tree: a node off its parent's children, a node under two
// parents, or a parent chain that does not reach the root.
QString treeFault(const TreeRoot &tree)
{
    // Counts how often a node appears in any list of children, the root's included. A node listed
    // twice by the same parent is caught as well as one under two parents.
    QHash<const RingNode *, int> holders;
    for (const RingNode *child : tree.children)
        ++holders[child];
    for (const RingNode &node : tree.nodes) {
        for (const RingNode *child : node.children)
            ++holders[child];
    }
    for (int i = 0; i < tree.nodes.size(); ++i) {
        const RingNode &node = tree.nodes[i];
        // The tests read the nodes by ring number, so node i has to stand for ring i.
        if (node.ringIndex != i)
            return QStringLiteral("node %1 names ring %2").arg(i).arg(node.ringIndex);
        if (!node.parent || !node.parent->children.contains(const_cast<RingNode *>(&node)))
            return QStringLiteral("node %1 is not among its parent's children").arg(i);
        if (holders.value(&node) != 1)
            return QStringLiteral("node %1 is held by %2 parents").arg(i).arg(holders.value(&node));
        const RingNode *up = &node;
        // The limit on the steps ends the walk when the parents form a loop, which would otherwise
        // never reach the root or null.
        for (int steps = 0; up && up != &tree && steps <= tree.nodes.size(); ++steps)
            up = up->parent;
        if (up != &tree)
            return QStringLiteral("the parents of node %1 do not lead to the root").arg(i);
    }
    return QString();
}

void load(Bisector &bisector, const Fixture::Arrays &m)
{
    // The sizes are numbers of array elements, not of vertices or triangles: three vertices are
    // passed as 9.
    bisector.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
}

// Adds a x (b cross c) / 6 over the triangles, the signed volume of the tetrahedron each one forms
// with the origin. For a closed surface the origin cancels out. Triangles wound outward count as
// positive and an inverted cavity as negative, so the cube with the cavity gives 1000 - 48 = 952.
double signedVolume(const QVector<float> &v, const QVector<int> &indices)
{
    double sum = 0;
    const auto p = [&](int i) { return std::array<double, 3>{v[3 * i], v[3 * i + 1], v[3 * i + 2]}; };
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const auto a = p(indices[t]), b = p(indices[t + 1]), c = p(indices[t + 2]);
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6;
}

double signedVolume(const Fixture::Arrays &m)
{
    return signedVolume(m.xyz, m.indices);
}

// Why the triangles do not bound a closed, consistently wound solid: after welding equal
// points and dropping triangles that collapse, every directed edge must appear once and its
// reverse once.
QString closedSurfaceFault(const QVector<float> &v, const QVector<int> &indices)
{
    std::map<std::array<float, 3>, int> welded;
    QVector<int> weld(v.size() / 3);
    // emplace keeps the entry of a point already seen, and the size passed to it is taken before
    // the insertion. Points A, B, A are therefore numbered 0, 1, 0. Only exactly equal coordinates
    // are joined.
    for (int i = 0; i < weld.size(); ++i)
        weld[i] = welded.emplace(std::array<float, 3>{v[3 * i], v[3 * i + 1], v[3 * i + 2]}, int(welded.size())).first->second;
    QHash<QPair<int, int>, int> edges;
    int triangles = 0;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const int c[3] = {weld[indices[t]], weld[indices[t + 1]], weld[indices[t + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        ++triangles;
        // Neighbouring triangles with the same winding run along their shared edge in opposite
        // directions. A lone triangle 0, 1, 2 counts 0-1 once and 1-0 not at all, and is reported
        // as open.
        for (int k = 0; k < 3; ++k)
            ++edges[qMakePair(c[k], c[(k + 1) % 3])];
    }
    if (triangles == 0)
        return QStringLiteral("no triangles");
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        const int reverse = edges.value(qMakePair(it.key().second, it.key().first));
        if (it.value() != 1 || reverse != 1)
            return QStringLiteral("edge %1-%2 runs %3 times one way and %4 times the other")
                .arg(it.key().first)
                .arg(it.key().second)
                .arg(it.value())
                .arg(reverse);
    }
    return QString();
}

// The first vertex that lies beyond the plane on the removed side, as text; empty when none.
QString vertexOffSide(const QVector<float> &v, const QVector3D &P, const QVector3D &N, int keepSide)
{
    for (int i = 0; i + 2 < v.size(); i += 3) {
        const QVector3D p(v[i], v[i + 1], v[i + 2]);
        // The normal is brought to unit length so that d is a distance, since a test may pass one
        // of another length. Vertices within 0.00001 of the plane pass on either side, which
        // leaves room for the rounding of cap points.
        const float d = QVector3D::dotProduct(p - P, N.normalized());
        if ((keepSide == KEL::NegativeSide && d > 1e-5f) || (keepSide == KEL::PositiveSide && d < -1e-5f))
            return QStringLiteral("vertex (%1, %2, %3) lies %4 from the plane")
                .arg(p.x())
                .arg(p.y())
                .arg(p.z())
                .arg(d);
    }
    return QString();
}

Fixture::Arrays unitCube()
{
    return Fixture::box({0, 0, 0}, {1, 1, 1});
}

Fixture::Arrays twoCubes()
{
    // The gap between x = 1 and x = 3 lets complementKeepsOnlyThePiece tell from the extent in x
    // whether a result lies in one cube.
    return Fixture::merged(unitCube(), Fixture::box({3, 0, 0}, {4, 1, 1}));
}

// A 10 mm cube with a 4 x 4 x 3 mm cavity wholly above z = 5.
Fixture::Arrays cubeWithCavity()
{
    return Fixture::merged(Fixture::box({0, 0, 0}, {10, 10, 10}), Fixture::inverted(Fixture::box({3, 3, 6}, {7, 7, 9})));
}

// The unit cube and, beside it, a flat block wholly above z = 0.5.
Fixture::Arrays cubeAndBlockAbove()
{
    return Fixture::merged(unitCube(), Fixture::box({3, 0, 0.7f}, {4, 1, 0.9f}));
}

QList<QList<int>> sortedRingSets(QList<QList<int>> sets)
{
    // The first ring of a set is the outline and keeps its place; the holes after it may come in
    // any order. A set must not be empty, as begin() + 1 would then lie past its end.
    for (QList<int> &set : sets)
        std::sort(set.begin() + 1, set.end());
    return sets;
}

} // namespace

// QtTest stores the table columns as QVariant, so the type has to be known to the meta-type system
// before a column uses it.
Q_DECLARE_METATYPE(Fixture::Arrays)

class TestBisector : public QObject {
    Q_OBJECT
private slots:
    // QtTest finds the table for a test by its name with _data added, so the two must be renamed
    // together.
    void ringTree_data();
    void ringTree();
    void splitLayout_data();
    void splitLayout();
    void twoBodiesGivePiecesAndComplements();
    void groupOnThePlaneGoesWithTheOtherSide();
    void freeGroupInsideThePieceJoinsIt();
    void containerFaceIds();
    void cutPairs_data();
    void cutPairs();
    void complementKeepsOnlyThePiece();
    void capPointsTooCloseFailTheCut();
    void splitWithoutModel();
    void cutOutsideTheList_data();
    void cutOutsideTheList();
    void unknownCornerFailsTheTriangle();
    void initDropsTheSplit();
    void nanVertex();
};

// Each row gives the rings, then for each ring the index of its parent, with -1 for the root, and
// whether it is a hole. The rows cover nesting, listing order, open rings and the direction of
// view. Where open rings hold each other in a circle, the expected parents -1, 0, 1 demand that
// the circle is broken at the first ring.
void TestBisector::ringTree_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QList<QPolygonF>>("rings");
    QTest::addColumn<QList<int>>("parents");
    QTest::addColumn<QList<bool>>("holes");

    const QVector3D z(0, 0, 1);
    QTest::newRow("no rings") << z << QList<QPolygonF>{} << QList<int>{} << QList<bool>{};
    QTest::newRow("outline around a clockwise hole")
        << z << QList<QPolygonF>{square(0, 0, 10, true), square(3, 3, 4, false)} << QList<int>{-1, 0}
        << QList<bool>{false, true};
    QTest::newRow("hole listed first") << z << QList<QPolygonF>{square(3, 3, 4, false), square(0, 0, 10, true)}
                                       << QList<int>{1, -1} << QList<bool>{true, false};
    // Ring 1 is the outline, ring 2 the clockwise one inside it and ring 0 the innermost. Ring 0
    // lies inside both others but must hang under ring 2, the nearer one.
    QTest::newRow("three nested rings, each under the next outward")
        << z << QList<QPolygonF>{square(4, 4, 2, true), square(0, 0, 10, true), square(2, 2, 6, false)}
        << QList<int>{2, -1, 1} << QList<bool>{false, false, true};
    QTest::newRow("two rings apart") << z << QList<QPolygonF>{square(0, 0, 1, true), square(5, 0, 1, true)}
                                     << QList<int>{-1, -1} << QList<bool>{false, false};
    // The corner (3, 3) of the second square is enough to put it under an open ring. The next row
    // closes the first square, and the same single corner no longer is.
    QTest::newRow("open ring holding one point of another")
        << z << QList<QPolygonF>{square(0, 0, 4, true, false), square(3, 3, 4, true)} << QList<int>{-1, 0}
        << QList<bool>{false, false};
    QTest::newRow("closed ring holding only one point of another")
        << z << QList<QPolygonF>{square(0, 0, 4, true), square(3, 3, 4, true)} << QList<int>{-1, -1}
        << QList<bool>{false, false};
    QTest::newRow("two points are never a hole")
        << z << QList<QPolygonF>{polygon({QPointF(1, 0), QPointF(0, 0)})} << QList<int>{-1} << QList<bool>{false};
    // Each open ring holds one corner of the next, the last one a corner of the first.
    QTest::newRow("open rings holding each other in a circle")
        << z
        << QList<QPolygonF>{polygon({QPointF(0, 0), QPointF(4, 0), QPointF(0, 4)}),
                            polygon({QPointF(1, 1), QPointF(10, 0), QPointF(10, 4)}),
                            polygon({QPointF(8, 2), QPointF(-2, -2), QPointF(6, -4)})}
        << QList<int>{-1, 0, 1} << QList<bool>{false, false, false};
    // For this normal the points are laid out as (y, z), which seen from +X runs the same way
    // round as (x, y) seen from +Z. The expected holes are therefore those of the second row.
    QTest::newRow("seen from +X") << QVector3D(1, 0, 0)
                                  << QList<QPolygonF>{square(0, 0, 10, true), square(3, 3, 4, false)}
                                  << QList<int>{-1, 0} << QList<bool>{false, true};
    // Seen from the other side the same square runs clockwise. It is a hole even though it has no
    // ring around it.
    QTest::newRow("seen from -Z a counter-clockwise ring is a hole")
        << QVector3D(0, 0, -1) << QList<QPolygonF>{square(0, 0, 10, true)} << QList<int>{-1} << QList<bool>{true};
}

void TestBisector::ringTree()
{
    QFETCH(QVector3D, normal);
    QFETCH(QList<QPolygonF>, rings);
    QFETCH(QList<int>, parents);
    QFETCH(QList<bool>, holes);
    // Points are laid in the plane through the origin: (u, v) is (y, z) for an X normal and
    // (x, y) otherwise.
    RingMaker maker;
    SectionerSpace::RingList ringList;
    for (const QPolygonF &polygon : rings) {
        QVector<QVector3D> points;
        for (const QPointF &p : polygon)
            points << (normal.x() != 0 ? QVector3D(0, float(p.x()), float(p.y())) : QVector3D(float(p.x()), float(p.y()), 0));
        ringList << maker.ring(points);
    }
    TreeRoot tree;
    tree.build(normal, ringList);
    // Built twice: the second build must replace the first.
    tree.build(normal, ringList);
    QCOMPARE(tree.ringIndex, -1);
    QVERIFY(!tree.parent);
    QCOMPARE(tree.nodes.size(), rings.size());
    // This has to pass before the loop below, which follows node.parent without a test for null.
    const QString fault = treeFault(tree);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QList<int> gotParents;
    QList<bool> gotHoles;
    for (const RingNode &node : tree.nodes) {
        gotParents << node.parent->ringIndex;
        gotHoles << node.isHole;
    }
    QCOMPARE(gotParents, parents);
    QCOMPARE(gotHoles, holes);
}

// Rings, side groups and containers are the expected counts. Two containers stand for the whole
// sides, and further ones come in pairs. The two cubes have 2 + 4 x 2 = 10, while one cube cut in
// half has just the 2. ringSets lists each outline followed by its holes.
void TestBisector::splitLayout_data()
{
    QTest::addColumn<Fixture::Arrays>("model");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("sideGroups");
    QTest::addColumn<int>("containers");
    QTest::addColumn<QList<QList<int>>>("ringSets");

    const QVector3D z(0, 0, 1);
    QTest::newRow("plane missing the cube") << unitCube() << QVector3D(0, 0, 2) << z << 0 << 1 << 2
                                            << QList<QList<int>>{};
    QTest::newRow("cube cut in half") << unitCube() << QVector3D(0, 0, 0.5f) << z << 1 << 2 << 2
                                      << QList<QList<int>>{{0}};
    QTest::newRow("two cubes") << twoCubes() << QVector3D(0, 0, 0.5f) << z << 2 << 4 << 10
                               << QList<QList<int>>{{0}, {1}};
    QTest::newRow("tube") << Fixture::squareFrame() << QVector3D(0, 0, 5) << z << 2 << 2 << 2
                          << QList<QList<int>>{{0, 1}};
    // The plane holds the bottom face, and this still counts as a cut with one ring. The two side
    // groups are the part above and the face itself, as groupOnThePlaneGoesWithTheOtherSide
    // checks.
    QTest::newRow("cube with a face in the plane") << unitCube() << QVector3D(0, 0, 0) << z << 1 << 2 << 2
                                                   << QList<QList<int>>{{0}};
    QTest::newRow("cavity above the plane") << cubeWithCavity() << QVector3D(0, 0, 5) << z << 1 << 3 << 4
                                            << QList<QList<int>>{{0}};
    QTest::newRow("block wholly above the plane") << cubeAndBlockAbove() << QVector3D(0, 0, 0.5f) << z << 1 << 3 << 4
                                                  << QList<QList<int>>{{0}};
}

void TestBisector::splitLayout()
{
    QFETCH(Fixture::Arrays, model);
    QFETCH(QVector3D, point);
    QFETCH(QVector3D, normal);
    QFETCH(int, rings);
    QFETCH(int, sideGroups);
    QFETCH(int, containers);
    QFETCH(QList<QList<int>>, ringSets);

    Bisector bisector;
    load(bisector, model);
    // Attached after the mesh is loaded, so that the count covers doSplit alone.
    QSignalSpy updated(&bisector, &Bisector::groupsUpdated);
    bisector.doSplit(point, normal);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(bisector.getPlaneO(), point);
    QCOMPARE(bisector.getPlaneN(), normal);
    QCOMPARE(bisector.getSlicerRings().size(), rings);
    QCOMPARE(bisector.getCrossGroupsSize(), rings);
    QCOMPARE(bisector.getSideGroupsSize(), sideGroups);
    QList<QVector<QVector3D>> polygons;
    bisector.getSlicerPolygon3D(polygons);
    QCOMPARE(polygons.size(), rings);

    // Every facet lies in exactly one split group.
    QVector<int> seen(model.facets(), 0);
    for (const SplitGroup &group : bisector.getSplitGroups()) {
        for (int f : group.faceIds)
            ++seen[f];
    }
    QCOMPARE(seen, QVector<int>(model.facets(), 1));

    // The order of the list is fixed. Entry 0 is the positive side and entry 1 the negative one;
    // then come pairs, positive member first, that share their ring sets.
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    QCOMPARE(list.size(), containers);
    QCOMPARE(list[0].side, int(KEL::PositiveSide));
    QCOMPARE(list[1].side, int(KEL::NegativeSide));
    QCOMPARE(sortedRingSets(list[0].ringSets), ringSets);
    QCOMPARE(sortedRingSets(list[1].ringSets), ringSets);
    for (int g : list[0].groupIds)
        QCOMPARE(bisector.getSplitGroups().at(g).side, int(KEL::PositiveSide));
    for (int k = 2; k + 1 < list.size(); k += 2) {
        QCOMPARE(list[k].side, int(KEL::PositiveSide));
        QCOMPARE(list[k + 1].side, int(KEL::NegativeSide));
        QCOMPARE(list[k].ringSets, list[k + 1].ringSets);
    }
    // The expression can hold only in the tube row, where one set has two rings. Its second ring
    // must be the hole, and in the other rows no ring may be one.
    for (const RingNode &node : bisector.getTree().nodes)
        QCOMPARE(node.isHole, ringSets.size() == 1 && ringSets[0].size() == 2 && node.ringIndex == ringSets[0][1]);
}

// Two cubes cut at half height give six groups: cross groups 0 and 1, numbered like their rings,
// and four side groups. Entries 2 to 9 are four pairs of a piece and its complement.
void TestBisector::twoBodiesGivePiecesAndComplements()
{
    Bisector bisector;
    load(bisector, twoCubes());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    const QList<SplitGroup> &groups = bisector.getSplitGroups();
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    QCOMPARE(list.size(), 10);
    for (int k = 2; k < list.size(); k += 2) {
        // Of each pair one member is a single side group, the other everything else but its ring.
        const bool pieceFirst = list[k].groupIds.size() == 1;
        // The positive member comes first in a pair, so the piece stands first or second depending
        // on the side it lies on. The number of groups tells which: 1 for the piece, 4 for the
        // complement.
        const SplitContainerGroup &piece = list[pieceFirst ? k : k + 1];
        const SplitContainerGroup &complement = list[pieceFirst ? k + 1 : k];
        QCOMPARE(piece.groupIds.size(), 1);
        QCOMPARE(piece.ringSets.size(), 1);
        const int ring = piece.ringSets[0][0];
        QVERIFY(groups[piece.groupIds[0]].rings.contains(ring));
        // Of the six groups the complement lacks the piece and the cross group of the piece's own
        // ring, which leaves 4. With rings 0 and 1, 1 - ring is the ring of the other cube.
        QCOMPARE(complement.groupIds.size(), groups.size() - 2);
        QVERIFY2(complement.groupIds.contains(1 - ring), "the complement must keep the other body's cross group");
        QVERIFY(!complement.groupIds.contains(ring));
        QVERIFY(!complement.groupIds.contains(piece.groupIds[0]));
    }
}

void TestBisector::groupOnThePlaneGoesWithTheOtherSide()
{
    Bisector bisector;
    load(bisector, unitCube());
    bisector.doSplit({0, 0, 0}, {0, 0, 1});
    const QList<SplitGroup> &groups = bisector.getSplitGroups();
    int onPlane = -1;
    // The cross groups come first in the list, so the search for side groups starts behind them.
    for (int g = bisector.getCrossGroupsSize(); g < groups.size(); ++g) {
        if (groups[g].side == KEL::OnPlane)
            onPlane = g;
    }
    QVERIFY2(onPlane >= 0, "the bottom face must make a group on the plane");
    QCOMPARE(groups[onPlane].faceIds.size(), 2);
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    // The bottom face lies in the plane and belongs to neither side by itself. It must go with
    // entry 1, the side the normal points away from, and not with entry 0.
    QVERIFY(!list[0].groupIds.contains(onPlane));
    QVERIFY(list[1].groupIds.contains(onPlane));
}

void TestBisector::freeGroupInsideThePieceJoinsIt()
{
    Bisector bisector;
    load(bisector, cubeWithCavity());
    bisector.doSplit({0, 0, 5}, {0, 0, 1});
    const QList<SplitGroup> &groups = bisector.getSplitGroups();
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    QCOMPARE(list.size(), 4);
    int cavity = -1;
    for (int g = 0; g < groups.size(); ++g) {
        // The cavity is wholly above the plane, so no ring touches it. That makes it the one group
        // with an empty ring list.
        if (groups[g].rings.isEmpty())
            cavity = g;
    }
    QVERIFY(cavity >= 0);
    QCOMPARE(groups[cavity].side, int(KEL::PositiveSide));
    QCOMPARE(list[2].groupIds.size(), 2);
    QCOMPARE(list[2].groupIds[1], cavity);
    QVERIFY(!list[3].groupIds.contains(cavity));
    // The piece is the whole upper side here: cutting it keeps the lower half, cutting its
    // complement the upper half around the cavity.
    const double kept[2] = {500, 452};
    // Both cuts use the same split, so doCut must leave the container list usable for the next
    // call.
    for (int k = 0; k < 2; ++k) {
        QVERIFY(bisector.doCut(2 + k));
        const QString fault = closedSurfaceFault(bisector.getKeepVertices(), bisector.getKeepIndices());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const double volume = signedVolume(bisector.getKeepVertices(), bisector.getKeepIndices());
        QVERIFY2(std::fabs(volume - kept[k]) < 1e-3,
                 qPrintable(QStringLiteral("entry %1 keeps %2, expected %3").arg(2 + k).arg(volume).arg(kept[k])));
    }

    // A block beside the body is no part of the piece.
    load(bisector, cubeAndBlockAbove());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    QCOMPARE(bisector.getSplitContainerGroup().size(), 4);
    QCOMPARE(bisector.getSplitContainerGroup()[2].groupIds.size(), 1);
}

void TestBisector::containerFaceIds()
{
    Bisector bisector;
    load(bisector, unitCube());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    // The 99 must be gone afterwards: the call replaces what the vector held instead of adding to
    // it.
    std::vector<int> upper{99};
    bisector.getSplitContainerGroupFaceIds(0, upper);
    std::vector<int> lower;
    bisector.getSplitContainerGroupFaceIds(1, lower);
    // The top and bottom faces; the eight side facets the ring crosses belong to neither.
    QCOMPARE(upper, (std::vector<int>{2, 3}));
    QCOMPARE(lower, (std::vector<int>{0, 1}));
}

// A row gives a mesh, a plane and the volume left when entry 0 is cut away. NaN turns off that one
// comparison; the surfaces and the sum of the two volumes are still checked.
void TestBisector::cutPairs_data()
{
    QTest::addColumn<Fixture::Arrays>("model");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QVector3D>("normal");
    // Volume kept by cutting entry 0 (everything on the normal's side); NaN when not known.
    QTest::addColumn<double>("keptBelow");

    const QVector3D z(0, 0, 1);
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("cube in half") << unitCube() << QVector3D(0, 0, 0.5f) << z << 0.5;
    // Planes through vertices: the corners on the plane, and those a rounding away from it, are
    // cut as the sectioner sees them.
    QTest::newRow("cube, diagonal plane along two edges")
        << unitCube() << QVector3D(0.5f, 0.5f, 0) << QVector3D(0.70710678f, 0.70710678f, 0) << 0.5;
    // The plane x + y + z = 1 passes through (1, 0, 0), (0, 1, 0) and (0, 0, 1). What stays is the
    // corner tetrahedron at the origin, with a volume of 1/6.
    QTest::newRow("cube, plane through three corners")
        << unitCube() << QVector3D(1, 0, 0) << QVector3D(0.57735027f, 0.57735027f, 0.57735027f) << 1.0 / 6;
    QTest::newRow("sphere, plane through its poles and a meridian of vertices")
        << Fixture::sphere({0, 0, 0}, 5, 12, 16) << QVector3D(0, 0, 0) << QVector3D(1, 0, 0) << unknown;
    QTest::newRow("sphere, plane through its equator of vertices")
        << Fixture::sphere({0, 0, 0}, 5, 12, 16) << QVector3D(0, 0, 0) << z << unknown;
    QTest::newRow("cube, a quarter below") << unitCube() << QVector3D(0, 0, 0.25f) << z << 0.25;
    QTest::newRow("cube, plane along X") << unitCube() << QVector3D(0.75f, 0, 0) << QVector3D(1, 0, 0) << 0.75;
    QTest::newRow("cube, oblique plane through the centre")
        << unitCube() << QVector3D(0.5f, 0.5f, 0.5f) << QVector3D(1, 1, 1).normalized() << 0.5;
    // The normal's side is now the lower quarter. Cutting entry 0 removes it and keeps 0.75, where
    // the same plane with the normal up keeps 0.25.
    QTest::newRow("cube, normal pointing down") << unitCube() << QVector3D(0, 0, 0.25f) << QVector3D(0, 0, -1) << 0.75;
    QTest::newRow("two cubes") << twoCubes() << QVector3D(0, 0, 0.5f) << z << 1.0;
    QTest::newRow("tube") << Fixture::squareFrame() << QVector3D(0, 0, 4) << z << 336.0;
    QTest::newRow("cube with a face in the plane") << unitCube() << QVector3D(0, 0, 0) << z << 0.0;
    QTest::newRow("cavity above the plane") << cubeWithCavity() << QVector3D(0, 0, 5) << z << 500.0;
    // The block lies on the normal's side and goes with entry 0, so just the lower half of the
    // cube remains.
    QTest::newRow("block wholly above the plane") << cubeAndBlockAbove() << QVector3D(0, 0, 0.5f) << z << 0.5;
    QTest::newRow("seams joined across") << Fixture::seamedBox({0, 0, 0}, {1, 1, 1}) << QVector3D(0, 0, 0.5f) << z << 0.5;
    QTest::newRow("sphere, oblique plane") << Fixture::sphere({0, 0, 0}, 5, 12, 16) << QVector3D(0.3f, -0.2f, 0.7f)
                                           << QVector3D(0.3f, 0.5f, 0.8f) << unknown;
}

// Cuts both members of each pair in turn. Each removes what the other keeps, so the two results
// must be closed and their volumes must add up to the model's, even where neither volume is known
// beforehand.
void TestBisector::cutPairs()
{
    QFETCH(Fixture::Arrays, model);
    QFETCH(QVector3D, point);
    QFETCH(QVector3D, normal);
    QFETCH(double, keptBelow);

    Bisector bisector;
    load(bisector, model);
    bisector.doSplit(point, normal);
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    QVERIFY(list.size() >= 2);
    const double whole = signedVolume(model);
    for (int k = 0; k + 1 < list.size(); k += 2) {
        double volumes[2];
        for (int member = 0; member < 2; ++member) {
            const int entry = k + member;
            QVERIFY2(bisector.doCut(entry), qPrintable(QStringLiteral("cut of entry %1 failed").arg(entry)));
            const QVector<float> &v = bisector.getKeepVertices();
            const QVector<int> &indices = bisector.getKeepIndices();
            const QString fault = closedSurfaceFault(v, indices);
            // A flat result (a face in the plane with its cap) has no inside to close.
            if (!(k == 0 && member == 0 && keptBelow == 0))
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("entry %1: %2").arg(entry).arg(fault)));
            // The indices must refer to the vertices of the result itself, which are numbered
            // anew, and not to those of the model.
            for (int i : indices)
                QVERIFY(i >= 0 && i < v.size() / 3);
            volumes[member] = signedVolume(v, indices);
            // The whole-side entries keep only the other side.
            if (k == 0) {
                // The side passed is the one opposite to the entry's own, because the entry is
                // what has been cut away. Later pairs are left out here, as cutting a piece away
                // keeps material on both sides of the plane.
                const QString off = vertexOffSide(v, point, normal, list[entry].side == 1 ? 2 : 1);
                QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("entry %1: %2").arg(entry).arg(off)));
            }
        }
        // The tolerance grows with the model, since the vertices are single-precision: 0.0001 for
        // the unit cube, about 0.095 for the cube with the cavity.
        QVERIFY2(std::fabs(volumes[0] + volumes[1] - whole) < 1e-4 * whole,
                 qPrintable(QStringLiteral("entries %1 and %2 keep %3 and %4, the model is %5")
                                .arg(k)
                                .arg(k + 1)
                                .arg(volumes[0])
                                .arg(volumes[1])
                                .arg(whole)));
        if (k == 0 && !std::isnan(keptBelow))
            QVERIFY2(std::fabs(volumes[0] - keptBelow) < 1e-4 * whole + 1e-9,
                     qPrintable(QStringLiteral("entry 0 keeps %1, expected %2").arg(volumes[0]).arg(keptBelow)));
    }
}

void TestBisector::complementKeepsOnlyThePiece()
{
    Bisector bisector;
    load(bisector, twoCubes());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    const QList<SplitContainerGroup> &list = bisector.getSplitContainerGroup();
    for (int k = 2; k < list.size(); ++k) {
        // An entry with a single group is a piece, and cutting it keeps nearly the whole model.
        // The test is about the complements.
        if (list[k].groupIds.size() == 1)
            continue;
        // Cutting the complement away keeps one half of one cube, closed by its cap.
        QVERIFY(bisector.doCut(k));
        const QVector<float> &v = bisector.getKeepVertices();
        const QString fault = closedSurfaceFault(v, bisector.getKeepIndices());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(std::fabs(signedVolume(v, bisector.getKeepIndices()) - 0.5) < 1e-5);
        const QString off = vertexOffSide(v, {0, 0, 0.5f}, {0, 0, 1}, list[k].side == 1 ? 2 : 1);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        // The limits start out reversed so that the first vertex sets both. Parts of both cubes
        // together would span more than 2 in x, as the gap alone is that wide.
        float xmin = 1e9f, xmax = -1e9f;
        for (int i = 0; i < v.size(); i += 3) {
            xmin = std::min(xmin, v[i]);
            xmax = std::max(xmax, v[i]);
        }
        QVERIFY2(xmax - xmin <= 1, "the kept piece must lie in one cube");
    }
}

// The split itself succeeds and lists its two entries; it is the cap that cannot be built. doCut
// has to return false and log the failure exactly once.
void TestBisector::capPointsTooCloseFailTheCut()
{
    // A cube far below the cap point spacing: its section has no three points apart.
    Bisector bisector;
    load(bisector, Fixture::box({0, 0, 0}, {0.002f, 0.002f, 0.002f}));
    bisector.doSplit({0, 0, 0.001f}, {0, 0, 1});
    QCOMPARE(bisector.getSplitContainerGroup().size(), 2);
    // Must exist before doCut, as it collects messages from its construction on. The text below is
    // compared as it stands, so it has to change together with the logged message.
    OrlTest::LogCapture capture(QStringLiteral("orl.bisector"));
    QVERIFY(!bisector.doCut(0));
    QCOMPARE(capture.count(QStringLiteral("三角剖分失败")), 1);
}

// Splitting with no mesh loaded must still emit groupsUpdated, so that listeners can refresh, and
// must leave empty lists. Cutting then fails, and asking for the facets of entry 0 empties the
// vector that was passed in.
void TestBisector::splitWithoutModel()
{
    Bisector bisector;
    QSignalSpy updated(&bisector, &Bisector::groupsUpdated);
    bisector.doSplit({0, 0, 0}, {0, 0, 1});
    QCOMPARE(updated.count(), 1);
    QVERIFY(bisector.getSplitContainerGroup().isEmpty());
    QVERIFY(bisector.getSplitGroups().isEmpty());
    QVERIFY(bisector.getTree().nodes.isEmpty());
    QCOMPARE(bisector.getSideGroupsSize(), 0);
    QVERIFY(!bisector.doCut(0));
    std::vector<int> faces{1, 2};
    bisector.getSplitContainerGroupFaceIds(0, faces);
    QVERIFY(faces.empty());

    // Arrays the mesh refuses leave nothing to split either.
    const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Index 7 names a vertex that does not exist, as the nine floats make just three. The count of
    // 2 below includes the signal from the first split.
    const int indices[] = {0, 1, 7};
    bisector.init(xyz, 9, indices, 3);
    bisector.doSplit({0, 0, 0}, {0, 0, 1});
    QCOMPARE(updated.count(), 2);
    QVERIFY(bisector.getSplitContainerGroup().isEmpty());
}

// The cube cut in half has the entries 0 and 1, which makes 2 the first index past the end.
void TestBisector::cutOutsideTheList_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the end") << 2;
    QTest::newRow("far past the end") << 1000000;
}

void TestBisector::cutOutsideTheList()
{
    QFETCH(int, index);
    Bisector bisector;
    load(bisector, unitCube());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    // A successful cut comes first so that there is a result to clear. Without it the empty lists
    // after the refused cut would prove nothing.
    QVERIFY(bisector.doCut(0));
    QVERIFY(!bisector.getKeepIndices().isEmpty());
    QVERIFY(!bisector.doCut(index));
    QVERIFY2(bisector.getKeepVertices().isEmpty() && bisector.getKeepIndices().isEmpty(),
             "a refused cut must leave no result of an earlier one");
    std::vector<int> faces{1};
    bisector.getSplitContainerGroupFaceIds(index, faces);
    QVERIFY(faces.empty());
}

void TestBisector::unknownCornerFailsTheTriangle()
{
    // A corner whose ring point cannot be found must fail the triangle rather than name vertex 0.
    const QVector<float> source{0, 0, 0, 1, 0, 0, 0, 1, 0};
    QVector<float> vertices;
    QVector<int> indices;
    // KeepMesh fills the two vectors passed to it, and the checks at the end read them directly.
    KeepMesh keep(source, vertices, indices);
    // Vertices are numbered in the order of their first use: source vertex 2 becomes 0, source
    // vertex 0 becomes 1 and ring point 42 becomes 2. Asking for source vertex 2 again returns 0
    // and adds no copy.
    const int a = keep.sourceVertex(2);
    const int b = keep.sourceVertex(0);
    keep.addRingPoint(42, {0.5f, 0.5f, 0});
    QCOMPARE(a, 0);
    QCOMPARE(b, 1);
    QCOMPARE(keep.sourceVertex(2), 0);
    QCOMPARE(keep.ringPoint(42), 2);
    QCOMPARE(keep.ringPoint(43), -1);
    // Point 43 was never added, so ringPoint gives -1. The triangle must be refused as a whole,
    // without its two valid corners being left in indices.
    QVERIFY(!keep.triangle(a, b, keep.ringPoint(43)));
    QVERIFY(indices.isEmpty());
    QVERIFY(keep.triangle(a, b, keep.ringPoint(42)));
    QCOMPARE(indices, (QVector<int>{0, 1, 2}));
    // Three vertices in the order of first use: source vertex 2 at (0, 1, 0), source vertex 0 at
    // the origin, then the ring point. Source vertex 1 was never asked for and is missing.
    QCOMPARE(vertices, (QVector<float>{0, 1, 0, 0, 0, 0, 0.5f, 0.5f, 0}));
}

// Loading a mesh must discard the split made on the one before, because its groups hold facet
// numbers of the old mesh. Entry 5 existed among the ten of the two cubes and must be refused once
// the single cube is loaded.
void TestBisector::initDropsTheSplit()
{
    Bisector bisector;
    load(bisector, twoCubes());
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    QCOMPARE(bisector.getSplitContainerGroup().size(), 10);
    load(bisector, unitCube());
    QVERIFY(bisector.getSplitContainerGroup().isEmpty());
    QVERIFY(bisector.getSlicerRings().isEmpty());
    QVERIFY2(!bisector.doCut(5), "a container of the old split must not be cut on the new mesh");

    KEL::Mesh3D mesh;
    unitCube().load(mesh);
    bisector.init(&mesh);
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    // The slicer returns the very pointer that was passed in, so the bisector works on the
    // caller's mesh. That mesh has to stay alive while it is split and cut.
    QCOMPARE(bisector.getPlaneSlicer()->getSrcMesh(), &mesh);
    QVERIFY(bisector.doCut(1));
    QVERIFY(std::fabs(signedVolume(bisector.getKeepVertices(), bisector.getKeepIndices()) - 0.5) < 1e-5);
}

void TestBisector::nanVertex()
{
    Fixture::Arrays cube = unitCube();
    // This is the y coordinate of vertex 7, element 22 of the array. The other 23 coordinates
    // remain finite.
    cube.xyz[3 * 7 + 1] = std::numeric_limits<float>::quiet_NaN();
    Bisector bisector;
    load(bisector, cube);
    bisector.doSplit({0, 0, 0.5f}, {0, 0, 1});
    QList<QVector<QVector3D>> polygons;
    bisector.getSlicerPolygon3D(polygons);
    for (const QVector<QVector3D> &ring : polygons) {
        for (const QVector3D &p : ring)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
    }
    for (int k = 0; k < bisector.getSplitContainerGroup().size(); ++k) {
        // The result is ignored on purpose, as a cut of such a mesh may succeed or fail. Whatever
        // is left in the lists must still have indices within the vertices.
        bisector.doCut(k);
        for (int i : bisector.getKeepIndices())
            QVERIFY(i >= 0 && i < bisector.getKeepVertices().size() / 3);
    }
}

// Runs the tests with a QCoreApplication, so they need no display. The moc file has to be included
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBisector)
#include "tst_bisector.moc"
