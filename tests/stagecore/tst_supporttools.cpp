#include "constraintsupportdetect.h"
#include "mousenormalaction.h"
#include "mousesupportadd.h"
#include "mousesupportdel.h"
#include "mousesupportedit.h"
#include "supportguard.h"
#include "supportfixture.h"
#include "toolfixture.h"

#include "bottomsupportnode.h"
#include "elementsupportnode.h"
#include "hollownode.h"
#include "topsupportnode.h"
#include "treebranchsupportnode.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace SupportTest;
using namespace ToolTest;

namespace {

using Bars = ConstraintSupportDetect::Bars;

// The shape every placement here is made with: a 2 mm tip turned down to 30 degrees from
// the vertical at most, a 1 mm trunk on a 0.5 mm base, balls at both ends.
SupportShapePara testShape()
{
    SupportShapePara shape = SupportShapeStructArray[SupportShapePara::Light];
    shape.top.contactShape = "Sphere";
    shape.top.length = 2.0f;
    shape.top.angle = 30.0f;
    shape.mid.diameter = 1.0f;
    shape.bott.thickness = 0.5f;
    shape.bott.contactShape = "Sphere";
    return shape;
}

// Every diameter of the test shape changed.
SupportShapePara editedShape()
{
    SupportShapePara shape = testShape();
    shape.top.contactDiameter *= 1.5f;
    shape.top.diameter *= 1.5f;
    shape.mid.diameter = 2.0f;
    shape.bott.diameter *= 1.5f;
    shape.bott.contactDiameter *= 1.5f;
    return shape;
}

// Boxes in one mesh, each given by its lower and upper corner.
QSharedPointer<OlTriMesh> boxes(std::initializer_list<std::pair<QVector3D, QVector3D>> parts)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    for (const auto &part : parts)
        appendBox(*mesh, part.first, part.second);
    return mesh;
}

// The solids the placements are tried on, in world coordinates (models are made without
// the drop onto the plate).
QSharedPointer<OlTriMesh> solid(const QString &name)
{
    if (name == "raised cube")
        return boxes({{{-5, -5, 10}, {5, 5, 20}}});
    if (name == "cube on the plate")
        return boxes({{{-5, -5, 0}, {5, 5, 10}}});
    if (name == "low cube")
        return boxes({{{-5, -5, 3}, {5, 5, 8}}});
    if (name == "slab")
        return boxes({{{-30, -5, 20}, {30, 5, 25}}});
    if (name == "slab with a fin")
        return boxes({{{-30, -5, 20}, {30, 5, 25}}, {{2, -5, 10}, {3, 5, 20}}});
    // A bracket seen from the front: a column on the left, a ledge on the plate and an arm
    // above it, 10 mm apart.
    return boxes({{{0, -5, 0}, {5, 5, 20}}, {{5, -5, 0}, {20, 5, 5}}, {{5, -5, 15}, {20, 5, 20}}});
}

PickedMeshInfo pickOn(BaseNode *node, const QVector3D &hit, const QVector3D &normal)
{
    PickedMeshInfo pick;
    pick.node = node;
    pick.hitPoint = hit;
    pick.face.normal = normal;
    pick.face.faceId = 0;
    return pick;
}

// The trees of the model's tree group, in order.
QList<TreeElementSupportNode *> treesOf(InstNode *model)
{
    QList<TreeElementSupportNode *> trees;
    if (BaseNode *group = model->HasType("ArborNode", false)) {
        for (BaseNode *child : group->GetChildren()) {
            if (auto *tree = qobject_cast<TreeElementSupportNode *>(child))
                trees.append(tree);
        }
    }
    return trees;
}

QList<CrossSupportNode *> barsOf(InstNode *model)
{
    QList<CrossSupportNode *> bars;
    if (BaseNode *group = model->HasType("CrossSupportNode", false)) {
        for (BaseNode *child : group->GetChildren()) {
            if (auto *bar = qobject_cast<CrossSupportNode *>(child))
                bars.append(bar);
        }
    }
    return bars;
}

// The first support part below node with this name whose parent passes the test.
SupportNode *findPart(BaseNode *node, const QString &name, const std::function<bool(BaseNode *)> &parentIs)
{
    for (BaseNode *child : node->GetChildren()) {
        auto *part = qobject_cast<SupportNode *>(child);
        if (part && part->GetName() == name && parentIs(node))
            return part;
        if (SupportNode *found = child ? findPart(child, name, parentIs) : nullptr)
            return found;
    }
    return nullptr;
}

// The trees a bar joins, in any order.
std::set<int> joined(CrossSupportNode *bar)
{
    return std::set<int>(bar->GetRelatedVids().begin(), bar->GetRelatedVids().end());
}

template <class T>
bool is(BaseNode *node)
{
    return qobject_cast<T *>(node) != nullptr;
}

// Pixels of the preview by colour: the lines' own (cyan), the bars' and trunk's (blue), refused
// parts (red).
struct LineColours {
    int cyan = 0;
    int blue = 0;
    int red = 0;
};

LineColours coloursOf(const QImage &image)
{
    LineColours c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                ++c.red;
            else if (qRed(p) < 60 && qGreen(p) > 200 && qBlue(p) > 200)
                ++c.cyan;
            else if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200)
                ++c.blue;
        }
    }
    return c;
}

} // namespace

class TestSupportTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void placements_data();
    void placements();
    void placementThroughThePickBuffer();
    void placementInACavity();
    void middleSegmentCheck();
    void placementLivesFromPressToRelease();
    void neighboursInRange_data();
    void neighboursInRange();
    void nearestNeighbourIsThePartner();
    void zigZagBars();
    void barsThroughTheModelAreDropped();
    void aLoneTreeLeavesTheRelationsAlone();
    void preview();

    void keyTables_data();
    void keyTables();
    void enteringASupportMode();
    void editSelection();
    void shapeChangeByPart_data();
    void shapeChangeByPart();
    void deleteMarking();

private:
    InstNode *addSolid(const QString &name);
    // A left press of the adding tool on the pick given; the button stays down.
    void pressAt(InstNode *model, const QVector3D &hit, const QVector3D &normal);
    void clickAt(InstNode *model, const QVector3D &hit, const QVector3D &normal);
    QImage drawPreview();

    std::unique_ptr<SupportScene> m_fixture;
    Scene *m_scene = nullptr;
    std::unique_ptr<MouseSupportAdd> m_add;
    SupportShapePara m_savedShape;
};

void TestSupportTools::initTestCase()
{
    qRegisterMetaType<BaseNode *>("BaseNode*");
    m_fixture = std::make_unique<SupportScene>();
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
    m_scene = m_fixture->scene();
    m_savedShape = SupportNode::GetSupportShape();
    SupportNode::SetSupportShape(testShape());
}

void TestSupportTools::init()
{
    QVERIFY(m_fixture->gl()->makeCurrent());
    setUpView(m_scene);
    holdModifiers(Qt::NoModifier);
    m_scene->SetMouseMode("SupportAdd");
    m_add = std::make_unique<MouseSupportAdd>(m_scene);
}

void TestSupportTools::cleanup()
{
    m_fixture->gl()->makeCurrent();
    release(*m_add, Qt::LeftButton, QPoint());
    m_add.reset();
    m_scene->ClearMeshNodes();
    m_scene->SetPickingMeshInfo(PickedMeshInfo());
    m_scene->mSupportEdit = SupportEditSelection();
    SupportNode::SetSupportShape(testShape());
}

void TestSupportTools::cleanupTestCase()
{
    SupportNode::SetSupportShape(m_savedShape);
    m_fixture.reset();
}

InstNode *TestSupportTools::addSolid(const QString &name)
{
    InstNode *model = m_scene->AddTriMesh(solid(name), "InstNode", 0, nullptr);
    m_scene->SelectedOnly(model, "InstAllNode");
    return model;
}

void TestSupportTools::pressAt(InstNode *model, const QVector3D &hit, const QVector3D &normal)
{
    m_scene->SetPickingMeshInfo(pickOn(model, hit, normal));
    press(*m_add, Qt::LeftButton, QPoint(100, 100));
}

void TestSupportTools::clickAt(InstNode *model, const QVector3D &hit, const QVector3D &normal)
{
    pressAt(model, hit, normal);
    release(*m_add, Qt::LeftButton, QPoint(100, 100));
}

QImage TestSupportTools::drawPreview()
{
    QOpenGLFramebufferObject fbo(kSide, kSide, QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();
    QOpenGLFunctions *f = m_fixture->gl()->context()->functions();
    f->glViewport(0, 0, kSide, kSide);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_scene->drawSupportStruct();
    const QImage image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
    fbo.release();
    return image;
}

void TestSupportTools::placements_data()
{
    QTest::addColumn<QString>("solid");
    QTest::addColumn<QVector3D>("hit");
    QTest::addColumn<QVector3D>("normal");
    // "none" (no placement starts), "top" (top segment refused), "low" (no room for a base)
    // or "built".
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QVector3D>("top");
    QTest::addColumn<QVector3D>("upper");
    QTest::addColumn<QVector3D>("landing");
    const QVector3D down(0, 0, -1);
    const QVector3D wall(1, 0, 0);
    const float s30 = 0.5f;
    const float c30 = std::sqrt(3.0f) / 2.0f;
    const QVector3D tilted(std::sin(qDegreesToRadians(20.0f)), 0, -std::cos(qDegreesToRadians(20.0f)));
    const QVector3D none;

    QTest::newRow("face looking up") << "raised cube" << QVector3D(0, 0, 20) << QVector3D(0, 0, 1) << "none"
                                     << none << none << none;
    QTest::newRow("face straight down lands on the plate")
        << "raised cube" << QVector3D(0, 0, 10) << down << "built" << QVector3D(0, 0, 8) << QVector3D(0, 0, 0.5f)
        << QVector3D(0, 0, 0);
    QTest::newRow("wall turned down to the top angle")
        << "raised cube" << QVector3D(5, 0, 15) << wall << "built" << QVector3D(5 + 2 * s30, 0, 15 - 2 * c30)
        << QVector3D(5 + 2 * s30, 0, 0.5f) << QVector3D(5 + 2 * s30, 0, 0);
    QTest::newRow("face within the top angle keeps its normal")
        << "raised cube" << QVector3D(0, 0, 10) << tilted << "built" << QVector3D(0, 0, 10) + 2 * tilted
        << QVector3D(2 * tilted.x(), 0, 0.5f) << QVector3D(2 * tilted.x(), 0, 0);
    QTest::newRow("a wall just off vertical is not turned past it")
        << "raised cube" << QVector3D(5, 0, 15) << QVector3D(0.02f, 0, -1).normalized() << "built"
        << QVector3D(5, 0, 15) + 2 * QVector3D(0.02f, 0, -1).normalized() << none << none;
    QTest::newRow("top segment inside the ledge") << "bracket" << QVector3D(5, 0, 6) << wall << "top" << none << none
                                                  << none;
    QTest::newRow("top point below the plate") << "cube on the plate" << QVector3D(5, 0, 0.5f) << wall << "top"
                                               << none << none << none;
    QTest::newRow("too low for a base") << "low cube" << QVector3D(0, 0, 3) << down << "low" << QVector3D(0, 0, 1)
                                        << none << none;
    QTest::newRow("landing on the ledge") << "bracket" << QVector3D(12, 0, 15) << down << "built"
                                          << QVector3D(12, 0, 13) << QVector3D(12, 0, 7) << QVector3D(12, 0, 5);
    QTest::newRow("landing close below ends at the top point")
        << "bracket" << QVector3D(5, 0, 7.5f) << wall << "built" << QVector3D(5 + 2 * s30, 0, 7.5f - 2 * c30)
        << QVector3D(5 + 2 * s30, 0, 7.5f - 2 * c30) << QVector3D(5 + 2 * s30, 0, 5);
}

void TestSupportTools::placements()
{
    QFETCH(QString, solid);
    QFETCH(QVector3D, hit);
    QFETCH(QVector3D, normal);
    QFETCH(QString, outcome);
    QFETCH(QVector3D, top);
    QFETCH(QVector3D, upper);
    QFETCH(QVector3D, landing);

    InstNode *model = addSolid(solid);
    pressAt(model, hit, normal);
    const ConstraintSupportDetect *detect = m_scene->mSupportDetect.get();
    QCOMPARE(detect != nullptr, outcome != "none");
    QCOMPARE(treesOf(model).size(), outcome == "built" ? 1 : 0);
    if (!detect)
        return;
    QCOMPARE(detect->Instance(), model);
    QVERIFY2(near(detect->ContactPoint(), hit), qPrintable(text(detect->ContactPoint())));
    QCOMPARE(detect->TopInvalid(), outcome == "top");
    QCOMPARE(detect->LandingBelowPlate(), outcome == "low");
    QCOMPARE(detect->IsValid(), outcome == "built");
    if (top != QVector3D())
        QVERIFY2(near(detect->TopPoint(), top), qPrintable(text(detect->TopPoint())));
    if (upper != QVector3D()) {
        QVERIFY2(near(detect->Path()[0], upper), qPrintable(text(detect->Path()[0])));
        QVERIFY2(near(detect->Path()[1], landing), qPrintable(text(detect->Path()[1])));
    }
    if (outcome != "built")
        return;
    // The trunk never rises above the top point, and the tree stands where the lines showed.
    QVERIFY(detect->Path()[0].z() <= detect->TopPoint().z() + 1e-5f);
    const SupportMidSeg trunk = treesOf(model).first()->GetSupportMidSegment();
    QVERIFY(near(qt(trunk.upper), detect->TopPoint()));
    QVERIFY(near(qt(trunk.lower), detect->Path()[0]));
}

// A wall the view shows, clicked through the pick buffer: the tip leaves the picked point.
void TestSupportTools::placementThroughThePickBuffer()
{
    InstNode *model = addSolid("raised cube");
    const QPoint at = onScreen(m_scene, QVector3D(0, -5, 15));
    frameAt(m_scene, at);
    const PickedMeshInfo pick = *m_scene->GetPickingMeshInfo();
    QCOMPARE(pick.node, static_cast<BaseNode *>(model));
    QVERIFY2(near(pick.face.normal, QVector3D(0, -1, 0), 1e-3f), qPrintable(text(pick.face.normal)));
    press(*m_add, Qt::LeftButton, at);
    const ConstraintSupportDetect *detect = m_scene->mSupportDetect.get();
    QVERIFY(detect);
    QVERIFY(detect->IsValid());
    const QVector3D expected = pick.hitPoint + 2.0f * QVector3D(0, -0.5f, -std::sqrt(3.0f) / 2.0f);
    QVERIFY2(near(detect->TopPoint(), expected, 1e-3f), qPrintable(text(detect->TopPoint())));
    QCOMPARE(treesOf(model).size(), 1);

    // Seen from above, the top face is what the buffer gives: nothing to hold from below.
    release(*m_add, Qt::LeftButton, at);
    const QPoint above = onScreen(m_scene, QVector3D(0, 0, 20));
    frameAt(m_scene, above);
    QVERIFY(m_scene->GetPickingMeshInfo()->face.normal.z() > 0.99f);
    press(*m_add, Qt::LeftButton, above);
    QVERIFY(!m_scene->mSupportDetect);
    QCOMPARE(treesOf(model).size(), 1);
}

// A click on a cavity's ceiling gives the cavity a tree of its own, standing on its floor; a
// click on a support adds nothing.
void TestSupportTools::placementInACavity()
{
    InstNode *model = addSolid("cube on the plate");
    auto cavityMesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*cavityMesh, QVector3D(-3, -3, 2), QVector3D(3, 3, 8), true);
    auto *cavity = new HollowNode(new Object3D(cavityMesh, nullptr));
    cavity->SetType("hollowNode");
    model->AddChildNode(cavity);
    pressAt(cavity, QVector3D(0, 0, 8), QVector3D(0, 0, -1));
    const ConstraintSupportDetect *detect = m_scene->mSupportDetect.get();
    QVERIFY(detect && detect->IsValid());
    QCOMPARE(detect->Instance(), static_cast<InstNode *>(cavity));
    QVERIFY2(near(detect->Path()[1], QVector3D(0, 0, 2)), qPrintable(text(detect->Path()[1])));
    QCOMPARE(treesOf(cavity).size(), 1);
    QVERIFY(treesOf(model).isEmpty());
    QVERIFY(!cavity->GetSpatialSpace()->isStale());
    QCOMPARE(m_scene->GetSelectedNodes(), QList<BaseNode *>({model}));
    release(*m_add, Qt::LeftButton, QPoint());

    SupportNode *trunk = findPart(treesOf(cavity).first(), "mid", is<TreeElementSupportNode>);
    pressAt(trunk, QVector3D(0, 0, 5), QVector3D(0, 0, -1));
    QVERIFY(!m_scene->mSupportDetect);
    QCOMPARE(treesOf(cavity).size(), 1);
}

// The trunk check on its own: the ledge blocks the way down from the arm, the plate does not.
void TestSupportTools::middleSegmentCheck()
{
    InstNode *bracket = addSolid("bracket");
    InstNode *cube = m_scene->AddTriMesh(solid("raised cube"), "InstNode", 0, nullptr);
    cube->MoveWPos(QVector3D(40, 0, 0));
    QVector3D normal(0, 0, -1);
    ConstraintSupportDetect overLedge(bracket, testShape());
    overLedge.PlaceContact(QVector3D(12, 0, 15), normal);
    QVERIFY(overLedge.CheckPlacement(false));
    QVERIFY(overLedge.MiddleBlocked());
    QVERIFY(!overLedge.IsValid());
    QVERIFY(!overLedge.GenerateSupport());
    QVERIFY(treesOf(bracket).isEmpty());

    normal = QVector3D(0, 0, -1);
    ConstraintSupportDetect overPlate(cube, testShape());
    overPlate.PlaceContact(QVector3D(40, 0, 10), normal);
    QVERIFY(!overPlate.CheckPlacement(false));
    QVERIFY(!overPlate.MiddleBlocked());
    // The first guess of the trunk: a metre below the top, then the base's thickness.
    QVERIFY(near(overPlate.Path()[0], QVector3D(40, 0, 7)));
    QVERIFY(near(overPlate.Path()[1], QVector3D(40, 0, 6.5f)));
}

// The preview goes on release, valid or not, and when the mode changes before the release;
// a press on empty space starts nothing.
void TestSupportTools::placementLivesFromPressToRelease()
{
    InstNode *model = addSolid("raised cube");
    pressAt(model, QVector3D(0, 0, 10), QVector3D(0, 0, -1));
    QVERIFY(m_scene->mSupportDetect);
    release(*m_add, Qt::LeftButton, QPoint(100, 100));
    QVERIFY(!m_scene->mSupportDetect);

    InstNode *low = m_scene->AddTriMesh(solid("low cube"), "InstNode", 0, nullptr);
    low->MoveWPos(QVector3D(30, 0, 0));
    pressAt(low, QVector3D(30, 0, 3), QVector3D(0, 0, -1));
    QVERIFY(m_scene->mSupportDetect);
    QVERIFY(!m_scene->mSupportDetect->IsValid());
    release(*m_add, Qt::RightButton, QPoint(100, 100));
    QVERIFY(!m_scene->mSupportDetect);

    // The select tool gets the release after a mode change; the placement must not outlive it.
    pressAt(model, QVector3D(2, 0, 10), QVector3D(0, 0, -1));
    QVERIFY(m_scene->mSupportDetect);
    m_scene->SetMouseMode("Normal");
    QVERIFY(!m_scene->mSupportDetect);
    MouseNormalAction normal(m_scene);
    release(normal, Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(m_scene->mSupportDetect.get(), nullptr);
    QCOMPARE(treesOf(model).size(), 2);

    m_scene->SetMouseMode("SupportAdd");
    m_scene->SetPickingMeshInfo(PickedMeshInfo());
    press(*m_add, Qt::LeftButton, QPoint(5, 5));
    QVERIFY(!m_scene->mSupportDetect);
}

void TestSupportTools::neighboursInRange_data()
{
    QTest::addColumn<float>("distance");
    QTest::addColumn<bool>("braced");
    // With a 1 mm trunk, trees are braced from 1.5 mm to 9.4167 mm apart.
    QTest::newRow("just too close") << 1.49f << false;
    QTest::newRow("just near enough") << 1.51f << true;
    QTest::newRow("midway") << 5.0f << true;
    QTest::newRow("just close enough") << 9.40f << true;
    QTest::newRow("just too far") << 9.43f << false;
}

void TestSupportTools::neighboursInRange()
{
    QFETCH(float, distance);
    QFETCH(bool, braced);
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(0, 0, 20), down);
    pressAt(slab, QVector3D(distance, 0, 20), down);
    QVERIFY(m_scene->mSupportDetect && m_scene->mSupportDetect->IsValid());
    QCOMPARE(treesOf(slab).size(), 2);
    QCOMPARE(!m_scene->mSupportDetect->CrossBars().empty(), braced);
    QCOMPARE(!barsOf(slab).isEmpty(), braced);
    if (!braced)
        return;
    const QList<CrossSupportNode *> bars = barsOf(slab);
    QCOMPARE(size_t(bars.size()), m_scene->mSupportDetect->CrossBars().size());
    // Each bar knows both trees and each tree every bar.
    for (int i = 0; i < bars.size(); ++i)
        QCOMPARE(joined(bars[i]), std::set<int>({0, 1}));
    std::set<int> all;
    for (int i = 0; i < bars.size(); ++i)
        all.insert(i);
    for (TreeElementSupportNode *tree : treesOf(slab))
        QCOMPARE(tree->GetCrossBars(), all);
}

// Of two trees in reach the nearer is braced to; trees beyond it stay unbraced.
void TestSupportTools::nearestNeighbourIsThePartner()
{
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(7, 0, 20), down);
    clickAt(slab, QVector3D(-3, 0, 20), down);
    QVERIFY(barsOf(slab).isEmpty());
    pressAt(slab, QVector3D(0, 0, 20), down);
    const Bars bars = m_scene->mSupportDetect->CrossBars();
    QVERIFY(!bars.empty());
    for (const std::vector<Vec3f> &bar : bars) {
        for (const Vec3f &end : bar)
            QVERIFY2(near(end[0], 0.0f) || near(end[0], -3.0f), qPrintable(text(qt(end))));
    }
    for (CrossSupportNode *bar : barsOf(slab))
        QCOMPARE(joined(bar), std::set<int>({1, 2}));
    QVERIFY(treesOf(slab)[0]->GetCrossBars().empty());
}

// Trunks 5 mm apart, 1 mm thick: 45 degree braces from the top down, each next one starting
// 2 x (7.9167 - 5) below where the last ended, alternately from either trunk, all above the
// lower ends.
void TestSupportTools::zigZagBars()
{
    SupportMidSeg a;
    a.lower = Vec3f(0, 0, 0.5f);
    a.upper = Vec3f(0, 0, 20);
    SupportMidSeg b;
    b.lower = Vec3f(5, 0, 0.5f);
    b.upper = Vec3f(5, 0, 18.5f);
    const Bars bars = ConstraintSupportDetect::CrossBarsBetween(b, a, 1.0f);
    QCOMPARE(bars.size(), size_t(2));
    const float gap = 7.9167f - 5.0f;
    QVERIFY(near(qt(bars[0][0]), QVector3D(0, 0, 18)));
    QVERIFY(near(qt(bars[0][1]), QVector3D(5, 0, 13)));
    QVERIFY(near(qt(bars[1][0]), QVector3D(5, 0, 13 - 2 * gap)));
    QVERIFY(near(qt(bars[1][1]), QVector3D(0, 0, 8 - 2 * gap)));

    // Far apart there is no gap: the bars meet end to start.
    b.lower = Vec3f(8, 0, 0.5f);
    const Bars touching = ConstraintSupportDetect::CrossBarsBetween(a, b, 1.0f);
    QCOMPARE(touching.size(), size_t(2));
    QVERIFY(near(qt(touching[0][1]), QVector3D(8, 0, 10)));
    QVERIFY(near(qt(touching[1][0]), QVector3D(8, 0, 10)));
    QVERIFY(near(qt(touching[1][1]), QVector3D(0, 0, 2)));

    // Below the plate there is nothing to brace, and short trunks take no bar.
    SupportMidSeg sunk = a;
    sunk.upper = Vec3f(0, 0, 0.2f);
    QVERIFY(ConstraintSupportDetect::CrossBarsBetween(sunk, b, 1.0f).empty());
    SupportMidSeg stub = b;
    stub.upper = Vec3f(8, 0, 4);
    QVERIFY(ConstraintSupportDetect::CrossBarsBetween(a, stub, 1.0f).empty());
}

// A fin hangs between the trunks down to 10 mm: the upper brace would pass through it.
void TestSupportTools::barsThroughTheModelAreDropped()
{
    InstNode *slab = addSolid("slab with a fin");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(0, 0, 20), down);
    pressAt(slab, QVector3D(5, 0, 20), down);
    const Bars kept = m_scene->mSupportDetect->CrossBars();
    QCOMPARE(kept.size(), size_t(1));
    QVERIFY2(kept[0][0][2] < 10.0f && kept[0][1][2] < 10.0f, qPrintable(text(qt(kept[0][0]))));
    QCOMPARE(barsOf(slab).size(), 1);
    QCOMPARE(joined(barsOf(slab)[0]), std::set<int>({0, 1}));
}

// A tree with no partner adds no bars and leaves the bars and sets of the others as they were.
void TestSupportTools::aLoneTreeLeavesTheRelationsAlone()
{
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(0, 0, 20), down);
    clickAt(slab, QVector3D(5, 0, 20), down);
    const int bars = barsOf(slab).size();
    QVERIFY(bars > 0);
    const std::set<int> first = treesOf(slab)[0]->GetCrossBars();

    clickAt(slab, QVector3D(25, 0, 20), down);
    QCOMPARE(treesOf(slab).size(), 3);
    QCOMPARE(barsOf(slab).size(), bars);
    for (CrossSupportNode *bar : barsOf(slab))
        QCOMPARE(joined(bar), std::set<int>({0, 1}));
    QCOMPARE(treesOf(slab)[0]->GetCrossBars(), first);
    QVERIFY(treesOf(slab)[2]->GetCrossBars().empty());
    QCOMPARE(CrossSupportNode::GetVerticalId(slab, 2), static_cast<ElementSupportNode *>(treesOf(slab)[2]));
}

void TestSupportTools::preview()
{
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    QCOMPARE(coloursOf(drawPreview()).cyan + coloursOf(drawPreview()).blue, 0);
    clickAt(slab, QVector3D(-4, 0, 20), down);
    pressAt(slab, QVector3D(0, 0, 20), down);
    const LineColours valid = coloursOf(drawPreview());
    QVERIFY2(valid.cyan > 0 && valid.blue > 50 && valid.red == 0,
             qPrintable(QString("cyan %1 blue %2 red %3").arg(valid.cyan).arg(valid.blue).arg(valid.red)));
    release(*m_add, Qt::LeftButton, QPoint());
    QCOMPARE(coloursOf(drawPreview()).blue, 0);

    // A refused tip is all that shows, in red.
    InstNode *bracket = m_scene->AddTriMesh(solid("bracket"), "InstNode", 0, nullptr);
    pressAt(bracket, QVector3D(5, 0, 6), QVector3D(1, 0, 0));
    const LineColours refused = coloursOf(drawPreview());
    QVERIFY(refused.red > 0);
    QCOMPARE(refused.cyan + refused.blue, 0);
    release(*m_add, Qt::LeftButton, QPoint());
    QCOMPARE(coloursOf(drawPreview()).red, 0);
}

void TestSupportTools::keyTables_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("key");
    // The scene signal emitted ("" for none) and the held key afterwards.
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("held");
    const int del = Qt::Key_Delete;
    QTest::newRow("adding: Delete only clears the held key") << "SupportAdd" << del << "" << 0;
    QTest::newRow("adding: A is only held") << "SupportAdd" << int(Qt::Key_A) << "" << int(Qt::Key_A);
    QTest::newRow("adding: D asks for deleting") << "SupportAdd" << int(Qt::Key_D) << "delete" << int(Qt::Key_D);
    QTest::newRow("adding: E asks for editing") << "SupportAdd" << int(Qt::Key_E) << "modify" << int(Qt::Key_E);
    QTest::newRow("adding: R does not toggle here") << "SupportAdd" << int(Qt::Key_R) << "" << int(Qt::Key_R);
    QTest::newRow("editing: Delete only clears") << "SupportEdit" << del << "" << 0;
    QTest::newRow("editing: A asks for adding") << "SupportEdit" << int(Qt::Key_A) << "add" << int(Qt::Key_A);
    QTest::newRow("editing: D asks for deleting") << "SupportEdit" << int(Qt::Key_D) << "delete" << int(Qt::Key_D);
    QTest::newRow("editing: E is only held") << "SupportEdit" << int(Qt::Key_E) << "" << int(Qt::Key_E);
    QTest::newRow("deleting: Delete deletes") << "SupportDel" << del << "deleteKey" << 0;
    QTest::newRow("deleting: A asks for adding") << "SupportDel" << int(Qt::Key_A) << "add" << int(Qt::Key_A);
    QTest::newRow("deleting: D deletes") << "SupportDel" << int(Qt::Key_D) << "deleteKey" << int(Qt::Key_D);
    QTest::newRow("deleting: E asks for editing") << "SupportDel" << int(Qt::Key_E) << "modify" << int(Qt::Key_E);
    QTest::newRow("deleting: a digit clears") << "SupportDel" << int(Qt::Key_5) << "" << 0;
    QTest::newRow("deleting: Ctrl is not tracked") << "SupportDel" << int(Qt::Key_Control) << "" << 0;
}

void TestSupportTools::keyTables()
{
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(QString, signal);
    QFETCH(int, held);
    std::unique_ptr<MouseActionInterface> tool;
    if (mode == "SupportAdd")
        tool = std::make_unique<MouseSupportAdd>(m_scene);
    else if (mode == "SupportEdit")
        tool = std::make_unique<MouseSupportEdit>(m_scene);
    else
        tool = std::make_unique<MouseSupportDel>(m_scene);
    QStringList emitted;
    QList<QMetaObject::Connection> connections{
        connect(m_scene, &Scene::setToolSupportAdd, [&] { emitted << "add"; }),
        connect(m_scene, &Scene::setToolSupportModify, [&] { emitted << "modify"; }),
        connect(m_scene, &Scene::setToolSupportDelete, [&] { emitted << "delete"; }),
        connect(m_scene, &Scene::DeleteKeyPressed, [&] { emitted << "deleteKey"; })};
    m_scene->mHeldKey = Qt::Key_T;
    m_scene->mCtrlHeld = false;
    m_scene->mRenderMode = 1;
    holdModifiers(key == Qt::Key_Control ? Qt::ControlModifier : Qt::NoModifier);
    keyPress(*tool, key);
    for (const QMetaObject::Connection &c : connections)
        disconnect(c);
    QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList{signal});
    QCOMPARE(m_scene->mHeldKey, held);
    QVERIFY(!m_scene->mCtrlHeld);
    QCOMPARE(m_scene->mRenderMode, 1);
}

// Entering any support tool keeps only the current model selected with none of its supports
// marked, brings its ray-hit index up to date and lights the overhangs; the editing tool also
// forgets the part it was editing.
void TestSupportTools::enteringASupportMode()
{
    InstNode *slab = addSolid("slab");
    clickAt(slab, QVector3D(0, 0, 20), QVector3D(0, 0, -1));
    InstNode *other = m_scene->AddTriMesh(solid("raised cube"), "InstNode", 0, nullptr);
    other->MoveWPos(QVector3D(0, 30, 0));
    m_scene->SelectedOnly(slab, "InstAllNode");
    m_scene->CtrlSelected(other);
    m_scene->CtrlSelected(slab);
    m_scene->CtrlSelected(slab);
    QCOMPARE(m_scene->GetLastSelectedNode(), slab);
    TreeElementSupportNode *tree = treesOf(slab).first();
    tree->SetSelected(true, "SupportNode");
    SupportNode *trunk = findPart(tree, "mid", is<TreeElementSupportNode>);
    m_scene->mSupportEdit.instance = slab;
    m_scene->mSupportEdit.part = trunk;
    slab->MoveWPos(QVector3D(1, 0, 0));
    QVERIFY(slab->GetSpatialSpace()->isStale());
    m_scene->mRenderMode = 0;

    MouseSupportEdit edit(m_scene);
    edit.ResetState();
    QCOMPARE(m_scene->GetSelectedNodes(), QList<BaseNode *>({slab}));
    QVERIFY(!other->IsSelected("InstNode"));
    QVERIFY(slab->IsSelected("InstNode"));
    QVERIFY(!tree->HasSelected("SupportNode"));
    QVERIFY(!slab->GetSpatialSpace()->isStale());
    QCOMPARE(m_scene->mRenderMode, 1);
    QVERIFY(!m_scene->mSupportEdit.part);
    QVERIFY(!m_scene->mSupportEdit.instance);

    m_scene->mSupportEdit.part = trunk;
    MouseSupportDel del(m_scene);
    del.ResetState();
    QCOMPARE(m_scene->mSupportEdit.part.data(), trunk);
}

// A click picks a part for reshaping; a click on the part under edit keeps it; a shape change
// in the editing mode rebuilds only that part, and once the part is gone nothing is reshaped.
void TestSupportTools::editSelection()
{
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(0, 0, 20), down);
    clickAt(slab, QVector3D(20, 0, 20), down);
    TreeElementSupportNode *first = treesOf(slab)[0];
    TreeElementSupportNode *second = treesOf(slab)[1];
    SupportNode *trunk = findPart(first, "mid", is<TreeElementSupportNode>);
    SupportNode *otherTrunk = findPart(second, "mid", is<TreeElementSupportNode>);
    QVERIFY(trunk && otherTrunk);
    const Segment otherBefore = segmentOf(otherTrunk);

    m_scene->SetMouseMode("SupportEdit");
    MouseSupportEdit edit(m_scene);
    edit.ResetState();
    m_scene->SetPickingMeshInfo(pickOn(trunk, QVector3D(0, 0, 10), QVector3D(-1, 0, 0)));
    press(edit, Qt::LeftButton, QPoint(100, 100));
    release(edit, Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(m_scene->mSupportEdit.part.data(), trunk);
    QCOMPARE(m_scene->mSupportEdit.instance.data(), slab);
    QVERIFY(trunk->IsSelected("SupportNode"));

    // Clicking the part under edit again keeps it, even after another part was noted.
    SupportNode *tip = findPart(second, "top", is<TopSupportNode>);
    QVERIFY(tip);
    m_scene->mSupportEdit.part = tip;
    press(edit, Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(m_scene->mSupportEdit.part.data(), tip);
    m_scene->mSupportEdit.part = trunk;

    SupportShapePara thicker = testShape();
    thicker.mid.diameter = 2.5f;
    m_scene->setSupportShape(thicker);
    SupportNode *rebuilt = m_scene->mSupportEdit.part;
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->GetName(), QString("mid"));
    QVERIFY(near(segmentOf(rebuilt).diameter, 2.5f));
    QVERIFY(sameSegment(segmentOf(otherTrunk), otherBefore));
    // The pick was on the old trunk; the next frame picks again.
    QVERIFY(!m_scene->GetPickingMeshInfo()->node);

    // The support regenerated: the edit selection finds nothing instead of a freed node.
    SupportGuard::RemoveSupports(m_scene, slab);
    QVERIFY(!m_scene->mSupportEdit.part);
    thicker.mid.diameter = 3.0f;
    m_scene->setSupportShape(thicker);
    QVERIFY(treesOf(slab).isEmpty());

    // Outside the editing mode a shape change only sets the shape.
    clickAt(slab, QVector3D(0, 0, 20), down);
    SupportNode *fresh = findPart(treesOf(slab)[0], "mid", is<TreeElementSupportNode>);
    const Segment freshBefore = segmentOf(fresh);
    m_scene->mSupportEdit.part = fresh;
    m_scene->SetMouseMode("SupportAdd");
    m_scene->setSupportShape(testShape());
    QCOMPARE(m_scene->mSupportEdit.part.data(), fresh);
    QVERIFY(sameSegment(segmentOf(fresh), freshBefore));
}

void TestSupportTools::shapeChangeByPart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("changed");
    // The diameter of the part that is under edit afterwards.
    QTest::addColumn<float>("diameter");
    const SupportShapePara shape = editedShape();
    QTest::newRow("tip's ball") << "contact" << "TopSupportNode" << true << shape.top.diameter;
    QTest::newRow("tip's cone") << "top" << "TopSupportNode" << true << shape.top.diameter;
    QTest::newRow("trunk") << "mid" << "TreeElementSupportNode" << true << shape.mid.diameter;
    QTest::newRow("base on the plate") << "bottground" << "BottomSupportNode" << true << shape.bott.diameter;
    QTest::newRow("foot on the model") << "bott" << "BottomSupportNode" << true << shape.top.diameter;
    QTest::newRow("foot's ball is no tip") << "contact" << "BottomSupportNode" << false << 0.0f;
    QTest::newRow("bar's body has no trunk parent") << "mid" << "CrossSupportNode" << false << 0.0f;
    QTest::newRow("pin's body has no trunk parent") << "mid" << "TinySupportNode" << false << 0.0f;
    QTest::newRow("bar's end ball") << "pivot" << "CrossSupportNode" << false << 0.0f;
}

// Each part is rebuilt by the carrier that knows it; a part of that name under any other
// carrier is left alone.
void TestSupportTools::shapeChangeByPart()
{
    QFETCH(QString, part);
    QFETCH(QString, parent);
    QFETCH(bool, changed);
    QFETCH(float, diameter);
    InstNode *bracket = addSolid("bracket");
    const QVector3D down(0, 0, -1);
    clickAt(bracket, QVector3D(12, 0, 15), down);
    clickAt(bracket, QVector3D(8, 0, 15), down);
    clickAt(bracket, QVector3D(0, 0, 10), QVector3D(-1, 0, 0));
    TinySupportNode::GenerateTinyPins(bracket, {{{18, 0, 15}, {18, 0, 5}}});
    QVERIFY(!barsOf(bracket).isEmpty());

    SupportNode *found = findPart(bracket, part, [&](BaseNode *p) { return QLatin1String(p->metaObject()->className()) == parent; });
    QVERIFY2(found, qPrintable(part + " under " + parent));
    SupportEditSelection edit;
    edit.instance = bracket;
    edit.part = found;
    const SupportShapePara shape = editedShape();
    QCOMPARE(ConstraintSupportDetect::ChangeEditedSupportShape(edit, shape), changed);
    if (changed) {
        QVERIFY(edit.part);
        QVERIFY2(near(segmentOf(edit.part).diameter, diameter), qPrintable(text(segmentOf(edit.part))));
    } else {
        QCOMPARE(edit.part.data(), found);
    }
    SupportEditSelection empty;
    QVERIFY(!ConstraintSupportDetect::ChangeEditedSupportShape(empty, shape));
}

// The deleting tool marks by the kind of support clicked; Delete removes what is marked and
// the bars and trees left keep naming each other.
void TestSupportTools::deleteMarking()
{
    InstNode *slab = addSolid("slab");
    const QVector3D down(0, 0, -1);
    clickAt(slab, QVector3D(0, 0, 20), down);
    clickAt(slab, QVector3D(5, 0, 20), down);
    clickAt(slab, QVector3D(20, 0, 20), down);
    TinySupportNode::GenerateTinyPins(slab, {{{-20, 0, 20}, {-20, 0, 0}}});
    QList<TreeElementSupportNode *> trees = treesOf(slab);
    QList<CrossSupportNode *> bars = barsOf(slab);
    QCOMPARE(trees.size(), 3);
    QVERIFY(bars.size() >= 2);

    m_scene->SetMouseMode("SupportDel");
    MouseSupportDel del(m_scene);
    del.ResetState();
    connect(m_scene, &Scene::DeleteKeyPressed, m_scene, &Scene::DeleteSelectedNodes);
    auto clickPart = [&](SupportNode *part) {
        QVERIFY(part);
        m_scene->SetPickingMeshInfo(pickOn(part, QVector3D(), QVector3D(1, 0, 0)));
        press(del, Qt::LeftButton, QPoint(100, 100));
        release(del, Qt::LeftButton, QPoint(100, 100));
    };

    // A trunk marks its tree, a tip only its branch; a second click takes the mark off.
    SupportNode *trunk = findPart(trees[2], "mid", is<TreeElementSupportNode>);
    clickPart(trunk);
    QVERIFY(trees[2]->IsSelected("SupportNode"));
    clickPart(trunk);
    QVERIFY(!trees[2]->HasSelected("SupportNode"));
    SupportNode *tip = findPart(trees[1], "top", is<TopSupportNode>);
    clickPart(tip);
    QVERIFY(tip->GetParent()->IsSelected("SupportNode"));
    QVERIFY(!trees[1]->IsSelected("SupportNode"));
    clickPart(tip);
    QVERIFY(!trees[1]->HasSelected("SupportNode"));

    // A bar marks every bar between the same trees; a click on a marked one takes it alone off.
    clickPart(findPart(bars[0], "mid", is<CrossSupportNode>));
    for (CrossSupportNode *bar : bars)
        QVERIFY(bar->IsSelected("SupportNode"));
    clickPart(findPart(bars[1], "mid", is<CrossSupportNode>));
    QVERIFY(!bars[1]->IsSelected("SupportNode"));
    QVERIFY(bars[0]->IsSelected("SupportNode"));

    // The base on the plate stands for its whole tree.
    clickPart(findPart(trees[2], "bottground", is<BottomSupportNode>));
    QVERIFY(trees[2]->IsSelected("SupportNode"));
    QVERIFY(findPart(trees[2], "mid", is<TreeElementSupportNode>)->IsSelected("SupportNode"));

    // A pin toggles by itself.
    BaseNode *pins = slab->HasType("TinySupportNode", false);
    QVERIFY(pins && !pins->GetChildren().empty());
    auto *pin = qobject_cast<SupportNode *>(pins->GetChildren().front());
    clickPart(findPart(pin, "mid", is<TinySupportNode>));
    QVERIFY(pin->IsSelected("SupportNode"));
    QCOMPARE(m_scene->GetSelectedNodes(), QList<BaseNode *>({slab}));

    keyPress(del, Qt::Key_D);
    QCOMPARE(treesOf(slab).size(), 2);
    QCOMPARE(barsOf(slab).size(), bars.size() - 1);
    QVERIFY(pins->GetChildren().empty() || !pins->HasSelected("SupportNode"));
    QVERIFY(m_scene->GetPickingMeshInfo()->node == nullptr);
    for (CrossSupportNode *bar : barsOf(slab))
        QCOMPARE(joined(bar), std::set<int>({0, 1}));
    QCOMPARE(treesOf(slab)[0]->GetCrossBars().size(), size_t(barsOf(slab).size()));
}

QTEST_MAIN(TestSupportTools)
#include "tst_supporttools.moc"
