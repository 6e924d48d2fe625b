/*
 * Drives the slicing engine from outside: fills its scene, calls doSlicer and judges the run by
 * the progressChanged and finished signals. A spy has to be in place before doSlicer, and the
 * event loop has to turn before finished can arrive. The tests cover a good run, runs refused for
 * a bad scene or bad settings, a cancelled run, a second start during a run, and settings passed
 * on from one engine to the next. The meshes are built once and shared, while each test makes its
 * own engine.
 */
#include "extrudo.h"
#include "extrudotest.h"
#include "kelscene.h"
#include "kelsceneslicer.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ExtrudoTest;

// QFETCH and addColumn carry the setup functions through QVariant, which needs the type
// registered. The Setup alias below names this same type, so one declaration serves both.
Q_DECLARE_METATYPE(std::function<void(Extrudo &)>)

namespace {

using Setup = std::function<void(Extrudo &)>;

// The scenes receive raw pointers into this struct, so it has to outlive each engine that uses
// them.
struct Meshes {
    std::unique_ptr<KEL::Mesh3D> cube = box({0, 0, 0}, {10, 10, 10});
    std::unique_ptr<KEL::Mesh3D> far = box({0, 0, 0}, {20000, 10, 10});
    std::unique_ptr<KEL::Mesh3D> notANumber = [] {
        Fixture::Arrays a = Fixture::box({0, 0, 0}, {1, 1, 1});
        // Coordinates lie in threes, so index 4 is the y of the second vertex. One bad number in
        // an otherwise sound box is enough for the test.
        a.xyz[4] = std::numeric_limits<float>::quiet_NaN();
        return mesh(a);
    }();
    KEL::Mesh3D empty;
};

Meshes &meshes()
{
    // Built on the first call and kept until the program ends, so pointers stored in data rows
    // stay valid while the rows run.
    static Meshes m;
    return m;
}

} // namespace

class TestExtrudoEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void progressIsTheSceneSlicersOutOf100_data();
    void progressIsTheSceneSlicersOutOf100();
    void runsThatCannotStartEndWithFinishedFalse_data();
    void runsThatCannotStartEndWithFinishedFalse();
    void failedSceneSlicerEndsWithFinishedFalse();
    void secondRunDuringARunIsRefused();
    void settingsPersistAcrossEngines();
};

void TestExtrudoEngine::init()
{
    // Runs before each data row as well as each test. Without it the speed stored by
    // settingsPersistAcrossEngines could reach later engines and change what they start with.
    clearSettingsStore();
}

void TestExtrudoEngine::progressIsTheSceneSlicersOutOf100_data()
{
    QTest::addColumn<int>("objects");
    QTest::newRow("one object") << 1;
    QTest::newRow("three objects") << 3;
}

void TestExtrudoEngine::progressIsTheSceneSlicersOutOf100()
{
    QFETCH(int, objects);
    Extrudo engine;
    for (int i = 0; i < objects; ++i)
        engine.scene()->insertMeshObject(QString::number(i), meshes().cube.get(), QMatrix4x4());
    QSignalSpy sceneProgress(engine.sceneSlicer(), &KelSceneSlicer::progressChanged);
    QSignalSpy progress(&engine, &Extrudo::progressChanged);
    QSignalSpy finished(&engine, &Extrudo::finished);
    engine.doSlicer();
    QVERIFY(finished.wait(60000));
    // Keeps the event loop turning a little longer, so a second finished signal would be caught by
    // the size check below.
    QTest::qWait(20);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    // Progress is passed on one for one: each signal of the scene slicer must give one engine
    // signal with the same value, in the same order, plus the label and the total of 100.
    QCOMPARE(progress.size(), sceneProgress.size());
    for (int i = 0; i < progress.size(); ++i) {
        QCOMPARE(progress[i][0].toString(), QString::fromUtf8("切片"));
        QCOMPARE(progress[i][1].toInt(), sceneProgress[i][0].toInt());
        QCOMPARE(progress[i][2].toInt(), 100);
    }
    // Three objects end at 99, which is three whole shares of 33; a single object has the full 100
    // to itself.
    QCOMPARE(progress.last()[1].toInt(), objects == 1 ? 100 : 99);
    // The same mesh pointer stands behind all the objects, yet each one must have its own entry in
    // the result.
    QCOMPARE(engine.sceneSlicer()->meshContoursMap().size(), objects);
}

void TestExtrudoEngine::runsThatCannotStartEndWithFinishedFalse_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("warning");
    // Puts a sound cube in the scene before applying the change, so the change under test is the
    // one reason left for the run to fail. The function is captured by value because the row runs
    // after this method has returned.
    const auto withCube = [](Setup more) {
        return Setup([more](Extrudo &e) {
            e.scene()->insertMeshObject("cube", meshes().cube.get(), QMatrix4x4());
            more(e);
        });
    };
    const auto only = [](KEL::Mesh3D *m) {
        return Setup([m](Extrudo &e) { e.scene()->insertMeshObject("only", m, QMatrix4x4()); });
    };
    // Comparisons with NaN are false, so a check written as "thickness <= 0" would let it through,
    // and infinity passes as greater than zero. Both need a test of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QString notPositive = "must be positive numbers";
    QTest::newRow("empty scene") << Setup([](Extrudo &) {}) << "holds no object";
    QTest::newRow("null mesh after a good one")
        << withCube([](Extrudo &e) { e.scene()->insertMeshObject("null", nullptr, QMatrix4x4()); }) << "has no mesh";
    QTest::newRow("empty mesh") << only(&meshes().empty) << "has no mesh";
    QTest::newRow("layer height 0") << withCube([](Extrudo &e) { e.settings().thickness = 0; }) << notPositive;
    QTest::newRow("negative layer height") << withCube([](Extrudo &e) { e.settings().thickness = -0.2f; })
                                           << notPositive;
    QTest::newRow("layer height not a number") << withCube([nan](Extrudo &e) { e.settings().thickness = nan; })
                                                << notPositive;
    QTest::newRow("infinite layer height") << withCube([inf](Extrudo &e) { e.settings().thickness = inf; })
                                           << notPositive;
    QTest::newRow("no filament diameter") << withCube([](Extrudo &e) { e.settings().diameterFilament = 0; })
                                          << "filament diameter 0 must be a positive number";
    QTest::newRow("nozzle not a number, so no line width")
        << withCube([nan](Extrudo &e) { e.settings().diameterNozzle = nan; }) << notPositive;
    // The 10 mm cube at 0.000001 mm per layer would need about 10 million layers, far over the
    // limit of 100000.
    QTest::newRow("layer height so small the stack would be endless")
        << withCube([](Extrudo &e) { e.settings().thickness = 1e-6f; }) << "more than 100000 layers";
    QTest::newRow("mesh beyond the engine's range") << only(meshes().far.get()) << "lies beyond 10000 mm";
    QTest::newRow("mesh with a coordinate that is not a number") << only(meshes().notANumber.get())
                                                                 << "is not a number";
}

void TestExtrudoEngine::runsThatCannotStartEndWithFinishedFalse()
{
    QFETCH(Setup, setup);
    QFETCH(QString, warning);
    Extrudo engine;
    setup(engine);
    QSignalSpy progress(&engine, &Extrudo::progressChanged);
    QSignalSpy finished(&engine, &Extrudo::finished);
    // Has to be registered before doSlicer. It also acts as a check, since Qt Test fails the test
    // when an expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    engine.doSlicer();
    // QSignalSpy::wait counts new signals only, so one sent inside doSlicer would make the wait
    // below time out. This line reports that case with a clear message.
    QVERIFY2(finished.isEmpty(), "the failure must arrive after doSlicer has returned");
    QVERIFY(finished.wait(5000));
    QTest::qWait(20);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY2(progress.isEmpty(), "a run that never started reports no progress");
    QVERIFY(!engine.sceneSlicer()->isRunning());
}

// Cancels between the return of doSlicer and the first turn of the event loop. With two cubes in
// the scene, the empty result map shows that neither the cancelled object nor the one after it
// left contours.
void TestExtrudoEngine::failedSceneSlicerEndsWithFinishedFalse()
{
    Extrudo engine;
    engine.scene()->insertMeshObject("cube", meshes().cube.get(), QMatrix4x4());
    engine.scene()->insertMeshObject("cube again", meshes().cube.get(), QMatrix4x4());
    QSignalSpy finished(&engine, &Extrudo::finished);
    engine.doSlicer();
    // The plane-stack slicer checks the flag before it hands out any plane job.
    engine.sceneSlicer()->findChild<Stratifier *>()->cancel();
    QVERIFY(finished.wait(60000));
    QTest::qWait(20);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY2(engine.sceneSlicer()->meshContoursMap().isEmpty(), "a cancelled object leaves no result");
}

void TestExtrudoEngine::secondRunDuringARunIsRefused()
{
    Extrudo engine;
    engine.scene()->insertMeshObject("cube", meshes().cube.get(), QMatrix4x4());
    QSignalSpy finished(&engine, &Extrudo::finished);
    engine.doSlicer();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already in progress"));
    engine.doSlicer();
    QVERIFY(finished.wait(60000));
    // Gives the refused call time to send a finished signal of its own. There must be just one,
    // the success of the first run.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(engine.sceneSlicer()->meshContoursMap().size(), 1);
}

// The inner scope destroys the first engine before the second is built, so a value can get across
// only through the settings store. speedDraw makes the trip; supportSpeed does not and reads 60
// again although it was set to 5.
void TestExtrudoEngine::settingsPersistAcrossEngines()
{
    {
        Extrudo engine;
        QCOMPARE(engine.settings().speedDraw, 40.0f);
        engine.settings().speedDraw = 25;
        engine.settings().supportSpeed = 5;
    }
    Extrudo next;
    QCOMPARE(next.settings().speedDraw, 25.0f);
    QCOMPARE(next.settings().supportSpeed, 60.0f);
}

// The test class is local to this source file, so other code gets an instance through this
// function.
QObject *makeEngineTest()
{
    return new TestExtrudoEngine;
}

#include "tst_extrudoengine.moc"
