/*
 * Checks bounding boxes, plane and ring geometry, meshes with linked edges, the nesting of rings
 * and the linking of plane cuts; Qt Test runs the private slots as separate cases. A slot ending
 * in _data fills a table, and the slot of the same name without the suffix reads it row by row
 * through QFETCH. The mesh cases share topologyFault, which gives an empty string for a sound mesh
 * and otherwise describes the first broken link. Some mesh cases also capture the log, so the
 * wording of those messages is part of what is checked. The test class has no fields, so nothing
 * passes from one slot to the next.
 */
#include "bbox3d.h"
#include "logcapture.h"
#include "mesh3d.h"
#include "meshfixtures.h"
#include "planeintersection.h"
#include "polygon3d.h"
#include "polygontree.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace KEL;

namespace {

// Every link is symmetric and every record is a representative or the opposite of one.
QString topologyFault(const Mesh3D &mesh)
{
    // The records lie in one contiguous array, so a pointer belongs to this mesh exactly when it
    // falls between begin and end. Checking the address before reading through it lets a pointer
    // into another mesh's table be reported instead of followed.
    const QVector<Segment3D> &segs = mesh.getSegments();
    const Segment3D *begin = segs.constData();
    const Segment3D *end = begin + segs.size();
    QSet<const Segment3D *> covered;
    for (const Segment3D *r : mesh.getHalfSegments()) {
        if (r < begin || r >= end)
            return QStringLiteral("representative outside the mesh's records");
        covered.insert(r);
        // Only the address is stored here. Whether it lies in range is settled in the loop below,
        // before anything reads through it.
        if (r->opp)
            covered.insert(r->opp);
    }
    for (const Segment3D &s : segs) {
        if (s.opp && (s.opp < begin || s.opp >= end))
            return QStringLiteral("opp of facet %1 points outside the mesh's records").arg(s.facet);
        // The range check above must come first, because this line and the next one read through
        // opp.
        if (s.opp && s.opp->opp != &s)
            return QStringLiteral("opp of facet %1 is not symmetric").arg(s.facet);
        if (s.opp && s.opp->key != s.key)
            return QStringLiteral("opp of facet %1 lies on another edge").arg(s.facet);
    }
    // By now the set holds nothing but records of this mesh, so equal sizes mean that none was
    // left out. A closed tetrahedron has 6 representatives and their 6 opposites, which makes 12.
    if (covered.size() != segs.size())
        return QStringLiteral("%1 of %2 records are neither representatives nor their opposites")
            .arg(segs.size() - covered.size())
            .arg(segs.size());
    return QString();
}

// Counter-clockwise with y pointing up, and left open: the first corner is not repeated at the
// end.
QPolygonF square(qreal x, qreal y, qreal size)
{
    return QPolygonF(QVector<QPointF>{QPointF(x, y), QPointF(x + size, y), QPointF(x + size, y + size), QPointF(x, y + size)});
}

} // namespace

// Lets the ring containers serve as column types for addColumn and QFETCH. The macro specialises a
// template of the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(QVector<QVector2D>)
Q_DECLARE_METATYPE(QVector<QPolygonF>)

class TestSolidkit : public QObject {
    Q_OBJECT
private slots:
    void bboxStates();
    void bboxArithmetic();
    void planeAxis_data();
    void planeAxis();
    void planeSide();
    void orientation_data();
    void orientation();
    void polygonProjection();
    void polygonCaches();
    void polygonReverse();

    void meshClosedTetrahedron();
    void meshOpenAndNonManifold();
    void meshEmptyAndBounds();
    void meshSimplify();
    void meshRefusesBadArrays();
    void meshCopyOwnsItsTables();

    void containment_data();
    void containment();
    void containmentOfIdenticalRings();

    void segmentPlane_data();
    void segmentPlane();
    void threeCutFacetLinksFarthestPair();
    void linkOrientationFollowsNormals();
};

// Validity and emptiness are separate questions. A default box is inverted with infinite ends, so
// the first united point becomes both its minimum and its maximum; that one-point box is valid,
// yet empty because it has no extent.
void TestSolidkit::bboxStates()
{
    Bbox3D box;
    QVERIFY2(!box.isValid(), "the reset box must not be valid");
    QVERIFY2(!box.isEmpty(), "the reset box is not empty by the extent test");
    QCOMPARE(box.xlen(), -std::numeric_limits<float>::infinity());

    box.unite(1, 2, 3);
    QCOMPARE(box, Bbox3D(1, 2, 3, 1, 2, 3));
    QVERIFY(box.isEmpty());
    QVERIFY(box.isValid());

    Bbox3D fromNothing;
    fromNothing.boundsFrom(nullptr, 0);
    QVERIFY(!fromNothing.isValid());

    // The constructor keeps the ends as given and does not sort them, so an inverted box stays
    // inverted.
    const Bbox3D inverted(5, 5, 5, 1, 1, 1);
    QCOMPARE(inverted.xmin(), 5.0f);
    QCOMPARE(inverted.xmax(), 1.0f);
    QCOMPARE(inverted.min(7), 5.0f);
    // An axis index outside 0 to 2 falls back to z: the expected 3 is zmin, where x would give 1
    // and y would give 2.
    QCOMPARE(Bbox3D(1, 2, 3, 4, 5, 6).min(7), 3.0f);
    QCOMPARE(Bbox3D(1, 2, 3, 4, 5, 6).max_coord(1), 5.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so a box holding one differs from itself. Both operators are
    // checked, since callers may use either.
    const Bbox3D withNan(nan, 0, 0, 1, 1, 1);
    QVERIFY2(!(withNan == withNan), "a NaN coordinate must make == false");
    QVERIFY(withNan != withNan);
}

void TestSolidkit::bboxArithmetic()
{
    const Bbox3D a(0, 0, 0, 1, 1, 1);
    const Bbox3D b(-1, 0.5f, 2, 0.5f, 3, 4);
    // The sum is the smallest box around both. In x the minimum is min(0, -1) = -1 and the maximum
    // is max(1, 0.5) = 1.
    QCOMPARE(a + b, Bbox3D(-1, 0, 0, 1, 3, 4));
    Bbox3D c = a;
    // A default box is neutral in a union, because its infinite inverted ends lose every min and
    // max comparison.
    c += Bbox3D();
    QCOMPARE(c, a);

    const float xyz[] = {1, 2, 3, -1, 5, 0, 4, 4, 4, 100, 100, 100};
    Bbox3D all;
    // The count is in floats, not points: 9 takes in three points and leaves out the fourth at
    // 100, which would show up in the maximum.
    all.boundsFrom(xyz, 9);
    QCOMPARE(all, Bbox3D(-1, 2, 0, 4, 5, 4));

    // Facet 1 owns index entries 3 to 5, that is vertices 1, 2 and 3: (-1, 5, 0), (4, 4, 4) and
    // (100, 100, 100). Their smallest y is 4, so vertex 0 with y = 2 must not have been read.
    const int indices[] = {0, 1, 2, 1, 2, 3};
    const int facets[] = {1};
    Bbox3D some;
    some.boundsFrom(xyz, indices, facets, 1);
    QCOMPARE(some, Bbox3D(-1, 4, 0, 100, 100, 100));

    const Bbox3D box(0, 2, 4, 10, 6, 8);
    QCOMPARE(box.center(), QVector3D(5, 4, 6));
    QCOMPARE(box.bottomCenter(), QVector3D(5, 4, 4));
    // The rectangle is given as x, y, width and height, so its last value is 6 - 2 = 4 and not
    // ymax.
    QCOMPARE(box.bottomRect(), QRectF(0, 2, 10, 4));
    Bbox3D grown = box;
    // The margin is applied at both ends, so each length grows by twice the amount: x goes from
    // 0..10 to -2..12.
    grown.dilate(2);
    QCOMPARE(grown, Bbox3D(-2, 0, 2, 12, 8, 10));
    QCOMPARE(box.dimension(), 3);
}

void TestSolidkit::planeAxis_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<int>("axis");
    QTest::newRow("+X") << QVector3D(1, 0, 0) << 0;
    QTest::newRow("+Y") << QVector3D(0, 1, 0) << 1;
    QTest::newRow("+Z") << QVector3D(0, 0, 1) << 2;
    // The match is exact. A reversed, longer or tilted normal gives -1 even if the plane is
    // parallel to a coordinate plane, so callers must have a general path for those.
    QTest::newRow("-Z is not an axis") << QVector3D(0, 0, -1) << -1;
    QTest::newRow("long Z is not an axis") << QVector3D(0, 0, 2) << -1;
    QTest::newRow("tilted") << QVector3D(0, 0.6f, 0.8f) << -1;
    QTest::newRow("zero") << QVector3D() << -1;
}

void TestSolidkit::planeAxis()
{
    QFETCH(QVector3D, normal);
    QFETCH(int, axis);
    // Here d() is an axis index and not the constant of the plane equation. For +Z the dot product
    // of point and normal would be 3, while the row expects 2.
    QCOMPARE(Plane3D(QVector3D(1, 2, 3), normal).d(), axis);
}

void TestSolidkit::planeSide()
{
    const QVector3D o(0, 0, 1);
    const QVector3D n(0, 0, 1);
    QCOMPARE(calcPlaneSide(o, n, QVector3D(5, 5, 1)), OnPlane);
    // The side test has no tolerance. The origin is at zero for this check because a float near 1
    // cannot hold an offset of 1e-9.
    QCOMPARE(calcPlaneSide(QVector3D(), n, QVector3D(0, 0, 1e-9f)), PositiveSide);
    QCOMPARE(calcPlaneSide(o, n, QVector3D(0, 0, 0.5f)), NegativeSide);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is neither above nor below zero, so it ends up in the remaining case, OnPlane.
    QCOMPARE(calcPlaneSide(o, n, QVector3D(0, 0, nan)), OnPlane);
}

void TestSolidkit::orientation_data()
{
    QTest::addColumn<QVector<QVector2D>>("ring");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<bool>("degenerate");
    const QVector<QVector2D> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QVector<QVector2D> cw = ccw;
    std::reverse(cw.begin(), cw.end());
    QTest::newRow("two points") << QVector<QVector2D>{{0, 0}, {1, 1}} << false << true;
    QTest::newRow("three collinear points") << QVector<QVector2D>{{0, 0}, {1, 1}, {2, 2}} << false << true;
    QTest::newRow("counter-clockwise square") << ccw << false << false;
    QTest::newRow("clockwise square") << cw << true << false;
    // The closed rows repeat the first point, which adds an edge of zero length that must not make
    // the ring count as degenerate.
    QTest::newRow("closed counter-clockwise square") << (ccw + QVector<QVector2D>{ccw.first()}) << false << false;
    QTest::newRow("closed clockwise square") << (cw + QVector<QVector2D>{cw.first()}) << true << false;
    // The leftmost point (0, 1) is the last entry, so its successor is found only by wrapping
    // round to index 0. The signed area is -2.5, hence clockwise.
    QTest::newRow("extreme point last, clockwise")
        << QVector<QVector2D>{{2, 2}, {2, 0}, {1, 0}, {0, 1}} << true << false;
    // The corner at (1, 1) turns left although the ring as a whole runs clockwise, with a signed
    // area of -3. Judging by that corner alone would give the wrong answer.
    QTest::newRow("concave clockwise L")
        << QVector<QVector2D>{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}} << true << false;
}

void TestSolidkit::orientation()
{
    QFETCH(QVector<QVector2D>, ring);
    QFETCH(bool, clockwise);
    QFETCH(bool, degenerate);
    // Starts as the opposite of the expected value, so a call that fails to write the flag is
    // noticed.
    bool flat = !degenerate;
    QCOMPARE(isClockwise(ring, &flat), clockwise);
    QCOMPARE(flat, degenerate);
    // A degenerate ring is neither clockwise nor counter-clockwise, so the two functions are not
    // plain negations of each other.
    QCOMPARE(isCounterclockwise(ring, &flat), !clockwise && !degenerate);
    QCOMPARE(flat, degenerate);
    QCOMPARE(isClockwise(ring), clockwise);
}

void TestSolidkit::polygonProjection()
{
    // A polygon stores two coordinates per point and a single value for the dropped axis, taken
    // from the first point. at() puts the three together again, so points that differ along that
    // axis are flattened.
    const QVector<QVector3D> points{{1, 2, 3}, {4, 5, 3}, {7, 8, 3}};
    const Polygon3D z(points, AxisZ);
    QCOMPARE(z.axisValue(), 3.0f);
    QCOMPARE(z[1], QVector2D(4, 5));
    QCOMPARE(z.at(2), QVector3D(7, 8, 3));

    // With AxisX the pair kept is (y, z). Point 1 was (4, 5, 3) and comes back as (1, 5, 3), since
    // x is now the first point's 1.
    const Polygon3D x(points, AxisX);
    QCOMPARE(x.axisValue(), 1.0f);
    QCOMPARE(x[1], QVector2D(5, 3));
    QCOMPARE(x.at(1), QVector3D(1, 5, 3));

    const Polygon3D y(points, AxisY);
    QCOMPARE(y.axisValue(), 2.0f);
    QCOMPARE(y.at(1), QVector3D(4, 2, 3));

    // With an axis outside the three known ones, appending a 3D point does nothing and at() gives
    // the zero vector, so the size stays at 1.
    Polygon3D odd({{1, 1}}, PolygonNormalAxis(5), 9);
    odd << QVector3D(1, 2, 3);
    QCOMPARE(odd.size(), 1);
    QCOMPARE(odd.at(0), QVector3D());

    // Closed means that the first and last points are equal. A single point meets this trivially,
    // while an empty ring counts as open.
    QVERIFY(!Polygon3D().isClosed());
    QVERIFY(Polygon3D({{1, 1}}, AxisZ, 0).isClosed());
    QVERIFY(Polygon3D({{1, 1}, {2, 1}, {1, 1}}, AxisZ, 0).isClosed());
    QVERIFY(!Polygon3D({{1, 1}, {2, 1}}, AxisZ, 0).isClosed());

    const Polygon3D def;
    QCOMPARE(def.axis(), AxisZ);
    QCOMPARE(def.axisValue(), 0.0f);
}

void TestSolidkit::polygonCaches()
{
    const QVector<QVector2D> cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The last argument stores a hole flag without marking it as computed. The ring is clockwise
    // and so a hole, which makes the stored false wrong until the flag is worked out.
    const Polygon3D source(cw, AxisZ, 2, false);
    const Polygon3D copy(source);
    QVERIFY2(copy.isHole(), "the copy must carry the computed flag, not the stored false");
    QVERIFY2(source.isHole(), "copying computes and caches the source's flag");

    Polygon3D stale(cw, AxisZ, 2, false);
    stale.setIsHoleCalc(true);
    QVERIFY2(!stale.isHole(), "a marked flag is returned as stored");
    // calcIsHole works the flag out again even when it is already marked as computed; isHole alone
    // would go on returning the stored value.
    stale.calcIsHole();
    QVERIFY(stale.isHole());

    Polygon3D ring(cw, AxisY, 4);
    // With AxisY the pairs are x and z, so the box is flat in y at 4. This call also fills the
    // cache that the next steps depend on.
    QCOMPARE(ring.bbox(), Bbox3D(0, 4, 0, 1, 4, 1));
    // Appending a point leaves the cached box as it was. Code that adds points after asking for
    // the box has to clear the mark itself, as done below.
    ring << QVector3D(5, 4, 5);
    QCOMPARE(ring.bbox(), Bbox3D(0, 4, 0, 1, 4, 1));
    ring.setIsBboxCalc(false);
    QCOMPARE(ring.bbox(), Bbox3D(0, 4, 0, 5, 4, 5));

    Polygon3D assigned;
    assigned = ring;
    QCOMPARE(assigned.axis(), AxisY);
    QCOMPARE(assigned.bbox(), Bbox3D(0, 4, 0, 5, 4, 5));
}

void TestSolidkit::polygonReverse()
{
    // Lengths 1 to 5 cover odd rings, whose middle point stays in place, as well as even ones. The
    // points all differ, so a missed swap shows.
    for (int n = 1; n <= 5; ++n) {
        QVector<QVector2D> points;
        for (int i = 0; i < n; ++i)
            points << QVector2D(i, 10 * i);
        Polygon3D ring(points, AxisZ, 0);
        ring.reverse();
        for (int i = 0; i < n; ++i)
            QVERIFY2(ring[i] == points[n - 1 - i], qPrintable(QString("%1 points: index %2 wrong").arg(n).arg(i)));
    }
}

void TestSolidkit::meshClosedTetrahedron()
{
    // The capture has to exist before the mesh is loaded, because the messages are written during
    // the build.
    OrlTest::LogCapture capture(QStringLiteral("orl.solidkit"));
    Mesh3D mesh;
    Fixture::tetrahedron().load(mesh);
    // Four facets with three edges each make 12 records, and pairing them leaves 6
    // representatives.
    QCOMPARE(mesh.getSegments().size(), 12);
    QCOMPARE(mesh.getHalfSegments().size(), 6);
    QCOMPARE(mesh.getSizeOfFacets(), 4);
    const QString fault = topologyFault(mesh);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const Segment3D *r : mesh.getHalfSegments())
        QVERIFY2(r->opp, "a closed mesh has no open edge");
    // Representatives are sorted by key. On this mesh the order is strict, as no edge may be
    // represented twice.
    for (int i = 1; i < mesh.getHalfSegments().size(); ++i)
        QVERIFY(mesh.getHalfSegments()[i - 1]->key < mesh.getHalfSegments()[i]->key);
    QVERIFY2(capture.lines().contains("oldSize 12 resize 6"), qPrintable(capture.lines().join('|')));
    QCOMPARE(capture.count("seg->"), 0);

    const Segment3D *f1 = mesh.getFacetSegments(1);
    const QVector<int> &idx = mesh.getSrcIndices();
    // Record k of a facet runs from corner k to the next one, so the third closes the triangle
    // from entry 5 back to entry 3. Offsets count floats, hence the factor of 3.
    QCOMPARE(f1[2].offsetA, std::uint32_t(3 * idx[5]));
    QCOMPARE(f1[2].offsetB, std::uint32_t(3 * idx[3]));
    QCOMPARE(f1[2].facet, 1u);
    QCOMPARE(mesh.getFacetPointB(1), mesh.qpos(3 * idx[4]));
    QCOMPARE(mesh.getFacetNormal(0), QVector3D(0, 0, -1));
}

void TestSolidkit::meshOpenAndNonManifold()
{
    {
        OrlTest::LogCapture capture(QStringLiteral("orl.solidkit"));
        Mesh3D single;
        const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const int idx[] = {0, 1, 2};
        single.init(xyz, 9, idx, 3, false);
        QCOMPARE(single.getHalfSegments().size(), 3);
        for (const Segment3D *r : single.getHalfSegments())
            QVERIFY(!r->opp);
        // One message is logged per open edge.
        QCOMPARE(capture.count("seg->opp == nullptr"), 3);
    }
    {
        // Both facets run the shared edge 0->1 the same way; the edge is linked anyway.
        Mesh3D sameWay;
        const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0};
        const int idx[] = {0, 1, 2, 0, 1, 3};
        sameWay.init(xyz, 12, idx, 6, false);
        // Two facets give 6 records; one shared pair saves a representative, which leaves 5.
        QCOMPARE(sameWay.getHalfSegments().size(), 5);
        const Segment3D *shared = &sameWay.getFacetSegments(0)[0];
        QVERIFY(shared->opp == &sameWay.getFacetSegments(1)[0]);
        QVERIFY(shared->opp->opp == shared);
    }
    {
        OrlTest::LogCapture capture(QStringLiteral("orl.solidkit"));
        // Edge 0-1 is used by three facets: two run 0->1, one runs 1->0.
        Mesh3D fan;
        const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
        const int idx[] = {0, 1, 2, 0, 1, 3, 1, 0, 4};
        fan.init(xyz, 15, idx, 9, false);
        // The key does not depend on direction, so all three records of this edge carry the same
        // one.
        const std::uint64_t key = fan.getFacetSegments(0)[0].key;
        int reps = 0, linked = 0;
        for (const Segment3D *r : fan.getHalfSegments()) {
            if (r->key != key)
                continue;
            ++reps;
            if (r->opp) {
                ++linked;
                // Both records lie on the same edge, so different start points mean opposite
                // directions.
                QVERIFY2(r->opp->offsetA != r->offsetA, "a non-manifold pair must run opposite ways");
            }
        }
        // Three records form one linked pair and one leftover without an opposite, so this key
        // appears twice among the representatives.
        QCOMPARE(reps, 2);
        QCOMPARE(linked, 1);
        const QString fault = topologyFault(fan);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void TestSolidkit::meshEmptyAndBounds()
{
    OrlTest::LogCapture capture(QStringLiteral("orl.solidkit"));
    Mesh3D mesh;
    QVERIFY(mesh.isEmpty());
    QVERIFY(!mesh.getBound().isValid());

    const float xyz[] = {0, 0, 0};
    // Vertices alone do not make a mesh: without indices the tables are still built, with no
    // entries, and the mesh counts as empty.
    mesh.init(xyz, 3, nullptr, 0, false);
    QVERIFY(mesh.getSegments().isEmpty());
    QVERIFY(mesh.getHalfSegments().isEmpty());
    QVERIFY(mesh.isEmpty());
    QVERIFY2(capture.lines().contains("oldSize 0 resize 0"), qPrintable(capture.lines().join('|')));
    QCOMPARE(capture.count("seg->"), 0);

    Fixture::box({1, 2, 3}, {4, 5, 6}).load(mesh);
    QCOMPARE(mesh.getBound(), Bbox3D(1, 2, 3, 4, 5, 6));
    // Loading into a mesh whose bound is already cached must replace that bound as well as the
    // tables.
    Fixture::box({0, 0, 0}, {1, 1, 1}).load(mesh);
    QCOMPARE(mesh.getBound(), Bbox3D(0, 0, 0, 1, 1, 1));

    // Writing through the vertex reference does not touch the cached bound, so whoever edits
    // vertices in place must call setBoundValid(false) afterwards.
    mesh.getSrcVertices()[0] = -5;
    QCOMPARE(mesh.getBound().xmin(), 0.0f);
    mesh.setBoundValid(false);
    QCOMPARE(mesh.getBound().xmin(), -5.0f);

    mesh.clear();
    QVERIFY(mesh.isEmpty());
    QVERIFY(mesh.getHalfSegments().isEmpty());

    Mesh3D flat;
    const float line[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    const int tri[] = {0, 1, 2};
    flat.init(line, 9, tri, 3, false);
    // Collinear corners have a zero cross product; the expected normal is the zero vector rather
    // than NaN from a division by zero length.
    QCOMPARE(flat.getFacetNormal(0), QVector3D());
}

void TestSolidkit::meshSimplify()
{
    // A soup: every facet has vertices of its own.
    const Fixture::Arrays closed = Fixture::tetrahedron();
    Fixture::Arrays soup;
    for (int i : closed.indices) {
        soup.vertex(closed.point(i));
        // The size before the append is the next free number, so the indices run 0, 1, 2 and so
        // on, one for each vertex added above.
        soup.indices << soup.indices.size();
    }
    Mesh3D raw;
    soup.load(raw);
    QCOMPARE(raw.getHalfSegments().size(), 12);
    for (const Segment3D *r : raw.getHalfSegments())
        QVERIFY(!r->opp);

    OrlTest::LogCapture capture(QStringLiteral("orl.solidkit"));
    Mesh3D merged;
    soup.load(merged, true);
    // Merging brings 12 vertices down to 4, that is from 36 floats to 12, while the 12 indices
    // remain. The two log lines below give floats first and then indices.
    QCOMPARE(merged.getSrcVertices().size(), 12);
    QCOMPARE(merged.getHalfSegments().size(), 6);
    const QString fault = topologyFault(merged);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(capture.lines().contains("simplifyTriangleData finished"));
    QVERIFY2(capture.lines().contains("\t source 36 12"), qPrintable(capture.lines().join('|')));
    QVERIFY(capture.lines().contains("\t dest 12 12"));

    // The second facet has two corners at the same place: it is dropped, its vertex kept.
    const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 0, 0, -0.0f, 5, 5, 5, 7, 7, 7};
    // Vertices 3 and 5 coincide, so the second facet collapses. Vertex 4 equals vertex 0 because
    // -0.0 compares equal to 0, which turns 4, 2, 1 into 0, 2, 1. Five distinct points remain, or
    // 15 floats, including two that no facet uses.
    const int idx[] = {0, 1, 2, 3, 5, 6, 4, 2, 1};
    Mesh3D dropped;
    dropped.init(xyz, 21, idx, 9, true);
    QCOMPARE(dropped.getSizeOfFacets(), 2);
    QCOMPARE(dropped.getSrcVertices().size(), 15);
    QCOMPARE(dropped.getSrcIndices(), (QVector<int>{0, 1, 2, 0, 2, 1}));
}

void TestSolidkit::meshRefusesBadArrays()
{
    Mesh3D mesh;
    const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int idx[] = {0, 1, 3};
    // The expected warning must be announced before the call. Qt Test also fails the case if it
    // never arrives, so this line checks the warning as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("index"));
    mesh.init(xyz, 9, idx, 3, false);
    QVERIFY2(mesh.isEmpty(), "an index past the vertices must leave the mesh empty");
    QVERIFY(mesh.getSegments().isEmpty());

    const int ok[] = {0, 1, 2};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("multiple of three"));
    mesh.init(xyz, 8, ok, 3, false);
    QVERIFY(mesh.isEmpty());

    // A missing filler is refused before anything is changed, so the mesh loaded here keeps its
    // four facets.
    Fixture::tetrahedron().load(mesh);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a filler"));
    mesh.init(Mesh3D::Filler(), false);
    QCOMPARE(mesh.getSizeOfFacets(), 4);
}

void TestSolidkit::meshCopyOwnsItsTables()
{
    // Held by pointer so that the source can be destroyed before its copies are examined.
    auto source = std::make_unique<Mesh3D>();
    Fixture::box({0, 0, 0}, {1, 1, 1}).load(*source);
    source->getBound();

    Mesh3D copy(*source);
    Mesh3D assigned;
    assigned = *source;
    QCOMPARE(assigned.getBound(), Bbox3D(0, 0, 0, 1, 1, 1));

    // Holding a copy of the records must not move the mesh's own pointers onto that copy.
    QVector<Segment3D> held = copy.getSegments();
    // QVector shares its buffer until someone writes. If this access on a non-const mesh detached
    // the table while held shares it, the opp pointers would go on pointing into the old buffer,
    // and topologyFault would report them.
    copy.getFacetSegments(0);

    source.reset();
    for (const Mesh3D *m : {&copy, &assigned}) {
        const QString fault = topologyFault(*m);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // A box has 12 triangles and so 36 records, which pair up into 18 edges.
        QCOMPARE(m->getHalfSegments().size(), 18);
    }
    QCOMPARE(copy.getBound(), Bbox3D(0, 0, 0, 1, 1, 1));
    QCOMPARE(held.size(), 36);
}

void TestSolidkit::containment_data()
{
    QTest::addColumn<QVector<QPolygonF>>("rings");
    // Each entry is the index of the ring's direct parent, with -1 standing for the tree's root.
    QTest::addColumn<QVector<int>>("parents");
    const QPolygonF flatLine(QVector<QPointF>{QPointF(2, 2), QPointF(4, 2)});
    QTest::newRow("two disjoint squares") << QVector<QPolygonF>{square(0, 0, 1), square(5, 5, 1)} << QVector<int>{-1, -1};
    QTest::newRow("three nested squares, inner first")
        << QVector<QPolygonF>{square(2, 2, 1), square(0, 0, 10), square(1, 1, 5)} << QVector<int>{2, -1, 1};
    QTest::newRow("two side by side in one")
        << QVector<QPolygonF>{square(0, 0, 10), square(1, 1, 2), square(5, 5, 2)} << QVector<int>{-1, 0, 0};
    // The line lies within the big square, but its rectangle has no height, so it is expected
    // under the root.
    QTest::newRow("zero-height ring") << QVector<QPolygonF>{square(0, 0, 10), flatLine} << QVector<int>{-1, -1};
    QTest::newRow("overlapping rings") << QVector<QPolygonF>{square(0, 0, 4), square(2, 2, 4)} << QVector<int>{-1, -1};
}

void TestSolidkit::containment()
{
    QFETCH(QVector<QPolygonF>, rings);
    QFETCH(QVector<int>, parents);
    PolygonTree tree;
    // The nodes are sized once before being filled, because parents and children refer to them by
    // address and a later resize could move them.
    tree.nodes.resize(rings.size());
    for (int i = 0; i < rings.size(); ++i) {
        tree.nodes[i].polygon = &rings[i];
        tree.nodes[i].rect = rings[i].boundingRect();
    }
    tree.processContainment();
    for (int i = 0; i < rings.size(); ++i) {
        const PolygonNode *expected = parents[i] < 0 ? &tree.root : &tree.nodes[parents[i]];
        QVERIFY2(tree.nodes[i].parent == expected, qPrintable(QString("ring %1 has the wrong parent").arg(i)));
        QVERIFY(tree.nodes[i].parent->children.contains(&tree.nodes[i]));
    }
    // In spite of its name, getGrandchildren collects descendants at every depth: three nested
    // rings give 3, though the root has a single child.
    QCOMPARE(tree.getGrandchildren(&tree.root).size(), rings.size());
    QVERIFY(reinterpret_cast<void *>(&tree) == reinterpret_cast<void *>(&tree.root));
}

void TestSolidkit::containmentOfIdenticalRings()
{
    // Two empty rings with one rectangle are each inside the other by the point test.
    QVector<QPolygonF> rings{square(0, 0, 10), QPolygonF(), QPolygonF()};
    PolygonTree tree;
    tree.nodes.resize(rings.size());
    for (int i = 0; i < rings.size(); ++i) {
        tree.nodes[i].polygon = &rings[i];
        // An empty polygon has no useful bounding rectangle of its own, so one inside the big
        // square is set by hand.
        tree.nodes[i].rect = QRectF(3, 3, 1, 1);
    }
    tree.nodes[0].rect = rings[0].boundingRect();
    tree.processContainment();
    QVERIFY(tree.nodes[0].parent == &tree.root);
    QVERIFY2(tree.nodes[1].parent == &tree.nodes[0], "an empty ring inside a rectangle counts as contained");
    QVERIFY2(tree.nodes[2].parent == &tree.nodes[1], "the later of two coincident rings goes under the earlier");
    QCOMPARE(tree.root.children.size(), 1);
    QCOMPARE(tree.getGrandchildren(&tree.root).size(), 3);

    // Coincident rings linked both ways by hand still end the walk.
    PolygonNode a, b;
    a.children.insert(&b);
    b.children.insert(&a);
    // With a and b as each other's children, the walk ends only if it remembers where it has been.
    // The starting node is left out of the result.
    QCOMPARE(tree.getGrandchildren(&a), QSet<PolygonNode *>{&b});
}

void TestSolidkit::segmentPlane_data()
{
    QTest::addColumn<QVector3D>("a");
    QTest::addColumn<QVector3D>("b");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<QVector3D>("point");
    QTest::newRow("crossing") << QVector3D(0, 0, -1) << QVector3D(0, 0, 1) << true << QVector3D(0, 0, 0);
    QTest::newRow("first end on the plane") << QVector3D(0, 0, 0) << QVector3D(0, 0, 1) << true << QVector3D(0, 0, 0);
    QTest::newRow("second end on the plane") << QVector3D(1, 1, 1) << QVector3D(1, 2, 0) << true << QVector3D(1, 2, 0);
    // An edge lying in the plane gives no cut, while a single end on the plane does. Edges meeting
    // at a vertex on the plane can therefore each report the same point.
    QTest::newRow("both ends within tolerance")
        << QVector3D(0, 0, 0.000005f) << QVector3D(0, 0, 0.000008f) << false << QVector3D();
    QTest::newRow("both above") << QVector3D(0, 0, 1) << QVector3D(0, 0, 2) << false << QVector3D();
    QTest::newRow("both below") << QVector3D(0, 0, -1) << QVector3D(3, 0, -2) << false << QVector3D();
    // The height goes from -1 to 3, so the plane is met a quarter of the way along: (4, 2) / 4
    // gives (1, 0.5).
    QTest::newRow("slanted") << QVector3D(0, 0, -1) << QVector3D(4, 2, 3) << true << QVector3D(1, 0.5f, 0);
}

void TestSolidkit::segmentPlane()
{
    QFETCH(QVector3D, a);
    QFETCH(QVector3D, b);
    QFETCH(bool, hit);
    QFETCH(QVector3D, point);
    const Plane3D plane(QVector3D(7, 7, 0), QVector3D(0, 0, 1));
    // A recognisable starting value shows that the output is left untouched when there is no hit.
    QVector3D out(42, 42, 42);
    QCOMPARE(segmentPlaneIntersect(plane, a, b, &out), hit);
    if (hit)
        QVERIFY2(qFuzzyCompare(out, point), qPrintable(QString("cut at %1 %2 %3").arg(out.x()).arg(out.y()).arg(out.z())));
    else
        QCOMPARE(out, QVector3D(42, 42, 42));
}

void TestSolidkit::threeCutFacetLinksFarthestPair()
{
    Mesh3D mesh;
    Fixture::tetrahedron().load(mesh);
    const Segment3D *f = mesh.getFacetSegments(0);
    // The first two cuts coincide, as when the plane passes through a corner, so linking them
    // would give a link of zero length. The fourth lies far away and would win if more than the
    // three given cuts were read.
    const QVector<SegIsc> cuts{SegIsc(&f[0], true, {0, 0, 0}), SegIsc(&f[1], true, {0, 0, 0}),
                               SegIsc(&f[2], true, {0.5f, 0.5f, 0}), SegIsc(&f[0], true, {9, 9, 9})};
    FacetLinkMap links;
    linkFacetCuts(links, 0, 0, 3, cuts);
    QCOMPARE(links.size(), 1);
    // Links hold the addresses of the cuts, so the cut array must outlive them and must not be
    // reallocated.
    QVERIFY(links[0].first == &cuts[0]);
    QVERIFY(links[0].second == &cuts[2]);

    // One cut or four make no link, so facets 1 and 2 stay out of the map.
    linkFacetCuts(links, 1, 0, 1, cuts);
    linkFacetCuts(links, 2, 0, 4, cuts);
    QCOMPARE(links.size(), 1);
    linkFacetCuts(links, 0, 1, 2, cuts);
    QVERIFY2(links[0].first == &cuts[1], "a new link replaces the facet's old one");
}

void TestSolidkit::linkOrientationFollowsNormals()
{
    // On the cube's +X side the outer ring must run towards +Y seen from +Z.
    Mesh3D mesh;
    const Fixture::Arrays box = Fixture::box({0, 0, 0}, {1, 1, 1});
    box.load(mesh);
    int facet = -1;
    for (int f = 0; f < mesh.getSizeOfFacets(); ++f) {
        if (mesh.getFacetNormal(f) == QVector3D(1, 0, 0))
            facet = f;
    }
    QVERIFY(facet >= 0);
    const Segment3D *s = mesh.getFacetSegments(facet);
    // Plane normal (0, 0, 1) crossed with facet normal (1, 0, 0) gives (0, 1, 0), but these cuts
    // run from y = 0.9 down to 0.1, so the ends have to be swapped.
    const QVector<SegIsc> cuts{SegIsc(&s[0], true, {1, 0.9f, 0.5f}), SegIsc(&s[1], true, {1, 0.1f, 0.5f})};
    FacetLinkMap links;
    links.insert(facet, FacetLink(&cuts[0], &cuts[1]));
    const Plane3D plane(QVector3D(0.5f, 0.5f, 0.5f), QVector3D(0, 0, 1));
    orientFacetLinks(&mesh, links, plane);
    QVERIFY2(links[facet].first == &cuts[1], "the link must be turned to run towards +Y");
    orientFacetLinks(&mesh, links, plane);
    QVERIFY2(links[facet].first == &cuts[1], "an oriented link stays as it is");

    // A link at the apex: the fallback direction comes from the two edges' midpoints.
    Mesh3D tetra;
    Fixture::tetrahedronOnApex().load(tetra);
    const Plane3D touching(QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    int apexFacets = 0;
    for (int f = 0; f < tetra.getSizeOfFacets(); ++f) {
        const Segment3D *e = tetra.getFacetSegments(f);
        const Segment3D *in = nullptr;
        const Segment3D *out = nullptr;
        for (int k = 0; k < 3; ++k) {
            // Offset 0 is vertex 0, the point touching the plane. One edge of the facet arrives
            // there and another leaves; the facet without that vertex is skipped.
            if (e[k].offsetB == 0)
                in = &e[k];
            if (e[k].offsetA == 0)
                out = &e[k];
        }
        if (!in || !out)
            continue;
        ++apexFacets;
        // Both cuts sit on the same point, so the link itself has no direction and one has to be
        // derived from the edges.
        const SegIsc a(in, true, QVector3D()), b(out, true, QVector3D());
        const QVector3D d = degenerateLinkDirection(&tetra, touching, FacetLink(&a, &b));
        QVERIFY2(qFuzzyCompare(d.length(), 1.0f), "the fallback must be a unit direction here");
        QVERIFY2(std::fabs(d.z()) < 1e-6f, "the fallback runs in the plane");
        // With the plane's normal reversed the same link yields the zero vector, so callers must
        // be ready for a link without a direction.
        QCOMPARE(degenerateLinkDirection(&tetra, Plane3D(QVector3D(), QVector3D(0, 0, -1)), FacetLink(&a, &b)),
                 QVector3D());
    }
    // Three of the four facets meet at the apex. Without this count the loop could skip every
    // facet and still pass.
    QCOMPARE(apexFacets, 3);
}

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSolidkit)
#include "tst_solidkit.moc"
