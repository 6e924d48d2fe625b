// Supports from a real run of the support engine on a small model, turned into nodes the way
// the automatic support command does it, then carried along by every change of the model and
// read back as the scene file reads them.

#include "basesupport.h"
#include "crosssupportnode.h"
#include "maininstfilter.h"
#include "object3d.h"
#include "raftsupportnode.h"
#include "supportfixture.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QtTest>

#include <cmath>

using namespace SupportTest;
using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;

namespace {

enum class Change { None, Move, Turn, Mirror, Scale, All };

void apply(InstNode *model, Change change)
{
    if (change == Change::Move || change == Change::All)
        model->MoveWPos(QVector3D(-12, 7, 0));
    if (change == Change::Turn || change == Change::All)
        model->SetWQuaternion(QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 70), false);
    if (change == Change::Mirror || change == Change::All)
        model->SetMirror(QVector4D(1, 0, 0, 0), false);
    if (change == Change::Scale || change == Change::All)
        model->SetWScaleBound(model->GetWScaleBound(nullptr) * 1.5f, false);
}

// Appends a closed box from lo to hi whose every side is split into n x n squares, so the
// engine finds sample points all over its underside.
void appendFineBox(OlTriMesh &mesh, const QVector3D &lo, const QVector3D &hi, int n)
{
    // Each side: a corner and the two edges that span it, counter-clockwise seen from outside.
    const QVector3D size = hi - lo;
    const QVector3D x(size.x(), 0, 0), y(0, size.y(), 0), z(0, 0, size.z());
    const struct {
        QVector3D origin, u, v;
    } sides[6] = {{lo, y, x}, {lo + z, x, y}, {lo, x, z}, {lo + x, y, z}, {lo + x + y, -x, z}, {lo + y, -y, z}};
    for (const auto &side : sides) {
        const int base = int(mesh.vertices.size());
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const QVector3D p = side.origin + side.u * (float(i) / n) + side.v * (float(j) / n);
                mesh.vertices.emplace_back(p.x(), p.y(), p.z());
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = base + j * (n + 1) + i;
                const int c = a + n + 2;
                mesh.faces.emplace_back(a, a + 1, c);
                mesh.faces.emplace_back(a, c, c - 1);
            }
        }
    }
}

// A table: a 24 x 24 top 2 mm thick 20 mm above the plate, on one leg at a corner. The top's
// underside needs supports, which stand on the plate and are tall enough to be braced. Beside
// it a low shelf 1 mm above the plate, which takes pins.
QSharedPointer<OlTriMesh> table()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendFineBox(*mesh, {0, 0, 20}, {24, 24, 22}, 12);
    appendFineBox(*mesh, {0, 0, 0}, {3, 3, 20}, 2);
    appendFineBox(*mesh, {-10, 0, 1.5f}, {-4, 6, 3}, 6);
    return mesh;
}

// The engine's result and the engine, which owns the branch trees of the result.
struct Run {
    std::unique_ptr<MV_AutoSupport::BaseSupport> engine = std::make_unique<MV_AutoSupport::BaseSupport>();
    TreeInfo info;
    std::vector<std::vector<float> *> raftVertices;
    std::vector<std::vector<int> *> raftTriangles;
    ~Run()
    {
        qDeleteAll(raftVertices);
        qDeleteAll(raftTriangles);
    }
};

std::unique_ptr<Run> runEngine(const OlTriMesh &model, const SupportShapePara &shape)
{
    auto run = std::make_unique<Run>();
    std::vector<float> xyz;
    std::vector<int> tri;
    for (const auto &v : model.vertices)
        xyz.insert(xyz.end(), {v[0], v[1], v[2]});
    for (const auto &f : model.faces)
        tri.insert(tri.end(), {f[0], f[1], f[2]});
    run->engine->setModelInfo(xyz, tri, true);
    MV_AutoSupport::SupportShape engineShape;
    engineShape.topDiameter = shape.top.diameter;
    engineShape.topLength = shape.top.length;
    engineShape.midDiameter = shape.mid.diameter;
    engineShape.bottDiameter = shape.bott.diameter;
    engineShape.bottThickness = shape.bott.thickness;
    run->engine->setSupportShapeParas(engineShape);
    MV_AutoSupport::AutoSupportPara para;
    para.density = 40;
    para.distance = 1;
    para.style = 1;
    run->engine->setAutoSupportParas(para);
    run->engine->getSupportValues(run->info);
    run->engine->getSupportRaft(run->raftVertices, run->raftTriangles, MV_AutoSupport::RaftBuilder::Hull);
    return run;
}

// The nodes of the result under the model, in the order of the automatic support command.
void generate(InstNode *model, Run &run, const SupportShapePara &shape)
{
    TinySupportNode::GenerateTinyPins(model, run.info.tinyPins);
    CrossSupportNode::GenerateCrossSupports(model, run.info.crossBars, shape.mid);
    TreeElementSupportNode::GenerateTreeElements(model, run.info.treeElements,
                                                 TreeShapePara{shape.top, shape.mid, shape.bott});
    std::map<int, std::set<int>> relations = run.info.relatedBars;
    CrossSupportNode::SetCrossRelations(model, relations);
    RaftSupportShape raftShape = shape.raft;
    if (!run.raftVertices.empty())
        RaftSupportNode::GenerateRaftSupport(model, run.raftVertices[0], run.raftTriangles[0], raftShape);
}

QVector3D mappedPoint(const QMatrix4x4 &m, const Vec3f &p)
{
    return m.map(qt(p));
}

bool finite(const QMatrix4x4 &m)
{
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.constData()[i]))
            return false;
    }
    return true;
}

// Whether b is a with every position mapped by m, within 1e-3 mm.
bool sameMappedTree(const TreeNode *a, const TreeNode *b, const QMatrix4x4 &m)
{
    if (!near(mappedPoint(m, a->position), qt(b->position), 1e-3f) || a->children.size() != b->children.size())
        return false;
    for (size_t i = 0; i < a->children.size(); ++i) {
        if (!sameMappedTree(a->children[i], b->children[i], m))
            return false;
    }
    return true;
}

template <class Node>
QList<Node *> carriers(InstNode *model, const QString &type)
{
    QList<Node *> out;
    if (BaseNode *group = model->HasType(type, false)) {
        for (BaseNode *child : group->GetChildren())
            out << qobject_cast<Node *>(child);
    }
    return out;
}

// Every element under node, depth first.
void elements(BaseNode *node, QList<SupportNode *> &out)
{
    for (BaseNode *child : node->GetChildren()) {
        auto *support = qobject_cast<SupportNode *>(child);
        if (!support)
            continue;
        if (support->GetObject3D())
            out << support;
        elements(support, out);
    }
}

} // namespace

class TestSupportEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void resultFollowsTheModel_data();
    void resultFollowsTheModel();
    void relationsAfterDeletingATree();

private:
    std::unique_ptr<SupportScene> m_fixture;
};

void TestSupportEngine::initTestCase()
{
    m_fixture = std::make_unique<SupportScene>();
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
}

void TestSupportEngine::cleanupTestCase()
{
    m_fixture.reset();
}

void TestSupportEngine::resultFollowsTheModel_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("as generated") << int(Change::None);
    QTest::newRow("moved") << int(Change::Move);
    QTest::newRow("turned") << int(Change::Turn);
    QTest::newRow("mirrored") << int(Change::Mirror);
    QTest::newRow("scaled") << int(Change::Scale);
    QTest::newRow("moved, turned, mirrored and scaled") << int(Change::All);
}

// Pins, bars, trees and raft read back where the engine put them, carried by the change of
// the model; the relations name the trees and bars the engine tied; every element stays a
// finite, outward-facing placement.
void TestSupportEngine::resultFollowsTheModel()
{
    QFETCH(int, change);
    QVERIFY(m_fixture->gl()->makeCurrent());
    Scene *scene = m_fixture->scene();
    scene->ClearMeshNodes();
    InstNode *model = scene->AddTriMesh(table(), QStringLiteral("InstNode"), 3, nullptr);
    QVERIFY(model);

    const SupportShapePara shape = SupportShapeStructArray[SupportShapePara::Medium];
    SupportNode::SetSupportShape(shape);
    const std::unique_ptr<Run> run = runEngine(*MainInstFilter::GetTriMesh(model, 5), shape);
    const TreeInfo &info = run->info;
    QVERIFY2(!info.tinyPins.empty(), "the engine made no pins");
    QVERIFY2(!info.treeElements.empty(), "the engine made no trees");
    QVERIFY2(!info.crossBars.empty(), "the engine made no cross bars");
    QCOMPARE(int(run->raftVertices.size()), 1);

    generate(model, *run, shape);

    const QMatrix4x4 before = model->GetTransformation();
    apply(model, Change(change));
    const QMatrix4x4 follow = model->GetTransformation() * before.inverted();

    // Pins.
    const QList<TinySupportNode *> pins = carriers<TinySupportNode>(model, QStringLiteral("TinySupportNode"));
    QCOMPARE(pins.size(), int(info.tinyPins.size()));
    for (int i = 0; i < pins.size(); ++i) {
        std::vector<Vec3f> ends;
        pins[i]->GetTinyBar(ends);
        QCOMPARE(int(ends.size()), 2);
        QVERIFY2(near(qt(ends[0]), mappedPoint(follow, info.tinyPins[size_t(i)][0]), 1e-3f)
                     && near(qt(ends[1]), mappedPoint(follow, info.tinyPins[size_t(i)][1]), 1e-3f),
                 qPrintable(QStringLiteral("pin %1").arg(i)));
    }

    // Bars and the trees they tie.
    const QList<CrossSupportNode *> bars = carriers<CrossSupportNode>(model, QStringLiteral("CrossSupportNode"));
    QCOMPARE(bars.size(), int(info.crossBars.size()));
    for (int i = 0; i < bars.size(); ++i) {
        std::vector<Vec3f> ends;
        bars[i]->GetCrossBar(ends);
        QCOMPARE(int(ends.size()), 2);
        QVERIFY2(near(qt(ends[0]), mappedPoint(follow, info.crossBars[size_t(i)][0]), 1e-3f)
                     && near(qt(ends[1]), mappedPoint(follow, info.crossBars[size_t(i)][1]), 1e-3f),
                 qPrintable(QStringLiteral("bar %1").arg(i)));
    }
    const QList<TreeElementSupportNode *> trees = carriers<TreeElementSupportNode>(model, QStringLiteral("ArborNode"));
    QCOMPARE(trees.size(), int(info.treeElements.size()));
    for (const auto &[tree, barSet] : info.relatedBars) {
        QCOMPARE(trees[tree]->GetCrossBars(), barSet);
        for (int b : barSet)
            QVERIFY2(bars[b]->HasRelatedVid(tree), qPrintable(QStringLiteral("bar %1, tree %2").arg(b).arg(tree)));
    }

    // Trees.
    for (int i = 0; i < trees.size(); ++i) {
        const TreeInfo::TreeElement &made = info.treeElements[size_t(i)];
        TreeInfo::TreeElement read;
        trees[i]->GetElementMid(read);
        trees[i]->GetElementBott(read);
        trees[i]->GetElementTop(read);
        const std::unique_ptr<TreeNode, void (*)(TreeNode *)> owned(read.root, TreeNode::destroyTreeNode);
        const QString which = QStringLiteral("tree %1").arg(i);
        QVERIFY2(near(qt(read.trunkTop), mappedPoint(follow, made.trunkTop), 1e-3f), qPrintable(which));
        QCOMPARE(read.trunkPoints.size(), made.trunkPoints.size());
        for (size_t k = 0; k < made.trunkPoints.size(); ++k)
            QVERIFY2(near(qt(read.trunkPoints[k]), mappedPoint(follow, made.trunkPoints[k]), 1e-3f), qPrintable(which));
        QVERIFY2(read.root && sameMappedTree(made.root, read.root, follow), qPrintable(which));
    }

    // The raft.
    RaftSupportNode *raft = nullptr;
    if (BaseNode *group = model->HasType(QStringLiteral("RaftSupportNode"), false); group && !group->GetChildren().empty())
        raft = qobject_cast<RaftSupportNode *>(group->GetChildren().front());
    QVERIFY(raft && raft->GetObject3D());
    const QMatrix4x4 raftWorld = raft->GetTransform();
    const std::vector<float> &raftXyz = *run->raftVertices[0];
    const auto &raftMesh = raft->GetObject3D()->GetData()->vertices;
    QCOMPARE(raftMesh.size() * 3, raftXyz.size());
    for (size_t v = 0; v < raftMesh.size(); v += 7) {
        const QVector3D expected = follow.map(QVector3D(raftXyz[3 * v], raftXyz[3 * v + 1], raftXyz[3 * v + 2]));
        QVERIFY(near(raftWorld.map(QVector3D(raftMesh[v][0], raftMesh[v][1], raftMesh[v][2])), expected, 1e-3f));
    }

    // Every element a finite placement, its faces still outward.
    QList<SupportNode *> placed;
    elements(model, placed);
    QVERIFY(!placed.isEmpty());
    for (SupportNode *element : placed) {
        QVERIFY2(finite(element->GetTransform()), qPrintable(element->GetName()));
        if (element != raft)
            QVERIFY2(facesOutward(element), qPrintable(element->GetName() + QStringLiteral(" is drawn inside out")));
    }
}

// Deleting a tree together with its bars (selecting a tree selects them) keeps the relations
// of the rest as the engine made them; closing the gaps in the groups renumbers both sides.
void TestSupportEngine::relationsAfterDeletingATree()
{
    QVERIFY(m_fixture->gl()->makeCurrent());
    Scene *scene = m_fixture->scene();
    scene->ClearMeshNodes();
    InstNode *model = scene->AddTriMesh(table(), QStringLiteral("InstNode"), 3, nullptr);
    const SupportShapePara shape = SupportShapeStructArray[SupportShapePara::Medium];
    const std::unique_ptr<Run> run = runEngine(*MainInstFilter::GetTriMesh(model, 5), shape);
    const std::map<int, std::set<int>> &engine = run->info.relatedBars;
    QVERIFY(engine.size() > 2);
    generate(model, *run, shape);

    // A tree in the middle of the list, with bars.
    auto chosen = engine.begin();
    std::advance(chosen, engine.size() / 2);
    const int gone = chosen->first;
    const std::set<int> goneBars = chosen->second;
    QVERIFY(!goneBars.empty());
    carriers<TreeElementSupportNode>(model, QStringLiteral("ArborNode"))[gone]->SetSelected(true, QStringLiteral("SupportNode"));
    model->DeleteSelected(QStringLiteral("SupportNode"));
    model->HasType(QStringLiteral("CrossSupportNode"), false)->DelChildNode(nullptr);
    model->HasType(QStringLiteral("ArborNode"), false)->DelChildNode(nullptr);

    auto newBar = [&goneBars](int b) {
        return b - int(std::count_if(goneBars.begin(), goneBars.end(), [b](int g) { return g < b; }));
    };
    auto newTree = [gone](int t) { return t < gone ? t : t - 1; };
    std::map<int, std::set<int>> treeBars;   // new tree -> new bars
    std::map<int, std::set<int>> barTrees;   // new bar -> new trees
    for (const auto &[tree, bars] : engine) {
        if (tree == gone)
            continue;
        for (int b : bars) {
            if (goneBars.count(b))
                continue;
            treeBars[newTree(tree)].insert(newBar(b));
            barTrees[newBar(b)].insert(newTree(tree));
        }
    }

    const QList<TreeElementSupportNode *> trees = carriers<TreeElementSupportNode>(model, QStringLiteral("ArborNode"));
    const QList<CrossSupportNode *> bars = carriers<CrossSupportNode>(model, QStringLiteral("CrossSupportNode"));
    QCOMPARE(trees.size(), int(run->info.treeElements.size()) - 1);
    QCOMPARE(bars.size(), int(run->info.crossBars.size() - goneBars.size()));
    for (int t = 0; t < trees.size(); ++t) {
        QVERIFY(trees[t]);
        QCOMPARE(trees[t]->GetCrossBars(), treeBars[t]);
        QCOMPARE(trees[t]->GetSupportMidSegment().elementIndex, t);
    }
    for (int b = 0; b < bars.size(); ++b) {
        QVERIFY(bars[b]);
        const std::vector<int> &ids = bars[b]->GetRelatedVids();
        QCOMPARE(std::set<int>(ids.begin(), ids.end()), barTrees[b]);
    }
}

QTEST_MAIN(TestSupportEngine)
#include "tst_supportengine.moc"
