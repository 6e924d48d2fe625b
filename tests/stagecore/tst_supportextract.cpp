// Supports back to the engine's records and back to nodes: the lists and their index maps,
// relations, the raft, and restoring into another model.

#include "elementsupportnode.h"
#include "maininstfilter.h"
#include "supportfixture.h"

#include <QtTest>

using namespace SupportTest;
using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;

namespace {

// Used in failure messages only, so a mismatch shows the coordinates that were read. An empty list
// gives an empty string.
QString points(const std::vector<Vec3f> &list)
{
    QStringList out;
    for (const Vec3f &p : list)
        out << text(qt(p));
    return out.join(QLatin1Char(' '));
}

// The shift is added to b, so a has to be the list that was read and b the list as built. A built
// point (0, 0, 5) with shift (10, 0, 0) must be read as (10, 0, 5). Points are compared index by
// index, so the same points in another order count as different.
bool samePoints(const std::vector<Vec3f> &a, const std::vector<Vec3f> &b, const QVector3D &shift = {})
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!near(qt(a[i]), qt(b[i]) + shift, 1e-3f))
            return false;
    }
    return true;
}

// Walks both trees in step and stops at the first difference. A null node on either side counts as
// a difference, even when both are null, and children must come in the same order.
bool sameTree(const TreeNode *a, const TreeNode *b, const QVector3D &shift = {})
{
    if (!a || !b || !near(qt(a->position), qt(b->position) + shift, 1e-3f) || a->children.size() != b->children.size())
        return false;
    for (size_t i = 0; i < a->children.size(); ++i) {
        if (!sameTree(a->children[i], b->children[i], shift))
            return false;
    }
    return true;
}

// Whether what was extracted is what the fixture built, moved by shift.
QString differences(const SupportRecords &got, const EverySupport &made, const QVector3D &shift = {})
{
    // Collects a word for each kind of record that differs, so one failure names them together. An
    // empty result means a match, which is what the tests check.
    QStringList out;
    if (got.info.tinyPins.size() != made.pins.size())
        out << QStringLiteral("%1 pins").arg(got.info.tinyPins.size());
    // Bounded by the shorter list: a wrong count is already reported above, and the pins present
    // on both sides are still compared.
    for (size_t i = 0; i < std::min(got.info.tinyPins.size(), made.pins.size()); ++i) {
        if (!samePoints(got.info.tinyPins[i], made.pins[i], shift))
            out << QStringLiteral("pin %1 at %2").arg(i).arg(points(got.info.tinyPins[i]));
    }
    // Element 0 is read only once the counts agree, so the fixture has to build at least one bar.
    // Its points are compared in order, like those of the pins.
    if (got.info.crossBars.size() != made.bars.size() || !samePoints(got.info.crossBars[0], made.bars[0], shift))
        out << QStringLiteral("bars");
    if (got.info.treeElements.size() != made.trees.size())
        out << QStringLiteral("%1 trees").arg(got.info.treeElements.size());
    for (size_t i = 0; i < std::min(got.info.treeElements.size(), made.trees.size()); ++i) {
        const auto &a = got.info.treeElements[i];
        const auto &b = made.trees[i];
        if (!sameTree(a.root, b.root, shift))
            out << QStringLiteral("tree %1 branches").arg(i);
        if (!near(qt(a.trunkTop), qt(b.trunkTop) + shift, 1e-3f))
            out << QStringLiteral("tree %1 trunk top %2").arg(i).arg(text(qt(a.trunkTop)));
        if (!samePoints(a.trunkPoints, b.trunkPoints, shift))
            out << QStringLiteral("tree %1 feet %2").arg(i).arg(points(a.trunkPoints));
    }
    if (got.info.relatedBars != made.relations)
        out << QStringLiteral("relations");
    // The second pin has its own diameter, so this also shows that shapes stay in step with their
    // pins. The size test must come first, because it guards the index.
    if (got.paras.pinShapes.size() != made.pinShapes.size() || got.paras.pinShapes[1].diameter != 0.8f)
        out << QStringLiteral("pin shapes");
    if (got.paras.barShapes.size() != 1 || got.paras.barShapes[0].shape != made.barShapes[0].shape
        || got.paras.barShapes[0].diameter != made.barShapes[0].diameter)
        out << QStringLiteral("bar shapes");
    if (got.paras.treeShapes.size() != 2 || got.paras.treeShapes[1].mid.shape != QLatin1String("Prism")
        || got.paras.treeShapes[0].bott.contactShape != made.treeShapes[0].bott.contactShape)
        out << QStringLiteral("tree shapes");
    if (got.paras.raftShape.shape != made.raftShape.shape || got.paras.raftShape.thickness != made.raftShape.thickness)
        out << QStringLiteral("raft shape");
    // Only the number of faces is compared here. Where the raft lies is checked in everyKind()
    // through its bounds.
    if (got.raft->faces.size() != made.raft->faces.size())
        out << QStringLiteral("raft of %1 faces").arg(got.raft->faces.size());
    return out.join(QStringLiteral(", "));
}

} // namespace

// The scene and its GL context are made once for the run, while init() gives each test a new model
// and cleanup() clears the scene again. The tests attach the fixture's supports to that model,
// extract them and compare the records with what was built.
class TestSupportExtract : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void withoutSupports();
    void everyKind_data();
    void everyKind();
    void passedOverChildrenStillCount();
    void relationToAMissingBarIsDropped();
    void restoreIntoAnotherModel();

private:
    std::unique_ptr<SupportScene> m_fixture;
    // Set anew by init() before each test, so a test must not keep it for the next one.
    InstNode *m_model = nullptr;
};

void TestSupportExtract::initTestCase()
{
    m_fixture = std::make_unique<SupportScene>();
    // When this check fails, QtTest runs none of the test functions, so they may rely on the
    // fixture.
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
}

void TestSupportExtract::init()
{
    QVERIFY(m_fixture->gl()->makeCurrent());
    m_model = m_fixture->addModel();
    // Lifts the model off its starting place before supports are attached. Coordinates left in the
    // model's own space would then differ from world coordinates by 5 in Z.
    m_model->MoveWPos(QVector3D(0, 0, 5));
}

void TestSupportExtract::cleanup()
{
    // The context has to be current before the nodes go, since their meshes may hold GL objects
    // made in it.
    m_fixture->gl()->makeCurrent();
    m_fixture->scene()->ClearMeshNodes();
}

void TestSupportExtract::cleanupTestCase()
{
    m_fixture.reset();
}

void TestSupportExtract::withoutSupports()
{
    TreeInfo info;
    TreeElementParas paras;
    // Values set beforehand, with no raft on the model to replace them. The checks below expect
    // the shape name and the angle, the last of the four, to come back untouched.
    paras.raftShape = {QStringLiteral("Outline"), 1, 2, 3};
    auto mesh = QSharedPointer<OlTriMesh>::create();
    SupportInstFilter::ExtractTreeInfo(m_model, info, paras);
    SupportInstFilter::ExtractRaftInfo(m_model, mesh, paras);
    QVERIFY(info.tinyPins.empty() && info.crossBars.empty() && info.treeElements.empty() && info.relatedBars.empty());
    QVERIFY(paras.pinShapes.empty() && paras.barShapes.empty() && paras.treeShapes.empty());
    QCOMPARE(paras.raftShape.shape, QStringLiteral("Outline"));
    QCOMPARE(paras.raftShape.angle, 3.0f);
    QVERIFY(mesh->vertices.empty() && mesh->faces.empty());
}

void TestSupportExtract::everyKind_data()
{
    // The move is relative to the lift from init(), so the first row leaves the model where the
    // supports were attached.
    QTest::addColumn<QVector3D>("move");
    QTest::newRow("as built") << QVector3D();
    QTest::newRow("model moved by 10 mm") << QVector3D(10, 0, 0);
    QTest::newRow("model moved sideways and up") << QVector3D(-7, 12, 3);
}

// Points are read back in world coordinates of the model's placement now.
void TestSupportExtract::everyKind()
{
    QFETCH(QVector3D, move);
    EverySupport made;
    // The supports are attached before the move, so they have to travel with the model. The
    // records must then equal the built values plus the move.
    made.attachTo(m_model);
    m_model->MoveWPos(move);
    const SupportRecords got(m_model);
    const QString wrong = differences(got, made, move);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The raft mesh comes out in world coordinates too.
    const ObjectBBox box = got.raft->bounds().valid ? ObjectBBox(got.raft->bounds().min, got.raft->bounds().max)
                                                    : ObjectBBox();
    // The built raft has its lowest corner at (-6, -6, 0). For the move (-7, 12, 3) the extracted
    // mesh must start at (-13, 6, 3).
    QVERIFY2(near(box.minbound(), QVector3D(-6, -6, 0) + move, 1e-3f), qPrintable(text(box.minbound())));
}

void TestSupportExtract::passedOverChildrenStillCount()
{
    EverySupport made;
    made.attachTo(m_model);
    // A foreign child before the bar and one before the trees shift the positions the trees
    // and bars name each other by; extraction must map them to list positions.
    BaseNode *barGroup = m_model->HasType(QStringLiteral("CrossSupportNode"), false);
    BaseNode *treeGroup = m_model->HasType(QStringLiteral("ArborNode"), false);
    QVERIFY(barGroup && treeGroup);
    // Puts the stranger straight into the child list, in front of the real supports. It is a plain
    // SupportNode, neither a bar nor a tree, so extraction has to pass over it.
    auto insertFront = [](BaseNode *group) {
        auto *stranger = new SupportNode();
        stranger->SetType(QStringLiteral("SupportNode"));
        stranger->SetParent(group);
        std::vector<BaseNode *> &children = group->GetChildren();
        children.insert(children.begin(), stranger);
    };
    insertFront(barGroup);
    insertFront(treeGroup);
    // The only bar now sits at position 1 of its group, so each tree has to name it by 1. The cast
    // skips the stranger at the front.
    for (BaseNode *child : treeGroup->GetChildren()) {
        if (auto *tree = qobject_cast<ElementSupportNode *>(child))
            tree->SetCrossBars({1});
    }
    const SupportRecords got(m_model);
    QCOMPARE(got.info.crossBars.size(), size_t(1));
    QCOMPARE(got.info.treeElements.size(), size_t(2));
    // Trees at positions 1 and 2 become entries 0 and 1, and the bar at position 1 becomes entry
    // 0. Copying the positions unchanged would give {1, {1}} and {2, {1}}.
    const std::map<int, std::set<int>> expected{{0, {0}}, {1, {0}}};
    QCOMPARE(got.info.relatedBars, expected);
}

void TestSupportExtract::relationToAMissingBarIsDropped()
{
    EverySupport made;
    made.attachTo(m_model);
    BaseNode *treeGroup = m_model->HasType(QStringLiteral("ArborNode"), false);
    // There is one bar, at position 0, so 4 names nothing and only 0 may survive in this tree's
    // entry.
    qobject_cast<ElementSupportNode *>(treeGroup->GetChildren()[1])->SetCrossBars({0, 4});
    qobject_cast<ElementSupportNode *>(treeGroup->GetChildren()[0])->SetCrossBars({});
    const SupportRecords got(m_model);
    // Every tree has an entry, an empty one without bars.
    const std::map<int, std::set<int>> expected{{0, {}}, {1, {0}}};
    QCOMPARE(got.info.relatedBars, expected);
}

void TestSupportExtract::restoreIntoAnotherModel()
{
    EverySupport made;
    made.attachTo(m_model);
    SupportRecords got(m_model);

    // The second model gets the same lift as the first. The records hold world coordinates, so the
    // restored supports are expected where they were built, without a shift.
    InstNode *other = m_fixture->addModel();
    other->MoveWPos(QVector3D(0, 0, 5));
    SupportInstFilter::RestoreTreeInfo(other, got.info, got.paras);
    SupportInstFilter::RestoreRaftInfo(other, got.raft, got.paras);
    const SupportRecords again(other);
    const QString wrong = differences(again, made);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    auto *bar = qobject_cast<CrossSupportNode *>(other->HasType(QStringLiteral("CrossSupportNode"), false)->GetChildren()[0]);
    // The records list bars per tree, but a bar also lists its trees. Restoring has to rebuild
    // this other direction as well, here trees 0 and 1 for the only bar.
    QCOMPARE(bar->GetRelatedVids(), std::vector<int>({0, 1}));
}

QTEST_MAIN(TestSupportExtract)
#include "tst_supportextract.moc"
