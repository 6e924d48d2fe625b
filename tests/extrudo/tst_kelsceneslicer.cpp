/*
 * Runs the scene slicer on small solids and checks the signals it sends and the contours it leaves
 * behind. Most tests build meshes and a scene, hand the scene to a KelSceneSlicer, and let
 * record() start the run and collect its reports until it is over. The assertions then compare
 * that Recording with the slicer's contour map, which is keyed by scene object. Progress is
 * recorded both from the inner Stratifier and from the scene slicer, so that forwarding and
 * scaling can be checked against each other.
 */
#include "extrudotest.h"
#include "kelscene.h"
#include "kelsceneslicer.h"
#include "kelsceneslicer_p.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ExtrudoTest;

namespace {

// The signals of one scene-slicer run, with the plane-stack slicer's own reports beside them.
struct Recording {
    // Raw values from the Stratifier, where a run over several objects adds the values of each in
    // turn.
    QList<int> slicerProgress;
    QList<int> progress;
    QList<const KelMeshObj *> sliced;
    // A list rather than a flag, so that a missing, a wrong and a repeated end of the run can be
    // told apart.
    QList<bool> finished;
};

// Records one run until finished, then lets late signals arrive so that a second one is seen.
Recording record(KelSceneSlicer &slicer, float layerHeight, const std::function<void()> &start = {})
{
    Recording r;
    // Receiver of the connections below, whose lambdas refer to the recording. Its destruction on
    // return disconnects them, so a later run of the same slicer cannot write into a recording
    // that is gone.
    QObject context;
    // Found through the object tree, so the Stratifier has to remain a QObject child of the scene
    // slicer.
    auto *strata = slicer.findChild<Stratifier *>();
    QObject::connect(strata, &Stratifier::progressValueChanged, &context, [&](int v) { r.slicerProgress << v; });
    QObject::connect(&slicer, &KelSceneSlicer::progressChanged, &context, [&](int v) { r.progress << v; });
    QObject::connect(&slicer, &KelSceneSlicer::meshSlicerd, &context,
                     [&](const KelMeshObj *o, MeshContours *c) {
                         // The map must already hold the object when the signal is sent, and the
                         // signal must point at the entry in the map rather than at a copy. On
                         // failure QCOMPARE returns from the lambda, so the object is not recorded
                         // either.
                         QCOMPARE(static_cast<const MeshContours *>(c), &*slicer.meshContoursMap().constFind(o));
                         r.sliced << o;
                     });
    QObject::connect(&slicer, &KelSceneSlicer::finished, &context, [&](bool ok) { r.finished << ok; });
    if (start)
        start();
    else
        slicer.doSlicer(layerHeight);
    (void)QTest::qWaitFor([&] { return !r.finished.isEmpty() || !slicer.isRunning(); }, 60000);
    QTest::qWait(20);
    return r;
}

// Every plane's position and ring points, for comparing the contours of two objects.
QVector<QVector<QVector3D>> flattened(const MeshContours &contours)
{
    QVector<QVector<QVector3D>> rings;
    for (const Stratifier::LayerContours &layer : contours[2]) {
        for (const QVector<const SegIsc *> &ring : layer.rings) {
            QVector<QVector3D> points{QVector3D(0, 0, layer.position)};
            for (const SegIsc *cut : ring)
                points << cut->point;
            rings << points;
        }
    }
    return rings;
}

} // namespace

// Each test makes its meshes before the scene and the slicer. Locals are destroyed in reverse
// order, so the meshes, which the scene refers to by pointer, outlive both.
class TestKelSceneSlicer : public QObject {
    Q_OBJECT
private slots:
    void sceneKeepsObjectsInOrder();
    void planeGrid_data();
    void planeGrid();
    void matrixIsNeverApplied();
    void twoObjectsOnOneMesh();
    void progressShare_data();
    void progressShare();
    void progressOfOneAndThreeObjects_data();
    void progressOfOneAndThreeObjects();
    void emptySceneEmitsNothing();
    void failedObjectEndsTheRunKeepingEarlierResults();
    void repeatedSetSceneConnectsOnce();
};

// Insertion order decides the order of slicing, a null mesh is accepted as an entry, and inserting
// one mesh twice gives two separate objects.
void TestKelSceneSlicer::sceneKeepsObjectsInOrder()
{
    const auto cube = box({0, 0, 0}, {1, 1, 1});
    KelScene scene;
    QMatrix4x4 moved;
    moved.translate(3, 0, 0);
    scene.insertMeshObject("a", cube.get(), QMatrix4x4());
    scene.insertMeshObject("b", nullptr, moved);
    scene.insertMeshObject("c", cube.get(), QMatrix4x4());
    const QList<KelMeshObj *> &objects = scene.meshObjs();
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects[0]->name, QString("a"));
    QCOMPARE(objects[1]->mesh, nullptr);
    QCOMPARE(objects[1]->matrix, moved);
    QVERIFY2(objects[0] != objects[2] && objects[2]->mesh == cube.get(), "the same mesh twice must give two objects");
    scene.clear();
    QVERIFY(scene.meshObjs().isEmpty());
}

// Planes lie at half a step above zero and then one step apart, counted from the plate and not
// from the bottom of the solid. A cube from 0 to 1 mm at 0.2 mm is cut at 0.1, 0.3, 0.5, 0.7 and
// 0.9.
void TestKelSceneSlicer::planeGrid_data()
{
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");
    QTest::addColumn<float>("step");
    QTest::addColumn<int>("planes");
    QTest::addColumn<float>("first");

    QTest::newRow("cube on the plate") << QVector3D(0, 0, 0) << QVector3D(10, 10, 1) << 0.2f << 5 << 0.1f;
    // The grid reaches 5.1 after 25.5 steps of 0.2 mm. Counted from the bottom of the solid, the
    // first plane would be at 5.15 instead.
    QTest::newRow("lifted to 5.05 mm, on the plate's grid") << QVector3D(0, 0, 5.05f) << QVector3D(4, 4, 6) << 0.2f
                                                            << 5 << 5.1f;
    QTest::newRow("below the plate: an entry without planes") << QVector3D(0, 0, -5) << QVector3D(2, 2, -1) << 0.2f
                                                              << 0 << 0.0f;
    // From -3 to 0.5 mm, the planes at 0.125 and 0.375 remain, as nothing below zero is cut.
    QTest::newRow("through the plate: nothing below zero") << QVector3D(0, 0, -3) << QVector3D(2, 2, 0.5f) << 0.25f
                                                           << 2 << 0.125f;
}

void TestKelSceneSlicer::planeGrid()
{
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);
    QFETCH(float, step);
    QFETCH(int, planes);
    QFETCH(float, first);

    const auto solid = box(lo, hi);
    KelScene scene;
    scene.insertMeshObject("solid", solid.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    const Recording r = record(slicer, step);
    QCOMPARE(r.finished, QList<bool>{true});
    QCOMPARE(r.sliced.size(), 1);
    // The map returns its value as a temporary, which the const reference keeps alive to the end
    // of the test.
    const MeshContours &contours = slicer.meshContoursMap().value(scene.meshObjs().first());
    QVERIFY2(contours[0].isEmpty() && contours[1].isEmpty(), "only Z is cut");
    QCOMPARE(contours[2].size(), planes);
    for (int k = 0; k < planes; ++k) {
        // Positions are floats built from a step that has no exact binary form, so they are
        // compared with a tolerance.
        QVERIFY2(qAbs(contours[2][k].position - (first + k * step)) < 1e-4f,
                 qPrintable(QString("plane %1 at %2").arg(k).arg(contours[2][k].position)));
        QCOMPARE(contours[2][k].rings.size(), 1);
    }
}

// Slices one mesh with and without a placement. If the matrix were applied, the shift of 7 mm in Z
// and the rotation would both show up in the rings.
void TestKelSceneSlicer::matrixIsNeverApplied()
{
    const auto tetra = mesh(Fixture::tetrahedron({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}));
    QMatrix4x4 turned;
    turned.rotate(30, 0, 0, 1);
    turned.translate(20, 0, 7);
    KelScene plain, placed;
    plain.insertMeshObject("plain", tetra.get(), QMatrix4x4());
    placed.insertMeshObject("placed", tetra.get(), turned);
    KelSceneSlicer a(&plain), b(&placed);
    record(a, 0.5f);
    record(b, 0.5f);
    const auto ringsA = flattened(a.meshContoursMap().first());
    QVERIFY(!ringsA.isEmpty());
    QCOMPARE(flattened(b.meshContoursMap().first()), ringsA);
}

// Results belong to objects, not meshes: two objects on one mesh give two signals in scene order
// and two equal entries. Cutting 2 mm in steps of 0.4 mm gives the 5 planes.
void TestKelSceneSlicer::twoObjectsOnOneMesh()
{
    const auto cube = box({0, 0, 0}, {2, 2, 2});
    KelScene scene;
    scene.insertMeshObject("first", cube.get(), QMatrix4x4());
    scene.insertMeshObject("second", cube.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    const Recording r = record(slicer, 0.4f);
    QCOMPARE(r.finished, QList<bool>{true});
    QCOMPARE(r.sliced, (QList<const KelMeshObj *>{scene.meshObjs()[0], scene.meshObjs()[1]}));
    const auto &map = slicer.meshContoursMap();
    QCOMPARE(map.size(), 2);
    QCOMPARE(flattened(map.value(scene.meshObjs()[1])), flattened(map.value(scene.meshObjs()[0])));
    QCOMPARE(map.value(scene.meshObjs()[0])[2].size(), 5);
}

// The share of the finished objects and the share of the current one are each truncated before
// they are added. The second of three at 50 gives 33 + 16 = 49, where a single division would give
// 50, and the last of three at 100 gives 66 + 33 = 99.
void TestKelSceneSlicer::progressShare_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("expected");

    QTest::newRow("one object passes the value on") << 0 << 1 << 37 << 37;
    QTest::newRow("one object at its end") << 0 << 1 << 100 << 100;
    QTest::newRow("second of three at 50 truncates to 49") << 1 << 3 << 50 << 49;
    QTest::newRow("last of three at 100 stays below 100") << 2 << 3 << 100 << 99;
    QTest::newRow("last of two at 100 reaches 100") << 1 << 2 << 100 << 100;
    QTest::newRow("second of two at 50") << 1 << 2 << 50 << 75;
    QTest::newRow("first of three at its start") << 0 << 3 << 10 << 3;
}

void TestKelSceneSlicer::progressShare()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, v);
    QFETCH(int, expected);
    QCOMPARE(sceneProgress(current, count, v), expected);
}

void TestKelSceneSlicer::progressOfOneAndThreeObjects_data()
{
    QTest::addColumn<int>("objects");
    QTest::newRow("one object") << 1;
    QTest::newRow("three objects") << 3;
}

// Every report of the Stratifier must be passed on exactly once, and the scaled values must not go
// back when the next object starts.
void TestKelSceneSlicer::progressOfOneAndThreeObjects()
{
    QFETCH(int, objects);
    std::vector<std::unique_ptr<KEL::Mesh3D>> meshes;
    KelScene scene;
    for (int i = 0; i < objects; ++i) {
        meshes.push_back(box({float(3 * i), 0, 0}, {float(3 * i + 2), 2, 3}));
        scene.insertMeshObject(QString::number(i), meshes.back().get(), QMatrix4x4());
    }
    KelSceneSlicer slicer(&scene);
    const Recording r = record(slicer, 0.1f);
    QCOMPARE(r.finished, QList<bool>{true});
    QCOMPARE(r.sliced.size(), objects);
    QCOMPARE(r.progress.size(), r.slicerProgress.size());
    if (objects == 1)
        QCOMPARE(joined(r.progress), joined(r.slicerProgress));
    QVERIFY2(std::is_sorted(r.progress.begin(), r.progress.end()), qPrintable(joined(r.progress)));
    QCOMPARE(r.slicerProgress.last(), 100);
    // Three objects end at 99 because of the truncated shares, so the end of a run has to be taken
    // from finished and not from progress reaching 100.
    QCOMPARE(r.progress.last(), objects == 1 ? 100 : 99);
}

// The first run fills the map, so the second one shows that starting on an empty scene still drops
// old results, even though it sends no signal.
void TestKelSceneSlicer::emptySceneEmitsNothing()
{
    const auto cube = box({0, 0, 0}, {1, 1, 1});
    KelScene scene;
    scene.insertMeshObject("cube", cube.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    record(slicer, 0.2f);
    QCOMPARE(slicer.meshContoursMap().size(), 1);

    scene.clear();
    const Recording r = record(slicer, 0.2f);
    QVERIFY2(r.progress.isEmpty() && r.sliced.isEmpty() && r.finished.isEmpty(), "an empty scene reports nothing");
    QVERIFY2(slicer.meshContoursMap().isEmpty(), "the results of the earlier run must be gone");
}

// The scene has a good object, one with an empty mesh and another good one. The run must stop at
// the second with a single finished(false), leave the third uncut and keep the contours of the
// first.
void TestKelSceneSlicer::failedObjectEndsTheRunKeepingEarlierResults()
{
    const auto cube = box({0, 0, 0}, {1, 1, 1});
    KEL::Mesh3D empty;
    KelScene scene;
    scene.insertMeshObject("cube", cube.get(), QMatrix4x4());
    scene.insertMeshObject("empty", &empty, QMatrix4x4());
    scene.insertMeshObject("never cut", cube.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    // Has to be registered before the run. Qt Test also fails the test if the announced warning
    // does not appear.
    QTest::ignoreMessage(QtWarningMsg, "mesh does not init.");
    const Recording r = record(slicer, 0.2f);
    QCOMPARE(r.finished, QList<bool>{false});
    QCOMPARE(r.sliced, QList<const KelMeshObj *>{scene.meshObjs().first()});
    QCOMPARE(slicer.meshContoursMap().keys(), QList<const KelMeshObj *>{scene.meshObjs().first()});
    QVERIFY(!slicer.isRunning());
}

// Sets the scene repeatedly, with a null in between. A doubled connection would show up as a
// second finished or sliced signal, or as more progress reports than the Stratifier sent.
void TestKelSceneSlicer::repeatedSetSceneConnectsOnce()
{
    const auto cube = box({0, 0, 0}, {1, 1, 1});
    KelScene scene;
    scene.insertMeshObject("cube", cube.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    slicer.setScene(&scene);
    slicer.setScene(nullptr);
    slicer.setScene(&scene);
    slicer.setScene(&scene);
    const Recording r = record(slicer, 0.2f);
    QCOMPARE(r.finished, QList<bool>{true});
    QCOMPARE(r.sliced.size(), 1);
    QCOMPARE(joined(r.progress), joined(r.slicerProgress));
}

// As the object has no parent, deleting it is up to the caller.
QObject *makeSceneSlicerTest()
{
    return new TestKelSceneSlicer;
}

#include "tst_kelsceneslicer.moc"
