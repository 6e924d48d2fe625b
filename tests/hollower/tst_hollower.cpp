// The hollowing tool as the application drives it: settings, runs, progress, cancel, release.

#include "hollower.h"
#include "hollowerfixtures.h"
#include "logcapture.h"
#include "mesh3d.h"
#include "meshfixtures.h"
#include "stratifier.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Drives Hollower through its public calls on small generated meshes and checks the cavity, the
// signals and the stored settings. A typical case sets the parameters through the live reference,
// starts doMeshHollow, waits in the event loop for finished, then judges the mesh by closedness,
// signed volume and extent. The cases share one QSettings store in a temporary directory; its
// Hollower group is emptied before each case, because a Hollower writes its parameters back when
// it is destroyed. Other cases end a run early: bad input, a cancel in each stage, or deleting the
// tool.
class TestHollower : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void settings_data();
    void settings();
    void hollowsCube_data();
    void hollowsCube();
    void cavityOfSphereIsClosed();
    void modelThinnerThanTwoShellsGivesNothing();
    void badModelsFail_data();
    void badModelsFail();
    void cancelInEachStage_data();
    void cancelInEachStage();
    void destroyingWhileSlicingReleasesSlicer();
    void gettersAppend();
    void receiverDeletesToolOnFinished_data();
    void receiverDeletesToolOnFinished();

private:
    // Has to be a member: QTemporaryDir deletes its directory when destroyed, and the store must
    // last until the final test.
    QTemporaryDir m_store;
};

namespace {

// The defaults describe a run that never ended, so after a timeout ok is false and finishedCount
// is 0.
struct Run {
    bool ok = false;
    int finishedCount = 0;
    bool finishedInsideCall = false;
    QList<int> progress;
};

// Starts a run and blocks in a local event loop until finished arrives or two minutes pass. Both
// listeners are attached before doMeshHollow, so signals sent from inside the call are recorded
// too.
Run runToEnd(Hollower &hollower, const Fixture::Arrays &model, int baseIndex = 0)
{
    Run run;
    // Context object for the lambda below: when it goes out of scope the connection ends. Without
    // it a later run of the same hollower would write into a Run that no longer exists.
    QObject receiver;
    QObject::connect(&hollower, &Hollower::progressValueChanged, &receiver, [&](int v) { run.progress << v; });
    QSignalSpy finished(&hollower, &Hollower::finished);
    hollower.doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(),
                          baseIndex);
    run.finishedInsideCall = !finished.isEmpty();
    // wait() counts only signals that arrive while it waits, so it would sit out the full timeout
    // if finished had already been sent.
    if (finished.isEmpty())
        finished.wait(120000);
    // Gives a second, unwanted finished the chance to arrive; callers compare the count with
    // exactly 1.
    QTest::qWait(10);
    run.finishedCount = finished.count();
    run.ok = run.finishedCount > 0 && finished.first().first().toBool();
    return run;
}

Fixture::Arrays cube20()
{
    return Fixture::box({0, 0, 0}, {20, 20, 20});
}

// A negative thickness offsets inwards. With the default voxel size the 2 mm shell is 2 / 0.5 = 4
// voxels thick, which puts the cavity on voxel borders.
void shellOnly(Hollower &hollower, float voxelSize = 0.5f)
{
    Hollower::HollowPara &p = hollower.getHollowPara();
    p.voxelSize = voxelSize;
    p.shellThinkness = -2;
    p.isActiveFilling = false;
}

} // namespace

void TestHollower::initTestCase()
{
    QVERIFY(m_store.isValid());
    HollowerCheck::useThrowAwayStore(m_store.path(), QStringLiteral("tst_hollower"));
}

// Qt Test calls this before every test function and again before every data row, so no row sees
// values saved by the Hollower of an earlier one.
void TestHollower::init()
{
    QSettings().remove(QStringLiteral("Hollower"));
}

void TestHollower::settings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantList>("expected");
    // The order is fixed: settings() reads the entries by position, 0 for voxelSize up to 6 for
    // isReverseFilling.
    const QVariantList defaults{0.5f, -2.f, true, 6, 10.f, 1.f, false};
    QTest::newRow("empty store: the defaults") << QVariantMap() << defaults;
    QTest::newRow("stored values are read")
        << QVariantMap{{"voxelSize", 0.3f}, {"shellThinkness", -1.5f}, {"isActiveFilling", false}, {"nEdge", 4},
                       {"honeycombDiameter", 7.5f}, {"honeycombLineWidth", 2.5f}, {"isReverseFilling", true}}
        << QVariantList{0.3f, -1.5f, false, 4, 7.5f, 2.5f, true};
    QTest::newRow("ints and text as written by hand") << QVariantMap{{"voxelSize", "0.75"}, {"nEdge", "64"}}
                                                     << QVariantList{0.75f, -2.f, true, 64, 10.f, 1.f, false};
    QTest::newRow("voxel size 0 falls back to 0.5") << QVariantMap{{"voxelSize", 0}} << defaults;
    QTest::newRow("negative voxel size falls back to 0.5") << QVariantMap{{"voxelSize", -0.25}} << defaults;
}

// Checks a full round trip: write a store, let the constructor read it, change some parameters,
// let the destructor save them, and read the store again.
void TestHollower::settings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantList, expected);
    {
        QSettings s;
        s.beginGroup("Hollower");
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            s.setValue(it.key(), it.value());
    }
    {
        Hollower hollower;
        const Hollower::HollowPara &p = hollower.getHollowPara();
        QCOMPARE(p.voxelSize, expected[0].toFloat());
        QCOMPARE(p.shellThinkness, expected[1].toFloat());
        QCOMPARE(p.isActiveFilling, expected[2].toBool());
        QCOMPARE(p.nEdge, expected[3].toInt());
        QCOMPARE(p.honeycombDiameter, expected[4].toFloat());
        QCOMPARE(p.honeycombLineWidth, expected[5].toFloat());
        QCOMPARE(p.isReverseFilling, expected[6].toBool());
        // The same object as p, but writable. Changes go straight into the tool, with no call to
        // apply them, and reach the store when the scope ends.
        Hollower::HollowPara &live = hollower.getHollowPara();
        live.voxelSize = 0.2f;
        live.nEdge = 64;
        live.isReverseFilling = !live.isReverseFilling;
    }
    QSettings s;
    s.beginGroup("Hollower");
    QCOMPARE(s.value("voxelSize").toFloat(), 0.2f);
    QCOMPARE(s.value("nEdge").toInt(), 64);
    QCOMPARE(s.value("isReverseFilling").toBool(), !expected[6].toBool());
    // Values nobody changed must be saved as well, including defaults that were not in the store
    // before.
    QCOMPARE(s.value("shellThinkness").toFloat(), expected[1].toFloat());
    QCOMPARE(s.value("honeycombDiameter").toFloat(), expected[4].toFloat());
}

void TestHollower::hollowsCube_data()
{
    QTest::addColumn<bool>("filling");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("shell only: a closed cube one shell inside each face") << false << false;
    QTest::newRow("hexagon lattice: the cells are cavity") << true << false;
    QTest::newRow("reversed lattice: the walls are cavity") << true << true;
}

// Runs one cube in three modes and compares volumes exactly, which works because every coordinate
// is a multiple of 0.5 mm.
void TestHollower::hollowsCube()
{
    QFETCH(bool, filling);
    QFETCH(bool, reversed);
    // 20 mm at 0.5 mm: 40 slices per axis, every corner coordinate exact.
    Hollower hollower;
    shellOnly(hollower);
    Hollower::HollowPara &p = hollower.getHollowPara();
    p.isActiveFilling = filling;
    p.isReverseFilling = reversed;
    p.nEdge = 6;
    p.honeycombDiameter = 10;
    p.honeycombLineWidth = 1;
    const Run run = runToEnd(hollower, cube20());
    QVERIFY2(!run.finishedInsideCall, "finished must come from the event loop, not from inside doMeshHollow");
    QCOMPARE(run.finishedCount, 1);
    QVERIFY(run.ok);

    const std::vector<float> &v = hollower.getHollowVertices();
    const std::vector<int> &f = hollower.getHollowIndices();
    QVERIFY(!v.empty() && !f.empty());
    const QString fault = HollowerCheck::closedSurfaceFault(v, f, 0);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Extent over x, y and z together, which is enough because the cube has the same range on each
    // axis. A 2 mm shell leaves 2 to 18 mm.
    float lo = 1e9f, hi = -1e9f;
    for (float c : v) {
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    QVERIFY2(lo >= 2 && hi <= 18, qPrintable(QString("cavity spans %1 to %2 mm").arg(lo).arg(hi)));
    const double volume = HollowerCheck::signedVolume(v, f, 0);
    QVERIFY2(volume < 0, "the cavity's faces point into it");
    // Static so that it survives from the hexagon row to the reversed row. The reversed row
    // therefore needs the hexagon row to have run before it in the same process.
    static double latticeVolume = 0;
    if (!filling) {
        QCOMPARE(lo, 2.f);
        QCOMPARE(hi, 18.f);
        // The inside is 20 - 2 * 2 = 16 mm wide, so its volume is 4096 mm^3, negative because the
        // faces point into the cavity.
        QCOMPARE(volume, -16.0 * 16 * 16);
    } else if (!reversed) {
        latticeVolume = -volume;
        QVERIFY(latticeVolume < 4096 * 0.9);
    } else {
        // Cells and walls split the shell's inside between them.
        QCOMPARE(latticeVolume - volume, 4096.0);
    }

    for (int axis = 0; axis < 3; ++axis)
        QCOMPARE(hollower.getD3OffsetContours()[axis].size(), 40);

    // Progress climbs through every stage, past 70 for nZ = 40, and never claims 100.
    QVERIFY(!run.progress.isEmpty());
    for (int i = 1; i < run.progress.size(); ++i)
        QVERIFY2(run.progress[i] > run.progress[i - 1],
                 qPrintable(QString("progress went %1 after %2").arg(run.progress[i]).arg(run.progress[i - 1])));
    // Both bounds are exclusive: anyIn(20, 41) accepts 21 to 40. The four ranges asked for below
    // stand for the four stages.
    auto anyIn = [&](int a, int b) {
        return std::any_of(run.progress.begin(), run.progress.end(), [&](int x) { return x > a && x < b; });
    };
    QStringList values;
    for (int x : run.progress)
        values << QString::number(x);
    QVERIFY2(anyIn(-1, 20) && anyIn(20, 41) && anyIn(40, 70) && anyIn(70, 100), qPrintable(values.join(' ')));
    // Integer arithmetic for the last of 40 layers: 39 * 30 / 40 = 29, so the final value is 99.
    QCOMPARE(run.progress.last(), 70 + 39 * 30 / 40);
}

void TestHollower::cavityOfSphereIsClosed()
{
    // 0.3 mm voxels (a 1.2 mm shell) and a model away from the origin: no coordinate is exact,
    // and the cavity must still be one closed surface for the tools that follow (drain holes).
    Hollower hollower;
    shellOnly(hollower, 0.3f);
    // Replaces the 2 mm set by shellOnly; 1.2 / 0.3 keeps the shell at 4 voxels.
    hollower.getHollowPara().shellThinkness = -1.2f;
    QVERIFY(runToEnd(hollower, Fixture::sphere({0.3f, 0.7f, 10.1f}, 10, 60, 120)).ok);
    const std::vector<float> &v = hollower.getHollowVertices();
    const std::vector<int> &f = hollower.getHollowIndices();
    QVERIFY(f.size() > 3000);
    const QString fault = HollowerCheck::closedSurfaceFault(v, f, 0);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // About the sphere shrunk by the shell: 4/3 pi 8.8^3 mm^3, within the voxel staircase.
    const double volume = -HollowerCheck::signedVolume(v, f, 0);
    // The ideal volume is about 2855 mm^3, so the limits leave roughly 12 percent either way.
    QVERIFY2(volume > 2500 && volume < 3200, qPrintable(QString("cavity of %1 mm^3").arg(volume)));
}

// Two 2 mm shells need 4 mm, and the box is only 3.5 mm high. Having no cavity counts as success
// with empty arrays, which callers must tell apart from a failed run.
void TestHollower::modelThinnerThanTwoShellsGivesNothing()
{
    Hollower hollower;
    shellOnly(hollower);
    const Run run = runToEnd(hollower, Fixture::box({0, 0, 0}, {20, 20, 3.5f}));
    QVERIFY(run.ok);
    QVERIFY(hollower.getHollowVertices().empty());
    QVERIFY(hollower.getHollowIndices().empty());
}

void TestHollower::badModelsFail_data()
{
    QTest::addColumn<QVector<float>>("xyz");
    QTest::addColumn<QVector<int>>("indices");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("no triangles") << QVector<float>() << QVector<int>();
    // Three vertices are given, so the valid indices are 0 to 2 and 7 points past the end.
    QTest::newRow("an index naming no vertex") << QVector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0} << QVector<int>{0, 1, 7};
    QTest::newRow("a coordinate that is not a number") << QVector<float>{0, 0, 0, 1, 0, nan, 0, 1, 0} << QVector<int>{0, 1, 2};
    QTest::newRow("an infinite coordinate") << QVector<float>{0, 0, 0, inf, 0, 0, 0, 1, 1} << QVector<int>{0, 1, 2};
}

void TestHollower::badModelsFail()
{
    QFETCH(QVector<float>, xyz);
    QFETCH(QVector<int>, indices);
    Fixture::Arrays model;
    model.xyz = xyz;
    model.indices = indices;
    Hollower hollower;
    shellOnly(hollower);
    const Run run = runToEnd(hollower, model);
    QVERIFY2(!run.finishedInsideCall, "the failure must be reported from the event loop");
    QCOMPARE(run.finishedCount, 1);
    QVERIFY(!run.ok);
    QVERIFY(hollower.getHollowVertices().empty());

    // The object is idle again: a good model runs.
    Hollower next;
    shellOnly(next);
    QVERIFY(runToEnd(next, cube20()).ok);
}

void TestHollower::cancelInEachStage_data()
{
    // Cancel at the first progress value in (after, upTo]; after < 0 cancels right after the
    // call. No value beyond upTo may follow: the next stage never starts.
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("upTo");
    QTest::newRow("slicing") << -1 << 20;
    QTest::newRow("slice images") << 20 << 40;
    QTest::newRow("voxel fill") << 40 << 69;
    QTest::newRow("cavity mesh") << 69 << 99;
}

// Cancels from inside the progress slot, or right after doMeshHollow returns, and checks that the
// run still ends with exactly one canceled and one finished(false).
void TestHollower::cancelInEachStage()
{
    QFETCH(int, after);
    QFETCH(int, upTo);
    Hollower hollower;
    shellOnly(hollower);
    QList<int> values;
    // Index into values of the last progress seen when cancel was called. -2 means not cancelled
    // yet, while -1 is a valid result: cancelled before any progress arrived.
    int cancelledAt = -2;
    QObject receiver;
    connect(&hollower, &Hollower::progressValueChanged, &receiver, [&](int v) {
        values << v;
        // The test for -2 lets cancel go out once only. It also protects the second run at the
        // end, which still reaches this lambda and must complete.
        if (cancelledAt == -2 && after >= 0 && v > after && v <= upTo) {
            cancelledAt = values.size() - 1;
            hollower.cancel();
        }
    });
    QSignalSpy canceled(&hollower, &Hollower::canceled);
    QSignalSpy finished(&hollower, &Hollower::finished);
    const Fixture::Arrays model = Fixture::sphere({0, 0, 10}, 10, 40, 60);
    hollower.doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(), 0);
    if (after < 0) {
        cancelledAt = values.size() - 1;
        hollower.cancel();
    }
    // Succeeds only if finished arrives during the wait, so cancel() must not send it directly in
    // the row that cancels after the call.
    QVERIFY(finished.wait(60000));
    QTest::qWait(10);
    QVERIFY2(cancelledAt != -2, "the run never reached the stage");
    QCOMPARE(canceled.count(), 1);
    QVERIFY(hollower.isCanceled());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // Starts at the value that triggered the cancel; max turns the -1 case into the first entry.
    for (int i = std::max(0, cancelledAt); i < values.size(); ++i)
        QVERIFY2(values[i] <= upTo, qPrintable(QString("progress %1 after cancelling at or below %2").arg(values[i]).arg(upTo)));

    // The next run clears the flag.
    QVERIFY(runToEnd(hollower, cube20()).ok);
    QVERIFY(!hollower.isCanceled());
}

// Deletes the tool in the middle of a run. The slicer and its mesh are found through QObject
// parentage, and the QPointers turn null once the objects are destroyed.
void TestHollower::destroyingWhileSlicingReleasesSlicer()
{
    auto *hollower = new Hollower;
    // Fine voxels and a large sphere keep the run going long enough to be interrupted.
    shellOnly(*hollower, 0.1f);
    const Fixture::Arrays model = Fixture::sphere({0, 0, 25}, 25, 120, 160);
    hollower->doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(), 0);
    const QPointer<Stratifier> slicer = hollower->findChild<Stratifier *>();
    QVERIFY(slicer);
    const QPointer<KEL::Mesh3D> mesh = slicer->findChild<KEL::Mesh3D *>();
    QVERIFY(mesh);
    QSignalSpy canceled(hollower, &Hollower::canceled);
    QSignalSpy finished(hollower, &Hollower::finished);
    delete hollower;
    QVERIFY2(slicer.isNull(), "the slicer must go with the tool");
    QVERIFY2(mesh.isNull(), "the slicer's mesh must go with the tool");
    // Counted straight after delete, so canceled has to be sent from within the destructor.
    QCOMPARE(canceled.count(), 1);
    // Lets events still queued run: none of them may deliver finished for the deleted tool.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(QSettings().value("Hollower/voxelSize").toFloat(), 0.1f);
}

// A base index of 10 shifts every index in the result, so a cavity can be appended behind 10
// existing vertices.
void TestHollower::gettersAppend()
{
    Hollower hollower;
    shellOnly(hollower);
    QVERIFY(runToEnd(hollower, cube20(), 10).ok);
    const std::vector<float> &v = hollower.getHollowVertices();
    const std::vector<int> &f = hollower.getHollowIndices();
    QCOMPARE(*std::min_element(f.begin(), f.end()), 10);
    QCOMPARE(*std::max_element(f.begin(), f.end()), 10 + int(v.size() / 3) - 1);

    // The sentinels 42 and -1 show that the add calls append rather than replace. Adding twice
    // gives 1 + 2n entries, and the indices are copied as they are, without a further shift.
    std::vector<float> vertices{42};
    std::vector<int> indices{-1};
    QCOMPARE(hollower.addHollowVerticesTo(&vertices), &vertices);
    QCOMPARE(hollower.addHollowIndicesTo(&indices), &indices);
    hollower.addHollowVerticesTo(&vertices);
    hollower.addHollowIndicesTo(&indices);
    QCOMPARE(vertices.size(), 1 + 2 * v.size());
    QCOMPARE(indices.size(), 1 + 2 * f.size());
    QCOMPARE(vertices.front(), 42.f);
    QVERIFY(std::equal(v.begin(), v.end(), vertices.begin() + 1));
    QVERIFY(std::equal(f.begin(), f.end(), indices.begin() + 1 + long(f.size())));
}

void TestHollower::receiverDeletesToolOnFinished_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("after a complete run") << true;
    QTest::newRow("after a failed run") << false;
}

void TestHollower::receiverDeletesToolOnFinished()
{
    // The application deletes the tool once it has its result, possibly right in the slot.
    QFETCH(bool, complete);
    auto *hollower = new Hollower;
    shellOnly(*hollower);
    bool ended = false;
    // Starts as the opposite of the expected value, so the comparison passes only if the slot
    // stored the result.
    bool result = !complete;
    connect(hollower, &Hollower::finished, [&](bool ok) {
        ended = true;
        result = ok;
        // Has to come last: after this the sender is gone, and neither the slot nor the test may
        // touch it again.
        delete hollower;
    });
    const Fixture::Arrays model = complete ? cube20() : Fixture::Arrays();
    hollower->doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    QCOMPARE(result, complete);
    // Runs the event loop a little longer, so that work left behind by the deleted tool would show
    // up here.
    QTest::qWait(20);
}

// Supplies main() and the application object whose event loop the waits rely on. The moc file is
// included below because a Q_OBJECT class defined in a .cpp file needs its generated code in the
// same unit.
QTEST_MAIN(TestHollower)
#include "tst_hollower.moc"
