// Tree supports: building trees from the engine's elements, bases and feet, the read-backs the
// scene file uses, restoring read-back records, and changing the shape of one part.

#include "bottomsupportnode.h"
#include "supportfixture.h"
#include "topsupportnode.h"
#include "treebranchsupportnode.h"
#include "treeelementsupportnode.h"

#include <QtTest>

using namespace SupportTest;
using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;

namespace {

// Name of the selection that the tests pass to IsSelected() and HasSelected().
const QString kSupports = QStringLiteral("SupportNode");

enum class Change { None, Move, Turn, Mirror };

// Tests call this after the supports are generated, so it checks that existing parts follow the
// model rather than that they are built in the right place.
void apply(InstNode *model, Change change)
{
    switch (change) {
    case Change::None:
        break;
    case Change::Move:
        model->MoveWPos(QVector3D(10, 0, 0));
        break;
    case Change::Turn:
        // The oblique axis, which Qt normalizes, changes x, y and z together, so a foot generated
        // on the plate can end up at another height and the trunks no longer stand upright.
        model->SetWQuaternion(QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 1), 35), false);
        break;
    case Change::Mirror:
        model->SetMirror(QVector4D(0, 1, 0, 0), false);
        break;
    }
}

// The parameters that the expected numbers in the tests rest on. Tips have diameter 0.8 and run
// 0.3 past their point, trunks have diameter 1.2, and plate bases have diameter 10. A foot ball
// has diameter 0.6 and reaches 0.2 into the model. Both contact shapes start as None, so a test
// that wants balls sets them itself.
TreeShapePara shape()
{
    TreeShapePara s;
    s.top = {QStringLiteral("None"), 0.3f, 0.6f, QStringLiteral("Cone"), 0.8f, 2, 72};
    s.mid = {QStringLiteral("Cylinder"), 1.2f, 0};
    s.bott = {QStringLiteral("Skate"), 10, 2, QStringLiteral("None"), 0.6f, 0.2f};
    return s;
}

// Owns the branch trees it hands out, as the engine owns those it makes.
class Trees {
public:
    ~Trees()
    {
        for (TreeNode *root : m_roots)
            TreeNode::destroyTreeNode(root);
    }
    // Builds a node from the leaves up, since the children are made before the call. The result is
    // not registered anywhere: the outermost node has to go to own(), and the inner ones are
    // reached through it.
    TreeNode *joint(const QVector3D &p, std::initializer_list<TreeNode *> children = {})
    {
        auto *node = new TreeNode(Vec3f(p.x(), p.y(), p.z()));
        node->children.assign(children.begin(), children.end());
        return node;
    }
    // Takes over a root and returns it, so it can wrap the expression that builds the tree.
    // Duplicates are not checked: a pointer registered twice would be destroyed twice.
    TreeNode *own(TreeNode *root)
    {
        m_roots.push_back(root);
        return root;
    }

private:
    std::vector<TreeNode *> m_roots;
};

// A null root describes a trunk without branches.
TreeInfo::TreeElement element(TreeNode *root, const QVector3D &top, const QVector3D &lower, const QVector3D &foot)
{
    TreeInfo::TreeElement e;
    e.root = root;
    e.trunkTop = Vec3f(top.x(), top.y(), top.z());
    // The order matters: the lower end of the trunk comes first and the foot second, so the trunk
    // runs from trunkTop to the first point and the foot part from the first point to the second.
    e.trunkPoints = {Vec3f(lower.x(), lower.y(), lower.z()), Vec3f(foot.x(), foot.y(), foot.z())};
    return e;
}

// Finds the single direct child of type T and gives null both when there is none and when there
// are several, so a test that checks the result also checks the count. The cast accepts derived
// classes: asked for a TreeBranchSupportNode, it counts a TopSupportNode too. The node itself must
// not be null.
template <class T>
T *only(BaseNode *node)
{
    T *found = nullptr;
    int count = 0;
    for (BaseNode *child : node->GetChildren()) {
        if (auto *typed = qobject_cast<T *>(child)) {
            found = typed;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

// "(x, y, z)[children]" of a branch tree, depth first.
QString describe(const TreeNode *node)
{
    QString out = text(qt(node->position));
    if (!node->children.empty()) {
        QStringList children;
        for (const TreeNode *child : node->children)
            children << describe(child);
        out += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    return out;
}

// Whether two branch trees have the same shape and, within 1e-3 mm, the same positions.
bool sameTree(const TreeNode *a, const TreeNode *b)
{
    // The child counts are compared before the loop, which indexes both lists with the same i.
    // Children are matched by position in the list, so the same branches in another order count as
    // a different tree.
    if (!near(qt(a->position), qt(b->position), 1e-3f) || a->children.size() != b->children.size())
        return false;
    for (size_t i = 0; i < a->children.size(); ++i) {
        if (!sameTree(a->children[i], b->children[i]))
            return false;
    }
    return true;
}

// A copy of the branch tree with every position mapped by m.
TreeNode *mapped(const TreeNode *node, const QMatrix4x4 &m)
{
    const QVector3D p = m.map(qt(node->position));
    // Each node is allocated anew and nothing is shared with the source, so the caller has to
    // register the copied root separately.
    auto *copy = new TreeNode(Vec3f(p.x(), p.y(), p.z()));
    for (const TreeNode *child : node->children)
        copy->children.push_back(mapped(child, m));
    return copy;
}

// Every world segment of the elements under node, by name, depth first.
QList<QPair<QString, Segment>> segments(BaseNode *node)
{
    QList<QPair<QString, Segment>> out;
    for (BaseNode *child : node->GetChildren()) {
        auto *support = qobject_cast<SupportNode *>(child);
        if (!support)
            continue;
        // Carriers have no mesh of their own and are left out of the list, but the walk still goes
        // down into them. The starting node is not listed either.
        if (support->GetObject3D())
            out.append({support->GetName(), segmentOf(support)});
        out += segments(support);
    }
    return out;
}

} // namespace

// QtTest runs initTestCase() and cleanupTestCase() once, and init() and cleanup() around each test
// function and each of its data rows. The scene is therefore shared by the whole run, while each
// row works on a model of its own. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestSupportTrees : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void treeFromElement();
    void readBack_data();
    void readBack();
    void feet_data();
    void feet();
    void nestedJoints();
    void restoredRecordsKeepTheirFeet();
    void shapeChanges_data();
    void shapeChanges();
    void incompleteInput();

private:
    TreeElementSupportNode *tree(int index = 0) const;

    std::unique_ptr<SupportScene> m_fixture;
    // Set anew by init() for each row, so a pointer to it or to its supports must not be kept from
    // one row to the next.
    InstNode *m_model = nullptr;
    // Lives as long as the test object, so registered trees are still released when a failed check
    // returns early from a test.
    Trees m_trees;
};

void TestSupportTrees::initTestCase()
{
    m_fixture = std::make_unique<SupportScene>();
    // When this check fails, QtTest does not run the test functions, so they can rely on a working
    // scene.
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
}

void TestSupportTrees::init()
{
    QVERIFY(m_fixture->gl()->makeCurrent());
    m_model = m_fixture->addModel();
}

void TestSupportTrees::cleanup()
{
    // This also runs after a test that stopped at a failed check, so the next row does not inherit
    // its models.
    m_fixture->gl()->makeCurrent();
    m_fixture->scene()->ClearMeshNodes();
}

void TestSupportTrees::cleanupTestCase()
{
    m_fixture.reset();
}

// Gives the carrier of one tree, in the order of generation. The group and the carriers share the
// type ArborNode, so the search yields the group and the tree is taken from its children. The
// result is null without a group; with one, index must be below the number of trees.
TreeElementSupportNode *TestSupportTrees::tree(int index) const
{
    BaseNode *group = m_model->HasType(QStringLiteral("ArborNode"), false);
    return group ? qobject_cast<TreeElementSupportNode *>(group->GetChildren().at(size_t(index))) : nullptr;
}

void TestSupportTrees::treeFromElement()
{
    TreeNode *root = m_trees.own(m_trees.joint({0, 0, 20}, {m_trees.joint({0, 3, 25})}));
    TreeElementSupportNode::GenerateTreeElements(m_model, {element(root, {0, 0, 20}, {0, 0, 2}, {0, 0, 0})}, shape());

    auto *group = qobject_cast<TreeElementSupportNode *>(m_model->HasType(QStringLiteral("ArborNode"), false));
    QVERIFY(group);
    QCOMPARE(group->GetName(), QStringLiteral("node"));
    TreeElementSupportNode *carrier = tree();
    QVERIFY(carrier);
    QCOMPARE(carrier->GetType(), QStringLiteral("ArborNode"));
    QCOMPARE(carrier->GetTreePara().bott.shape, QStringLiteral("Skate"));
    // The first trunk point becomes the lower end of the segment and trunkTop the upper end; the
    // foot point is not part of it.
    const SupportMidSeg &seg = carrier->GetSupportMidSegment();
    QVERIFY(near(qt(seg.lower), {0, 0, 2}) && near(qt(seg.upper), {0, 0, 20}));
    QCOMPARE(seg.reserved, 0);
    QCOMPARE(seg.elementIndex, 0);

    SupportNode *trunk = named(carrier, QStringLiteral("mid")).value(0);
    QVERIFY(trunk);
    QCOMPARE(trunk->GetType(), QStringLiteral("ArborNode"));
    QVERIFY(sameSegment(segmentOf(trunk), {{0, 0, 2}, {0, 0, 20}, 1.2f}));

    auto *base = only<BottomSupportNode>(carrier);
    QVERIFY(base);
    SupportNode *ground = named(base, QStringLiteral("bottground")).value(0);
    QVERIFY(ground);
    QCOMPARE(ground->GetObject3D(), SupportNode::FindModelData(QStringLiteral("Skate")));
    // The base starts where the trunk ends, at z 2, and goes down to the plate with the base
    // diameter 10.
    QVERIFY(sameSegment(segmentOf(ground), {{0, 0, 2}, {0, 0, 0}, 10}));

    auto *joint = only<TreeBranchSupportNode>(carrier);
    QVERIFY(joint);
    QCOMPARE(joint->GetType(), QStringLiteral("TreeBranchSupportNode"));
    const Segment pivot = segmentOf(named(joint, QStringLiteral("pivot")).value(0));
    // The middle of the ball's segment is its centre, which has to lie on the joint. With only a
    // tip at this joint, the ball has the tip's diameter 0.8, not the trunk's 1.2.
    QVERIFY(near((pivot.from + pivot.to) * 0.5f, {0, 0, 20}) && near(pivot.diameter, 0.8f));

    auto *tip = only<TopSupportNode>(joint);
    QVERIFY(tip);
    QVERIFY2(named(tip, QStringLiteral("contact")).isEmpty(), "a contact shape None makes no ball");
    // The tip runs on past its point by the contact depth, along its own direction. From (0, 0,
    // 20) to (0, 3, 25) the direction is (0, 3, 5) with length 5.83, so 0.3 more ends near (0,
    // 3.154, 25.257).
    const QVector3D end = QVector3D(0, 3, 25) + QVector3D(0, 3, 5).normalized() * 0.3f;
    const Segment top = segmentOf(named(tip, QStringLiteral("top")).value(0));
    QVERIFY2(sameSegment(top, {{0, 0, 20}, end, 0.8f}), qPrintable(text(top)));
}

void TestSupportTrees::readBack_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("as generated") << int(Change::None);
    QTest::newRow("model moved") << int(Change::Move);
    QTest::newRow("model turned") << int(Change::Turn);
    QTest::newRow("model mirrored") << int(Change::Mirror);
}

// The read-backs report where the tree is now, in the engine's own form.
void TestSupportTrees::readBack()
{
    QFETCH(int, change);
    TreeNode *root = m_trees.own(
        m_trees.joint({1, 1, 20}, {m_trees.joint({0, 3, 25}), m_trees.joint({2, 0, 23}, {m_trees.joint({3, 0, 26})})}));
    TreeShapePara s = shape();
    // With a ball, the foot on the model no longer ends at the point it was given. For the second
    // tree that point is z 8, the ball's centre lies at 8 - 0.2 + 0.3 = 8.1, and the read-back has
    // to undo this offset.
    s.bott.contactShape = QStringLiteral("Sphere");
    TreeElementSupportNode::GenerateTreeElements(
        m_model, {element(root, {1, 1, 20}, {1, 1, 4}, {1, 1, 0}), element(nullptr, {6, 0, 15}, {6, 0, 12}, {6, 0, 8})},
        s);
    const QMatrix4x4 before = m_model->GetTransformation();
    apply(m_model, Change(change));
    // Maps a world position from the time of generation to where it is now: the old transform is
    // undone first, then the new one applied. That is why the old one has to be taken before
    // apply().
    const QMatrix4x4 follow = m_model->GetTransformation() * before.inverted();

    TreeInfo::TreeElement out;
    // The three calls fill one record between them. GetElementBott() alone already yields both
    // trunk points, as the second tree below shows, and GetElementTop() hands over a branch tree
    // that the caller must release.
    tree(0)->GetElementMid(out);
    tree(0)->GetElementBott(out);
    tree(0)->GetElementTop(out);
    m_trees.own(out.root);
    QVERIFY(near(qt(out.trunkTop), follow.map({1, 1, 20}), 1e-3f));
    QCOMPARE(int(out.trunkPoints.size()), 2);
    QVERIFY(near(qt(out.trunkPoints[0]), follow.map({1, 1, 4}), 1e-3f));
    QVERIFY(near(qt(out.trunkPoints[1]), follow.map({1, 1, 0}), 1e-3f));
    TreeNode *expected = m_trees.own(mapped(root, follow));
    QVERIFY2(out.root && sameTree(out.root, expected), qPrintable(describe(out.root) + " instead of " + describe(expected)));

    // A foot on the model reads back as the point it was generated with.
    TreeInfo::TreeElement second;
    tree(1)->GetElementBott(second);
    QCOMPARE(int(second.trunkPoints.size()), 2);
    QVERIFY2(near(qt(second.trunkPoints[1]), follow.map({6, 0, 8}), 1e-3f), qPrintable(text(qt(second.trunkPoints[1]))));
}

// Each row gives the foot height and contact shape that go in, then the name of the expected foot
// part, the height where it ends and whether a ball is made.
void TestSupportTrees::feet_data()
{
    QTest::addColumn<float>("footZ");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("endZ");
    QTest::addColumn<bool>("ball");
    // A foot on the plate ends at the given height and gets no ball, even though the contact shape
    // asks for one.
    QTest::newRow("on the plate") << 0.0f << "Sphere" << "bottground" << 0.0f << false;
    QTest::newRow("just on the plate") << 0.0009f << "Sphere" << "bottground" << 0.0009f << false;
    // The float 0.001 lies just above the double 0.001 it is compared with.
    QTest::newRow("just above the plate") << 0.001f << "None" << "bott" << -0.199f << false;
    QTest::newRow("on the model, no contact") << 0.5f << "None" << "bott" << 0.3f << false;
    // The ball reaches the depth into the model; the foot ends at its centre.
    QTest::newRow("on the model, with a ball") << 0.5f << "Sphere" << "bott" << 0.6f << true;
}

void TestSupportTrees::feet()
{
    QFETCH(float, footZ);
    QFETCH(QString, contact);
    QFETCH(QString, kind);
    QFETCH(float, endZ);
    QFETCH(bool, ball);
    TreeShapePara s = shape();
    s.bott.contactShape = contact;
    TreeElementSupportNode::GenerateTreeElements(m_model, {element(nullptr, {0, 0, 20}, {0, 0, 2}, {0, 0, footZ})}, s);

    auto *base = only<BottomSupportNode>(tree());
    QVERIFY(base);
    const QList<SupportNode *> parts = named(base, kind);
    QCOMPARE(parts.size(), 1);
    const Segment foot = segmentOf(parts.front());
    // A foot on the model is built like a tip, with the shape and diameter of the top parameters
    // (0.8), while a plate base uses its own (10).
    const float width = kind == QLatin1String("bott") ? s.top.diameter : s.bott.diameter;
    QVERIFY2(sameSegment(foot, {{0, 0, 2}, {0, 0, endZ}, width}), qPrintable(text(foot)));
    if (kind == QLatin1String("bott"))
        QCOMPARE(parts.front()->GetObject3D(), SupportNode::FindModelData(s.top.shape));
    const QList<SupportNode *> balls = named(base, QStringLiteral("contact"));
    QCOMPARE(balls.size(), ball ? 1 : 0);
    if (ball) {
        const Segment b = segmentOf(balls.front());
        QVERIFY(near((b.from + b.to) * 0.5f, {0, 0, endZ}) && near(b.diameter, 0.6f));
    }
}

void TestSupportTrees::nestedJoints()
{
    TreeNode *inner = m_trees.joint({2, 0, 24}, {m_trees.joint({3, 0, 27})});
    TreeNode *root = m_trees.own(m_trees.joint({0, 0, 20}, {m_trees.joint({-2, 0, 24}), inner}));
    TreeElementSupportNode::GenerateTreeElements(m_model, {element(root, {0, 0, 20}, {0, 0, 2}, {0, 0, 0})}, shape());

    auto *joint = only<TreeBranchSupportNode>(tree());
    // The three children are the pivot ball, the tip and the next joint, with the branches in the
    // order of the input.
    QVERIFY(joint);
    // Tip carriers are branch carriers too.
    QCOMPARE(int(joint->GetChildren().size()), 3);
    auto *tip = qobject_cast<TopSupportNode *>(joint->GetChildren()[1]);
    auto *next = qobject_cast<TreeBranchSupportNode *>(joint->GetChildren()[2]);
    QVERIFY(tip && next && !qobject_cast<TopSupportNode *>(next));
    // The piece between two joints belongs to the carrier of the upper joint, so the lower joint
    // has no part named mid although a branch leads on from it.
    QCOMPARE(named(joint, QStringLiteral("mid")).size(), 0);
    QStringList order;
    for (BaseNode *child : next->GetChildren())
        order << qobject_cast<SupportNode *>(child)->GetName();
    QCOMPARE(order, QStringList({"pivot", "node", "mid"}));
    QVERIFY(sameSegment(segmentOf(named(next, QStringLiteral("mid")).value(0)), {{0, 0, 20}, {2, 0, 24}, 1.2f}));

    TreeInfo::TreeElement out;
    tree()->GetElementTop(out);
    m_trees.own(out.root);
    // The tips were built 0.3 longer than their points, so an equal tree shows that the read-back
    // takes the contact depth off again.
    QVERIFY2(out.root && sameTree(out.root, root), qPrintable(describe(out.root)));
}

// Saving and loading a scene reads supports back and builds them anew; doing it again and
// again must leave every part where it was.
void TestSupportTrees::restoredRecordsKeepTheirFeet()
{
    TreeShapePara s = shape();
    s.top.contactShape = QStringLiteral("Sphere");
    s.bott.contactShape = QStringLiteral("Sphere");
    TreeNode *root = m_trees.own(m_trees.joint({0, 0, 18}, {m_trees.joint({1, 2, 22})}));
    // The foot leans from (0, 0, 9) to (0.5, 0, 6), so its depth and ball offset act along a
    // slanted line and a mistake would show in x as well as in z.
    TreeElementSupportNode::GenerateTreeElements(m_model, {element(root, {0, 0, 18}, {0, 0, 9}, {0.5f, 0, 6})}, s);
    const QList<QPair<QString, Segment>> original = segments(tree());

    InstNode *source = m_model;
    // Each round reads from the model built in the round before but compares with the first one,
    // so small shifts add up instead of being forgiven.
    for (int round = 0; round < 3; ++round) {
        TreeInfo::TreeElement record;
        auto *from = qobject_cast<TreeElementSupportNode *>(
            source->HasType(QStringLiteral("ArborNode"), false)->GetChildren().front());
        from->GetElementMid(record);
        from->GetElementBott(record);
        from->GetElementTop(record);
        m_trees.own(record.root);

        InstNode *fresh = m_fixture->addModel();
        TreeElementSupportNode::GenerateTreeElements(fresh, {record}, {from->GetTreePara()});
        const QList<QPair<QString, Segment>> restored =
            segments(fresh->HasType(QStringLiteral("ArborNode"), false)->GetChildren().front());
        QCOMPARE(restored.size(), original.size());
        // Parts are paired by index, so the restored tree must also list its parts in the original
        // order.
        for (int i = 0; i < original.size(); ++i) {
            QCOMPARE(restored[i].first, original[i].first);
            QVERIFY2(sameSegment(restored[i].second, original[i].second, 1e-3f),
                     qPrintable(QStringLiteral("round %1, %2: %3 instead of %4")
                                    .arg(round)
                                    .arg(original[i].first, text(restored[i].second), text(original[i].second))));
        }
        source = fresh;
    }
}

void TestSupportTrees::shapeChanges_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("change");
    // Here "foot" stands for a foot on the model and "base" for one on the plate. With three
    // changes each, the four parts give twelve rows.
    for (const char *part : {"trunk", "tip", "foot", "base"}) {
        QTest::addRow("%s as generated", part) << part << int(Change::None);
        QTest::addRow("%s after a move", part) << part << int(Change::Move);
        QTest::addRow("%s after a turn", part) << part << int(Change::Turn);
    }
}

// A part rebuilt in a new shape takes the place of the old one, wherever the model went.
void TestSupportTrees::shapeChanges()
{
    QFETCH(QString, part);
    QFETCH(int, change);
    TreeNode *root = m_trees.own(m_trees.joint({0, 0, 20}, {m_trees.joint({0, 3, 25})}));
    const bool onModel = part == QLatin1String("foot");
    TreeElementSupportNode::GenerateTreeElements(
        m_model, {element(root, {0, 0, 20}, {0, 0, 6}, {0, 0, onModel ? 3.0f : 0.0f})}, shape());
    apply(m_model, Change(change));

    // The new diameters differ from those in shape(): 0.5 instead of 0.8 for tips, 2 instead of
    // 1.2 for trunks and 7 instead of 10 for bases. A part that kept its old size would fail the
    // width check.
    TreeShapePara s = shape();
    s.top.diameter = 0.5f;
    s.top.contactShape = QStringLiteral("Sphere");
    s.mid = {QStringLiteral("Prism"), 2.0f, 0};
    s.bott.diameter = 7;
    s.bott.contactShape = QStringLiteral("Sphere");
    SupportNode *made = nullptr;
    SupportNode *old = nullptr;
    SupportNode *owner = nullptr;
    float width = 0;
    if (part == QLatin1String("trunk")) {
        owner = tree();
        old = named(owner, QStringLiteral("mid")).value(0);
        width = s.mid.diameter;
    } else if (part == QLatin1String("tip")) {
        owner = only<TopSupportNode>(only<TreeBranchSupportNode>(tree()));
        old = named(owner, QStringLiteral("top")).value(0);
        width = s.top.diameter;
    } else {
        owner = only<BottomSupportNode>(tree());
        old = named(owner, onModel ? QStringLiteral("bott") : QStringLiteral("bottground")).value(0);
        width = onModel ? s.top.diameter : s.bott.diameter;
    }
    QVERIFY(owner && old);
    // The segment and the name have to be read now, because the change below replaces the old part
    // and its pointer must not be used afterwards.
    const Segment before = segmentOf(old);
    const QString name = old->GetName();
    // The trunk and the tip need only their own parameters. The base takes the whole set, because
    // a foot on the model is shaped by the top parameters.
    if (part == QLatin1String("trunk"))
        qobject_cast<ElementSupportNode *>(owner)->ChangeMidPara(s.mid, made);
    else if (part == QLatin1String("tip"))
        qobject_cast<TopSupportNode *>(owner)->ChangeContactPara(s.top, made);
    else
        qobject_cast<BottomSupportNode *>(owner)->ChangeBottPara(s, made);

    QVERIFY(made);
    // Exactly one part of that name may remain, so this also shows that the old one has left its
    // carrier.
    QCOMPARE(named(owner, name), QList<SupportNode *>({made}));
    QVERIFY(made->IsSelected(kSupports));
    const Segment after = segmentOf(made);
    QVERIFY2(near(after.from, before.from, 1e-3f) && near(after.diameter, width, 1e-3f),
             qPrintable(text(after) + " after " + text(before)));
    // Tips and feet now end at their new ball, the same contact depth into the model.
    const QVector3D direction = (before.to - before.from).normalized();
    const bool ball = part == QLatin1String("tip") || onModel;
    // The old part had no ball and ended at the full contact depth; the new one stops at the
    // ball's centre, one radius earlier. On an unturned model the foot at z 3 ended at 2.8 and now
    // ends at 2.8 + 0.3 = 3.1. A plate base gets no ball and keeps its end.
    const float back = ball ? (part == QLatin1String("tip") ? s.top.contactDiameter : s.bott.contactDiameter) * 0.5f : 0;
    QVERIFY2(near(after.to, before.to - direction * back, 1e-3f), qPrintable(text(after) + " after " + text(before)));
    QCOMPARE(named(owner, QStringLiteral("contact")).size(), ball ? 1 : 0);
}

void TestSupportTrees::incompleteInput()
{
    TreeShapePara s = shape();
    s.top.shape = QStringLiteral("Hexagon");
    s.top.contactShape = QStringLiteral("Sphere");
    TreeInfo::TreeElement trunkless = element(nullptr, {0, 0, 20}, {0, 0, 2}, {0, 0, 0});
    // Only one trunk point is left, which is not enough to tell the trunk's lower end from its
    // foot.
    trunkless.trunkPoints.pop_back();
    TreeNode *root = m_trees.own(m_trees.joint({0, 0, 20}, {m_trees.joint({0, 3, 25})}));
    TreeElementSupportNode::GenerateTreeElements(m_model, {trunkless, element(root, {0, 0, 20}, {0, 0, 2}, {0, 0, 0})},
                                                 s);
    // The incomplete element still gets a carrier, empty and with index -1, so the complete one
    // after it keeps its place as tree 1.
    QCOMPARE(int(tree(0)->GetChildren().size()), 0);
    QCOMPARE(tree(0)->GetSupportMidSegment().elementIndex, -1);

    // A top shape without an element mesh leaves the tip carrier with its ball only; a change
    // then removes the ball and makes nothing.
    auto *tip = only<TopSupportNode>(only<TreeBranchSupportNode>(tree(1)));
    QVERIFY(tip);
    QCOMPARE(int(tip->GetChildren().size()), 1);
    // Starting from a pointer that is not null shows that the call leaves made untouched when it
    // builds nothing. A caller therefore has to set it beforehand to tell the two outcomes apart.
    SupportNode *made = tip;
    tip->ChangeContactPara(s.top, made);
    QCOMPARE(made, tip);
    QCOMPARE(int(tip->GetChildren().size()), 0);

    // One tree placed by hand is appended with its position in the group.
    TreeElementSupportNode *added =
        TreeElementSupportNode::GenerateTreeElement(m_model, element(nullptr, {5, 0, 9}, {5, 0, 1}, {5, 0, 0}), shape());
    QCOMPARE(added, tree(2));
    // The empty carrier counts as well: two trees are already in the group, so the new one gets
    // index 2.
    QCOMPARE(added->GetSupportMidSegment().elementIndex, 2);
    // Unlike a part rebuilt by a shape change, a newly generated tree does not start out selected.
    QVERIFY(!added->HasSelected(kSupports));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestSupportTrees)
#include "tst_supporttrees.moc"
