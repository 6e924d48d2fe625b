/*
 * Checks how a plane cuts a triangle mesh: where single edges are hit, how the hits are linked
 * into rings, and who owns the mesh being cut. Apart from the direct edge tests and the one
 * without a mesh, a test feeds fixture arrays or a finished mesh to a Sectioner first and asks for
 * a section after that. Rings are then judged by following their links through edge keys, facets
 * and points, and by signed area where direction matters.
 */
#include "meshfixtures.h"
#include "sectioner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace SectionerSpace;

namespace {

// One section's whole result. The links in rings refer to cuts through pointers, so both are
// handed back together.
struct Section {
    QVector<SegIsc> cuts;
    RingList rings;
};

Section section(Sectioner &sectioner, const QVector3D &point, const QVector3D &normal, float tolerance = 1e-6f)
{
    Section s;
    sectioner.getRingsAtPlane(point, normal, s.cuts, &s.rings, tolerance);
    return s;
}

// Twice the signed area of the ring's entry points in the xy plane: positive when the ring runs
// counter-clockwise seen from +Z.
double doubleArea(const Ring &ring)
{
    // Shoelace sum, kept in double so that float rounding does not build up. The unit square run
    // counter-clockwise gives 2, clockwise -2.
    double sum = 0;
    for (int k = 0; k < ring.size(); ++k) {
        const QVector3D &p = ring.at(k).first->point;
        const QVector3D &q = ring.at((k + 1) % ring.size()).first->point;
        sum += double(p.x()) * q.y() - double(q.x()) * p.y();
    }
    return sum;
}

// Where a ring fails to run on from facet to facet through shared edges, or to end where it
// began; empty when it is a whole closed ring.
QString closedRingFault(const Ring &ring)
{
    // The modulo compares the last link with the first, so an open chain is reported too.
    // Neighbouring links must meet on one edge key but lie in different facets, as an edge is met
    // once from each side. An empty ring has nothing to compare and yields no fault.
    for (int k = 0; k < ring.size(); ++k) {
        const SegIsc *exit = ring.at(k).second;
        const SegIsc *next = ring.at((k + 1) % ring.size()).first;
        if (exit->seg->key != next->seg->key)
            return QStringLiteral("link %1 ends on another edge than the next begins").arg(k);
        if (exit->point != next->point)
            return QStringLiteral("link %1 ends at another point than the next begins").arg(k);
        if (exit->seg->facet == next->seg->facet)
            return QStringLiteral("links %1 and %2 share a facet").arg(k).arg(k + 1);
    }
    return QString();
}

// The sizes are counts of floats and of indices, not of vertices and facets. Callers often pass a
// temporary fixture, whose arrays are gone by the time section() runs, so the tests rely on init()
// not reading them later.
void load(Sectioner &sectioner, const Fixture::Arrays &m)
{
    sectioner.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
}

} // namespace

// Sectioners and meshes are locals of each test, so no test depends on another having run before
// it.
class TestSectioner : public QObject {
    Q_OBJECT
private slots:
    void edgeCuts_data();
    void edgeCuts();
    void withoutMesh();
    void cubeThroughItsMiddle();
    void faceLyingInThePlane();
    void planeThroughApex();
    void planeMissingTheMesh();
    void tubeGivesOuterAndHole();
    void openChainsAtSeams_data();
    void openChainsAtSeams();
    void nanVertexGivesNoNanCut();
    void meshOwnership();
};

// The rows fix a half-open rule: an edge is cut when its lower end lies on the plane, but not when
// its upper end does. Two edges meeting at a vertex on the plane, one from below and one from
// above, thus give one cut there, not two. The order in which the ends are given must not matter.
void TestSectioner::edgeCuts_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QVector3D>("a");
    QTest::addColumn<QVector3D>("b");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QVector3D>("point");

    const QVector3D z(0, 0, 1);
    const QVector3D o;
    QTest::newRow("crossing") << z << QVector3D(0, 0, -1) << QVector3D(0, 0, 1) << true << o;
    // The heights 3 and -1 put the cut three quarters of the way from a to b: x = 2 - 1.5 = 0.5
    // and y = 0 + 1.5 = 1.5.
    QTest::newRow("crossing, given downwards") << z << QVector3D(2, 0, 3) << QVector3D(0, 2, -1) << true
                                               << QVector3D(0.5f, 1.5f, 0);
    QTest::newRow("upper end on the plane") << z << QVector3D(0, 0, -1) << o << false << o;
    QTest::newRow("lower end on the plane") << z << o << QVector3D(0, 0, 1) << true << o;
    QTest::newRow("lower end on the plane, given second") << z << QVector3D(0, 0, 1) << o << true << o;
    // Height 4e-6 counts as on the plane, so this is the lower-end case and the cut is expected at
    // that end, although neither end is below the plane.
    QTest::newRow("end within 1e-5 of the plane") << z << QVector3D(0, 0, 4e-6f) << QVector3D(0, 0, 1) << true
                                                  << QVector3D(0, 0, 4e-6f);
    QTest::newRow("both ends within 1e-5") << z << QVector3D(0, 0, 5e-6f) << QVector3D(0, 0, 8e-6f) << false << o;
    QTest::newRow("edge in the plane") << z << o << QVector3D(1, 0, 0) << false << o;
    QTest::newRow("both ends above") << z << QVector3D(0, 0, 1) << QVector3D(0, 0, 2) << false << o;
    // From x = 1 to x = -3 the plane x = 0 is reached after a quarter of the way, where y = 4 / 4
    // = 1.
    QTest::newRow("X plane") << QVector3D(1, 0, 0) << QVector3D(1, 0, 0) << QVector3D(-3, 4, 0) << true
                             << QVector3D(0, 1, 0);

    // Off the axes the lower end is the one farther from the normal's side, as on them.
    const QVector3D tilted = QVector3D(1, 1, 0).normalized();
    QTest::newRow("tilted, lower end on the plane") << tilted << o << QVector3D(1, 1, 0) << true << o;
    QTest::newRow("tilted, lower end given second") << tilted << QVector3D(1, 1, 0) << o << true << o;
    QTest::newRow("tilted, upper end on the plane") << tilted << QVector3D(-1, -1, 0) << o << false << o;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only y is NaN while the heights -1 and 1 do cross the plane, so looking at z alone would not
    // be enough to refuse this edge.
    QTest::newRow("NaN end") << z << QVector3D(0, 0, -1) << QVector3D(0, nan, 1) << false << o;
}

void TestSectioner::edgeCuts()
{
    QFETCH(QVector3D, normal);
    QFETCH(QVector3D, a);
    QFETCH(QVector3D, b);
    QFETCH(bool, cut);
    QFETCH(QVector3D, point);
    const KEL::Plane3D plane(QVector3D(0, 0, 0), normal);
    // A marker value no row expects as a cut: when sectionEdge() returns false it must have left
    // the output as it was.
    QVector3D out(7, 7, 7);
    QCOMPARE(sectionEdge(plane, a, b, &out), cut);
    // qFuzzyCompare is relative, so an expected 0 would match nothing but 0 itself. Adding 1 to
    // each coordinate makes it a comparison near 1, with a slack of about 1e-5.
    if (cut)
        QVERIFY2(qFuzzyCompare(out + QVector3D(1, 1, 1), point + QVector3D(1, 1, 1)),
                 qPrintable(QStringLiteral("cut at (%1, %2, %3)").arg(out.x()).arg(out.y()).arg(out.z())));
    else
        QCOMPARE(out, QVector3D(7, 7, 7));
}

void TestSectioner::withoutMesh()
{
    Sectioner sectioner;
    QSignalSpy finished(&sectioner, &Sectioner::finished);
    QSignalSpy progress(&sectioner, &Sectioner::progressValueChanged);
    // One entry goes into each output beforehand, so that the size checks below can tell results
    // left alone from results cleared.
    QVector<SegIsc> cuts{SegIsc()};
    RingList rings{Ring()};
    sectioner.getRingsAtPlane({0, 0, 0}, {0, 0, 1}, cuts, &rings, 1e-6f);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(cuts.size(), 1);
    QCOMPARE(rings.size(), 1);
    // The plane is not stored either: the normal is still the null vector, not the (0, 0, 1) just
    // passed.
    QCOMPARE(sectioner.getPlaneN(), QVector3D());
}

void TestSectioner::cubeThroughItsMiddle()
{
    Sectioner sectioner;
    load(sectioner, Fixture::box({0, 0, 0}, {1, 1, 1}));
    QSignalSpy finished(&sectioner, &Sectioner::finished);
    const Section s = section(sectioner, {0.5f, 0.5f, 0.5f}, {0, 0, 1});
    // With a mesh loaded, a direct call reports through its outputs alone; the finished signal
    // seen in withoutMesh() is not emitted here.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(sectioner.getPlaneO(), QVector3D(0.5f, 0.5f, 0.5f));
    QCOMPARE(sectioner.getPlaneN(), QVector3D(0, 0, 1));

    // Four vertical edges and four side diagonals, each cut once per facet.
    QCOMPARE(s.cuts.size(), 16);
    for (int i = 0; i < s.cuts.size(); ++i) {
        QVERIFY(s.cuts[i].hasIsc);
        QCOMPARE(s.cuts[i].point.z(), 0.5f);
        if (i > 0)
            QVERIFY2(s.cuts[i - 1].seg->facet <= s.cuts[i].seg->facet, "cuts must be sorted by facet");
    }
    QCOMPARE(s.rings.size(), 1);
    const Ring &ring = s.rings.first();
    // Four side faces of two triangles each, and every triangle crossed adds one link.
    QCOMPARE(ring.size(), 8);
    const QString fault = closedRingFault(ring);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(doubleArea(ring) > 1.99 && doubleArea(ring) < 2.01,
             qPrintable(QStringLiteral("twice the area %1, expected 2 counter-clockwise").arg(doubleArea(ring))));
}

void TestSectioner::faceLyingInThePlane()
{
    const Fixture::Arrays cube = Fixture::box({0, 0, 0}, {1, 1, 1});
    Sectioner sectioner;
    load(sectioner, cube);
    // The bottom face lies exactly in this plane. Its own edges are level and give no cuts, while
    // edges rising from it have their lower end on the plane and do.
    const Section s = section(sectioner, {0.5f, 0.5f, 0}, {0, 0, 1});
    QVERIFY(!s.cuts.isEmpty());
    const float *v = sectioner.getSrcMesh()->getSrcVertices().constData();
    for (const SegIsc &cut : s.cuts) {
        const QVector3D a = cut.seg->pointA(v);
        const QVector3D b = cut.seg->pointB(v);
        QVERIFY2(a.z() != b.z(), "an edge of the bottom face was cut");
        // The cut must be the lower end itself, whichever of the two ends the edge names first.
        QCOMPARE(cut.point, a.z() < b.z() ? a : b);
    }
    // Every edge rising from the bottom face: four verticals and four side diagonals.
    QCOMPARE(s.cuts.size(), 16);
    QCOMPARE(s.rings.size(), 1);
    for (const FacetLink &link : s.rings.first())
        QCOMPARE(link.first->point.z(), 0.0f);
}

void TestSectioner::planeThroughApex()
{
    // The plane touches only the apex: every link there has two equal points and is oriented by
    // the fallback direction; the three still make one ring.
    Sectioner sectioner;
    load(sectioner, Fixture::tetrahedronOnApex());
    const Section s = section(sectioner, {0, 0, 0}, {0, 0, 1});
    QCOMPARE(s.rings.size(), 1);
    const Ring &ring = s.rings.first();
    QCOMPARE(ring.size(), 3);
    for (const FacetLink &link : ring) {
        QCOMPARE(link.first->point, QVector3D(0, 0, 0));
        QCOMPARE(link.second->point, QVector3D(0, 0, 0));
    }
    // All points coincide, so comparing points could not show that the ring closes; the edge key
    // can.
    QCOMPARE(ring.last().second->seg->key, ring.first().first->seg->key);
}

void TestSectioner::planeMissingTheMesh()
{
    Sectioner sectioner;
    load(sectioner, Fixture::box({0, 0, 0}, {1, 1, 1}));
    Section s = section(sectioner, {0, 0, 0.5f}, {0, 0, 1});
    QCOMPARE(s.rings.size(), 1);
    // The outputs still hold the previous section. A plane that misses a loaded mesh must empty
    // them, unlike the call without a mesh, and is still remembered as the current plane.
    sectioner.getRingsAtPlane({0, 0, 3}, {0, 0, 1}, s.cuts, &s.rings, 1e-6f);
    QVERIFY(s.cuts.isEmpty());
    QVERIFY(s.rings.isEmpty());
    QCOMPARE(sectioner.getPlaneO(), QVector3D(0, 0, 3));
}

void TestSectioner::tubeGivesOuterAndHole()
{
    Sectioner sectioner;
    load(sectioner, Fixture::squareFrame());
    const Section s = section(sectioner, {5, 5, 5}, {0, 0, 1});
    QCOMPARE(s.rings.size(), 2);
    QList<double> areas;
    for (const Ring &ring : s.rings) {
        const QString fault = closedRingFault(ring);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        areas << doubleArea(ring) / 2;
    }
    // Sorting makes the check independent of the order in which the rings are found. The hole runs
    // clockwise, so its negative area comes first.
    std::sort(areas.begin(), areas.end());
    QVERIFY2(qFuzzyCompare(areas[0], -16.0) && qFuzzyCompare(areas[1], 100.0),
             qPrintable(QStringLiteral("areas %1 and %2, expected the hole -16 and the outline 100")
                            .arg(areas[0])
                            .arg(areas[1])));
}

void TestSectioner::openChainsAtSeams_data()
{
    QTest::addColumn<float>("tolerance");
    QTest::addColumn<QList<int>>("linkCounts");
    // The plane crosses two seams, which break the loop of eight links into chains of 6 and 2.
    // Since counts are compared as a list, the order of the chains is checked as well.
    QTest::newRow("tolerance 0 joins nothing") << 0.0f << QList<int>{6, 2};
    QTest::newRow("ends that meet are joined, every link kept") << 1e-6f << QList<int>{8};
}

void TestSectioner::openChainsAtSeams()
{
    QFETCH(float, tolerance);
    QFETCH(QList<int>, linkCounts);
    Sectioner sectioner;
    load(sectioner, Fixture::seamedBox({0, 0, 0}, {1, 1, 1}));
    const Section s = section(sectioner, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, tolerance);
    QList<int> counts;
    for (const Ring &ring : s.rings) {
        counts << ring.size();
        QVERIFY2(ring.first().first->seg->key != ring.last().second->seg->key, "a ring across a seam cannot close");
        // An edge on a seam has no opposite edge to continue through, which is where a chain has
        // to stop.
        QVERIFY2(!ring.first().first->seg->opp && !ring.last().second->seg->opp, "open rings end at the seams");
        // Stops one link short of the end, as an open chain has no link after its last. Only
        // points are compared, because chains joined across a seam meet at a point and not on a
        // shared edge.
        for (int k = 0; k + 1 < ring.size(); ++k)
            QCOMPARE(ring.at(k).second->point, ring.at(k + 1).first->point);
    }
    QCOMPARE(counts, linkCounts);
    // Joined at one seam, the chain still begins and ends at the other: the two points agree
    // although the edge keys differ.
    if (counts.size() == 1)
        QCOMPARE(s.rings.first().first().first->point, s.rings.first().last().second->point);
}

void TestSectioner::nanVertexGivesNoNanCut()
{
    Fixture::Arrays cube = Fixture::box({0, 0, 0}, {1, 1, 1});
    // Three floats per vertex, so index 23 is the z of vertex 7. Edges away from that vertex must
    // still be cut.
    cube.xyz[3 * 7 + 2] = std::numeric_limits<float>::quiet_NaN();
    Sectioner sectioner;
    load(sectioner, cube);
    const Section s = section(sectioner, {0.5f, 0.5f, 0.5f}, {0, 0, 1});
    QVERIFY(!s.cuts.isEmpty());
    for (const SegIsc &cut : s.cuts)
        QVERIFY2(std::isfinite(cut.point.x()) && std::isfinite(cut.point.y()) && std::isfinite(cut.point.z()),
                 "a cut lies on the NaN vertex");
}

void TestSectioner::meshOwnership()
{
    const Fixture::Arrays cube = Fixture::box({0, 0, 0}, {1, 1, 1});
    // Lives outside both scopes below, so it outlasts the sectioner that borrows it. Being a
    // local, it must not be deleted by anyone else.
    KEL::Mesh3D callers;
    cube.load(callers);
    QPointer<const KEL::Mesh3D> first;
    QPointer<const KEL::Mesh3D> second;
    {
        Sectioner sectioner;
        load(sectioner, cube);
        first = sectioner.getSrcMesh();
        load(sectioner, cube);
        second = sectioner.getSrcMesh();
        // Both are still alive here because the replaced mesh is released by a deferred delete;
        // that also means the second cannot have reused the first one's address.
        QVERIFY(first && second && first != second);
        // No event loop runs inside a test, so pending deferred deletes have to be delivered by
        // hand before a QPointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!first, "the first owned mesh must be released");
        QVERIFY(second);

        sectioner.init(&callers);
        QCOMPARE(sectioner.getSrcMesh(), &callers);
        QCOMPARE(section(sectioner, {0, 0, 0.5f}, {0, 0, 1}).rings.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!second, "the second owned mesh must be released when a caller's mesh replaces it");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still readable after the sectioner is gone and the deletes are delivered: six faces of two
    // triangles.
    QCOMPARE(callers.getSizeOfFacets(), 12);

    {
        Sectioner sectioner;
        load(sectioner, cube);
        first = sectioner.getSrcMesh();
    }
    // The destructor too only schedules the release, so the mesh outlives its sectioner until the
    // events are sent.
    QVERIFY(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!first, "destruction must release an owned mesh");
}

// Supplies the QCoreApplication that the posted events need, without requiring a display.
QTEST_GUILESS_MAIN(TestSectioner)
#include "tst_sectioner.moc"
