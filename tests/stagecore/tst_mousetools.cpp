/*
 * Drives the mouse tools with made-up cursor, wheel and key events against a scene with an OpenGL
 * context, and checks what the camera, the selection, the models and the scene's signals do. init
 * builds a new scene for each test and data row and resets the global gizmo state; cleanup takes
 * the scene down again. A test either runs a frame at a cursor position, so the scene picks what
 * is there, or sets the picked information by hand. The tool acts on that result, so picking has
 * to come before the press.
 */
#include "boxmesh.h"
#include "cameramodel.h"
#include "instnode.h"
#include "mouseembosseraddaction.h"
#include "mouseembosserdelaction.h"
#include "mousehollowaction.h"
#include "mousenormalaction.h"
#include "mousepunchingaction.h"
#include "mouserotateaction.h"
#include "mousesplitmeshaction.h"
#include "mousesupportadd.h"
#include "mousesupportdel.h"
#include "mousesupportedit.h"
#include "object3d.h"
#include "orltest.h"
#include "scene.h"
#include "supportguard.h"
#include "testplate.h"
#include "tinysupportnode.h"
#include "toolfixture.h"
#include "treeelementsupportnode.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ToolTest;

namespace {

// The tool a view registers under the mode name.
std::unique_ptr<MouseActionInterface> makeTool(const QString &mode, Scene *scene)
{
    if (mode == "Normal")
        return std::make_unique<MouseNormalAction>(scene);
    if (mode == "Rotate")
        return std::make_unique<MouseRotateAction>(scene);
    if (mode == "EmbosserAdd")
        return std::make_unique<MouseEmbosserAddAction>(scene);
    if (mode == "EmbosserDel")
        return std::make_unique<MouseEmbosserDelAction>(scene);
    if (mode == "Hollow")
        return std::make_unique<MouseHollowAction>(scene);
    if (mode == "SplitMesh")
        return std::make_unique<MouseSplitMeshAction>(scene);
    if (mode == "PunchingMesh")
        return std::make_unique<MousePunchingAction>(scene);
    if (mode == "SupportAdd")
        return std::make_unique<MouseSupportAdd>(scene);
    if (mode == "SupportEdit")
        return std::make_unique<MouseSupportEdit>(scene);
    // SupportDel is the fallback: every name not matched above ends here, so a new tool needs its
    // own branch before this line.
    return std::make_unique<MouseSupportDel>(scene);
}

bool sameMatrix(const QMatrix4x4 &a, const QMatrix4x4 &b)
{
    for (int i = 0; i < 16; ++i) {
        // Entries are compared by absolute difference, because two cameras that reach the same
        // view by separate float calculations need not agree to the last bit.
        if (std::fabs(a.constData()[i] - b.constData()[i]) > 1e-4f)
            return false;
    }
    return true;
}

PickedMeshInfo pickOn(BaseNode *node, const QVector3D &hit, const QVector3D &normal)
{
    // Takes the place of a picking pass. platformPoint keeps its default, so a test that drags
    // models has to fill it in itself.
    PickedMeshInfo pick;
    pick.node = node;
    pick.hitPoint = hit;
    pick.face.normal = normal;
    pick.face.faceId = 0;
    return pick;
}

// A small right-angled wedge: its slope faces +x and up at 45 degrees.
QSharedPointer<OlTriMesh> wedgeMesh()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    // The triangle (0, 0), (10, 0), (0, 10) in x and z, extended from y = 0 to y = 10. The last
    // two faces below form the slope from vertices 1, 2, 4 and 5, whose normal is (1, 0, 1) /
    // sqrt(2).
    const float p[6][3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 10, 0}, {10, 10, 0}, {0, 10, 10}};
    for (const auto &v : p)
        mesh->vertices.emplace_back(v[0], v[1], v[2]);
    const int f[8][3] = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 2, 5}, {1, 5, 4}};
    for (const auto &t : f)
        mesh->faces.emplace_back(t[0], t[1], t[2]);
    return mesh;
}

// Where the face with this normal in the model's own coordinates points in the world now.
QVector3D worldNormal(InstNode *model, const QVector3D &ownNormal)
{
    // Normals go through the inverse transpose, not the transform itself, so they stay
    // perpendicular to their face under uneven scale and keep pointing outward under a mirror.
    // mapVector leaves out the translation.
    return model->GetTransform().inverted().transposed().mapVector(ownNormal).normalized();
}

} // namespace

class TestMouseTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void wheelZoom_data();
    void wheelZoom();
    void cameraDrags_data();
    void cameraDrags();
    void baseKeys_data();
    void baseKeys();
    void keyReleases();
    void resetStateFollowsTheModels();

    void selectClicks_data();
    void selectClicks();
    void dragThroughThePlate();
    void dragStopsAtTheWorkspaceEdge();
    void gizmoDrags_data();
    void gizmoDrags();
    void pressOnAGizmoHandle();
    void pressesOffModelsHideTheTools_data();
    void pressesOffModelsHideTheTools();

    void layFaceDown_data();
    void layFaceDown();
    void layFaceDownAsksAboutSupports_data();
    void layFaceDownAsksAboutSupports();

    void surfacePointTools_data();
    void surfacePointTools();
    void markingTools_data();
    void markingTools();
    void cutLine();

private:
    InstNode *addBox(const QVector3D &at);
    QList<InstNode *> threeModels();
    QStringList selectionNames() const;

    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
    // Short names for the models of the current scene, used in expected selections. The keys are
    // plain pointers to its nodes, so init clears them with each new scene.
    QMap<BaseNode *, QString> m_names;
};

void TestMouseTools::initTestCase()
{
    // Several signals carry a BaseNode pointer, which QSignalSpy can record only once the type is
    // registered.
    qRegisterMetaType<BaseNode *>("BaseNode*");
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    // The tools place supports as nodes; no test here needs their element meshes.
    QLoggingCategory::setFilterRules("orl.*.debug=false\norl.stagecore.supports.warning=false");
}

void TestMouseTools::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    m_scene->setMachine(testPlate(120, 68, 150));
    setUpView(m_scene.get());
    holdModifiers(Qt::NoModifier);
    m_names.clear();
    // These values are static or belong to Im3d's global context, so a new scene does not reset
    // them; a test that shows a gizmo would otherwise change the ones after it.
    Scene::gizmoVisiable = false;
    Im3d::GetContext().m_appHotId = Im3d::kInvalidId;
    Im3d::GetContext().m_gizmoMode = Im3d::GizmoMode_Translation;
}

void TestMouseTools::cleanup()
{
    m_gl->makeCurrent();
    m_scene.reset();
    // A confirmer set by a test captures its locals by reference and must not be called after that
    // test has ended.
    SupportGuard::SetConfirmer({});
    holdModifiers(Qt::NoModifier);
}

void TestMouseTools::cleanupTestCase()
{
    m_gl.reset();
}

// A 10 mm cube standing on the plate, centred on at.
InstNode *TestMouseTools::addBox(const QVector3D &at)
{
    InstNode *model = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), "InstNode", 3, nullptr);
    // The z of at is dropped, so the cube stays on the plate whatever the caller passes.
    model->MoveWPos(QVector3D(at.x(), at.y(), 0));
    return model;
}

QList<InstNode *> TestMouseTools::threeModels()
{
    QList<InstNode *> models;
    for (const char *name : {"A", "B", "C"}) {
        // size() is read before the append, so A, B and C stand at x = -30, 0 and 30, with 20 mm
        // between neighbouring cubes.
        models.append(addBox(QVector3D(float(30 * models.size() - 30), 0, 0)));
        m_names.insert(models.last(), name);
    }
    return models;
}

// The selection list by name, then the flagged models in brackets when they differ.
QStringList TestMouseTools::selectionNames() const
{
    QStringList names;
    // List order is kept, because tests check the order in which models were selected. A node
    // without an entry in m_names shows as a question mark.
    for (BaseNode *node : m_scene->GetSelectedNodes())
        names << m_names.value(node, "?");
    QStringList flagged;
    for (auto it = m_names.begin(); it != m_names.end(); ++it) {
        if (it.key()->IsSelected("InstNode"))
            flagged << it.value();
    }
    // The map is ordered by pointer value, so both sides are sorted before they are compared.
    std::sort(flagged.begin(), flagged.end());
    QStringList sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    // The list and the nodes' own flags must agree. If the list holds A while A and C are flagged,
    // the result is A, [A,C], which no expected value equals, so the test fails.
    if (flagged != sortedNames)
        names << "[" + flagged.join(",") + "]";
    return names;
}

void TestMouseTools::wheelZoom_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("change");
    // The change is -delta / 6: 120 gives -20. The row with 15 gives -2.5 and fails if the
    // division is done in integers.
    QTest::newRow("one notch forward comes 20 mm closer") << 120 << -20.0f;
    QTest::newRow("two notches back go 40 mm away") << -240 << 40.0f;
    QTest::newRow("a fine wheel step of 15") << 15 << -2.5f;
}

void TestMouseTools::wheelZoom()
{
    QFETCH(int, delta);
    QFETCH(float, change);
    // The select, support and cut tools must zoom alike. The camera keeps its distance from the
    // previous round, so before is read again each time.
    for (const char *mode : {"Normal", "SupportAdd", "SplitMesh"}) {
        auto tool = makeTool(mode, m_scene.get());
        const float before = m_scene->getCamera()->getDistance();
        wheel(*tool, delta);
        QCOMPARE(m_scene->getCamera()->getDistance(), before + change);
    }
}

void TestMouseTools::cameraDrags_data()
{
    QTest::addColumn<QString>("mode");
    // pressed is the button of the press event, held the buttons reported by the move after it.
    // They differ in the row where left is down as well as right.
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("held");
    QTest::addColumn<QPoint>("drag");
    // "orbit", "none", or the pan expected of setMousePanDeltaPos.
    QTest::addColumn<QString>("expect");
    QTest::addColumn<QPoint>("pan");
    const int L = Qt::LeftButton;
    const int R = Qt::RightButton;
    const int M = Qt::MiddleButton;
    QTest::newRow("right orbits") << "Normal" << R << R << QPoint(20, 10) << "orbit" << QPoint();
    QTest::newRow("right with left still orbits") << "Normal" << R << (L | R) << QPoint(20, 10) << "orbit" << QPoint();
    // Pan is the drag times 0.4, cut towards zero, with y turned round because screen y runs down:
    // (5, 5) gives (2, -2), (7, 0) gives 2.8 and so 2, (2, 2) gives 0.8 and so nothing.
    QTest::newRow("left off models pans 0.4 per pixel") << "Normal" << L << L << QPoint(5, 5) << "pan" << QPoint(2, -2);
    QTest::newRow("a slow drag truncates to nothing") << "Normal" << L << L << QPoint(2, 2) << "none" << QPoint();
    QTest::newRow("middle pans, y up") << "Normal" << M << M << QPoint(-5, 10) << "pan" << QPoint(-2, -4);
    QTest::newRow("rotate tool off models pans") << "Rotate" << L << L << QPoint(-10, 0) << "pan" << QPoint(-4, 0);
    QTest::newRow("support tool pans") << "SupportAdd" << L << L << QPoint(0, -8) << "pan" << QPoint(0, 3);
    QTest::newRow("delete tool orbits") << "SupportDel" << R << R << QPoint(-15, 4) << "orbit" << QPoint();
    QTest::newRow("cavity tool pans") << "Hollow" << M << M << QPoint(7, 0) << "pan" << QPoint(2, 0);
    QTest::newRow("embossing tool orbits") << "EmbosserAdd" << R << R << QPoint(9, 9) << "orbit" << QPoint();
    QTest::newRow("cut tool draws with left, no pan") << "SplitMesh" << L << L << QPoint(30, 30) << "none" << QPoint();
    QTest::newRow("cut tool pans with middle") << "SplitMesh" << M << M << QPoint(10, 10) << "pan" << QPoint(4, -4);
}

// Each drag moves the camera exactly as the named camera call moves a twin of it.
void TestMouseTools::cameraDrags()
{
    QFETCH(QString, mode);
    QFETCH(int, pressed);
    QFETCH(int, held);
    QFETCH(QPoint, drag);
    QFETCH(QString, expect);
    QFETCH(QPoint, pan);

    // The twin has to match what setUpView gives the scene's camera; if the two drift apart, the
    // check below fails before any drag is tried.
    CameraModel twin;
    twin.setPerspective(30, 1, 5500);
    twin.setDistance(160);
    twin.addRotate(QVector3D(1, 0, 0), -40);
    twin.setScreenSize(kSide, kSide, 1.0f);
    CameraInterface *camera = m_scene->getCamera();
    QVERIFY(sameMatrix(camera->getViewProjMatrix(), twin.getViewProjMatrix()));

    auto tool = makeTool(mode, m_scene.get());
    m_scene->SetMouseMode(mode);
    const QPoint from(100, 100);
    move(*tool, Qt::NoButton, from);
    press(*tool, Qt::MouseButton(pressed), from);
    move(*tool, Qt::MouseButtons(held), from + drag);

    // With none the twin is left alone, and the same comparison then proves that the camera stood
    // still.
    if (expect == "orbit") {
        twin.setMousePrevPos(from.x(), from.y());
        twin.setMouseMovPos(from.x() + drag.x(), from.y() + drag.y());
    } else if (expect == "pan") {
        twin.setMousePanDeltaPos(pan.x(), pan.y());
    }
    QVERIFY(sameMatrix(camera->getViewMatrix(), twin.getViewMatrix()));
}

void TestMouseTools::baseKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The test starts with T held, so three outcomes can be told apart: T is kept, the new key
    // replaces it, or 0 clears it.
    QTest::addColumn<int>("heldKey");
    QTest::addColumn<bool>("ctrlFlag");
    QTest::addColumn<int>("renderMode");
    QTest::addColumn<bool>("selectsAll");
    QTest::addColumn<bool>("deleteSignal");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Delete asks for deletion, keeps the held key") << int(Qt::Key_Delete) << 0 << int(Qt::Key_T) << false << 0 << false << true;
    QTest::newRow("Ctrl sets the flag, keeps the held key") << int(Qt::Key_Control) << ctrl << int(Qt::Key_T) << true << 0 << false << false;
    QTest::newRow("A alone is only held") << int(Qt::Key_A) << 0 << int(Qt::Key_A) << false << 0 << false << false;
    // The flag follows the Ctrl key itself, not the modifier: here Ctrl is down as a modifier but
    // its key press was never sent, so the flag stays false.
    QTest::newRow("Ctrl+A selects all") << int(Qt::Key_A) << ctrl << int(Qt::Key_A) << false << 0 << true << false;
    // The modifiers must be exactly Ctrl; with Shift added the key is merely held and the
    // selection stays B.
    QTest::newRow("Ctrl+Shift+A is no Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_A) << false << 0 << false << false;
    QTest::newRow("R lights the overhangs") << int(Qt::Key_R) << 0 << int(Qt::Key_R) << false << 1 << false << false;
    QTest::newRow("Z is a letter") << int(Qt::Key_Z) << 0 << int(Qt::Key_Z) << false << 0 << false << false;
    QTest::newRow("a digit clears the held key") << int(Qt::Key_1) << 0 << 0 << false << 0 << false << false;
    QTest::newRow("Escape clears the held key") << int(Qt::Key_Escape) << 0 << 0 << false << 0 << false << false;
}

void TestMouseTools::baseKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, heldKey);
    QFETCH(bool, ctrlFlag);
    QFETCH(int, renderMode);
    QFETCH(bool, selectsAll);
    QFETCH(bool, deleteSignal);

    const QList<InstNode *> models = threeModels();
    m_scene->SelectedOnly(models[1], "InstAllNode");
    auto tool = makeTool("Normal", m_scene.get());
    m_scene->mHeldKey = Qt::Key_T;
    QSignalSpy deletes(m_scene.get(), &Scene::DeleteKeyPressed);
    // Created after the selection above, so only signals caused by the key are counted.
    QSignalSpy selections(m_scene.get(), &Scene::sceneSelectChanged);

    holdModifiers(Qt::KeyboardModifiers(modifiers));
    keyPress(*tool, key);
    QCOMPARE(m_scene->mHeldKey, heldKey);
    QCOMPARE(m_scene->mCtrlHeld, ctrlFlag);
    QCOMPARE(m_scene->mRenderMode, renderMode);
    QCOMPARE(deletes.count(), deleteSignal ? 1 : 0);
    QCOMPARE(selectionNames(), selectsAll ? QStringList({"A", "B", "C"}) : QStringList({"B"}));
    QCOMPARE(selections.count(), selectsAll ? 1 : 0);
    if (key == Qt::Key_R) {
        keyPress(*tool, key);
        QCOMPARE(m_scene->mRenderMode, 0);
    }
}

void TestMouseTools::keyReleases()
{
    auto tool = makeTool("Normal", m_scene.get());
    holdModifiers(Qt::ControlModifier);
    keyPress(*tool, Qt::Key_Control);
    keyPress(*tool, Qt::Key_S);
    QVERIFY(m_scene->mCtrlHeld);
    QCOMPARE(m_scene->mHeldKey, int(Qt::Key_S));
    // Escape is not the held key, so its release changes neither state.
    keyRelease(*tool, Qt::Key_Escape);
    QVERIFY(m_scene->mCtrlHeld);
    QCOMPARE(m_scene->mHeldKey, int(Qt::Key_S));
    // The letter and Ctrl are tracked separately: each release clears only its own state.
    keyRelease(*tool, Qt::Key_S);
    QCOMPARE(m_scene->mHeldKey, 0);
    QVERIFY(m_scene->mCtrlHeld);
    keyRelease(*tool, Qt::Key_Control);
    QVERIFY(!m_scene->mCtrlHeld);

    // The support tools keep the release handling of the base.
    auto support = makeTool("SupportDel", m_scene.get());
    m_scene->mCtrlHeld = true;
    m_scene->mHeldKey = Qt::Key_Q;
    keyRelease(*support, Qt::Key_Q);
    keyRelease(*support, Qt::Key_Control);
    QCOMPARE(m_scene->mHeldKey, 0);
    QVERIFY(!m_scene->mCtrlHeld);
}

// Entering a support tool lights the overhangs, keeps only the current model selected, its
// supports unmarked; leaving for the select tool gives the supports their model's selection.
void TestMouseTools::resetStateFollowsTheModels()
{
    const QList<InstNode *> models = threeModels();
    TinySupportNode::GenerateTinyPins(models[2], {{{25, 0, 0}, {25, 0, 5}}});
    // A first, then C by Ctrl, which makes C the current model and the one the support tool keeps.
    m_scene->SelectedOnly(models[0], "InstAllNode");
    m_scene->CtrlSelected(models[2]);
    BaseNode *pins = models[2]->HasType("TinySupportNode", false);
    QVERIFY(pins);
    pins->SetSelected(true, "SupportNode");

    auto normal = makeTool("Normal", m_scene.get());
    auto add = makeTool("SupportAdd", m_scene.get());
    add->ResetState();
    QCOMPARE(m_scene->mRenderMode, 1);
    QCOMPARE(selectionNames(), QStringList({"C"}));
    QVERIFY(!pins->IsSelected("SupportNode"));
    // Entering the tool also leaves the current model's spatial data up to date.
    QVERIFY(!models[2]->GetSpatialSpace()->isStale());

    normal->ResetState();
    QCOMPARE(m_scene->mRenderMode, 0);
    // C is still selected, so its pins take on that state again.
    QVERIFY(pins->IsSelected("SupportNode"));
    // A drag moves what shows selected, not the model the support tool let go.
    const QVector3D a = models[0]->GetWPos();
    // Called for C, the only selected model; A would move along if it were still in the selection.
    m_scene->MoveWPos(models[2], QVector3D(0, 5, 0));
    QCOMPARE(models[0]->GetWPos(), a);

    // R toggled on, then any switch to a non-support tool turns it off.
    keyPress(*normal, Qt::Key_R);
    QCOMPARE(m_scene->mRenderMode, 1);
    makeTool("Rotate", m_scene.get())->ResetState();
    QCOMPARE(m_scene->mRenderMode, 0);
}

void TestMouseTools::selectClicks_data()
{
    // Expected selections are given after press and after release, because the tool splits the
    // decision. A press on an unselected model acts at once. On a selected one it waits for the
    // release, since the press may be the start of a drag that has to keep the whole selection.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<QStringList>("afterPress");
    QTest::addColumn<QStringList>("afterRelease");
    QTest::newRow("plain click selects alone on press") << QStringList{"A", "C"} << 1 << false << false
                                                       << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("ctrl click on unselected adds on press") << QStringList{"A"} << 2 << true << false
                                                            << QStringList{"A", "C"} << QStringList{"A", "C"};
    QTest::newRow("ctrl click on selected removes on release") << QStringList{"A", "C"} << 0 << true << false
                                                               << QStringList{"A", "C"} << QStringList{"C"};
    // Ctrl click removes a model only while another one stays selected.
    QTest::newRow("ctrl click on the only selected keeps it") << QStringList{"B"} << 1 << true << false
                                                              << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("plain click on one of several selects it alone on release")
        << QStringList{"A", "B", "C"} << 0 << false << false << QStringList{"A", "B", "C"} << QStringList{"A"};
    QTest::newRow("a drag keeps the whole selection") << QStringList{"A", "B", "C"} << 0 << false << true
                                                      << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"};
    QTest::newRow("ctrl drag of a selected one keeps it") << QStringList{"A", "C"} << 2 << true << true
                                                          << QStringList{"A", "C"} << QStringList{"A", "C"};
}

void TestMouseTools::selectClicks()
{
    QFETCH(QStringList, before);
    QFETCH(int, clicked);
    QFETCH(bool, ctrl);
    QFETCH(bool, drag);
    QFETCH(QStringList, afterPress);
    QFETCH(QStringList, afterRelease);

    const QList<InstNode *> models = threeModels();
    // The first name is selected alone and the rest are added, so the selection gets the order
    // given in the row.
    m_scene->SelectedOnly(models[QString("ABC").indexOf(before.first())], "InstAllNode");
    for (const QString &name : before.mid(1))
        m_scene->CtrlSelected(models[QString("ABC").indexOf(name)]);
    QCOMPARE(selectionNames(), before);

    MouseNormalAction tool(m_scene.get());
    InstNode *target = models[clicked];
    const QPoint at = onScreen(m_scene.get(), target->GetWPos() + QVector3D(0, 0, 5));
    holdModifiers(ctrl ? Qt::ControlModifier : Qt::NoModifier);
    frameAt(m_scene.get(), at);
    // Makes sure the click really hits the intended model; otherwise the checks below would test
    // something else.
    QCOMPARE(m_scene->mPickedInfo.node, target);
    move(tool, Qt::NoButton, at);
    press(tool, Qt::LeftButton, at);
    QCOMPARE(selectionNames(), afterPress);
    QPoint end = at;
    if (drag) {
        end = at + QPoint(6, 0);
        move(tool, Qt::LeftButton, end);
        frameAt(m_scene.get(), end);
    }
    release(tool, Qt::LeftButton, end);
    QCOMPARE(selectionNames(), afterRelease);
}

// Each move of a drag moves the selection by how far the cursor's point on the plate moved
// since the last frame, reports the current model's position before that step, and never
// changes a height.
void TestMouseTools::dragThroughThePlate()
{
    const QList<InstNode *> models = threeModels();
    // A hangs 4 mm above the plate, so the test notices a drag that pulls models down to it.
    models[0]->MoveWPos(QVector3D(0, 0, 4));
    // B is the one grabbed, but A is added last and becomes the current model, so the signals
    // below name A.
    m_scene->SelectedOnly(models[1], "InstAllNode");
    m_scene->CtrlSelected(models[0]);
    const QVector3D startA = models[0]->GetWPos();
    const QVector3D startB = models[1]->GetWPos();
    MouseNormalAction tool(m_scene.get());
    QSignalSpy moves(m_scene.get(), &Scene::moveInstCmd);

    QPoint at = onScreen(m_scene.get(), startB + QVector3D(0, 0, 5));
    frameAt(m_scene.get(), at);
    // The point on the plate under the cursor, not the point hit on the cube; the movement is
    // measured from it.
    const QVector3D grabbed = m_scene->mPickedInfo.platformPoint;
    move(tool, Qt::NoButton, at);
    press(tool, Qt::LeftButton, at);
    QList<QVector3D> before;
    for (int step = 0; step < 4; ++step) {
        at += QPoint(5, -3);
        // Stored before the move, because the signal carries the position from before the step.
        before << models[0]->GetWPos();
        move(tool, Qt::LeftButton, at);
        // The frame picks again at the new cursor position and gives the next move its reference
        // point. Without it each step would be measured from the point of the grab.
        frameAt(m_scene.get(), at);
    }
    release(tool, Qt::LeftButton, at);

    QCOMPARE(moves.count(), 4);
    for (int i = 0; i < moves.count(); ++i) {
        QCOMPARE(moves.at(i).at(0).value<BaseNode *>(), models[0]);
        QCOMPARE(moves.at(i).at(1).value<QVector3D>(), before.at(i));
    }
    const QVector3D moved = models[1]->GetWPos() - startB;
    QCOMPARE(models[1]->GetWPos().z(), startB.z());
    QCOMPARE(models[0]->GetWPos().z(), startA.z());
    QVERIFY(moved.length() > 5.0f);
    QVERIFY2((models[0]->GetWPos() - startA - moved).length() < 1e-4f, "the selection moves together");
    // The model followed the cursor's point on the plate.
    QPoint end = at;
    QVector3D planeRef;
    QVector3D unused;
    // The steps add up: (p1 - p0) + ... + (p4 - p3) = p4 - p0, so the total has to equal the end
    // point less the grabbed one.
    const QVector3D target = m_scene->GetPickInfo(end, planeRef, unused).platformPoint;
    QVERIFY2((QVector3D(moved.x(), moved.y(), 0) - (target - grabbed)).length() < 1e-3f,
             qPrintable(QString("moved %1, %2").arg(moved.x()).arg(moved.y())));
    QCOMPARE(selectionNames(), QStringList({"B", "A"}));
    QCOMPARE(models[2]->GetWPos().x(), 30.0f);
}

void TestMouseTools::dragStopsAtTheWorkspaceEdge()
{
    InstNode *edge = addBox(QVector3D(0, 0, 0));
    // Close enough to the limit that the drag below would carry the model over it.
    edge->SetWPos(QVector3D(499, 0, 0));
    InstNode *inside = addBox(QVector3D(0, 0, 0));
    m_scene->SelectedAll();
    MouseNormalAction tool(m_scene.get());
    PickedMeshInfo pick = pickOn(inside, QVector3D(0, 0, 5), QVector3D(0, 0, 1));
    QPoint at(100, 100);
    QVector3D planeRef;
    QVector3D unused;
    // The pick is built by hand, so its plate point has to be filled in for the same cursor
    // position. The first move is measured against it.
    pick.platformPoint = m_scene->GetPickInfo(at, planeRef, unused).platformPoint;
    m_scene->SetPickingMeshInfo(pick);
    move(tool, Qt::NoButton, at);
    press(tool, Qt::LeftButton, at);
    move(tool, Qt::LeftButton, at + QPoint(40, 0));
    release(tool, Qt::LeftButton, at + QPoint(40, 0));
    // The step is refused for the model that would leave, not cut short, while the other one still
    // moves.
    QCOMPARE(edge->GetWPos().x(), 499.0f);
    QVERIFY(inside->GetWPos().x() > 1.0f);
}

void TestMouseTools::gizmoDrags_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("translation") << int(Im3d::GizmoMode_Translation);
    QTest::newRow("rotation") << int(Im3d::GizmoMode_Rotation);
    QTest::newRow("scale") << int(Im3d::GizmoMode_Scale);
}

// The gizmo changes the model while the button is held (the scene's drawing does rotation and
// scale, the tool translation); release reports the value from the press once, for undo.
void TestMouseTools::gizmoDrags()
{
    QFETCH(int, mode);
    InstNode *model = addBox(QVector3D(10, 5, 0));
    m_scene->SelectedOnly(model, "InstAllNode");
    Scene::gizmoVisiable = true;
    Im3d::GetContext().m_gizmoMode = Im3d::GizmoMode(mode);
    // Neither the rotation nor the scale starts at its default, so a report of the default instead
    // of the value at the press is noticed.
    const QQuaternion rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    model->SetWQuaternion(rotation, true);
    model->SetWScaleBound(QVector3D(2, 2, 2), true);
    const QVector3D position = model->GetWPos();

    MouseNormalAction tool(m_scene.get());
    QSignalSpy moves(m_scene.get(), &Scene::moveInstCmd);
    QSignalSpy turns(m_scene.get(), &Scene::rotInstCmd);
    QSignalSpy scales(m_scene.get(), &Scene::scaleInstCmd);
    const QMatrix4x4 view = m_scene->getCamera()->getViewMatrix();
    const QPoint at(20, 20);
    move(tool, Qt::NoButton, at);
    press(tool, Qt::LeftButton, at);
    QVERIFY(m_scene->mGizmoPressed);
    // The press loads the model's position into the static gizmo value, from which the drag
    // starts.
    QCOMPARE(Scene::gizmo_translation.x, position.x());

    // What the next frames' gizmo does while the cursor drags it.
    m_scene->mGizmoChanged = true;
    for (int step = 1; step <= 3; ++step) {
        // Translation only changes the gizmo's value and leaves it to the tool to move the model.
        // For the other two the test turns or scales the model itself, as drawing a frame would.
        if (mode == Im3d::GizmoMode_Translation)
            Scene::gizmo_translation = Im3d::Vec3(position.x() + step, position.y(), position.z());
        else if (mode == Im3d::GizmoMode_Rotation)
            model->SetWQuaternion(QQuaternion::fromAxisAndAngle(0, 0, 1, 30 + 10 * step), false);
        else
            model->SetWScaleBound(QVector3D(2 + step, 2, 2), false);
        move(tool, Qt::LeftButton, at + QPoint(8 * step, 0));
    }
    QVERIFY2(sameMatrix(view, m_scene->getCamera()->getViewMatrix()), "a gizmo drag does not pan");
    release(tool, Qt::LeftButton, at + QPoint(24, 0));

    QVERIFY(!m_scene->mGizmoPressed);
    QVERIFY(!m_scene->mGizmoChanged);
    if (mode == Im3d::GizmoMode_Translation) {
        // Translation reports each step with the position before it: x + 0, + 1 and + 2, while the
        // model ends at + 3.
        QCOMPARE(moves.count(), 3);
        QCOMPARE(moves.at(0).at(1).value<QVector3D>(), position);
        QCOMPARE(moves.at(2).at(1).value<QVector3D>(), position + QVector3D(2, 0, 0));
        QCOMPARE(model->GetWPos(), position + QVector3D(3, 0, 0));
        QCOMPARE(turns.count() + scales.count(), 0);
    } else if (mode == Im3d::GizmoMode_Rotation) {
        QCOMPARE(moves.count() + scales.count(), 0);
        // Three turns, to 40, 50 and 60 degrees, but one report with the 30 degrees from before
        // the press.
        QCOMPARE(turns.count(), 1);
        QCOMPARE(turns.at(0).at(0).value<BaseNode *>(), model);
        QVERIFY(qFuzzyCompare(turns.at(0).at(1).value<QQuaternion>(), rotation));
    } else {
        QCOMPARE(moves.count() + turns.count(), 0);
        QCOMPARE(scales.count(), 1);
        QCOMPARE(scales.at(0).at(1).value<QVector3D>(), QVector3D(2, 2, 2));
    }
    // A click that did not change the gizmo reports nothing.
    press(tool, Qt::LeftButton, at);
    release(tool, Qt::LeftButton, at);
    QCOMPARE(moves.count() + turns.count() + scales.count(), mode == Im3d::GizmoMode_Translation ? 3 : 1);
}

// A press on a gizmo handle belongs to the gizmo, even over another model: the selection stays
// and the drag neither pans nor slides models until the gizmo takes it.
void TestMouseTools::pressOnAGizmoHandle()
{
    const QList<InstNode *> models = threeModels();
    m_scene->SelectedOnly(models[0], "InstAllNode");
    Scene::gizmoVisiable = true;
    // A nonzero id means the cursor is over a handle.
    Im3d::GetContext().m_appHotId = 7;
    // B lies under the cursor, so without the gizmo the press would select B. The last check shows
    // that it does.
    m_scene->SetPickingMeshInfo(pickOn(models[1], QVector3D(0, 0, 5), QVector3D(0, 0, 1)));
    MouseNormalAction tool(m_scene.get());
    QSignalSpy hides(m_scene.get(), &Scene::hideToolWidget);
    QSignalSpy moves(m_scene.get(), &Scene::moveInstCmd);
    const QMatrix4x4 view = m_scene->getCamera()->getViewMatrix();
    const QVector3D b = models[1]->GetWPos();

    move(tool, Qt::NoButton, QPoint(100, 100));
    press(tool, Qt::LeftButton, QPoint(100, 100));
    move(tool, Qt::LeftButton, QPoint(120, 100));
    release(tool, Qt::LeftButton, QPoint(120, 100));
    QCOMPARE(selectionNames(), QStringList({"A"}));
    QVERIFY(sameMatrix(view, m_scene->getCamera()->getViewMatrix()));
    QCOMPARE(models[1]->GetWPos(), b);
    QCOMPARE(moves.count(), 0);
    QCOMPARE(hides.count(), 0);

    // A hidden gizmo is never hot, whatever the last frame that showed it left behind.
    Scene::gizmoVisiable = false;
    // m_appHotId is still 7 here, so only the visibility has changed since the first press.
    press(tool, Qt::LeftButton, QPoint(100, 100));
    release(tool, Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(selectionNames(), QStringList({"B"}));
}

void TestMouseTools::pressesOffModelsHideTheTools_data()
{
    // Two results are checked apart. hides: a press beside the models sends hideToolWidget in the
    // select and rotate tools. leavesPresetView: the right button starts an orbit and so gives up
    // a named view, on a model or not, except in the cut tool.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("onModel");
    QTest::addColumn<bool>("hotGizmo");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<bool>("leavesPresetView");
    const int L = Qt::LeftButton;
    const int R = Qt::RightButton;
    QTest::newRow("left on empty space") << "Normal" << false << false << L << true << false;
    QTest::newRow("right on empty space") << "Normal" << false << false << R << true << true;
    QTest::newRow("on a model") << "Normal" << true << false << L << false << false;
    QTest::newRow("on a gizmo handle") << "Normal" << false << true << L << false << false;
    QTest::newRow("rotate tool on empty space") << "Rotate" << false << false << L << true << false;
    QTest::newRow("right in the rotate tool") << "Rotate" << true << false << R << false << true;
    QTest::newRow("support tool never hides") << "SupportAdd" << false << false << L << false << false;
    QTest::newRow("right in a support tool") << "SupportEdit" << false << false << R << false << true;
    QTest::newRow("right in the cut tool keeps the view state") << "SplitMesh" << false << false << R << false << false;
}

void TestMouseTools::pressesOffModelsHideTheTools()
{
    QFETCH(QString, mode);
    QFETCH(bool, onModel);
    QFETCH(bool, hotGizmo);
    QFETCH(int, button);
    QFETCH(bool, hides);
    QFETCH(bool, leavesPresetView);
    InstNode *model = addBox(QVector3D(0, 0, 0));
    m_scene->mCenterView = "TOP";
    Scene::gizmoVisiable = hotGizmo;
    Im3d::GetContext().m_appHotId = hotGizmo ? 3 : 0;
    // A default PickedMeshInfo means nothing lies under the cursor.
    m_scene->SetPickingMeshInfo(onModel ? pickOn(model, QVector3D(0, 0, 10), QVector3D(0, 0, 1)) : PickedMeshInfo());
    auto tool = makeTool(mode, m_scene.get());
    QSignalSpy hideSpy(m_scene.get(), &Scene::hideToolWidget);
    press(*tool, Qt::MouseButton(button), QPoint(10, 10));
    QCOMPARE(hideSpy.count(), hides ? 1 : 0);
    QCOMPARE(m_scene->mCenterView, QString(leavesPresetView ? "FREE" : "TOP"));
}

void TestMouseTools::layFaceDown_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QVector3D>("ownNormal");
    QTest::addColumn<QVector4D>("mirror");
    QTest::newRow("cube side") << "cube" << QVector3D(1, 0, 0) << QVector4D();
    // Turning from +z to -z is half a turn with no axis given by the two directions, since their
    // cross product is zero.
    QTest::newRow("cube top turns over") << "cube" << QVector3D(0, 0, 1) << QVector4D();
    QTest::newRow("wedge slope") << "wedge" << QVector3D(1, 0, 1).normalized() << QVector4D();
    // The mirror flips the slope to the other side, so the turn has to be worked out from the
    // normal as it points in the world.
    QTest::newRow("wedge slope mirrored in x") << "wedge" << QVector3D(1, 0, 1).normalized() << QVector4D(1, 0, 0, 0);
}

// The clicked face ends up facing straight down with the model resting on the plate; the
// scene reports the orientation before.
void TestMouseTools::layFaceDown()
{
    QFETCH(QString, shape);
    QFETCH(QVector3D, ownNormal);
    QFETCH(QVector4D, mirror);
    InstNode *model = m_scene->AddTriMesh(shape == "cube" ? boxMesh({0, 0, 0}, {10, 10, 10}) : wedgeMesh(), "InstNode",
                                          3, nullptr);
    // The model starts turned by 20 degrees about z, so the new orientation must build on the
    // present one and the reported one is not the identity.
    model->SetWQuaternion(QQuaternion::fromAxisAndAngle(0, 0, 1, 20), true);
    model->SetMirror(mirror, true);
    const QQuaternion before = model->GetWQuaternion();
    // The pick carries a world normal, so the own normal is converted with the transform as it is
    // before the turn.
    const QVector3D normal = worldNormal(model, ownNormal);
    m_scene->SetPickingMeshInfo(pickOn(model, model->GetWPos(), normal));

    MouseRotateAction tool(m_scene.get());
    QSignalSpy turns(m_scene.get(), &Scene::rotInstCmd);
    press(tool, Qt::LeftButton, QPoint(100, 100));
    release(tool, Qt::LeftButton, QPoint(100, 100));

    const QVector3D down = worldNormal(model, ownNormal);
    QVERIFY2((down - QVector3D(0, 0, -1)).length() < 1e-4f,
             qPrintable(QString("face now points (%1, %2, %3)").arg(down.x()).arg(down.y()).arg(down.z())));
    // The box must be rebuilt in world coordinates after the turn. Its lowest z of 0 shows that
    // the model was also set down on the plate.
    model->UpdateBBox(true);
    QVERIFY(std::fabs(model->GetBBox().min[2]) < 1e-3f);
    QCOMPARE(turns.count(), 1);
    QVERIFY(qFuzzyCompare(turns.at(0).at(1).value<QQuaternion>(), before));
    QVERIFY(model->IsSelected("InstNode"));
}

void TestMouseTools::layFaceDownAsksAboutSupports_data()
{
    QTest::addColumn<QString>("supports");
    QTest::addColumn<bool>("agree");
    QTest::newRow("a tree, agreed") << "tree" << true;
    QTest::newRow("a tree, declined") << "tree" << false;
    QTest::newRow("pins, agreed") << "pins" << true;
    QTest::newRow("a tree under a cavity, declined") << "cavity tree" << false;
    QTest::newRow("no supports, nothing asked") << "none" << true;
}

// Whatever kind the supports are, the model turns only after the user agreed, and without
// its supports; declining leaves orientation and supports alone.
void TestMouseTools::layFaceDownAsksAboutSupports()
{
    QFETCH(QString, supports);
    QFETCH(bool, agree);
    InstNode *model = addBox(QVector3D(0, 0, 0));
    // The supports hang under holder. In the cavity row that is a child of the model, so the guard
    // must look deeper than the model's direct children to find them.
    InstNode *holder = model;
    if (supports == "cavity tree") {
        holder = new InstNode(new Object3D(boxMesh({2, 2, 2}, {8, 8, 8}), nullptr));
        holder->SetType("hollowNode");
        model->AddChildNode(holder);
    }
    if (supports.contains("tree")) {
        // A trunk alone is enough: from the top at z = 3 through z = 1 to the plate.
        MV_AutoSupport::TreeInfo::TreeElement tree;
        tree.trunkTop = {0, 0, 3};
        tree.trunkPoints = {{0, 0, 1}, {0, 0, 0}};
        TreeElementSupportNode::GenerateTreeElement(holder, tree, TreeShapePara());
        // Otherwise a tree that was not built would turn the row into the one without supports.
        QVERIFY(holder->HasType("ArborNode", false));
    } else if (supports == "pins") {
        TinySupportNode::GenerateTinyPins(model, {{{0, 0, 0}, {0, 0, 3}}});
    }
    QStringList asked;
    // Answers in place of the user and keeps the question. The captured locals stay alive through
    // this test, and cleanup removes the confirmer.
    SupportGuard::SetConfirmer([&](const QString &question) {
        asked << question;
        return agree;
    });
    const QQuaternion before = model->GetWQuaternion();
    m_scene->SetPickingMeshInfo(pickOn(model, QVector3D(5, 0, 5), QVector3D(1, 0, 0)));
    MouseRotateAction tool(m_scene.get());
    QSignalSpy turns(m_scene.get(), &Scene::rotInstCmd);
    press(tool, Qt::LeftButton, QPoint(100, 100));

    const bool hadSupports = supports != "none";
    QCOMPARE(asked, hadSupports ? QStringList({"This Operation will remove all supports, Continue?"}) : QStringList());
    QCOMPARE(turns.count(), agree ? 1 : 0);
    // Agreeing removes the supports, so they are left only after a refusal.
    QCOMPARE(SupportGuard::HasSupports(model), hadSupports && !agree);
    if (!agree)
        QVERIFY(qFuzzyCompare(model->GetWQuaternion(), before));
}

void TestMouseTools::surfacePointTools_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("selectsFirst");
    QTest::newRow("embossing") << "EmbosserAdd" << false;
    QTest::newRow("drain hole") << "PunchingMesh" << true;
}

void TestMouseTools::surfacePointTools()
{
    QFETCH(QString, mode);
    QFETCH(bool, selectsFirst);
    const QList<InstNode *> models = threeModels();
    m_scene->SelectedAll();
    auto tool = makeTool(mode, m_scene.get());
    QSignalSpy hovers(m_scene.get(), &Scene::mouseUpdatePunchingPos);
    QSignalSpy clicks(m_scene.get(), &Scene::mousePunchingClicked);

    move(*tool, Qt::NoButton, QPoint(10, 10));
    QCOMPARE(hovers.count(), 0);
    const QVector3D hit(3, 4, 5);
    const QVector3D normal(0, -1, 0);
    m_scene->SetPickingMeshInfo(pickOn(models[1], hit, normal));
    move(*tool, Qt::NoButton, QPoint(12, 10));
    QCOMPARE(hovers.count(), 1);
    QCOMPARE(hovers.at(0).at(0).value<QVector3D>(), hit);
    QCOMPARE(hovers.at(0).at(1).value<QVector3D>(), normal);

    press(*tool, Qt::LeftButton, QPoint(12, 10));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<QVector3D>(), hit);
    QCOMPARE(clicks.at(0).at(1).value<QVector3D>(), normal);
    // The drain hole tool selects the clicked model alone; embossing leaves the selection as it
    // was.
    QCOMPARE(selectionNames(), selectsFirst ? QStringList({"B"}) : QStringList({"A", "B", "C"}));

    // A click beside every model places nothing.
    m_scene->SetPickingMeshInfo(PickedMeshInfo());
    press(*tool, Qt::LeftButton, QPoint(1, 1));
    QCOMPARE(clicks.count(), 1);
}

void TestMouseTools::markingTools_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("partType");
    QTest::addColumn<bool>("marks");
    QTest::newRow("text tool marks a text") << "EmbosserDel" << "textNode" << true;
    QTest::newRow("text tool passes a cavity by") << "EmbosserDel" << "hollowNode" << false;
    QTest::newRow("cavity tool marks a cavity") << "Hollow" << "hollowNode" << true;
    QTest::newRow("cavity tool passes the model by") << "Hollow" << "InstNode" << false;
}

void TestMouseTools::markingTools()
{
    QFETCH(QString, mode);
    QFETCH(QString, partType);
    QFETCH(bool, marks);
    InstNode *model = addBox(QVector3D(0, 0, 0));
    m_scene->SelectedOnly(model, "InstNode");
    // In the row with InstNode the model itself is clicked, which the cavity tool must leave
    // alone. The other rows hang a smaller box below it.
    InstNode *part = model;
    if (partType != "InstNode") {
        part = new InstNode(new Object3D(boxMesh({2, 2, 2}, {8, 8, 8}), nullptr));
        part->SetType(partType);
        model->AddChildNode(part);
    }
    // Read after the part is attached, so the checks hold whichever state it starts in.
    const bool before = part->IsSelected("InstAllNode");
    m_scene->SetPickingMeshInfo(pickOn(part, QVector3D(5, 5, 5), QVector3D(0, 0, 1)));
    auto tool = makeTool(mode, m_scene.get());
    press(*tool, Qt::LeftButton, QPoint(50, 50));
    // A press toggles the mark of a part the tool is meant for, so the second press brings back
    // the first state.
    QCOMPARE(part->IsSelected("InstAllNode"), marks ? !before : before);
    press(*tool, Qt::LeftButton, QPoint(50, 50));
    QCOMPARE(part->IsSelected("InstAllNode"), before);
}

void TestMouseTools::cutLine()
{
    addBox(QVector3D(0, 0, 0));
    InstNode *preview = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "InstNode", 3, nullptr);
    // The cut preview is recognised by this type and starts hidden, so that the press has to show
    // it.
    preview->SetType("splitNode");
    preview->SetVisable(false, "InstAllNode");
    m_scene->SetMouseMode("SplitMesh");
    MouseSplitMeshAction tool(m_scene.get());
    const QMatrix4x4 view = m_scene->getCamera()->getViewMatrix();
    // The line runs at half height from x = -20 to x = 20, well past the cube on both sides.
    const QPoint start = onScreen(m_scene.get(), QVector3D(-20, 0, 5));
    const QPoint middle = onScreen(m_scene.get(), QVector3D(0, 0, 5));
    const QPoint end = onScreen(m_scene.get(), QVector3D(20, 0, 5));
    move(tool, Qt::NoButton, start);
    press(tool, Qt::LeftButton, start);
    QVERIFY(m_scene->mSplitLine.drawing);
    QVERIFY(!m_scene->mSplitLine.finished);
    QCOMPARE(m_scene->mSplitLine.start, start);
    // Both ends begin at the press, so a line without a drag has no length.
    QCOMPARE(m_scene->mSplitLine.end, start);
    QVERIFY(preview->IsVisable());
    move(tool, Qt::LeftButton, middle);
    QCOMPARE(m_scene->mSplitLine.end, middle);
    QVERIFY(sameMatrix(view, m_scene->getCamera()->getViewMatrix()));
    // The release position is a new one, so the end comes from the release itself and not from the
    // last move.
    release(tool, Qt::LeftButton, end);
    QVERIFY(!m_scene->mSplitLine.drawing);
    QVERIFY(m_scene->mSplitLine.finished);
    QCOMPARE(m_scene->mSplitLine.start, start);
    QCOMPARE(m_scene->mSplitLine.end, end);
    // The next picking pass turns the finished line into points on the model.
    frameAt(m_scene.get(), end);
    QCOMPARE(m_scene->mSplitLine.points.size(), 2);
}

QTEST_MAIN(TestMouseTools)
#include "tst_mousetools.moc"
