/*
 * Cuts known meshes with planes perpendicular to an axis and checks the rings, plane positions,
 * progress values and the way a run ends. The ring tests go through sliceOnePlane, which collects
 * the crossed half edges, computes their points and then builds the rings. The slice() helper
 * connects to a Stratifier, starts doSlicer and processes events until finished arrives; tests
 * that must step in between write that sequence out. Contours are indexed 0, 1, 2 for X, Y, Z. The
 * cuts refer to the mesh's segments, so a mesh has to outlive the layers and slicer that use it.
 */
#include "layerrings.h"
#include "logcapture.h"
#include "mesh3d.h"
#include "meshfixtures.h"
#include "polygon3d.h"
#include "stratifier.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace KEL;
using Layer = Stratifier::LayerContours;
using Ring = QVector<const SegIsc *>;

namespace {

// The ring's points in a right-handed frame of the plane seen from the normal's side (for Y that
// is (z, x)), the closing repeat included.
QVector<QVector2D> planar(const Ring &ring, int axis)
{
    QVector<QVector2D> points;
    for (const SegIsc *c : ring) {
        const QVector3D &p = c->point;
        // The pairs follow the cyclic order x, y, z, x. Taking (x, z) for Y would mirror the ring,
        // and a counter-clockwise boundary would then read as clockwise.
        points << (axis == 0 ? QVector2D(p.y(), p.z()) : axis == 1 ? QVector2D(p.z(), p.x()) : QVector2D(p.x(), p.y()));
    }
    return points;
}

bool isClosedRing(const Ring &ring)
{
    // The walk must come back to the edge it started on, so both the edge key and the exact point
    // have to repeat. The size check comes first and keeps first() and last() off an empty ring.
    return ring.size() > 2 && ring.first()->seg->key == ring.last()->seg->key && ring.first()->point == ring.last()->point;
}

// Signed shoelace area, positive for counter-clockwise points. No term joins the last point to the
// first, so the ring has to carry its closing repeat: (0,0), (1,0), (1,1), (0,1), (0,0) sums to 2
// and gives 1.
double area(const QVector<QVector2D> &points)
{
    double sum = 0;
    for (int i = 0; i + 1 < points.size(); ++i)
        sum += double(points[i].x()) * points[i + 1].y() - double(points[i + 1].x()) * points[i].y();
    return sum / 2;
}

// One plane perpendicular to an axis, cut the way a slicing job does it.
Layer sliceOnePlane(const Mesh3D &mesh, int axis, float c)
{
    Layer layer;
    layer.position = c;
    QVector3D normal;
    normal[axis] = 1;
    QVector3D point = mesh.getBound().center();
    point[axis] = c;
    const Plane3D plane(point, normal);
    const float *v = mesh.getSrcVertices().constData();
    for (const Segment3D *s : mesh.getHalfSegments()) {
        const float lo = std::min(v[s->offsetA + axis], v[s->offsetB + axis]);
        const float hi = std::max(v[s->offsetA + axis], v[s->offsetB + axis]);
        // The range is half open, so a vertex lying on the plane counts for the edges that rise
        // from it and not for those that end there: at c = 5 an edge from 5 to 10 is taken and one
        // from 0 to 5 is not. Edges lying flat in the plane fail the first test.
        if (hi - lo > 1e-5f && c >= lo - 1e-5f && hi - c > 1e-5f)
            layer.cuts.append(SegIsc(s));
    }
    for (SegIsc &cut : layer.cuts)
        cut.hasIsc = segmentPlaneIntersect(plane, cut.seg->pointA(v), cut.seg->pointB(v), &cut.point);
    buildLayerRings(layer, &mesh, plane, 0, 1e-6f);
    return layer;
}

struct Run {
    QList<int> progress;
    QList<bool> finished;
};

// Lets the slicer's signals arrive until the run has ended, and a little longer so that a
// second finished would be seen too.
void waitForFinish(const Run &run)
{
    QElapsedTimer timer;
    timer.start();
    // The handlers that fill run are called from processEvents, so a plain sleep would not see the
    // end. After 60 seconds the loop gives up with finished still empty, and the caller's
    // comparison fails.
    while (run.finished.isEmpty() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(20);
}

// Runs one slice to its end, recording the signals; onProgress may act on each value.
Run slice(Stratifier &slicer, const Mesh3D &mesh, double step, Stratifier::SlicerDirs dirs, bool zFromZero,
          const std::function<void(int)> &onProgress = {})
{
    Run run;
    // Declared after run, so it is destroyed first and takes the connections with it; the slicer
    // outlives this call and must not reach the captured locals later.
    QObject context;
    QObject::connect(&slicer, &Stratifier::progressValueChanged, &context, [&](int v) {
        run.progress << v;
        if (onProgress)
            onProgress(v);
    });
    QObject::connect(&slicer, &Stratifier::finished, &context, [&](bool ok) { run.finished << ok; });
    // Both handlers are connected by now because doSlicer can emit finished before it returns, as
    // it does for an empty mesh.
    slicer.doSlicer(&mesh, step, dirs, zFromZero);
    waitForFinish(run);
    return run;
}

QString describe(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(' ');
}

} // namespace

class TestStratifier : public QObject {
    Q_OBJECT
private slots:
    void closedCubeSection();
    void throughHoleGivesOuterAndHole();
    void planeThroughApex();
    void openMeshGivesOpenRing();
    void joinTolerance_data();
    void joinTolerance();

    void cubeStack();
    void planePlacement_data();
    void planePlacement();
    void allAxesOfAFrame();
    void noAxis();
    void emptyMesh();
    void nanVertexIsPassedOver();
    void cancelDuringSlicing();
    void cancelDuringPlanning();
    void secondRunIsRefusedAndDestructionWaits();
};

void TestStratifier::closedCubeSection()
{
    Mesh3D mesh;
    Fixture::box({0, 0, 0}, {10, 10, 10}).load(mesh);
    const Layer layer = sliceOnePlane(mesh, 2, 5);
    QCOMPARE(layer.rings.size(), 1);
    const Ring &ring = layer.rings.first();
    QVERIFY2(isClosedRing(ring), "the section of a closed cube must close on its first edge");
    // The plane crosses four upright edges and the diagonals of the four sides, which makes eight
    // points, plus the closing repeat. The 16 cuts below are the same eight edges, each as two
    // half edges.
    QCOMPARE(ring.size(), 9);
    QVERIFY2(isCounterclockwise(planar(ring, 2)), "an outer boundary runs counter-clockwise seen from +Z");
    int corners = 0;
    for (int i = 0; i + 1 < ring.size(); ++i) {
        const QVector3D &p = ring[i]->point;
        QCOMPARE(p.z(), 5.0f);
        if ((p.x() == 0 || p.x() == 10) && (p.y() == 0 || p.y() == 10))
            ++corners;
    }
    QCOMPARE(corners, 4);
    QCOMPARE(layer.cuts.size(), 16);
}

void TestStratifier::throughHoleGivesOuterAndHole()
{
    Mesh3D mesh;
    Fixture::squareFrame().load(mesh);
    const Layer layer = sliceOnePlane(mesh, 2, 5);
    QCOMPARE(layer.rings.size(), 2);
    int outers = 0, holes = 0;
    for (const Ring &ring : layer.rings) {
        QVERIFY(isClosedRing(ring));
        const QVector<QVector2D> points = planar(ring, 2);
        if (std::fabs(area(points)) > 50) {
            ++outers;
            QVERIFY2(isCounterclockwise(points), "the outer ring must run counter-clockwise");
        } else {
            ++holes;
            QVERIFY2(isClockwise(points), "the hole must run clockwise");
        }
    }
    QCOMPARE(outers, 1);
    QCOMPARE(holes, 1);
}

void TestStratifier::planeThroughApex()
{
    Mesh3D mesh;
    Fixture::tetrahedronOnApex().load(mesh);
    // The apex touches the plane at the lower end of its edges, which the half-open range in
    // sliceOnePlane keeps. The ring therefore has several cuts that share one point, and only the
    // edge key can tell that it closes.
    const Layer layer = sliceOnePlane(mesh, 2, 0);
    QCOMPARE(layer.rings.size(), 1);
    const Ring &ring = layer.rings.first();
    QVERIFY(ring.size() >= 3);
    for (const SegIsc *c : ring)
        QCOMPARE(c->point, QVector3D(0, 0, 0));
    QVERIFY(ring.first()->seg->key == ring.last()->seg->key);
}

void TestStratifier::openMeshGivesOpenRing()
{
    Fixture::Arrays box = Fixture::box({0, 0, 0}, {1, 1, 1});
    // Drop one facet of the +X side.
    for (int f = 0; f < box.facets(); ++f) {
        const QVector3D a = box.point(box.indices[3 * f]);
        const QVector3D b = box.point(box.indices[3 * f + 1]);
        const QVector3D c = box.point(box.indices[3 * f + 2]);
        if (a.x() == 1 && b.x() == 1 && c.x() == 1) {
            box.indices.remove(3 * f, 3);
            break;
        }
    }
    QCOMPARE(box.facets(), 11);
    Mesh3D mesh;
    box.load(mesh);
    OrlTest::LogCapture capture(QStringLiteral("orl.stratifier"));
    const Layer layer = sliceOnePlane(mesh, 2, 0.5f);
    QCOMPARE(layer.rings.size(), 1);
    const Ring &ring = layer.rings.first();
    QVERIFY2(ring.first()->seg->key != ring.last()->seg->key, "the ring must stay open at the gap");
    // At half height the plane crosses two of the missing facet's three edges. Their remaining
    // half edges have no opposite, and the ring starts at one and ends at the other.
    QVERIFY(!ring.first()->seg->opp);
    QVERIFY(!ring.last()->seg->opp);
    QCOMPARE(capture.count("! hasIsc"), 2);
    QCOMPARE(capture.count("findConnected start"), 1);
}

void TestStratifier::joinTolerance_data()
{
    QTest::addColumn<float>("gap");
    QTest::addColumn<bool>("joined");
    // The squares of the gaps, 2.5e-7 and 4e-6, lie on either side of the 1e-6f passed to
    // joinOpenChain. Read as a plain distance, that limit would join neither row.
    QTest::newRow("ends 0.0005 apart") << 0.0005f << true;
    QTest::newRow("ends 0.002 apart") << 0.002f << false;
}

void TestStratifier::joinTolerance()
{
    QFETCH(float, gap);
    QFETCH(bool, joined);
    const SegIsc a(nullptr, true, {0, 0, 0}), b(nullptr, true, {1, 0, 0});
    const SegIsc c(nullptr, true, {1 + gap, 0, 0}), d(nullptr, true, {2, 1, 0});
    CutChain chain{&a, &b};
    std::list<CutChain> open{CutChain{&c, &d}};
    joinOpenChain(chain, open, 1e-6f);
    QCOMPARE(open.empty(), joined);
    if (joined) {
        // The two near ends become one cut: b, the end of the chain being extended, gives way to c
        // from the open list. In the front case below c is dropped and b stays, by the same rule.
        QCOMPARE(chain, (CutChain{&a, &c, &d}));
    } else {
        QCOMPARE(chain, (CutChain{&a, &b}));
    }

    // Joining at the front keeps the other chain's order before the chain.
    CutChain back{&c, &d};
    std::list<CutChain> before{CutChain{&a, &b}};
    joinOpenChain(back, before, 1e-6f);
    if (joined)
        QCOMPARE(back, (CutChain{&a, &b, &d}));
}

void TestStratifier::cubeStack()
{
    Mesh3D mesh;
    Fixture::box({0, 0, 0}, {10, 10, 10}).load(mesh);
    Stratifier slicer;
    const Run run = slice(slicer, mesh, 1, Stratifier::DirZ, false);
    QCOMPARE(run.finished, QList<bool>{true});
    const QVector<Layer> &z = slicer.getContours()->at(2);
    QCOMPARE(z.size(), 10);
    for (int k = 0; k < z.size(); ++k) {
        QCOMPARE(z[k].position, 0.5f + k);
        QCOMPARE(z[k].dir, Stratifier::DirZ);
        QVERIFY2(z[k].rings.size() == 1 && isClosedRing(z[k].rings.first()),
                 qPrintable(QString("plane %1 must hold one closed ring").arg(k)));
        QVERIFY(isCounterclockwise(planar(z[k].rings.first(), 2)));
    }
    QVERIFY(slicer.getContours()->at(0).isEmpty());
    // Planning ends at 39 and shares the span from 30 among the chosen axes: one axis gets there
    // in one step, three report 33, 36 and 39. Later values are checked just for order and the
    // final 100.
    QVERIFY2(run.progress.mid(0, 3) == (QList<int>{10, 30, 39}), qPrintable(describe(run.progress)));
    QCOMPARE(run.progress.last(), 100);
    QVERIFY2(std::is_sorted(run.progress.cbegin(), run.progress.cend()), qPrintable(describe(run.progress)));
}

void TestStratifier::planePlacement_data()
{
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("axis");
    QTest::addColumn<bool>("zFromZero");
    QTest::addColumn<int>("planes");
    QTest::addColumn<float>("firstPosition");
    // The grid from zero has planes at 0.25 + 0.5k. The step from 2.0 to 2.5 holds the bottom at
    // 2.3, so the first plane is 2.25, below the model, and the sixth is 4.75.
    QTest::newRow("Z snapped to the grid from zero")
        << QVector3D(0, 0, 2.3f) << QVector3D(1, 1, 5) << 0.5 << 2 << true << 6 << 2.25f;
    // Counting from the bottom instead gives 2.3 + 0.25 = 2.55; the fifth plane is 4.55, and 5.05
    // would lie above the top.
    QTest::newRow("Z without the grid") << QVector3D(0, 0, 2.3f) << QVector3D(1, 1, 5) << 0.5 << 2 << false << 5 << 2.55f;
    QTest::newRow("Z crossing zero starts at zero")
        << QVector3D(0, 0, -3) << QVector3D(1, 1, 1) << 0.25 << 2 << true << 4 << 0.125f;
    QTest::newRow("model below zero") << QVector3D(0, 0, -5) << QVector3D(1, 1, -1) << 0.5 << 2 << true << 0 << 0.0f;
    QTest::newRow("thinner than half a step") << QVector3D(0, 0, 0) << QVector3D(0.2f, 1, 1) << 1.0 << 0 << false << 0
                                              << 0.0f;
    // The plane at 0.5 coincides with the bottom facet and is still expected to give a closed
    // ring.
    QTest::newRow("first plane through the bottom facet")
        << QVector3D(0, 0, 0.5f) << QVector3D(1, 1, 10) << 1.0 << 2 << true << 10 << 0.5f;
    QTest::newRow("Y with an offset box") << QVector3D(0, -2, 0) << QVector3D(1, 2, 1) << 1.0 << 1 << false << 4
                                          << -1.5f;
}

void TestStratifier::planePlacement()
{
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);
    QFETCH(double, step);
    QFETCH(int, axis);
    QFETCH(bool, zFromZero);
    QFETCH(int, planes);
    QFETCH(float, firstPosition);
    Mesh3D mesh;
    Fixture::box(lo, hi).load(mesh);
    Stratifier slicer;
    const Run run = slice(slicer, mesh, step, Stratifier::SlicerDir(1 << axis), zFromZero);
    QCOMPARE(run.finished, QList<bool>{true});
    const QVector<Layer> &layers = slicer.getContours()->at(axis);
    QCOMPARE(layers.size(), planes);
    if (planes == 0)
        return;
    QCOMPARE(layers.first().position, firstPosition);
    for (const Layer &layer : layers) {
        if (layer.position < lo[axis]) {
            QVERIFY2(layer.rings.isEmpty() && layer.cuts.isEmpty(), "a plane below the model cuts nothing");
            continue;
        }
        QVERIFY2(layer.rings.size() == 1 && isClosedRing(layer.rings.first()),
                 qPrintable(QString("plane at %1 must hold one closed ring").arg(layer.position)));
    }
}

void TestStratifier::allAxesOfAFrame()
{
    Mesh3D mesh;
    Fixture::squareFrame().load(mesh);
    Stratifier slicer;
    const Run run = slice(slicer, mesh, 1, Stratifier::DirX | Stratifier::DirY | Stratifier::DirZ, false);
    QCOMPARE(run.finished, QList<bool>{true});
    QVERIFY2(run.progress.mid(0, 5) == (QList<int>{10, 30, 33, 36, 39}), qPrintable(describe(run.progress)));
    for (int axis = 0; axis < 3; ++axis) {
        const QVector<Layer> &layers = slicer.getContours()->at(axis);
        QCOMPARE(layers.size(), 10);
        for (const Layer &layer : layers) {
            // From 3.5 to 6.5 a plane across X or Y passes through the hole and leaves two
            // separate bars, hence two rings; across Z each plane gives the outer ring and the
            // hole.
            const bool acrossHole = axis < 2 && layer.position > 3 && layer.position < 7;
            const int expected = axis == 2 || acrossHole ? 2 : 1;
            QVERIFY2(layer.rings.size() == expected,
                     qPrintable(QString("axis %1 at %2: %3 rings").arg(axis).arg(layer.position).arg(layer.rings.size())));
            for (const Ring &ring : layer.rings) {
                QVERIFY(isClosedRing(ring));
                const QVector<QVector2D> points = planar(ring, axis);
                // Small area marks a hole only along Z. A bar cut across X or Y is also under 50,
                // but it is solid and runs counter-clockwise.
                const bool hole = axis == 2 && std::fabs(area(points)) < 50;
                QVERIFY2(isClockwise(points) == hole,
                         qPrintable(QString("axis %1 at %2: wrong orientation").arg(axis).arg(layer.position)));
            }
        }
    }
}

void TestStratifier::noAxis()
{
    Mesh3D mesh;
    Fixture::tetrahedron().load(mesh);
    Stratifier slicer;
    const Run run = slice(slicer, mesh, 0.1, Stratifier::SlicerDirs(), false);
    QCOMPARE(run.finished, QList<bool>{true});
    // Without axes there is nothing to plan or slice, so the run ends well right after 30 and does
    // not report 100.
    QCOMPARE(run.progress, (QList<int>{10, 30}));
    for (const QVector<Layer> &layers : *slicer.getContours())
        QVERIFY(layers.isEmpty());
}

void TestStratifier::emptyMesh()
{
    Mesh3D mesh;
    Stratifier slicer;
    QSignalSpy progress(&slicer, &Stratifier::progressValueChanged);
    QSignalSpy finished(&slicer, &Stratifier::finished);
    QTest::ignoreMessage(QtWarningMsg, "mesh does not init.");
    slicer.doSlicer(&mesh, 1, Stratifier::DirZ, false);
    // No events are processed here, so finished must have been emitted inside doSlicer.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(progress.size(), 0);
}

void TestStratifier::nanVertexIsPassedOver()
{
    // Every edge has the NaN vertex first in one of its facets; the edges that do not touch it
    // are still sliced.
    Fixture::Arrays cube = Fixture::box({0, 0, 0}, {10, 10, 10});
    cube.xyz[0] = std::numeric_limits<float>::quiet_NaN();
    Mesh3D mesh;
    cube.load(mesh);
    Stratifier slicer;
    const Run run = slice(slicer, mesh, 1, Stratifier::DirX | Stratifier::DirY | Stratifier::DirZ, false);
    QCOMPARE(run.finished, QList<bool>{true});
    for (const QVector<Layer> &layers : *slicer.getContours()) {
        // Guards the loop below, which would pass without checking anything if the NaN had spoiled
        // the extent and left no planes.
        QVERIFY(!layers.isEmpty());
        for (const Layer &layer : layers)
            QVERIFY(!layer.rings.isEmpty());
    }
}

void TestStratifier::cancelDuringSlicing()
{
    Mesh3D mesh;
    Fixture::sphere({0, 0, 0}, 20, 300, 300).load(mesh);
    mesh.getBound();
    Stratifier slicer;
    QSignalSpy canceled(&slicer, &Stratifier::canceled);
    bool asked = false;
    const Run run = slice(slicer, mesh, 0.002, Stratifier::DirZ, false, [&](int v) {
        // Above 40 planning is over and slicing reports. asked keeps it to one cancel, as further
        // values can arrive after the request.
        if (v > 40 && !asked) {
            asked = true;
            slicer.cancel();
        }
    });
    QCOMPARE(canceled.size(), 1);
    QCOMPARE(run.finished, QList<bool>{false});
    QVERIFY2(run.progress.last() < 100, qPrintable(describe(run.progress)));

    // The slicer takes the next run as usual.
    Mesh3D small;
    Fixture::box({0, 0, 0}, {2, 2, 2}).load(small);
    const Run again = slice(slicer, small, 1, Stratifier::DirZ, false);
    QCOMPARE(again.finished, QList<bool>{true});
    QCOMPARE(slicer.getContours()->at(2).size(), 2);
}

void TestStratifier::cancelDuringPlanning()
{
    Mesh3D mesh;
    Fixture::sphere({0, 0, 0}, 20, 300, 300).load(mesh);
    mesh.getBound();
    Stratifier slicer;
    // Written out instead of using slice(), because the cancel has to come between the start and
    // the first processed event.
    Run run;
    QObject context;
    connect(&slicer, &Stratifier::progressValueChanged, &context, [&](int v) { run.progress << v; });
    connect(&slicer, &Stratifier::finished, &context, [&](bool ok) { run.finished << ok; });
    slicer.doSlicer(&mesh, 0.01, Stratifier::DirX | Stratifier::DirY | Stratifier::DirZ, false);
    slicer.cancel();
    waitForFinish(run);
    QCOMPARE(run.finished, QList<bool>{false});
    // Also true for an empty list, which is allowed: the cancel can win before the first value.
    QVERIFY2(std::all_of(run.progress.cbegin(), run.progress.cend(), [](int v) { return v < 40; }),
             qPrintable(describe(run.progress)));
}

void TestStratifier::secondRunIsRefusedAndDestructionWaits()
{
    Mesh3D mesh;
    Fixture::sphere({0, 0, 0}, 20, 300, 300).load(mesh);
    mesh.getBound();
    auto slicer = std::make_unique<Stratifier>();
    Run run;
    QObject context;
    connect(slicer.get(), &Stratifier::progressValueChanged, &context, [&](int v) { run.progress << v; });
    connect(slicer.get(), &Stratifier::finished, &context, [&](bool ok) { run.finished << ok; });
    slicer->doSlicer(&mesh, 0.002, Stratifier::DirZ, false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already in progress"));
    slicer->doSlicer(&mesh, 1, Stratifier::DirZ, false);

    QElapsedTimer timer;
    timer.start();
    // A value of 41 or more shows that slicing has begun. The loop also fails if finished arrives,
    // so the refused call must not report an end of its own.
    while (run.progress.isEmpty() || run.progress.last() < 41) {
        QVERIFY2(timer.elapsed() < 60000 && run.finished.isEmpty(), qPrintable(describe(run.progress)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Destroyed in the middle of its parallel phase: the pool jobs end before the results go.
    slicer.reset();
    // Gives calls already queued for context the time to arrive, so a late finished would be
    // noticed.
    QTest::qWait(50);
    QVERIFY(run.finished.isEmpty());
}

QTEST_GUILESS_MAIN(TestStratifier)
#include "tst_stratifier.moc"
