/*
 * Tests the support engine as a whole, from raw vertex and index arrays to pins, trunks, cross
 * bars and raft. Several tests go through runEngine, which feeds a model and parameters to a fresh
 * engine and returns the result with the percentages it reported. Tests of derived settings read
 * the engine's state through a probe instead. Tables pair good or damaged input with expected
 * output, and the last tests cover mesh conversion and tree edge numbering.
 */
#include "fixtures.h"

#include <QtTest>

#include <limits>
#include <map>
#include <thread>

using namespace MV_AutoSupport;

namespace {

class Recorder : public CallBackFunc {
public:
    void SetProgress(int percent) override { values.push_back(percent); }
    void SetFlag(bool) override {}
    std::vector<int> values;
};

struct Run {
    TreeInfo info;
    std::vector<int> progress;
};

// The recorder is registered before the model is set, so progress from any later step is caught.
// It is also declared before the engine and so destroyed after it, which keeps the engine's
// callback pointer valid.
Run runEngine(Fixture::Arrays model, AutoSupportPara para = {}, SupportShape shape = {})
{
    Recorder recorder;
    Run run;
    BaseSupport engine;
    engine.RegisterCallbacks(&recorder);
    engine.setModelInfo(model.xyz, model.tri, true);
    engine.setSupportShapeParas(shape);
    engine.setAutoSupportParas(para);
    engine.getSupportValues(run.info);
    run.progress = recorder.values;
    return run;
}

QString listText(const std::vector<int> &v)
{
    QStringList parts;
    for (int x : v) parts << QString::number(x);
    return parts.join(' ');
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot it is named after, which then runs once per row.
class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void progressSequence_data();
    void progressSequence();
    void shapeValues();
    void spacingFromModelSize_data();
    void spacingFromModelSize();
    void badInput_data();
    void badInput();
    void damagedParameters_data();
    void damagedParameters();
    void degenerateFacesAreSkipped();
    void twoEnginesOnTwoThreads();
    void raftWithoutDetectionAppendsNothing();
    void convertMeshes();
    void treeNodeEdges();
};

void EngineTest::progressSequence_data()
{
    QTest::addColumn<float>("density");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default density") << 15.0f << "5 15 20 30 40 50 55 60 65 70 80";
    // Without sampling the steps 30, 40, 50 and 55 are not reported, and 20 is followed directly
    // by 60.
    QTest::newRow("density 0 skips sampling") << 0.0f << "5 15 20 60 65 70 80";
}

void EngineTest::progressSequence()
{
    QFETCH(float, density);
    QFETCH(QString, expected);
    AutoSupportPara para;
    para.density = density;
    const Run run = runEngine(Fixture::box(0, 0, 5, 10, 10, 10), para);
    QCOMPARE(listText(run.progress), expected);
}

// Checks how raw parameters are limited and passed on to the engine's parts. The setters also
// write limited values back into the caller's structs, so shape and para themselves are compared.
void EngineTest::shapeValues()
{
    Fixture::Probe engine;
    SupportShape shape;
    shape.topLength = 6.0f;
    shape.midDiameter = 1.0f;
    shape.raftAngle = 120.0f;
    engine.setSupportShapeParas(shape);
    QCOMPARE(shape.topLength, 4.5f);
    QCOMPARE(engine.state().generator.topLength, 4.5f);
    // The slope is 90 minus the raft angle, but not below 0: 120 would give -30 and ends as 0,
    // while 30 further down gives 60.
    QCOMPARE(engine.state().raftBuilder->slopeAngle, 0.0f);
    QCOMPARE(engine.state().spacingUnit, float(1.0 / 1.2));
    shape.raftAngle = 30.0f;
    engine.setSupportShapeParas(shape);
    QCOMPARE(engine.state().raftBuilder->slopeAngle, 60.0f);

    AutoSupportPara para;
    para.distance = 12.0f;
    para.angle = 52.7f;
    para.fill = true;
    para.style = 1;
    engine.setAutoSupportParas(para);
    QCOMPARE(para.distance, 10.0f);
    QCOMPARE(engine.state().spacingUnit, 1.0f);
    // The angle is cut to whole degrees, not rounded: 52.7 becomes 52.
    QCOMPARE(engine.state().detector.overhangAngle(), 52);
    QCOMPARE(engine.state().generator.distance, 10.0f);
    QCOMPARE(engine.state().generator.gridStep, 1.2f);
    QCOMPARE(engine.state().generator.fill, true);
    QCOMPARE(engine.state().gridCellSize, 1.2f);
    QCOMPARE(engine.state().builderType, 1);
}

// Spacing falls in a straight line from its widest value at density 0 to 1.5 at density 100. For a
// 50 wide model with middle diameter 1.2 the widest value is 6, so density 50 gives (1.5 - 6) x
// 0.5 + 6 = 3.75. At 130 wide it is 18, and doubling the diameter to 2.4 turns 6 into 12.
void EngineTest::spacingFromModelSize_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("midDiameter");
    QTest::addColumn<float>("density");
    QTest::addColumn<float>("spacing");
    QTest::newRow("130 wide at density 0") << 130.0f << 1.2f << 0.0f << 18.0f;
    QTest::newRow("130 wide at density 100") << 130.0f << 1.2f << 100.0f << 1.5f;
    QTest::newRow("50 wide at density 50") << 50.0f << 1.2f << 50.0f << 3.75f;
    QTest::newRow("thick supports widen the unit") << 50.0f << 2.4f << 0.0f << 12.0f;
}

void EngineTest::spacingFromModelSize()
{
    QFETCH(float, width);
    QFETCH(float, midDiameter);
    QFETCH(float, density);
    QFETCH(float, spacing);
    Fixture::Probe engine;
    Fixture::Arrays model = Fixture::box(0, 0, 0, width, 10, 10);
    engine.setModelInfo(model.xyz, model.tri, true);
    SupportShape shape;
    shape.midDiameter = midDiameter;
    AutoSupportPara para;
    para.density = density;
    engine.setShapeAndAutoParas(shape, para);
    QVERIFY2(std::fabs(engine.state().sampler.spacing() - spacing) < 1e-5f,
             qPrintable(QString("spacing %1").arg(engine.state().sampler.spacing())));
}

// The first rows each break one condition on the arrays: three vertices allow indices 0 to 2, and
// eight floats leave the third vertex without its z. The last two are well formed but far too
// large.
void EngineTest::badInput_data()
{
    QTest::addColumn<QVector<float>>("xyz");
    QTest::addColumn<QVector<int>>("tri");
    QTest::newRow("no faces") << QVector<float>{0, 0, 1, 1, 0, 1, 0, 1, 1} << QVector<int>{};
    QTest::newRow("index out of range") << QVector<float>{0, 0, 1, 1, 0, 1, 0, 1, 1} << QVector<int>{0, 1, 3};
    QTest::newRow("negative index") << QVector<float>{0, 0, 1, 1, 0, 1, 0, 1, 1} << QVector<int>{0, -1, 2};
    QTest::newRow("NaN coordinate") << QVector<float>{0, 0, 1, 1, 0, std::nanf(""), 0, 1, 1} << QVector<int>{0, 1, 2};
    QTest::newRow("partial vertex") << QVector<float>{0, 0, 1, 1, 0, 1, 0, 1} << QVector<int>{0, 1, 2};
    QTest::newRow("empty coordinates") << QVector<float>{} << QVector<int>{0, 1, 2};
    // Its face grid would need billions of cells.
    QTest::newRow("a kilometre across") << QVector<float>{0, 0, 1, 1e6f, 0, 1, 0, 1e6f, 1} << QVector<int>{0, 1, 2};
    // Its supports would need millions of cross bars.
    QTest::newRow("a kilometre above the plate") << QVector<float>{0, 0, 1e6f, 1, 0, 1e6f, 0, 1, 1e6f - 1}
                                                 << QVector<int>{0, 1, 2};
}

void EngineTest::badInput()
{
    QFETCH(QVector<float>, xyz);
    QFETCH(QVector<int>, tri);
    Fixture::Arrays model;
    model.xyz.assign(xyz.begin(), xyz.end());
    model.tri.assign(tri.begin(), tri.end());
    const Run run = runEngine(model);
    QVERIFY(run.info.tinyPins.empty() && run.info.treeElements.empty() && run.info.crossBars.empty());
    // This is the sequence progressSequence expects without sampling: a refused model still runs
    // through to the closing steps.
    QCOMPARE(listText(run.progress), QString("5 15 20 60 65 70 80"));
}

void EngineTest::damagedParameters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<float>("value");
    const float nan = std::nanf("");
    QTest::newRow("NaN top length") << "topLength" << nan;
    QTest::newRow("NaN bottom thickness") << "bottThickness" << nan;
    QTest::newRow("NaN middle diameter") << "midDiameter" << nan;
    QTest::newRow("NaN raft height") << "raftHeight" << nan;
    QTest::newRow("infinite raft angle") << "raftAngle" << std::numeric_limits<float>::infinity();
    QTest::newRow("NaN overhang angle") << "angle" << nan;
    QTest::newRow("NaN minimum length") << "distance" << nan;
    // Spacing (1.5 - 6) x 133.33 / 100 + 6 is zero: the lattice under the box would not end.
    QTest::newRow("density for zero spacing") << "density" << 6.0f / 4.5f * 100.0f;
}

// Runs detection and raft building with one damaged field and demands that supports still appear
// with finite coordinates. NaN compares false with any number, so a simple range check can let it
// through to the output.
void EngineTest::damagedParameters()
{
    QFETCH(QString, field);
    QFETCH(float, value);
    Fixture::Arrays model = Fixture::box(0, 0, 5, 40, 40, 10);
    // The style selects the tree builder, so both are given the same damage.
    for (int style : {0, 1}) {
        SupportShape shape;
        AutoSupportPara para;
        para.style = style;
        para.density = 50.0f;
        // Maps a row's field name to the member it damages. It is built inside the loop because
        // shape and para are new objects in each pass; at() throws on an unlisted name.
        std::map<QString, float *> fields{{"topLength", &shape.topLength},   {"bottThickness", &shape.bottThickness},
                                          {"midDiameter", &shape.midDiameter}, {"raftHeight", &shape.raftHeight},
                                          {"raftAngle", &shape.raftAngle},     {"angle", &para.angle},
                                          {"distance", &para.distance},        {"density", &para.density}};
        *fields.at(field) = value;
        BaseSupport engine;
        engine.setModelInfo(model.xyz, model.tri, true);
        engine.setShapeAndAutoParas(shape, para);
        TreeInfo info;
        engine.getSupportValues(info);
        std::vector<std::vector<float> *> xyz;
        std::vector<std::vector<int> *> tri;
        engine.getSupportRaft(xyz, tri, RaftBuilder::Hull);
        // Without this check a run that produced no supports could pass, as there would be fewer
        // coordinates to test.
        QVERIFY2(!info.treeElements.empty(), "the floating box still gets supports");
        std::vector<Vec3f> all;
        for (const TreeInfo::TreeElement &e : info.treeElements) {
            all.push_back(e.trunkTop);
            all.insert(all.end(), e.trunkPoints.begin(), e.trunkPoints.end());
        }
        for (const auto &bar : info.crossBars) all.insert(all.end(), bar.begin(), bar.end());
        QCOMPARE(int(xyz.size()), 1);
        for (size_t i = 0; i + 2 < xyz[0]->size(); i += 3) all.emplace_back((*xyz[0])[i], (*xyz[0])[i + 1], (*xyz[0])[i + 2]);
        // The raft arrays are allocated by the engine and owned by the caller.
        for (auto *p : xyz) delete p;
        for (auto *p : tri) delete p;
        for (const Vec3f &p : all)
            QVERIFY2(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]), "a coordinate is not finite");
    }
}

void EngineTest::degenerateFacesAreSkipped()
{
    Fixture::Arrays model = Fixture::finebox(0, 0, 5, 10, 10, 10, 10);
    const int a = model.vertex(30, 30, 8), b = model.vertex(31, 30, 8);
    model.face(a, a, b);          // a zero-length edge
    model.face(0, 0, 0);          // one point
    model.vertex(-5, -5, 3);      // a vertex of no face
    // Announced before the run, because Qt Test fails the test if the expected message does not
    // come. Both bad faces count; the loose vertex does not.
    QTest::ignoreMessage(QtInfoMsg, "2 faces with a zero-length edge carry no normal");
    const Run run = runEngine(model);
    QVERIFY(!run.info.treeElements.empty());
    for (const TreeInfo::TreeElement &e : run.info.treeElements)
        for (const Vec3f &p : e.trunkPoints)
            QVERIFY2(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]), "a trunk point is not finite");
}

// Two engines work at once on different models, and the sphere is then run again alone. State
// shared between engines could change the counts. Each thread writes its own Run, which is read
// after the join.
void EngineTest::twoEnginesOnTwoThreads()
{
    Run a, b;
    std::thread ta([&] { a = runEngine(Fixture::sphere(0, 0, 12, 10, 40, 80)); });
    std::thread tb([&] { b = runEngine(Fixture::torusOnSide(12, 4, 60, 30)); });
    ta.join();
    tb.join();
    const Run again = runEngine(Fixture::sphere(0, 0, 12, 10, 40, 80));
    QCOMPARE(a.info.tinyPins.size(), again.info.tinyPins.size());
    QCOMPARE(a.info.treeElements.size(), again.info.treeElements.size());
    // The sequence depends on the stages run, not on the model, so torus and sphere must report
    // the same one.
    QCOMPARE(listText(b.progress), listText(again.progress));
}

void EngineTest::raftWithoutDetectionAppendsNothing()
{
    BaseSupport engine;
    Fixture::Arrays model = Fixture::box(0, 0, 0, 10, 10, 10);
    engine.setModelInfo(model.xyz, model.tri, true);
    std::vector<std::vector<float> *> xyz;
    std::vector<std::vector<int> *> tri;
    engine.getSupportRaft(xyz, tri, RaftBuilder::Cell);
    QVERIFY(xyz.empty() && tri.empty());
    engine.getSupportRaft(xyz, tri, RaftBuilder::Cell);
    QVERIFY(xyz.empty() && tri.empty());
}

void EngineTest::convertMeshes()
{
    BaseSupport engine;
    // release() gives up ownership here; the conversion sets the pointers in this vector to null,
    // which is checked below.
    std::vector<TriMesh *> meshes{Fixture::meshOf(Fixture::oneTriangle()).release(),
                                  Fixture::meshOf(Fixture::box(0, 0, 0, 1, 1, 1)).release()};
    std::vector<bool> flags;
    std::vector<std::vector<float> *> xyz;
    std::vector<std::vector<int> *> tri;
    engine.ConvertMeshToTriLists(meshes, flags, xyz, tri);
    QCOMPARE(flags, (std::vector<bool>{false, false}));
    QVERIFY(!meshes[0] && !meshes[1]);
    // One triangle has 3 x 3 = 9 coordinates, and the box has 12 triangles x 3 = 36 indices.
    // Element 3 below is the second vertex's x.
    QCOMPARE(int(xyz[0]->size()), 9);
    QCOMPARE(int(tri[1]->size()), 36);
    QCOMPARE((*xyz[0])[3], 3.0f);
    for (auto *p : xyz) delete p;
    for (auto *p : tri) delete p;
}

void EngineTest::treeNodeEdges()
{
    auto *root = new TreeNode(Vec3f(0, 0, 0));
    auto *a = new TreeNode(Vec3f(0, 0, 1));
    auto *b = new TreeNode(Vec3f(1, 0, 1));
    auto *c = new TreeNode(Vec3f(0, 0, 2));
    root->children = {a, b};
    a->children = {c};
    TreeNode::sortTreeEdges(root);
    // The ids run parallel to children. A node's own edges are numbered before those below them:
    // root gets 0 and 1, the edge from a to c gets 2.
    QCOMPARE(root->edgeIds, (std::vector<int>{0, 1}));
    QCOMPARE(a->edgeIds, (std::vector<int>{2}));
    QVERIFY(b->edgeIds.empty());
    TreeNode::sortTreeEdges(nullptr);
    TreeNode::destroyTreeNode(root);
}

QObject *makeEngineTest() { return new EngineTest; }

#include "tst_basesupport.moc"
