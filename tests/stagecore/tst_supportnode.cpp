// Support nodes under a model: placement and read-back of elements, the transform rule,
// colours and transparency, selection, the type registry, pins, cross bars with their
// relations to trees, and rafts.

#include "crosssupportnode.h"
#include "maininstfilter.h"
#include "object3d.h"
#include "raftsupportnode.h"
#include "supportfixture.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QtTest>

#include <map>
#include <set>

using namespace SupportTest;

using Relations = std::map<int, std::set<int>>;
// Lets QtTest use the map as a column type. The alias is needed because the commas in the template
// arguments would split the macro's argument. The key is a tree's position in its group, the set
// holds positions of bars.
Q_DECLARE_METATYPE(Relations)

namespace {

// Filter for the selection calls that reaches supports of every type but not the model that
// carries them.
const QString kSupports = QStringLiteral("SupportNode");
// Filter that also covers the model itself. Given to a tree it leaves the tree's bars unselected,
// unlike kSupports; the deletion test depends on that.
const QString kAll = QStringLiteral("InstAllNode");

// Ways to alter the model after a support has been placed on it. MirroredBack is one half of a
// pair: the test mirrors the model before placing, and the change then undoes it.
enum class Change { None, Move, Turn, Mirror, Scale, MirroredBack };

// The move is relative to where the model stands, so callers derive the expected places from the
// model's transform before and after, not from these numbers.
void apply(InstNode *model, Change change)
{
    switch (change) {
    case Change::None:
        break;
    case Change::Move:
        model->MoveWPos(QVector3D(10, -5, 3));
        break;
    case Change::Turn:
        model->SetWQuaternion(QQuaternion::fromAxisAndAngle(QVector3D(1, 1, 0), 60), false);
        break;
    case Change::Mirror:
        model->SetMirror(QVector4D(1, 0, 0, 0), false);
        break;
    case Change::Scale:
        model->SetWScaleBound(QVector3D(2, 2, 2), false);
        break;
    case Change::MirroredBack:
        model->SetMirror(QVector4D(0, 0, 0, 0), false);
        break;
    }
}

// A tree standing on the plate at (x, 0): a trunk from z 1 to z 8 on a plate base.
MV_AutoSupport::TreeInfo::TreeElement plainTree(float x)
{
    MV_AutoSupport::TreeInfo::TreeElement element;
    element.trunkTop = Vec3f(x, 0, 8);
    element.trunkPoints = {Vec3f(x, 0, 1), Vec3f(x, 0, 0)};
    return element;
}

// Takes the three parts from the Medium entry, in the order the struct is initialised: top, mid,
// bott. The caller gets its own copy, which jointBall() alters.
TreeShapePara treeShape()
{
    const SupportShapePara &medium = SupportShapeStructArray[SupportShapePara::Medium];
    return {medium.top, medium.mid, medium.bott};
}

MidSupportShape barShape(const QString &shape = QStringLiteral("Cylinder"), float diameter = 0.5f)
{
    return {shape, diameter, 0};
}

// Bar i runs from (i, 0, 2) to (i, 4, 5), so each is 5 long and its X tells which list entry it
// came from. A count of zero gives an empty list.
std::vector<std::vector<Vec3f>> bars(int count)
{
    std::vector<std::vector<Vec3f>> list;
    for (int i = 0; i < count; ++i)
        list.push_back({Vec3f(float(i), 0, 2), Vec3f(float(i), 4, 5)});
    return list;
}

// "b<index>:<tree ids>" for every bar, then "t<index>:<bar indices>" for every tree with bars.
QString relationState(InstNode *model)
{
    QStringList parts;
    if (BaseNode *group = model->HasType(QStringLiteral("CrossSupportNode"), false)) {
        // The number printed is the position in the group. Slots that hold no bar are skipped but
        // still counted, so a deletion shows as a gap, such as "b0" followed by "b2".
        for (size_t i = 0; i < group->GetChildren().size(); ++i) {
            auto *bar = qobject_cast<CrossSupportNode *>(group->GetChildren()[i]);
            if (!bar)
                continue;
            QStringList ids;
            for (int v : bar->GetRelatedVids())
                ids << QString::number(v);
            // A bar without trees is still printed, as "b0:", whereas trees without bars are left
            // out below.
            parts << QStringLiteral("b%1:%2").arg(i).arg(ids.join(QLatin1Char(',')));
        }
    }
    if (BaseNode *group = model->HasType(QStringLiteral("ArborNode"), false)) {
        for (size_t i = 0; i < group->GetChildren().size(); ++i) {
            auto *tree = qobject_cast<ElementSupportNode *>(group->GetChildren()[i]);
            if (!tree || tree->GetCrossBars().empty())
                continue;
            QStringList ids;
            for (int b : tree->GetCrossBars())
                ids << QString::number(b);
            parts << QStringLiteral("t%1:%2").arg(i).arg(ids.join(QLatin1Char(',')));
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each test starts with a new model in the shared scene and puts supports on it through the static
// Generate functions. These collect the supports in one group per kind below the model; a group
// holds carriers, and a carrier holds the drawn elements, named "mid", "pivot" or after their
// base. Bars and trees refer to each other by position within their groups, which the relation
// tests check in both directions.
class TestSupportNode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void placementAndReadBack_data();
    void placementAndReadBack();
    void jointBall();
    void typeRegistry_data();
    void typeRegistry();
    void coloursAndTransparency();
    void carrierAndEditSelection();
    void pins_data();
    void pins();
    void pinGroupIsShared();
    void crossBars();
    void crossRelations_data();
    void crossRelations();
    void barsBetweenTheSameTrees();
    void relationsFollowDeletions_data();
    void relationsFollowDeletions();
    void duplicatedModelKeepsItsSupports();
    void raftFromLists();
    void badRaftLists_data();
    void badRaftLists();

private:
    // Puts trees and bars on the current model without relating them.
    InstNode *modelWithTrees(int trees, int barCount);

    std::unique_ptr<SupportScene> m_fixture;
    InstNode *m_model = nullptr;
};

void TestSupportNode::initTestCase()
{
    m_fixture = std::make_unique<SupportScene>();
    // A failure here keeps QtTest from running the test functions, so they need no check of their
    // own for the context or the element meshes.
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
}

void TestSupportNode::init()
{
    QVERIFY(m_fixture->gl()->makeCurrent());
    // A copy of the Medium entry is changed, and the result is set before every test because the
    // support shape is static state that would otherwise carry over.
    SupportShapePara shape = SupportShapeStructArray[SupportShapePara::Medium];
    shape.mid.diameter = 1.2f;
    SupportNode::SetSupportShape(shape);
    m_model = m_fixture->addModel();
}

void TestSupportNode::cleanup()
{
    // Makes the context current first, because clearing the scene may free GL objects.
    m_fixture->gl()->makeCurrent();
    m_fixture->scene()->ClearMeshNodes();
    m_model = nullptr;
}

void TestSupportNode::cleanupTestCase()
{
    m_fixture.reset();
}

InstNode *TestSupportNode::modelWithTrees(int trees, int barCount)
{
    std::vector<MV_AutoSupport::TreeInfo::TreeElement> elements;
    // Trees stand 3 apart, so three of them are at X 0, 3 and 6, and tree i has position i in its
    // group. The bars are not fitted to the trees; only the relations a test sets connect them.
    for (int i = 0; i < trees; ++i)
        elements.push_back(plainTree(float(i) * 3));
    CrossSupportNode::GenerateCrossSupports(m_model, bars(barCount), barShape());
    TreeElementSupportNode::GenerateTreeElements(m_model, elements, treeShape());
    return m_model;
}

void TestSupportNode::placementAndReadBack_data()
{
    QTest::addColumn<QVector3D>("from");
    QTest::addColumn<QVector3D>("to");
    QTest::addColumn<float>("diameter");
    // The enum travels as an int, which needs no registration as a meta type.
    QTest::addColumn<int>("change");

    // "down" is the special case for aligning an element: its axis points exactly against Z, a
    // half turn for which the rotation axis is not unique.
    const QVector3D up0(0, 0, 0), up1(0, 0, 10);
    const QVector3D slant0(1, 2, 3), slant1(4, -2, 8);
    QTest::newRow("up") << up0 << up1 << 2.0f << int(Change::None);
    QTest::newRow("down") << up1 << up0 << 2.0f << int(Change::None);
    QTest::newRow("slanted") << slant0 << slant1 << 0.7f << int(Change::None);
    QTest::newRow("up, model moved") << up0 << up1 << 2.0f << int(Change::Move);
    QTest::newRow("slanted, model turned") << slant0 << slant1 << 0.7f << int(Change::Turn);
    QTest::newRow("down, model turned") << up1 << up0 << 0.7f << int(Change::Turn);
    QTest::newRow("slanted, model mirrored") << slant0 << slant1 << 0.7f << int(Change::Mirror);
    QTest::newRow("slanted, model scaled") << slant0 << slant1 << 0.7f << int(Change::Scale);
    QTest::newRow("made on a mirrored model, mirrored back") << slant0 << slant1 << 0.7f << int(Change::MirroredBack);
}

// A segment placed in world coordinates reads back as placed, and after the model changes it
// reads back where the change took it, with its faces still outward and its box around it.
void TestSupportNode::placementAndReadBack()
{
    QFETCH(QVector3D, from);
    QFETCH(QVector3D, to);
    QFETCH(float, diameter);
    QFETCH(int, change);

    // Mirrored before the segment is placed and before the transform is saved, so that undoing the
    // mirror is the change under test.
    if (Change(change) == Change::MirroredBack)
        m_model->SetMirror(QVector4D(1, 0, 0, 0), false);
    // Saved at the moment of placing. Multiplied by its inverse, the later transform gives the way
    // a world point travels with the model.
    const QMatrix4x4 before = m_model->GetTransformation();
    CrossSupportNode::GenerateCrossSupports(m_model, {{Vec3f(from.x(), from.y(), from.z()), Vec3f(to.x(), to.y(), to.z())}},
                                            barShape(QStringLiteral("Cylinder"), diameter));
    BaseNode *carrier = m_model->HasType(QStringLiteral("CrossSupportNode"), false)->GetChildren().at(0);
    // value(0) gives null for an empty list, so a missing element fails the next check instead of
    // reading past the end.
    SupportNode *body = named(carrier, QStringLiteral("mid")).value(0);
    QVERIFY(body);

    // On the unchanged model the element can be checked directly. Its own Z axis must point from
    // the first end to the second, and its scale must be diameter, diameter, length: for the
    // slanted row 0.7, 0.7 and the root of 9 + 16 + 25, about 7.07.
    if (Change(change) == Change::None) {
        const QVector3D axis = body->GetWQuaternion().rotatedVector(QVector3D(0, 0, 1));
        QVERIFY2(near(axis, (to - from).normalized()), qPrintable(text(axis)));
        QVERIFY(near(body->GetWScaleBound(nullptr), QVector3D(diameter, diameter, (to - from).length())));
    }
    apply(m_model, Change(change));
    // For Change::Move this is a plain shift by (10, -5, 3), which takes the upper end (0, 0, 10)
    // to (10, -5, 13).
    const QMatrix4x4 follow = m_model->GetTransformation() * before.inverted();
    // Mapping the end points covers their distance but not the thickness. Of these changes only
    // the scaling affects it, taking 0.7 to 1.4.
    const float scale = Change(change) == Change::Scale ? 2.0f : 1.0f;
    const Segment expected{follow.map(from), follow.map(to), diameter * scale};

    const Segment read = segmentOf(body);
    QVERIFY2(sameSegment(read, expected, 1e-3f), qPrintable(text(read) + " instead of " + text(expected)));
    // The ends are read a second time through the carrier, which is the route extraction can use.
    // Both readings must give the same order, first end first.
    std::vector<Vec3f> ends;
    qobject_cast<CrossSupportNode *>(carrier)->GetCrossBar(ends);
    QCOMPARE(int(ends.size()), 2);
    QVERIFY(near(qt(ends[0]), expected.from, 1e-3f) && near(qt(ends[1]), expected.to, 1e-3f));
    // Mirroring reverses the winding of triangles, so a mirrored model would show its supports
    // inside out if nothing made up for it.
    QVERIFY2(facesOutward(body), "the element is drawn inside out");
    const ObjectBBox box = MainInstFilter::GetBBox(body, body->GetBBox());
    QVERIFY(box.valid);
    // A cylinder is symmetric about its middle, so the centre of its box is the midpoint of the
    // segment however the model is turned.
    const QVector3D centre = (box.minbound() + box.maxbound()) * 0.5f;
    QVERIFY2(near(centre, (expected.from + expected.to) * 0.5f, 1e-3f), qPrintable(text(centre)));
}

void TestSupportNode::jointBall()
{
    TreeShapePara shape = treeShape();
    shape.mid.diameter = 1.2f;
    shape.top.diameter = 0.8f;
    // The carrier is built by hand, so the helper is tested apart from tree generation. It is
    // given its type first, because the ball is expected to take over the carrier's type.
    auto *carrier = new SupportNode();
    carrier->SetType(QStringLiteral("TreeBranchSupportNode"));
    carrier->SetName(QStringLiteral("node"));
    m_model->AddChildNode(carrier);
    QVector3D centre(3, 4, 5);
    SupportNode::SetPivotPara(carrier, centre, shape);

    SupportNode *ball = named(carrier, QStringLiteral("pivot")).value(0);
    QVERIFY(ball);
    QCOMPARE(ball->GetType(), QStringLiteral("TreeBranchSupportNode"));
    QCOMPARE(ball->GetObject3D(), SupportNode::FindModelData(QStringLiteral("Sphere")));
    const Segment s = segmentOf(ball);
    // With a mid diameter of 1.2 and a top diameter of 0.8 the ball must measure 0.8 across and
    // along its axis, so the top decides its size.
    QVERIFY2(near(s.diameter, 0.8f) && near((s.to - s.from).length(), 0.8f), qPrintable(text(s)));
    // A ball has no ends of its own; its segment runs through it, and the midpoint is the joint.
    QVERIFY(near((s.from + s.to) * 0.5f, centre));
}

void TestSupportNode::typeRegistry_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");
    QTest::newRow("SupportNode") << "SupportNode" << "SupportNode";
    QTest::newRow("TinySupportNode") << "TinySupportNode" << "TinySupportNode";
    QTest::newRow("CrossSupportNode") << "CrossSupportNode" << "CrossSupportNode";
    QTest::newRow("TopSupportNode") << "TopSupportNode" << "TopSupportNode";
    QTest::newRow("BottomSupportNode") << "BottomSupportNode" << "BottomSupportNode";
    QTest::newRow("ElementSupportNode") << "ElementSupportNode" << "ElementSupportNode";
    // The one row where the type string and the class name differ.
    QTest::newRow("ArborNode") << "ArborNode" << "TreeElementSupportNode";
    QTest::newRow("TreeBranchSupportNode") << "TreeBranchSupportNode" << "TreeBranchSupportNode";
    QTest::newRow("RaftSupportNode") << "RaftSupportNode" << "RaftSupportNode";
}

// Code that knows only a type string, like the scene file reader, makes the right class, and
// the filter "SupportNode" reaches every support type.
void TestSupportNode::typeRegistry()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QVERIFY(Scene::metaMap.contains(type));
    // newInstance() gives null for a class without an invokable default constructor. Until the
    // model takes the node, the unique_ptr owns it.
    std::unique_ptr<QObject> made(Scene::metaMap.value(type).newInstance());
    QVERIFY2(made, "no invokable default constructor");
    QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
    auto *node = qobject_cast<SupportNode *>(made.get());
    QVERIFY(node);
    QVERIFY(SupportNode::IsSupportType(type));

    node->SetType(type);
    m_model->AddChildNode(node);
    // The node belongs to the tree of the model from here on; keeping the unique_ptr would delete
    // it a second time.
    made.release();
    m_model->SetSelected(true, kSupports);
    QVERIFY2(node->IsSelected(kSupports), "the support filter passes over this type");
    // Selection by the support filter must stop short of the model, or deleting the selection
    // would take the model along.
    QVERIFY(!m_model->IsSelected(kSupports));
    m_model->DeleteSelected(kSupports);
    // Asked of the model, because the node itself may be gone after the deletion.
    QVERIFY(!m_model->HasSelected(kSupports));
}

void TestSupportNode::coloursAndTransparency()
{
    TinySupportNode::GenerateTinyPins(m_model, {{Vec3f(5, 5, 0), Vec3f(5, 5, 4)}});
    TreeElementSupportNode::GenerateTreeElements(m_model, {plainTree(0)}, treeShape());
    std::vector<float> vertices{0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<int> triangles{0, 1, 2};
    RaftSupportShape raftShape;
    RaftSupportNode::GenerateRaftSupport(m_model, &vertices, &triangles, raftShape);

    QList<BaseNode *> nodes;
    // Visits the nodes level by level below the model and keeps the supports that have a mesh.
    // Groups and carriers draw nothing and are passed over, but their children are still visited.
    QList<BaseNode *> pending{m_model};
    while (!pending.isEmpty()) {
        BaseNode *node = pending.takeFirst();
        for (BaseNode *child : node->GetChildren()) {
            if (qobject_cast<SupportNode *>(child) && child->GetObject3D())
                nodes << child;
            pending << child;
        }
    }
    // Three for the pin (body, ball, base), two for the tree (trunk, base) and one for the raft
    // mesh. A change in what generation makes shows up here before any colour is checked.
    QCOMPARE(nodes.size(), 6);
    const QVector4D normal(0.691f, 0.438f, 0.32f, 1.0f);
    const QVector4D selected(0.559f, 0.203f, 0.227f, 1.0f);
    for (BaseNode *node : nodes)
        QCOMPARE(colourOf(qobject_cast<InstNode *>(node)), normal);

    m_model->SetSelected(true, kSupports);
    // The alpha is given to the whole model, but only parts lying on the plate may take it. The
    // others keep 1 and stay opaque.
    m_model->SetAlpha(0.3f, true);
    QStringList transparent;
    for (BaseNode *node : nodes) {
        auto *support = qobject_cast<SupportNode *>(node);
        const QVector4D colour = colourOf(support);
        QCOMPARE(colour.toVector3D(), selected.toVector3D());
        if (near(colour.w(), 0.3f))
            transparent << support->GetName();
        else
            QCOMPARE(colour.w(), 1.0f);
    }
    // Sorted so that the comparison does not depend on the order in which the kinds were attached.
    transparent.sort();
    QCOMPARE(transparent, QStringList({"bottground", "raftmesh", "tinyground"}));
}

void TestSupportNode::carrierAndEditSelection()
{
    TinySupportNode::GenerateTinyPins(m_model, {{Vec3f(5, 5, 0), Vec3f(5, 5, 4)}});
    TreeElementSupportNode::GenerateTreeElements(m_model, {plainTree(0), plainTree(3)}, treeShape());
    BaseNode *trees = m_model->HasType(QStringLiteral("ArborNode"), false);
    auto *first = qobject_cast<TreeElementSupportNode *>(trees->GetChildren().at(0));
    auto *second = qobject_cast<TreeElementSupportNode *>(trees->GetChildren().at(1));
    SupportNode *trunk = named(second, QStringLiteral("mid")).value(0);
    QVERIFY(first && second && trunk);

    // Leads from a drawn element to the carrier that stands for the whole support, and a carrier
    // gives itself. A node outside any support gives null.
    QCOMPARE(trunk->BackToSupportNode(), second);
    QCOMPARE(second->BackToSupportNode(), second);
    SupportNode loose;
    QCOMPARE(loose.BackToSupportNode(), nullptr);

    // Everything is selected beforehand, so the edit selection has to clear the other supports and
    // not merely add one.
    m_model->SetSelected(true, kAll);
    // The returned node is the model that carries the tree, not the tree that was picked.
    QCOMPARE(second->SetEditSel(true, QString()), m_model);
    QVERIFY(second->IsSelected(kSupports) && trunk->IsSelected(kSupports));
    QVERIFY(!first->HasSelected(kSupports));
    QVERIFY(!m_model->HasType(QStringLiteral("TinySupportNode"), false)->HasSelected(kSupports));
    QVERIFY2(m_model->IsSelected(kAll), "the model itself stays selected");
}

void TestSupportNode::pins_data()
{
    QTest::addColumn<QVector3D>("lower");
    // Number of balls: one at the upper end, and a second at the lower end only when there is no
    // base.
    QTest::addColumn<int>("balls");
    QTest::addColumn<bool>("base");
    QTest::newRow("standing on the plate") << QVector3D(5, 5, 0) << 1 << true;
    QTest::newRow("standing on the model") << QVector3D(5, 5, 2) << 2 << false;
    // An end below the plate counts as standing on it, so it gets a base and not a ball.
    QTest::newRow("reaching below the plate") << QVector3D(5, 5, -0.5f) << 1 << true;
}

void TestSupportNode::pins()
{
    QFETCH(QVector3D, lower);
    QFETCH(int, balls);
    QFETCH(bool, base);
    const QVector3D upper(5, 5, 4);
    TinySupportNode::GenerateTinyPins(m_model, {{Vec3f(lower.x(), lower.y(), lower.z()), Vec3f(5, 5, 4)}});

    // The group and the pins in it share class, type and name, so only the level in the tree tells
    // them apart.
    auto *group = qobject_cast<TinySupportNode *>(m_model->HasType(QStringLiteral("TinySupportNode"), false));
    QVERIFY(group);
    QCOMPARE(group->GetName(), QStringLiteral("node"));
    QCOMPARE(int(group->GetChildren().size()), 1);
    auto *pin = qobject_cast<TinySupportNode *>(group->GetChildren().front());
    QVERIFY(pin);
    QCOMPARE(pin->GetName(), QStringLiteral("node"));
    QCOMPARE(pin->GetType(), QStringLiteral("TinySupportNode"));
    QCOMPARE(pin->GetShapePara().diameter, 0.6f);

    SupportNode *body = named(pin, QStringLiteral("mid")).value(0);
    QVERIFY(qobject_cast<TinySupportNode *>(body));
    QVERIFY(sameSegment(segmentOf(body), {lower, upper, 0.6f}));
    const QList<SupportNode *> pivots = named(pin, QStringLiteral("pivot"));
    QCOMPARE(pivots.size(), balls);
    // The ball at the upper end comes first; when there is a second, the lower one is last.
    const Segment top = segmentOf(pivots.front());
    QVERIFY(near((top.from + top.to) * 0.5f, upper) && near(top.diameter, 0.6f));
    const QList<SupportNode *> grounds = named(pin, QStringLiteral("tinyground"));
    QCOMPARE(grounds.size(), base ? 1 : 0);
    if (base) {
        const Segment s = segmentOf(grounds.front());
        // The base's segment runs downward, from 1.5 above the pin's foot to the foot itself. For
        // the foot at Z -0.5 it goes from 1 to -0.5, so it follows the pin and is not set on the
        // plate.
        QVERIFY2(sameSegment(s, {lower + QVector3D(0, 0, 1.5f), lower, 1.5f}), qPrintable(text(s)));
        QCOMPARE(grounds.front()->GetObject3D(), SupportNode::FindModelData(QStringLiteral("Prism")));
    } else {
        const Segment s = segmentOf(pivots.back());
        QVERIFY(near((s.from + s.to) * 0.5f, lower));
    }
    std::vector<Vec3f> ends;
    // The ends come back lower first, in the order they were given.
    pin->GetTinyBar(ends);
    QCOMPARE(int(ends.size()), 2);
    QVERIFY(near(qt(ends[0]), lower) && near(qt(ends[1]), upper));
}

void TestSupportNode::pinGroupIsShared()
{
    TinySupportNode::GenerateTinyPins(m_model, {{Vec3f(1, 0, 0), Vec3f(1, 0, 3)}});
    // The entry of three points is passed over but keeps its shape index.
    TinySupportNode::GenerateTinyPins(m_model,
                                      {{Vec3f(2, 0, 0), Vec3f(2, 0, 3), Vec3f(2, 0, 4)},
                                       {Vec3f(3, 0, 0), Vec3f(3, 0, 3)},
                                       {Vec3f(4, 0, 0), Vec3f(4, 0, 3)}},
                                      {TinyShapePara{0.2f}, TinyShapePara{0.3f}});
    int groups = 0;
    // Slots without a node are passed over. A second call has to add to the existing group, since
    // lookups by type return a single node.
    for (BaseNode *child : m_model->GetChildren())
        groups += child && child->GetType() == QLatin1String("TinySupportNode");
    QCOMPARE(groups, 1);
    const std::vector<BaseNode *> &pins = m_model->HasType(QStringLiteral("TinySupportNode"), false)->GetChildren();
    // One pin from the first call and one from the second. Of the three entries, the first has too
    // many points and the last has no shape in the list of two.
    QCOMPARE(int(pins.size()), 2);
    auto *second = qobject_cast<TinySupportNode *>(pins[1]);
    // Entry 1 uses shape 1, so the diameter is 0.3. Counting only the usable entries would have
    // given it 0.2.
    QCOMPARE(second->GetShapePara().diameter, 0.3f);
    QVERIFY(near(segmentOf(named(second, QStringLiteral("mid")).value(0)).from, QVector3D(3, 0, 0)));
}

void TestSupportNode::crossBars()
{
    std::vector<std::vector<Vec3f>> list = bars(3);
    // A bar needs two points; the third makes this entry unusable for generation.
    list[1].push_back(Vec3f(9, 9, 9));
    std::vector<int> trees{4, 7};
    Relations relations{{7, {10}}};
    CrossSupportNode::GenerateCrossRelations(m_model, trees, relations, list);
    // Tree 4 gets the indices of all three list entries, the one with three points included. Tree
    // 7 already had an entry, which stays as it was.
    QCOMPARE(relations, Relations({{4, {0, 1, 2}}, {7, {10}}}));

    CrossSupportNode::GenerateCrossSupports(m_model, list, barShape(QStringLiteral("Cube"), 0.5f));
    BaseNode *group = m_model->HasType(QStringLiteral("CrossSupportNode"), false);
    QCOMPARE(qobject_cast<SupportNode *>(group)->GetName(), QStringLiteral("node"));
    // The unusable entry leaves no gap in the group, so list entry 2 becomes child 1. Its X of 2
    // confirms that below.
    QCOMPARE(int(group->GetChildren().size()), 2);
    auto *bar = qobject_cast<CrossSupportNode *>(group->GetChildren()[1]);
    QVERIFY(bar);
    QCOMPARE(bar->GetShapePara().shape, QStringLiteral("Cube"));
    SupportNode *body = named(bar, QStringLiteral("mid")).value(0);
    QCOMPARE(body->GetObject3D(), SupportNode::FindModelData(QStringLiteral("Cube")));
    QVERIFY(sameSegment(segmentOf(body), {QVector3D(2, 0, 2), QVector3D(2, 4, 5), 0.5f}));
    const QList<SupportNode *> ends = named(bar, QStringLiteral("pivot"));
    QCOMPARE(ends.size(), 2);
    QVERIFY(near(segmentOf(ends[1]).diameter, 0.5f));

    // Relations made next count the bars already there.
    Relations next;
    std::vector<int> tree{0};
    CrossSupportNode::GenerateCrossRelations(m_model, tree, next, bars(1));
    // Two bars are in the group, so the next one will sit at position 2.
    QCOMPARE(next, Relations({{0, {2}}}));

    // A bar whose shape has no element mesh keeps its carrier and its end balls.
    CrossSupportNode::GenerateCrossSupports(m_model, bars(1), barShape(QStringLiteral("Hexagon")));
    QCOMPARE(int(group->GetChildren().size()), 3);
    // The two end balls. The body is missing because no element is called "Hexagon".
    QCOMPARE(int(group->GetChildren()[2]->GetChildren().size()), 2);
}

void TestSupportNode::crossRelations_data()
{
    QTest::addColumn<Relations>("relations");
    QTest::addColumn<QString>("state");
    QTest::newRow("one tree, both bars") << Relations{{3, {0, 1}}} << "b0:3 b1:3 t3:0,1";
    // With five trees, position 7 does not exist. The bars still record the id, but no tree can
    // list them.
    QTest::newRow("tree past the group") << Relations{{7, {0, 1}}} << "b0:7 b1:7";
    // Bar 5 does not exist and is dropped from the tree's list as well. Bar 0 is named by no tree
    // and stays empty.
    QTest::newRow("bar past the group") << Relations{{1, {1, 5}}} << "b0: b1:1 t1:1";
    // An id of -1 stands for no tree and must not reach the bars' lists.
    QTest::newRow("no partner tree (-1)") << Relations{{-1, {0, 1}}, {2, {0, 1}}} << "b0:2 b1:2 t2:0,1";
    QTest::newRow("two trees share the bars") << Relations{{0, {0}}, {4, {0, 1}}} << "b0:0,4 b1:4 t0:0 t4:0,1";
}

void TestSupportNode::crossRelations()
{
    QFETCH(Relations, relations);
    QFETCH(QString, state);
    modelWithTrees(5, 2);
    // Writes both directions from the one map: the bars learn their trees and the trees their
    // bars.
    CrossSupportNode::SetCrossRelations(m_model, relations);
    QCOMPARE(relationState(m_model), state);
    // Positions outside 0 to 4 give null, so callers can look up an id that a bar recorded without
    // checking its range first.
    QCOMPARE(CrossSupportNode::GetVerticalId(m_model, -1), nullptr);
    QCOMPARE(CrossSupportNode::GetVerticalId(m_model, 5), nullptr);
    QVERIFY(CrossSupportNode::GetVerticalId(m_model, 4));
}

void TestSupportNode::barsBetweenTheSameTrees()
{
    modelWithTrees(3, 4);
    Relations relations{{0, {2}}, {1, {0, 1, 2, 3}}, {2, {0, 1, 3}}};
    CrossSupportNode::SetCrossRelations(m_model, relations);
    // Bars 0, 1 and 3 join trees 1 and 2; bar 2 joins trees 0 and 1.
    BaseNode *group = m_model->HasType(QStringLiteral("CrossSupportNode"), false);
    // Looks the bar up by position on each call. The casts are not checked, as this test deletes
    // nothing and leaves no empty slots.
    const auto bar = [group](int i) { return qobject_cast<CrossSupportNode *>(group->GetChildren()[size_t(i)]); };
    const auto selectedBars = [&] {
        QList<int> selected;
        for (int i = 0; i < 4; ++i) {
            if (bar(i)->IsSelected(kSupports))
                selected << i;
        }
        return selected;
    };

    // Selecting through one bar extends to the others that join the same two trees. Bar 2 shares
    // only tree 1 with them and stays out.
    bar(0)->SetSelectedBars(true);
    QCOMPARE(selectedBars(), QList<int>({0, 1, 3}));
    bar(0)->SetSelectedBars(false);
    QCOMPARE(selectedBars(), QList<int>());

    ElementSupportNode *tree = CrossSupportNode::GetVerticalId(m_model, 0);
    // With this filter only the tree is selected. The support filter below also takes the bars
    // that lead to the tree, which for tree 0 is bar 2.
    tree->SetSelected(true, kAll);
    QCOMPARE(selectedBars(), QList<int>());
    tree->SetSelected(true, kSupports);
    QCOMPARE(selectedBars(), QList<int>({2}));
}

void TestSupportNode::relationsFollowDeletions_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<int>>("indices");
    // Before: bars 0 and 1 join trees 0 and 2, bar 2 joins trees 2 and 3.
    QTest::newRow("first tree removed") << "tree 0 removed" << "b0:1 b1:1 b2:1,2 t1:0,1,2 t2:2" << QList<int>{0, 1, 2};
    // Deleting by selection leaves an empty slot, so the other trees keep their numbers. Only the
    // references to tree 2 disappear.
    QTest::newRow("tree deleted by selection") << "tree 2 deleted" << "b0:0 b1:0 b2:3 t0:0,1 t3:2"
                                               << QList<int>{0, 1, 3};
    // Once the empty slot is removed, tree 3 becomes tree 2, and bar 2 has to name it so.
    QTest::newRow("deleted tree compacted away") << "tree 2 deleted, compacted" << "b0:0 b1:0 b2:2 t0:0,1 t2:2"
                                                 << QList<int>{0, 1, 2};
    // The same for bars: 1 and 2 become 0 and 1 in the trees' lists, while the trees keep their
    // own numbers.
    QTest::newRow("first bar removed") << "bar 0 removed" << "b0:0,2 b1:2,3 t0:0 t2:0,1 t3:1" << QList<int>{0, 1, 2, 3};
    QTest::newRow("bar deleted by selection") << "bar 1 deleted" << "b0:0,2 b2:2,3 t0:0 t2:0,2 t3:2"
                                              << QList<int>{0, 1, 2, 3};
}

// Trees and bars name each other by position; when carriers leave their group the others
// are renumbered, so relations, selection of bars and the trees' indices stay right.
void TestSupportNode::relationsFollowDeletions()
{
    QFETCH(QString, what);
    QFETCH(QString, state);
    QFETCH(QList<int>, indices);
    modelWithTrees(4, 3);
    Relations relations{{0, {0, 1}}, {2, {0, 1, 2}}, {3, {2}}};
    CrossSupportNode::SetCrossRelations(m_model, relations);
    // Checks the starting point, so a failure further down comes from the deletion and not from
    // setting the relations.
    QCOMPARE(relationState(m_model), QStringLiteral("b0:0,2 b1:0,2 b2:2,3 t0:0,1 t2:0,1,2 t3:2"));
    BaseNode *trees = m_model->HasType(QStringLiteral("ArborNode"), false);
    BaseNode *barGroup = m_model->HasType(QStringLiteral("CrossSupportNode"), false);

    if (what == QLatin1String("tree 0 removed")) {
        trees->DelChildNode(trees->GetChildren()[0]);
    } else if (what.startsWith(QLatin1String("tree 2 deleted"))) {
        // Selected with kAll on purpose: kSupports would select the tree's bars too, and the
        // deletion would then remove them along with the tree.
        trees->GetChildren()[2]->SetSelected(true, kAll);
        m_model->DeleteSelected(kSupports);
        // DelChildNode() with null removes no particular child but closes the empty slots left by
        // earlier deletions.
        if (what.endsWith(QLatin1String("compacted")))
            trees->DelChildNode(nullptr);
    } else if (what == QLatin1String("bar 0 removed")) {
        barGroup->DelChildNode(barGroup->GetChildren()[0]);
    } else {
        barGroup->GetChildren()[1]->SetSelected(true, kAll);
        m_model->DeleteSelected(kSupports);
    }
    QCOMPARE(relationState(m_model), state);

    // Each tree also stores its own position. It has to match the place in the list, with empty
    // slots counted, or lookups by index would reach another tree.
    QList<int> treeIndices;
    for (BaseNode *child : trees->GetChildren()) {
        if (auto *tree = qobject_cast<TreeElementSupportNode *>(child))
            treeIndices << tree->GetSupportMidSegment().elementIndex;
    }
    QCOMPARE(treeIndices, indices);

    // A bar that still joins two trees selects exactly the bars between them.
    CrossSupportNode *bar = nullptr;
    for (BaseNode *child : barGroup->GetChildren()) {
        auto *candidate = qobject_cast<CrossSupportNode *>(child);
        if (!bar && candidate && candidate->GetRelatedVids().size() == 2)
            bar = candidate;
    }
    // Tree 2 belongs to both pairs of joined trees, so no bar has two partners left in the rows
    // that delete it. Those rows end here.
    if (!bar)
        return;
    bar->SetSelectedBars(true);
    const int va = bar->GetRelatedVids()[0];
    const int vb = bar->GetRelatedVids()[1];
    for (BaseNode *child : barGroup->GetChildren()) {
        // Compares in both directions: bars between the two trees are selected, and the others are
        // not.
        if (auto *other = qobject_cast<CrossSupportNode *>(child))
            QCOMPARE(other->IsSelected(kSupports), other->HasRelatedVid(va) && other->HasRelatedVid(vb));
    }
}

// A copy of a supported model carries copies of its supports, which follow the copy.
void TestSupportNode::duplicatedModelKeepsItsSupports()
{
    TinySupportNode::GenerateTinyPins(m_model, {{Vec3f(5, 5, 0), Vec3f(5, 5, 4)}});
    modelWithTrees(2, 1);
    Relations relations{{0, {0}}, {1, {0}}};
    CrossSupportNode::SetCrossRelations(m_model, relations);
    // The model has to be the only thing selected, because duplication works on the selection.
    m_fixture->scene()->SelectedOnly(m_model, kAll);
    m_fixture->scene()->DuplicateSelection();

    const std::vector<BaseNode *> &models = m_fixture->scene()->GetMeshRoot()->GetChildren();
    QCOMPARE(int(models.size()), 2);
    auto *copy = qobject_cast<InstNode *>(models[1]);
    const QVector3D offset = copy->GetWPos() - m_model->GetWPos();
    // The copy is placed apart from the original, so supports left at the original's position
    // would be noticed below.
    QVERIFY(offset.length() > 1);
    // Relations are positions within the groups, so the copy's are equal to the original's
    // although its nodes are different ones.
    QCOMPARE(relationState(copy), relationState(m_model));

    auto *pin = qobject_cast<TinySupportNode *>(copy->HasType(QStringLiteral("TinySupportNode"), false)->GetChildren()[0]);
    QVERIFY2(pin, "the copy's pin lost its class");
    std::vector<Vec3f> ends;
    pin->GetTinyBar(ends);
    QVERIFY2(near(qt(ends[0]), QVector3D(5, 5, 0) + offset), qPrintable(text(qt(ends[0]))));
    copy->MoveWPos(QVector3D(0, 0, 7));
    // The vector is reused, so it is emptied first and index 1 is then the upper end from this
    // reading.
    ends.clear();
    pin->GetTinyBar(ends);
    // The upper end was built at Z 4, and the copy moved up by 7, which gives 11 plus the offset
    // of the copy.
    QVERIFY(near(qt(ends[1]), QVector3D(5, 5, 11) + offset));
    auto *tree = qobject_cast<TreeElementSupportNode *>(copy->HasType(QStringLiteral("ArborNode"), false)->GetChildren()[1]);
    QVERIFY(tree);
    QCOMPARE(tree->GetTreePara().mid.shape, treeShape().mid.shape);
    QCOMPARE(tree->GetSupportMidSegment().elementIndex, 1);
}

void TestSupportNode::raftFromLists()
{
    // A flat square of side 4, three numbers per vertex, split along its diagonal into two
    // triangles.
    std::vector<float> vertices{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    std::vector<int> triangles{0, 1, 2, 0, 2, 3};
    RaftSupportShape shape{QStringLiteral("Cell"), 2.7f, 1, 45};
    RaftSupportNode::GenerateRaftSupport(m_model, &vertices, &triangles, shape);
    // Overwrites the caller's list after the raft is made. The mesh needs its own copy, and vertex
    // 2 must still read 4 and not 99 below.
    vertices.assign(vertices.size(), 99.0f);

    auto *group = qobject_cast<RaftSupportNode *>(m_model->HasType(QStringLiteral("RaftSupportNode"), false));
    QVERIFY(group);
    QCOMPARE(group->GetName(), QStringLiteral("node"));
    QCOMPARE(group->GetRaftPara().shape, QStringLiteral("Cell"));
    QCOMPARE(int(group->GetChildren().size()), 1);
    auto *raft = qobject_cast<RaftSupportNode *>(group->GetChildren()[0]);
    QCOMPARE(raft->GetName(), QStringLiteral("raftmesh"));
    QCOMPARE(raft->GetType(), QStringLiteral("RaftSupportNode"));
    const QSharedPointer<OlTriMesh> mesh = raft->GetObject3D()->GetData();
    QCOMPARE(int(mesh->vertices.size()), 4);
    QCOMPARE(int(mesh->faces.size()), 2);
    QCOMPARE(mesh->vertices[2][0], 4.0f);

    m_model->MoveWPos(QVector3D(10, 0, 0));
    Triangle3D face;
    raft->GetFace(1, &face);
    // Face 1 is made of the vertices 0, 2 and 3, so its second corner is vertex 2 at (4, 4, 0).
    // The move by 10 in X takes it to (14, 4, 0), as faces are returned in world coordinates.
    QVERIFY2(near(face.v[1], QVector3D(14, 4, 0)), qPrintable(text(face.v[1])));

    // A raft read from a scene file shares the mesh it is given.
    QSharedPointer<OlTriMesh> shared = mesh;
    RaftSupportNode::GenerateRaftSupport(m_model, shared, shape);
    // The second raft joins the existing group, next to the first.
    QCOMPARE(int(group->GetChildren().size()), 2);
    // Compares the pointers, so an equal copy of the mesh would not pass.
    QCOMPARE(group->GetChildren()[1]->GetObject3D()->GetData(), mesh);
}

void TestSupportNode::badRaftLists_data()
{
    QTest::addColumn<std::vector<float>>("vertices");
    QTest::addColumn<std::vector<int>>("triangles");
    const std::vector<float> square{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    // Eleven numbers, which is not a multiple of three, though the triangle itself names only
    // complete vertices.
    QTest::newRow("a vertex without its z") << std::vector<float>(square.begin(), square.end() - 1)
                                            << std::vector<int>{0, 1, 2};
    QTest::newRow("a triangle of two corners") << square << std::vector<int>{0, 1, 2, 0, 2};
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
    QTest::newRow("an index past the vertices") << square << std::vector<int>{0, 1, 4};
    QTest::newRow("a negative index") << square << std::vector<int>{0, -1, 2};
    QTest::newRow("no triangles") << square << std::vector<int>{};
}

void TestSupportNode::badRaftLists()
{
    QFETCH(std::vector<float>, vertices);
    QFETCH(std::vector<int>, triangles);
    RaftSupportShape shape;
    RaftSupportNode::GenerateRaftSupport(m_model, &vertices, &triangles, shape);
    // The lists have to be checked before anything is attached: a rejected raft must not even
    // leave an empty group behind.
    QCOMPARE(m_model->HasType(QStringLiteral("RaftSupportNode"), false), nullptr);
    // The constructor takes the same lists directly and has to reject them as well, leaving a node
    // without a mesh.
    RaftSupportNode node(&vertices, &triangles);
    QCOMPARE(node.GetObject3D(), nullptr);
}

QTEST_MAIN(TestSupportNode)
#include "tst_supportnode.moc"
