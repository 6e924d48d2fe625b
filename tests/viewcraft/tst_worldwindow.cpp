/*
 * Checks the world window and its helpers: tool panels, view modes, scene files, automatic
 * supports, temporary preview nodes and the drawn overlays. Tests drive a shown window through its
 * public slots and then inspect the scene graph, the child widgets or a grabbed frame. For the
 * support tests EngineSwap installs DoubleEngine, which writes the calls and arguments it gets
 * into a shared EngineRun and answers from the result stored there. That record is held by shared
 * pointer, since the engine is destroyed before the test reads it. The swap has to be in place
 * before AutoSupportGenerate runs, because the engine is made during that call.
 */
#include "viewfixture.h"

#include "crosssupportnode.h"
#include "hollownode.h"
#include "leftbarswidget.h"
#include "loadingbar.h"
#include "maininstfilter.h"
#include "object3d.h"
#include "prgcallback.h"
#include "recordingmodelfile.h"
#include "renderenginewindow_form.h"
#include "renderworldwindow.h"
#include "renderworldwindow_p.h"
#include "splitnode.h"
#include "supportengine_p.h"
#include "toolbarwidget.h"

#include <QDockWidget>
#include <QImage>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace ViewTest;

namespace {

// The world window with its members in reach of the tests.
class OpenWorldWindow : public RenderWorldWindow {
public:
    using RenderWorldWindow::currentToolWidget;
    using RenderWorldWindow::toolWidgets;
    using RenderEngineWindow::ui;
};

using World = ShownWindow<OpenWorldWindow>;

// Compares by distance, not per coordinate; a distance equal to eps still counts as near.
bool near(const QVector3D &a, const QVector3D &b, float eps = 1e-3f)
{
    return (a - b).length() <= eps;
}

// The supports of one group kind under a model ("TinySupportNode", "CrossSupportNode",
// "ArborNode", "RaftSupportNode"): the carriers in its group.
int supportCount(BaseNode *model, const QString &group)
{
    int count = 0;
    for (BaseNode *child : model->GetChildren()) {
        // Null entries are skipped before GetType is called. A model without such a group gives 0,
        // and several groups of one kind are added up.
        if (child && child->GetType() == group)
            count += int(child->GetChildren().size());
    }
    return count;
}

// Null entries stay in the list, so a size check on it also notices an empty slot left under the
// root.
QList<BaseNode *> rootChildren(Scene *scene)
{
    QList<BaseNode *> list;
    if (InstNode *root = scene->GetMeshRoot()) {
        for (BaseNode *child : root->GetChildren())
            list.append(child);
    }
    return list;
}

QList<BaseNode *> rootChildrenOfType(Scene *scene, const QString &type)
{
    QList<BaseNode *> list;
    for (BaseNode *child : rootChildren(scene)) {
        if (child && child->GetType() == type)
            list.append(child);
    }
    return list;
}

// The panel docks the window shows.
QList<QDockWidget *> shownDocks(QWidget *window)
{
    QList<QDockWidget *> shown;
    // The docks are found by object name and findChildren also returns hidden ones, so visibility
    // is tested separately.
    for (QDockWidget *dock : window->findChildren<QDockWidget *>(QStringLiteral("ToolBarWidget"))) {
        if (dock->isVisible())
            shown.append(dock);
    }
    return shown;
}

// Finds the progress dialog from outside the window through Qt's list of top-level widgets. That
// list includes hidden widgets, so a closed dialog that still exists isn't returned.
LoadingBar *openLoadingBar()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *bar = qobject_cast<LoadingBar *>(w); bar && bar->isVisible())
            return bar;
    }
    return nullptr;
}

// What a double engine was asked and saw during one run, and what it answers.
struct EngineRun {
    // Names in the order they happened, including the end of the engine and of the callback relay.
    QStringList calls;
    std::vector<float> xyz;
    std::vector<int> indices;
    bool order = false;
    MV_AutoSupport::SupportShape shape;
    MV_AutoSupport::AutoSupportPara settings;
    // Lies outside the 0 to 3 that the raft tests expect, so a run that never asked for a raft
    // can't pass as one that asked for type 0.
    int raftType = -99;
    int enginesMade = 0;
    // The progress dialog: its values after each report, its value when the engine went.
    QList<int> shownValues;
    // Stays -1 if no dialog was open when the engine was destroyed.
    int valueAtEngineEnd = -1;
    QString title;
    // Starts true, so the check for a hidden Cancel button needs a dialog that was really looked
    // at.
    bool cancelShown = true;

    // Empty unless a test fills it; the run then brings back no pins, trees or bars.
    MV_AutoSupport::TreeInfo result;
    // The two counts are separate so that a test can return pieces without indices.
    int raftVertexArrays = 1;
    int raftIndexArrays = 1;
};

// Holds a share of the record, so the test can still read it after the window has destroyed the
// engine.
class DoubleEngine : public SupportEngine {
public:
    explicit DoubleEngine(std::shared_ptr<EngineRun> run) : mRun(std::move(run)) { ++mRun->enginesMade; }
    ~DoubleEngine() override
    {
        mRun->calls << QStringLiteral("engine deleted");
        // Reading the value here shows that the dialog is still open, and how far it got, when the
        // engine goes.
        if (LoadingBar *bar = openLoadingBar())
            mRun->valueAtEngineEnd = bar->GetValue();
    }

    void RegisterCallbacks(MV_AutoSupport::CallBackFunc *callback) override
    {
        mRun->calls << QStringLiteral("RegisterCallbacks");
        mCallback = callback;
        // A cross cast: the callback interface isn't a QObject, but the relay behind it derives
        // from both. For a callback that isn't a QObject the cast gives null and nothing is
        // connected.
        if (auto *relay = dynamic_cast<QObject *>(callback)) {
            // The lambda captures its own share of the record instead of this, because the relay
            // is destroyed after the engine and would otherwise write through a dead object.
            std::shared_ptr<EngineRun> run = mRun;
            QObject::connect(relay, &QObject::destroyed, [run] { run->calls << QStringLiteral("relay deleted"); });
        }
    }
    void setModelInfo(std::vector<float> &xyz, std::vector<int> &indices, bool order) override
    {
        mRun->calls << QStringLiteral("setModelInfo");
        // Copies the arrays, since the caller's vectors may be gone when the test looks at them.
        mRun->xyz = xyz;
        mRun->indices = indices;
        mRun->order = order;
    }
    void setSupportShapeParas(MV_AutoSupport::SupportShape &shape) override
    {
        mRun->calls << QStringLiteral("setSupportShapeParas");
        mRun->shape = shape;
    }
    void setAutoSupportParas(MV_AutoSupport::AutoSupportPara &para) override
    {
        mRun->calls << QStringLiteral("setAutoSupportParas");
        mRun->settings = para;
    }
    void getSupportValues(MV_AutoSupport::TreeInfo &info) override
    {
        mRun->calls << QStringLiteral("getSupportValues");
        LoadingBar *bar = openLoadingBar();
        if (bar) {
            mRun->title = bar->windowTitle();
            mRun->cancelShown = bar->findChild<QPushButton *>()->isVisible();
        }
        // The value is read right after each report, with no return to the caller's event loop in
        // between. It matches only if SetProgress has updated the dialog by the time it returns.
        for (int percent : {5, 40, 80}) {
            mCallback->SetProgress(percent);
            mRun->shownValues << (bar ? bar->GetValue() : -1);
        }
        info = mRun->result;
    }
    void getSupportRaft(VertexArrays &vertices, IndexArrays &indices,
                        MV_AutoSupport::RaftBuilder::RaftType type) override
    {
        mRun->calls << QStringLiteral("getSupportRaft");
        mRun->raftType = type;
        // A slab under the model, as one piece of flat arrays.
        const QSharedPointer<OlTriMesh> slab = boxMesh({-4, -4, 0}, {14, 14, 1});
        // Each piece is a complete copy of the slab. With the default of one vertex array and one
        // index array the answer is a single mesh.
        for (int i = 0; i < mRun->raftVertexArrays; ++i) {
            auto xyz = std::make_unique<std::vector<float>>();
            for (const auto &v : slab->vertices)
                xyz->insert(xyz->end(), {v[0], v[1], v[2]});
            vertices.push_back(std::move(xyz));
        }
        for (int i = 0; i < mRun->raftIndexArrays; ++i) {
            auto triangles = std::make_unique<std::vector<int>>();
            for (const auto &f : slab->faces)
                triangles->insert(triangles->end(), {f[0], f[1], f[2]});
            indices.push_back(std::move(triangles));
        }
    }

private:
    std::shared_ptr<EngineRun> mRun;
    // Not owned. The relay has to live longer than the engine, and autoSupportRunOrderAndRecords
    // checks that order.
    MV_AutoSupport::CallBackFunc *mCallback = nullptr;
};

// Puts double engines in place of the real one while it lives.
class EngineSwap {
public:
    explicit EngineSwap(std::shared_ptr<EngineRun> run)
    {
        // The factory captures the shared record, so engines made in repeated runs all write into
        // the same one.
        mPrevious = SupportEngine::setFactory([run] { return std::make_unique<DoubleEngine>(run); });
    }
    // Restores the earlier factory even when a failing check leaves the test function early. The
    // tests create the swap before the window, so the window is destroyed first.
    ~EngineSwap() { SupportEngine::setFactory(mPrevious); }

private:
    SupportEngine::Factory mPrevious;
};

// One pin, one tree, one bar tied to the tree: a small answer of every kind, in world mm.
MV_AutoSupport::TreeInfo smallResult()
{
    using MV_AutoSupport::Vec3f;
    MV_AutoSupport::TreeInfo info;
    // The upper points at z 5 lie on the underside of the 10 mm box once
    // autoSupportRunOrderAndRecords has moved it up by 5.
    info.AddTinyPin(Vec3f(2, 2, 4), Vec3f(2, 2, 5));
    info.AddTreeElement(nullptr, Vec3f(6, 6, 5), {Vec3f(6, 6, 1), Vec3f(6, 6, 0)});
    info.AddTreeElement(nullptr, Vec3f(8, 8, 5), {Vec3f(8, 8, 1), Vec3f(8, 8, 0)});
    info.AddCrossBar(Vec3f(6, 6, 1.5f), Vec3f(8, 8, 3));
    // Elements 0 and 1 are both tied to bar 0, which the test later sees as two related ids on the
    // bar's node.
    info.AddRelatedBars(0, 0);
    info.AddRelatedBars(1, 0);
    return info;
}

// A shape whose every engine field has a value of its own.
SupportShapePara distinctShape()
{
    SupportShapePara s;
    s.shapeType = SupportShapePara::Heavy;
    s.typeName = QStringLiteral("Heavy");
    // The numbers differ throughout this shape, so two engine fields filled the wrong way round
    // fail the comparison.
    s.top = {QStringLiteral("Sphere"), 0.11f, 0.12f, QStringLiteral("Pyramid"), 0.13f, 0.14f, 0.15f};
    s.mid = {QStringLiteral("Prism"), 0.21f, 0.22f};
    s.bott = {QStringLiteral("Skate"), 3.1f, 0.32f, QStringLiteral("Sphere"), 0.33f, 0.34f};
    s.raft = {QStringLiteral("Outline"), 0.41f, 0.42f, 43.0f};
    return s;
}

QImage frame(RenderWorldWindow *window)
{
    // RGB32 drops the alpha channel, so frames are compared by colour alone.
    return window->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence the inclusive
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for slightly blended line edges while still rejecting grey,
            // white and other bright colours, whose green or blue is high.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++count;
        }
    }
    return count;
}

// The mouse moved over the window without a button.
void hover(QWidget *window, const QPoint &at)
{
    // The event is delivered directly and handled before sendEvent returns, so the next frame sees
    // the position without a real cursor.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
}

// A step on a shown window with one box model, or a check after the steps.
using WorldStep = std::function<void(World &, InstNode *model)>;

} // namespace

// Lets WorldStep values travel through QVariant in addColumn and QFETCH. The macro has to stand
// outside a namespace and before the first such use.
Q_DECLARE_METATYPE(WorldStep)

class TestWorldWindow : public QObject {
    Q_OBJECT

private slots:
    void relayEmitsThenProcessesEvents_data();
    void relayEmitsThenProcessesEvents();
    void relayFlagAndCasts();
    void metaObjectOrder();

    void panelButtons_data();
    void panelButtons();
    void panelPlacement_data();
    void panelPlacement();
    void panelFollowsResizeAndSceneRequests();
    void uiModes_data();
    void uiModes();

    void cameraAndDrawMode();
    void addingMeshesUpdatesBoundsAndClip();
    void sceneFileMessages();
    void exportAndPreview();

    void autoSupportRunOrderAndRecords();
    void autoSupportTriangles_data();
    void autoSupportTriangles();
    void autoSupportRaft_data();
    void autoSupportRaft();
    void autoSupportTwiceAndWithoutSelection();
    void autoSupportRealEngine();

    void temporaryNodes_data();
    void temporaryNodes();
    void dynamicToMainNode();
    void dynamicMeshToNode();

    void legendAngle_data();
    void legendAngle();
    void legendText();
    void frameOverlays();
};

void TestWorldWindow::relayEmitsThenProcessesEvents_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("inside") << 55;
    QTest::newRow("zero") << 0;
    // Values outside 0 to 100 aren't clamped by the relay; whoever receives the signal gets them
    // as they are.
    QTest::newRow("negative passes unchanged") << -7;
    QTest::newRow("past 100 passes unchanged") << 250;
}

void TestWorldWindow::relayEmitsThenProcessesEvents()
{
    QFETCH(int, percent);
    prgCallback relay;
    QStringList order;
    QObject::connect(&relay, &prgCallback::UpdatePercentive, [&order](int value) {
        order << QStringLiteral("signal %1").arg(value);
    });
    // This posted event waits until someone processes events. It turns up in the list only if
    // SetProgress does so itself, and after the signal only if the emit comes first.
    QMetaObject::invokeMethod(&relay, [&order] { order << QStringLiteral("queued event"); }, Qt::QueuedConnection);
    static_cast<CallBackFunc &>(relay).SetProgress(percent);
    QCOMPARE(order, QStringList({QStringLiteral("signal %1").arg(percent), QStringLiteral("queued event")}));
}

void TestWorldWindow::relayFlagAndCasts()
{
    prgCallback relay;
    QSignalSpy spy(&relay, &prgCallback::UpdatePercentive);
    static_cast<CallBackFunc &>(relay).SetFlag(true);
    QVERIFY(relay.flag());
    // Setting the flag stores it without emitting a progress signal.
    QCOMPARE(spy.count(), 0);
    // Without a parent the relay isn't deleted by Qt's object tree, so whoever makes one on the
    // heap must delete it.
    QVERIFY(!relay.parent());

    // With two base classes the interface part can sit at another address than the object, so each
    // name has to yield the pointer to its own part.
    CallBackFunc *asInterface = &relay;
    QCOMPARE(relay.qt_metacast("CallBackFunc"), static_cast<void *>(asInterface));
    QCOMPARE(relay.qt_metacast("prgCallback"), static_cast<void *>(&relay));
    QCOMPARE(relay.qt_metacast("QObject"), static_cast<void *>(static_cast<QObject *>(&relay)));
    QCOMPARE(relay.qt_metacast("RenderWorldWindow"), nullptr);

    const QMetaObject &meta = prgCallback::staticMetaObject;
    QCOMPARE(meta.className(), "prgCallback");
    // methodOffset skips the inherited methods, which leaves the single signal.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
    QCOMPARE(meta.method(meta.methodOffset()).methodSignature(), QByteArray("UpdatePercentive(int)"));
    QCOMPARE(meta.method(meta.methodOffset()).methodType(), QMetaMethod::Signal);
}

void TestWorldWindow::metaObjectOrder()
{
    // The shell connects by these signatures; the slicing methods join at their places.
    const QList<QPair<QMetaMethod::MethodType, const char *>> expected = {
        {QMetaMethod::Signal, "moveInstCmd(BaseNode*,QVector3D)"},
        {QMetaMethod::Signal, "scaleInstCmd(BaseNode*,QVector3D)"},
        {QMetaMethod::Signal, "rotInstCmd(BaseNode*,QQuaternion)"},
        {QMetaMethod::Signal, "mirrInstCmd(BaseNode*,QVector4D)"},
        {QMetaMethod::Signal, "doAction(QString)"},
        {QMetaMethod::Signal, "hideToolWidget(QString)"},
        {QMetaMethod::Signal, "mousePunchingClicked(QVector3D,QVector3D)"},
        {QMetaMethod::Signal, "mouseUpdatePunchingPos(QVector3D,QVector3D)"},
        {QMetaMethod::Signal, "updateSplitPlane(QVector3D,QVector3D)"},
        {QMetaMethod::Signal, "setToolSupportAdd()"},
        {QMetaMethod::Signal, "setToolSupportModify()"},
        {QMetaMethod::Signal, "setToolSupportDelete()"},
        {QMetaMethod::Signal, "processFile(QString)"},
        {QMetaMethod::Slot, "toolBarButtonClicked(QString)"},
        {QMetaMethod::Slot, "doSlice()"},
        {QMetaMethod::Slot, "SaveSlicedFile()"},
        {QMetaMethod::Slot, "GenerateSlicedImages(QString)"},
        {QMetaMethod::Slot, "toolBarWidgetUpdate()"},
        {QMetaMethod::Slot, "ChangeUiMode(QString)"},
        {QMetaMethod::Slot, "XSideLayout(float)"},
        {QMetaMethod::Slot, "YSideLayout(float)"},
        {QMetaMethod::Slot, "CenterSideLayout(float)"},
        {QMetaMethod::Slot, "DuplicateSelection()"},
        {QMetaMethod::Slot, "autoConfigParaChanged(AutoConfigSlicePara)"},
        {QMetaMethod::Slot, "UpdateDynamicMesh(QSharedPointer<OlTriMesh>,QString)"},
        {QMetaMethod::Slot, "MoveDynamicMeshToNode(InstNode*,QString)"},
        {QMetaMethod::Slot, "AddTriMeshToNode(QSharedPointer<OlTriMesh>,QString,InstNode*)"},
        {QMetaMethod::Slot, "SplitPlaneChanged(QVector3D,QVector3D)"},
        {QMetaMethod::Slot, "UpdateSplitGroupFaces(QSharedPointer<OlTriMesh>,std::vector<int>&)"},
        {QMetaMethod::Slot, "UpdateSplitReserveMesh(QSharedPointer<OlTriMesh>)"},
        {QMetaMethod::Slot, "ChangeDynamicToMainNode(QString,InstNode*)"},
        {QMetaMethod::Slot, "UpdatePunchingMesh(std::vector<std::array<float,3> >&,std::vector<std::array<int,3> >&)"},
        {QMetaMethod::Slot, "AutoSupportGenerate()"},
        {QMetaMethod::Slot, "ChangeSupportShape(SupportShapePara)"},
        {QMetaMethod::Slot, "ChangeAutoSupportPara(AutoSupportParameter)"},
    };
    const QMetaObject &meta = RenderWorldWindow::staticMetaObject;
    QCOMPARE(meta.className(), "RenderWorldWindow");
    QCOMPARE(meta.superClass(), &RenderEngineWindow::staticMetaObject);
    // Comparing the count first keeps the index into the expected list and the meta object in
    // step; a new slot or signal has to be added to the list at its place.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        // Normalizing removes optional spaces and the like, so the table may be written in a
        // readable form.
        QCOMPARE(method.methodSignature(), QMetaObject::normalizedSignature(expected[i].second));
        QCOMPARE(method.methodType(), expected[i].first);
    }
    const int change = meta.indexOfSlot("ChangeDynamicToMainNode(QString,InstNode*)");
    QCOMPARE(meta.method(change).returnType(), int(QMetaType::Bool));
    // A known parameter type is what lets an InstNode pointer pass through queued connections and
    // variants.
    QVERIFY(meta.method(meta.indexOfSlot("MoveDynamicMeshToNode(InstNode*,QString)")).parameterType(0) !=
            QMetaType::UnknownType);
}

void TestWorldWindow::panelButtons_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");
    QTest::newRow("one click shows") << QStringList{"movAct"} << "movAct" << "movAct";
    // Hiding a panel leaves currentToolWidget pointing at it; visibility and current panel are two
    // separate states.
    QTest::newRow("second click hides") << QStringList{"movAct", "movAct"} << QString() << "movAct";
    QTest::newRow("another button swaps") << QStringList{"movAct", "rotAct"} << "rotAct" << "rotAct";
    // No panel is registered for sliceAct, so the click neither hides the open panel nor changes
    // the current one.
    QTest::newRow("unknown name keeps the panel") << QStringList{"scaleAct", "sliceAct"} << "scaleAct" << "scaleAct";
    QTest::newRow("back to the first") << QStringList{"layoutAct", "mirrAct", "layoutAct"} << "layoutAct"
                                       << "layoutAct";
    QTest::newRow("nothing registered") << QStringList{"nothing"} << QString() << QString();
}

void TestWorldWindow::panelButtons()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, shown);
    QFETCH(QString, current);
    World w;
    QVERIFY(w.ready());
    QCOMPARE(w.window->toolWidgets.keys(),
             QStringList({"layoutAct", "mirrAct", "movAct", "rotAct", "scaleAct"}));
    w.addBox({10, 10, 10});
    for (const QString &name : clicks)
        w.window->toolBarButtonClicked(name);
    // Goes through the registered panels, so an empty name in shown means that each of them must
    // be hidden.
    for (auto it = w.window->toolWidgets.cbegin(); it != w.window->toolWidgets.cend(); ++it)
        QCOMPARE(it.value()->IsHidden(), it.key() != shown);
    QCOMPARE(shownDocks(w.window.get()).size(), shown.isEmpty() ? 0 : 1);
    // An empty name isn't in the map, so value() gives null: no panel has become current yet.
    QCOMPARE(w.window->currentToolWidget, w.window->toolWidgets.value(current));
}

void TestWorldWindow::panelPlacement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("onToolBar");
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("tool bar button") << "rotAct" << QStringList{"mirrAct"} << true << QPoint();
    // movAct is in the button list as well as on the tool bar, and the tool bar's position is the
    // one used.
    QTest::newRow("tool bar wins over the list") << "movAct" << QStringList{"movAct"} << true << QPoint();
    QTest::newRow("first listed button") << "mirrAct" << QStringList{"mirrAct", "x"} << false << QPoint(0, 0);
    // The x offset is 30 pixels times the index in the list: index 2 gives 60. A name that isn't
    // listed has index -1, which gives the -30 of the last row.
    QTest::newRow("third listed button") << "mirrAct" << QStringList{"a", "b", "mirrAct"} << false << QPoint(60, 0);
    QTest::newRow("not listed") << "mirrAct" << QStringList{"a"} << false << QPoint(-30, 0);
}

void TestWorldWindow::panelPlacement()
{
    QFETCH(QString, name);
    QFETCH(QStringList, buttons);
    QFETCH(bool, onToolBar);
    QFETCH(QPoint, outside);
    World w;
    QVERIFY(w.ready());
    w.window->SetToolButtonNameList(buttons);
    LeftBarsWidget *bar = w.window->ui->leftBarsWidget;
    // The panel opens at the right edge of the tool bar, shifted by the point the bar reports for
    // that button.
    const QPoint expected =
        onToolBar ? bar->pos() + QPoint(bar->width(), 0) + bar->getActionPoint(name) : outside;
    QCOMPARE(w.window->GetLeftToolWidgetPoint(name), expected);
    w.window->toolBarButtonClicked(name);
    const QList<QDockWidget *> docks = shownDocks(w.window.get());
    QCOMPARE(docks.size(), 1);
    QCOMPARE(docks.front()->pos(), expected);
}

void TestWorldWindow::panelFollowsResizeAndSceneRequests()
{
    World w(testPlate(120, 68, 150), QSize(900, 700));
    QVERIFY(w.ready());
    w.window->toolBarButtonClicked(QStringLiteral("scaleAct"));
    w.window->resize(1100, 900);
    // The window system may apply the new size later, and the panel's place is compared only after
    // it has arrived.
    QTRY_COMPARE(w.window->size(), QSize(1100, 900));
    QDockWidget *dock = shownDocks(w.window.get()).value(0);
    QVERIFY(dock);
    QCOMPARE(dock->pos(), w.window->GetLeftToolWidgetPoint(QStringLiteral("scaleAct")));

    QSignalSpy hide(w.window.get(), &RenderWorldWindow::hideToolWidget);
    emit w.scene()->hideToolWidget();
    QCOMPARE(hide.count(), 1);
    QCOMPARE(hide.at(0).at(0).toString(), w.window->toolWidgets.value("scaleAct")->GetTitile());
    // The request above just passed the panel's title on and left it open, so this click hides it.
    // A request with no open panel isn't relayed, and the count stays at 1.
    w.window->toolBarButtonClicked(QStringLiteral("scaleAct"));
    emit w.scene()->hideToolWidget();
    QCOMPARE(hide.count(), 1);

    // The scene's relays reach the window's signals.
    QSignalSpy move(w.window.get(), &RenderWorldWindow::moveInstCmd);
    QSignalSpy plane(w.window.get(), &RenderWorldWindow::updateSplitPlane);
    QSignalSpy add(w.window.get(), &RenderWorldWindow::setToolSupportAdd);
    // A null node is enough here, because the test looks at the arguments that arrive and not at a
    // move.
    emit w.scene()->moveInstCmd(nullptr, QVector3D(1, 2, 3));
    emit w.scene()->updateSplitPlane(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
    emit w.scene()->setToolSupportAdd();
    QCOMPARE(move.count(), 1);
    QCOMPARE(move.at(0).at(1).value<QVector3D>(), QVector3D(1, 2, 3));
    QCOMPARE(plane.count(), 1);
    QCOMPARE(add.count(), 1);
}

void TestWorldWindow::uiModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("toolBarShown");
    QTest::newRow("SupportAdd") << "SupportAdd" << false;
    QTest::newRow("SupportDel") << "SupportDel" << false;
    QTest::newRow("SupportEdit") << "SupportEdit" << false;
    QTest::newRow("Normal") << "Normal" << true;
    QTest::newRow("Rotate") << "Rotate" << true;
    QTest::newRow("SplitMesh") << "SplitMesh" << true;
    // A name without a tool of its own is still stored as the mouse mode and brings the tool bar
    // back.
    QTest::newRow("mode without a tool") << "Sculpt" << true;
}

void TestWorldWindow::uiModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, toolBarShown);
    World w;
    QVERIFY(w.ready());
    // Starts with the tool bar hidden, so the rows that expect it shown prove that the mode change
    // shows it.
    w.window->ChangeUiMode(QStringLiteral("SupportEdit"));
    QVERIFY(!w.window->ui->leftBarsWidget->isVisible());
    w.window->ChangeUiMode(mode);
    QCOMPARE(w.window->ui->leftBarsWidget->isVisible(), toolBarShown);
    QCOMPARE(w.scene()->GetMouseMode(), mode);
}

void TestWorldWindow::cameraAndDrawMode()
{
    World w;
    QVERIFY(w.ready());
    w.window->CenterView();
    QCOMPARE(w.scene()->mCenterView, QStringLiteral("CENTER_FACTORY"));
    w.window->SetCameraType(1);
    QCOMPARE(w.scene()->mCenterView, QStringLiteral("CENTER_TOP"));
    w.window->SetDrawMode(1);
    QCOMPARE(w.scene()->mDisplayMode, 1);
    // These start as zero vectors, so the values below must come from the window.
    QVector3D point, normal;
    w.window->SplitPlaneChanged(QVector3D(1, 2, 3), QVector3D(0, 1, 0));
    w.window->GetSplitMeshPlane(point, normal);
    QCOMPARE(point, QVector3D(1, 2, 3));
    QCOMPARE(normal, QVector3D(0, 1, 0));
}

void TestWorldWindow::addingMeshesUpdatesBoundsAndClip()
{
    World w;
    QVERIFY(w.ready());
    QSignalSpy bound(w.scene(), &Scene::boundUpdate);
    w.window->AddTriMesh(boxMesh({0, 0, 0}, {10, 12, 20}), QStringLiteral("InstNode"), 3, QStringLiteral("/m/box.stl"));
    // Adding a mesh announces the new bounds once, not once per internal step.
    QCOMPARE(bound.count(), 1);
    QCOMPARE(w.scene()->GetMaxBound().z(), 20.0f);
    InstNode *model = w.scene()->GetLastSelectedNode();
    QVERIFY(model);
    // The node takes the file's name without folder and extension.
    QCOMPARE(model->getFileName(), QStringLiteral("box"));
    QVERIFY(w.scene()->GetLayersCount() > 0);
    // The slider was reset to the new layers, so both clip ends are open.
    QCOMPARE(w.window->ui->layerSlider->maximum(), w.scene()->GetLayersCount());

    // A cavity taller than the model raises the top bound.
    w.window->AddTriMeshToNode(boxMesh({-2, -2, 0}, {2, 2, 30}), QStringLiteral("hollowNode"), model);
    QCOMPARE(bound.count(), 2);
    QVERIFY(model->HasType(QStringLiteral("hollowNode"), false));
    // The cavity is 30 mm high and the model 20, so this also shows that child meshes count
    // towards the scene's bounds.
    QCOMPARE(w.scene()->GetMaxBound().z(), 30.0f);
}

void TestWorldWindow::sceneFileMessages()
{
    World w;
    QVERIFY(w.ready());
    // The id is kept instead of the pointer: the old node goes away on loading, and a new one
    // could get the same address.
    const int oldId = w.addBox({10, 10, 10})->PickId();
    w.window->toolBarButtonClicked(QStringLiteral("movAct"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plate.scene"));
    {
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        w.window->SaveSceneFile(path);
        QCOMPARE(answerer.questions, QStringList{QStringLiteral("Scene File Saved Completed")});
    }
    {
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        // Neither this save into a missing folder nor the successful load after it opens a message
        // box.
        w.window->SaveSceneFile(dir.filePath(QStringLiteral("missing/folder/plate.scene")));
        w.window->OpenSceneFile(path);
        QCOMPARE(answerer.questions, QStringList());
    }
    // The loaded model replaced the old one, also in the panel that was shown.
    QCOMPARE(rootChildren(w.scene()).size(), 1);
    InstNode *loaded = w.scene()->GetLastSelectedNode();
    QVERIFY(loaded && loaded->PickId() != oldId);
    QVERIFY(!w.window->toolWidgets.value("movAct")->IsHidden());
    // Refreshing the open panel and drawing a frame would both reach the old model if one of them
    // still held it.
    emit w.scene()->updateToolWidget();
    QVERIFY(!frame(w.window.get()).isNull());
    {
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        w.window->OpenSceneFile(dir.filePath(QStringLiteral("nothing.scene")));
        QCOMPARE(answerer.questions, QStringList{QStringLiteral("Scene File Loaded Error !!")});
    }
    // A load that fails leaves the models on the plate as they were.
    QCOMPARE(rootChildren(w.scene()).size(), 1);
}

void TestWorldWindow::exportAndPreview()
{
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    w.window->makeCurrent();
    w.scene()->MoveWPos(model, QVector3D(30, 0, 0));
    auto *file = new RecordingModelFile;
    // The shared pointer owns the object; the raw pointer serves to read the recorded meshes and
    // stays valid as long as shared lives.
    QSharedPointer<ModelFile> shared(file);
    w.window->SaveModelFile(shared);
    QCOMPARE(file->meshes.size(), 1);
    // The box is 10 wide around x 0 and was moved by 30, so world coordinates run from 25 to 35;
    // its own coordinates would give -5 to 5.
    const trimesh::Box<3, float> box = file->meshes.front()->bounds();
    QVERIFY2(std::fabs(box.min[0] - 25) < 1e-3f && std::fabs(box.max[0] - 35) < 1e-3f, "not in world coordinates");

    const QImage preview = w.window->PreviewImage(320, 240);
    QCOMPARE(preview.size(), QSize(320, 240));
    // The corner shows background and the centre shows the model, so equal colours would mean that
    // nothing was drawn.
    QVERIFY(preview.pixel(0, 0) != preview.pixel(160, 120));
}

void TestWorldWindow::autoSupportRunOrderAndRecords()
{
    auto run = std::make_shared<EngineRun>();
    run->result = smallResult();
    // Installed before the window exists and removed after it is gone, so no run in this test
    // reaches the real engine.
    EngineSwap swap(run);
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    w.window->makeCurrent();
    w.scene()->MoveWPos(model, QVector3D(5, 5, 5));
    w.scene()->setSupportShape(distinctShape());
    // The fill value 257 is 0x101, whose lowest byte is 1; the engine gets true.
    w.scene()->setAutoSupportPara({33, 4, 27, 257, 1, false});
    // Made after the box was added and moved, so it counts just the bound update of the support
    // run.
    QSignalSpy bound(w.scene(), &Scene::boundUpdate);

    // Returns when the run is complete, so the record can be checked without waiting.
    w.window->AutoSupportGenerate();

    // The engine keeps a pointer to the relay, which is why the relay has to go last.
    QCOMPARE(run->calls, QStringList({"RegisterCallbacks", "setModelInfo", "setSupportShapeParas",
                                      "setAutoSupportParas", "getSupportValues", "getSupportRaft",
                                      "engine deleted", "relay deleted"}));
    QCOMPARE(run->title, QStringLiteral("Generating Supports ..."));
    QVERIFY(!run->cancelShown);
    QCOMPARE(run->shownValues, QList<int>({5, 40, 80}));
    // The engine reported 80 at most; the step to 90 comes from the window, before it lets the
    // engine go.
    QCOMPARE(run->valueAtEngineEnd, 90);
    QVERIFY(!openLoadingBar());
    QCOMPARE(bound.count(), 1);

    // The box's world triangles, in the mesh's order and index order.
    QVERIFY(run->order);
    // A box has 8 corners with 3 coordinates each and 12 triangles with 3 indices each; corners
    // aren't repeated per triangle.
    QCOMPARE(run->xyz.size(), size_t(8 * 3));
    QCOMPARE(run->indices.size(), size_t(12 * 3));
    float minX = 1e9f, maxZ = -1e9f;
    for (size_t i = 0; i < run->xyz.size(); i += 3) {
        minX = std::min(minX, run->xyz[i]);
        maxZ = std::max(maxZ, run->xyz[i + 2]);
    }
    // The box spans x from -5 to 5 and z from 0 to 10; moved by 5 it starts at x 0 and ends at z
    // 15.
    QCOMPARE(minX, 0.0f);
    QCOMPARE(maxZ, 15.0f);

    const MV_AutoSupport::SupportShape &s = run->shape;
    QCOMPARE(s.shapeType, 2);
    QCOMPARE(s.shapeName, std::string("Heavy"));
    QCOMPARE(s.contactShape, std::string("Sphere"));
    QCOMPARE(s.topPenetrate, 0.11f);
    QCOMPARE(s.contactDiameter, 0.12f);
    QCOMPARE(s.topShape, std::string("Pyramid"));
    QCOMPARE(s.topDiameter, 0.13f);
    QCOMPARE(s.topLength, 0.14f);
    QCOMPARE(s.topAngle, 0.15f);
    QCOMPARE(s.midShape, std::string("Prism"));
    QCOMPARE(s.midDiameter, 0.21f);
    QCOMPARE(s.midLength, 0.22f);
    QCOMPARE(s.bottShape, std::string("Skate"));
    QCOMPARE(s.bottDiameter, 3.1f);
    QCOMPARE(s.bottThickness, 0.32f);
    QCOMPARE(s.bottPenetrate, 0.34f);
    // This value isn't taken from the scene's shape, where no field holds 90.
    QCOMPARE(s.reserved, 90.0f);
    QCOMPARE(s.raftShape, std::string("Outline"));
    QCOMPARE(s.raftHeight, 0.41f);
    QCOMPARE(s.raftInner, 0.42f);
    QCOMPARE(s.raftAngle, 43.0f);
    QCOMPARE(run->settings.angle, 33.0f);
    QCOMPARE(run->settings.distance, 4.0f);
    QCOMPARE(run->settings.density, 27.0f);
    QCOMPARE(run->settings.fill, true);
    QCOMPARE(run->settings.style, 1);
    QCOMPARE(run->raftType, int(MV_AutoSupport::RaftBuilder::Outline));

    // Every answer became nodes under the model, with the shapes of the scene.
    QCOMPARE(supportCount(model, QStringLiteral("TinySupportNode")), 1);
    QCOMPARE(supportCount(model, QStringLiteral("ArborNode")), 2);
    QCOMPARE(supportCount(model, QStringLiteral("CrossSupportNode")), 1);
    QCOMPARE(supportCount(model, QStringLiteral("RaftSupportNode")), 1);
    // HasType returns the group under the model, and the group's first child is the node of the
    // bar itself.
    auto *bar = qobject_cast<CrossSupportNode *>(
        model->HasType(QStringLiteral("CrossSupportNode"), false)->GetChildren().front());
    QVERIFY(bar);
    QCOMPARE(bar->GetShapePara().shape, QStringLiteral("Prism"));
    // One id for each of the two tree elements that smallResult ties to the bar.
    QCOMPARE(bar->GetRelatedVids().size(), size_t(2));
}

void TestWorldWindow::autoSupportTriangles_data()
{
    QTest::addColumn<bool>("hollow");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("faces");
    QTest::addColumn<bool>("engineFill");
    // Model 12 faces, embossed text 12, cavity 12.
    QTest::newRow("plain support: model and text") << false << 1 << 24 << true;
    QTest::newRow("hollow support: cavity as well") << true << 0 << 36 << false;
    // 256 is 0x100, so its lowest byte is 0 and the engine gets false although the number isn't
    // zero.
    QTest::newRow("fill is its lowest byte") << false << 256 << 24 << false;
}

void TestWorldWindow::autoSupportTriangles()
{
    QFETCH(bool, hollow);
    QFETCH(int, fill);
    QFETCH(int, faces);
    QFETCH(bool, engineFill);
    auto run = std::make_shared<EngineRun>();
    EngineSwap swap(run);
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    w.window->makeCurrent();
    // The cavity and the text are boxes of 12 faces, so the face total tells which parts were
    // handed over.
    w.scene()->AddTriMeshToNode(boxMesh({2, 2, 2}, {4, 4, 4}), QStringLiteral("hollowNode"), model);
    w.scene()->AddTriMeshToNode(boxMesh({5, -1, 3}, {6, 0, 4}), QStringLiteral("textNode"), model);
    AutoSupportParameter settings = autoArborPara;
    settings.hollow = hollow;
    settings.fill = fill;
    w.window->ChangeAutoSupportPara(settings);
    w.window->AutoSupportGenerate();
    QCOMPARE(run->indices.size(), size_t(faces * 3));
    QCOMPARE(run->settings.fill, engineFill);
}

void TestWorldWindow::autoSupportRaft_data()
{
    QTest::addColumn<QString>("raftShape");
    QTest::addColumn<int>("vertexArrays");
    QTest::addColumn<int>("indexArrays");
    QTest::addColumn<int>("engineType");
    QTest::addColumn<int>("rafts");
    // The engine is asked for a raft even when the shape wants none; it then gets type 0.
    QTest::newRow("None") << "None" << 0 << 0 << 0 << 0;
    QTest::newRow("Hull") << "Hull" << 1 << 1 << 1 << 1;
    QTest::newRow("Cell") << "Cell" << 1 << 1 << 2 << 1;
    QTest::newRow("Outline") << "Outline" << 1 << 1 << 3 << 1;
    QTest::newRow("unknown name asks for none") << "Mesh" << 0 << 0 << 0 << 0;
    QTest::newRow("names are case-sensitive") << "cell" << 0 << 0 << 0 << 0;
    // The engine is asked for type 2 as usual, but an answer in more than one piece is dropped as
    // a whole.
    QTest::newRow("two pieces make no raft") << "Cell" << 2 << 2 << 2 << 0;
    QTest::newRow("pieces without indices make no raft") << "Hull" << 1 << 0 << 1 << 0;
}

void TestWorldWindow::autoSupportRaft()
{
    QFETCH(QString, raftShape);
    QFETCH(int, vertexArrays);
    QFETCH(int, indexArrays);
    QFETCH(int, engineType);
    QFETCH(int, rafts);
    // The result stays empty, so the raft is the only support this run can add.
    auto run = std::make_shared<EngineRun>();
    run->raftVertexArrays = vertexArrays;
    run->raftIndexArrays = indexArrays;
    EngineSwap swap(run);
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    // A copy of the preset is changed, so the shared table stays as it is for the other tests.
    SupportShapePara shape = SupportShapeStructArray[SupportShapePara::Medium];
    shape.raft.shape = raftShape;
    w.window->ChangeSupportShape(shape);
    w.window->AutoSupportGenerate();
    QCOMPARE(run->raftType, engineType);
    QCOMPARE(supportCount(model, QStringLiteral("RaftSupportNode")), rafts);
}

void TestWorldWindow::autoSupportTwiceAndWithoutSelection()
{
    auto run = std::make_shared<EngineRun>();
    run->result = smallResult();
    EngineSwap swap(run);
    World w;
    QVERIFY(w.ready());
    w.window->AutoSupportGenerate();
    // With nothing selected the run ends before an engine is made.
    QCOMPARE(run->enginesMade, 0);
    QVERIFY(run->calls.isEmpty());

    InstNode *model = w.addBox({10, 10, 10});
    InstNode *other = w.addBox({4, 4, 4});
    w.window->makeCurrent();
    w.scene()->MoveWPos(other, QVector3D(20, 0, 0));
    addSupports(other, Supports::Pins);
    // Two models are on the plate by now, so the selection is set explicitly to the one that gets
    // the supports.
    w.scene()->SelectedOnly(model, QStringLiteral("InstAllNode"));
    for (int i = 0; i < 2; ++i) {
        w.window->AutoSupportGenerate();
        // The same counts after the second pass show that the earlier supports were removed; if
        // they were added to, there would be 2 pins and 4 trees.
        QCOMPARE(supportCount(model, QStringLiteral("TinySupportNode")), 1);
        QCOMPARE(supportCount(model, QStringLiteral("ArborNode")), 2);
        QCOMPARE(supportCount(model, QStringLiteral("CrossSupportNode")), 1);
        // Removing the old groups must not leave empty slots in the model's child list.
        QVERIFY(!hasNullChild(model));
    }
    QCOMPARE(run->enginesMade, 2);
    // Only the selected model's supports were replaced.
    QCOMPARE(supportCount(other, QStringLiteral("TinySupportNode")), 1);
    QCOMPARE(w.scene()->GetSelectedNodes(), QList<BaseNode *>{model});
}

void TestWorldWindow::autoSupportRealEngine()
{
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({12, 12, 4});
    w.window->makeCurrent();
    // The box is 4 high and raised by 6, so its underside hangs at z 6 and its top is at z 10.
    w.scene()->MoveWPos(model, QVector3D(0, 0, 6));
    w.window->ChangeSupportShape(SupportShapeStructArray[SupportShapePara::Medium]);
    AutoSupportParameter settings = autoArborPara;
    settings.style = 0;
    w.window->ChangeAutoSupportPara(settings);
    w.window->AutoSupportGenerate();
    // Counts both kinds together, because the engine decides which of them it uses.
    const int supports = supportCount(model, QStringLiteral("ArborNode")) +
                         supportCount(model, QStringLiteral("TinySupportNode"));
    QVERIFY2(supports > 0, "a raised box gets no supports");
    // The supports reach from the plate to the underside.
    const ObjectBBox all = MainInstFilter::GetBBox(model, model->GetBBox());
    QVERIFY(all.minbound().z() < 0.01f);
    // The upper bound is still the model's own top at 6 + 4 = 10: the supports stay below it.
    QVERIFY(std::fabs(all.maxbound().z() - 10) < 1e-3f);
}

void TestWorldWindow::temporaryNodes_data()
{
    QTest::addColumn<WorldStep>("steps");
    QTest::addColumn<WorldStep>("check");

    QTest::newRow("second update replaces the mesh") << WorldStep([](World &w, InstNode *) {
        w.window->UpdateDynamicMesh(boxMesh({0, 0, 0}, {1, 1, 1}), QStringLiteral("punchingNode"));
        // Two boxes and a height of 40 set this mesh apart from the first: 24 faces instead of 12,
        // and a top bound that the 10 mm model can't produce.
        auto second = boxMesh({0, 0, 0}, {2, 2, 40});
        appendBox(*second, {5, 5, 5}, {6, 6, 6});
        w.window->UpdateDynamicMesh(second, QStringLiteral("punchingNode"));
    }) << WorldStep([](World &w, InstNode *) {
        const QList<BaseNode *> nodes = rootChildrenOfType(w.scene(), QStringLiteral("punchingNode"));
        QCOMPARE(nodes.size(), 1);
        QCOMPARE(nodes.front()->GetObject3D()->GetData()->faces.size(), size_t(24));
        QCOMPARE(w.scene()->GetMaxBound().z(), 40.0f);
    });
    QTest::newRow("empty drain-hole mesh") << WorldStep([](World &w, InstNode *) {
        std::vector<std::array<float, 3>> points;
        std::vector<std::array<int, 3>> indices;
        w.window->UpdatePunchingMesh(points, indices);
    }) << WorldStep([](World &w, InstNode *) {
        const QList<BaseNode *> nodes = rootChildrenOfType(w.scene(), QStringLiteral("punchingNode"));
        // An empty mesh still gets its node, so a later update finds something to replace.
        QCOMPARE(nodes.size(), 1);
        QVERIFY(nodes.front()->GetObject3D()->GetData()->faces.empty());
    });
    QTest::newRow("drain-hole mesh element by element") << WorldStep([](World &w, InstNode *) {
        // The last point has three different coordinates, so swapped axes would be noticed.
        std::vector<std::array<float, 3>> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 2}};
        std::vector<std::array<int, 3>> indices{{0, 1, 2}};
        w.window->UpdatePunchingMesh(points, indices);
    }) << WorldStep([](World &w, InstNode *) {
        const QSharedPointer<OlTriMesh> mesh = rootChildrenOfType(w.scene(), QStringLiteral("punchingNode"))
                                                   .value(0)
                                                   ->GetObject3D()
                                                   ->GetData();
        QCOMPARE(mesh->vertices.size(), size_t(3));
        QVERIFY(mesh->vertices[2] == (trimesh::Vec<3, float>(0, 1, 2)));
        QCOMPARE(mesh->faces.size(), size_t(1));
        QCOMPARE(mesh->faces[0], trimesh::TriMesh::Face(0, 1, 2));
    });
    QTest::newRow("previews are neither pickable nor selected") << WorldStep([](World &w, InstNode *) {
        w.window->UpdateDynamicMesh(boxMesh({0, 0, 0}, {3, 3, 3}), QStringLiteral("textNode"));
    }) << WorldStep([](World &w, InstNode *model) {
        BaseNode *text = rootChildrenOfType(w.scene(), QStringLiteral("textNode")).value(0);
        QVERIFY(text);
        QVERIFY(!text->IsPickable());
        QVERIFY(!text->IsSelected(QStringLiteral("InstAllNode")));
        QCOMPARE(w.scene()->GetSelectedNodes(), QList<BaseNode *>{model});
    });
    QTest::newRow("kept part hides the cut preview") << WorldStep([](World &w, InstNode *) {
        // The slot takes the list by non-const reference, so it needs a named vector.
        std::vector<int> faces{0, 1};
        w.window->UpdateSplitGroupFaces(boxMesh({0, 0, 0}, {10, 10, 10}), faces);
        w.window->UpdateSplitReserveMesh(boxMesh({0, 0, 0}, {10, 10, 5}));
    }) << WorldStep([](World &w, InstNode *) {
        QCOMPARE(rootChildrenOfType(w.scene(), QStringLiteral("splitNode")).size(), 1);
        // The cut preview is kept but hidden, and the kept part is shown by a node of its own.
        QVERIFY(!rootChildrenOfType(w.scene(), QStringLiteral("splitNode")).front()->IsVisable());
        QCOMPARE(rootChildrenOfType(w.scene(), QStringLiteral("splitResNode")).size(), 1);
    });
    QTest::newRow("new faces show the cut preview again") << WorldStep([](World &w, InstNode *) {
        std::vector<int> faces{0, 1};
        w.window->UpdateSplitGroupFaces(boxMesh({0, 0, 0}, {10, 10, 10}), faces);
        w.window->UpdateSplitReserveMesh(boxMesh({0, 0, 0}, {10, 10, 5}));
        // The new face list ends the state in which the cut preview was hidden, without adding a
        // second preview node.
        std::vector<int> others{4, 5, 6};
        w.window->UpdateSplitGroupFaces(boxMesh({0, 0, 0}, {10, 10, 10}), others);
    }) << WorldStep([](World &w, InstNode *) {
        const QList<BaseNode *> previews = rootChildrenOfType(w.scene(), QStringLiteral("splitNode"));
        QCOMPARE(previews.size(), 1);
        QVERIFY(previews.front()->IsVisable());
        QVERIFY(!previews.front()->IsPickable());
    });
}

void TestWorldWindow::temporaryNodes()
{
    QFETCH(WorldStep, steps);
    QFETCH(WorldStep, check);
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    steps(w, model);
    // A failing check inside a lambda leaves just that lambda; the test is still marked as failed,
    // and the frame below is drawn anyway.
    check(w, model);
    // A frame with the previews draws and picks without trouble.
    QVERIFY(!frame(w.window.get()).isNull());
}

void TestWorldWindow::dynamicToMainNode()
{
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    w.window->makeCurrent();
    w.scene()->MoveWPos(model, QVector3D(-20, 15, 0));
    addSupports(model, Supports::Pins);
    InstNode *other = w.addBox({5, 5, 5});

    // Nothing to accept, or a model that is not a model: nothing changes.
    QVERIFY(!w.window->ChangeDynamicToMainNode(QStringLiteral("splitResNode"), model));
    w.window->UpdateDynamicMesh(boxMesh({-25, 10, 0}, {-15, 20, 6}), QStringLiteral("splitResNode"));
    const QList<BaseNode *> before = rootChildren(w.scene());
    QVERIFY(!w.window->ChangeDynamicToMainNode(QStringLiteral("splitResNode"), nullptr));
    // The pin group is an InstNode as a C++ class but has another type name, so the cast succeeds
    // and the window has to refuse it by type.
    auto *pins = qobject_cast<InstNode *>(model->HasType(QStringLiteral("TinySupportNode"), false));
    QVERIFY(pins);
    QVERIFY(!w.window->ChangeDynamicToMainNode(QStringLiteral("splitResNode"), pins));
    QCOMPARE(rootChildren(w.scene()), before);

    // Accepted: the kept part stands where the model stood.
    w.scene()->mPickedInfo.node = pins->GetChildren().front();
    QVERIFY(w.window->ChangeDynamicToMainNode(QStringLiteral("splitResNode"), model));
    const QList<BaseNode *> after = rootChildren(w.scene());
    QCOMPARE(after.size(), 2);
    QVERIFY(after.contains(other));
    // Two nodes remain and one is other; if that is at index 0 the new node is at 1, otherwise at
    // 0.
    auto *kept = qobject_cast<InstNode *>(after.at(after.indexOf(other) == 0 ? 1 : 0));
    QCOMPARE(kept->GetType(), QStringLiteral("InstNode"));
    // The centre of the accepted box: x between -25 and -15, y between 10 and 20, z between 0 and
    // 6.
    QVERIFY(near(kept->GetWPos(), QVector3D(-20, 15, 3)));
    QVERIFY(!w.scene()->mPickedInfo.node);
    QCOMPARE(w.scene()->GetLastSelectedNode(), kept);
    // The old model reached z 10; now the kept part with 6 is higher than the other box with 5.
    QCOMPARE(w.scene()->GetMaxBound().z(), 6.0f);
    QVERIFY(!frame(w.window.get()).isNull());
}

void TestWorldWindow::dynamicMeshToNode()
{
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 10, 10});
    w.window->makeCurrent();
    w.scene()->MoveWPos(model, QVector3D(10, 0, 0));
    // The model was moved to x 10 and is 10 wide, so the text starts exactly on its side face at x
    // 15.
    w.window->UpdateDynamicMesh(boxMesh({15, -1, 4}, {16, 1, 6}), QStringLiteral("textNode"));
    auto *text = qobject_cast<InstNode *>(rootChildrenOfType(w.scene(), QStringLiteral("textNode")).value(0));
    QVERIFY(text);

    w.window->MoveDynamicMeshToNode(nullptr, QStringLiteral("textNode"));
    // Without a target model the preview stays under the root.
    QCOMPARE(rootChildrenOfType(w.scene(), QStringLiteral("textNode")).size(), 1);

    w.window->MoveDynamicMeshToNode(model, QStringLiteral("textNode"));
    QVERIFY(rootChildrenOfType(w.scene(), QStringLiteral("textNode")).isEmpty());
    QCOMPARE(text->GetParent(), model);
    QVERIFY(text->IsPickable());
    // Where it was, and from now on moving with the model.
    w.window->makeCurrent();
    // Recomputes the box before it is read, so the check sees the position under the new parent.
    text->UpdateBBox(true);
    // The model stands at x 10, so keeping world position 15 needs the mesh or its transform to be
    // adapted when the parent changes.
    QVERIFY(near(text->GetBBox().minbound(), QVector3D(15, -1, 4)));
    w.scene()->MoveWPos(model, QVector3D(0, 7, 0));
    text->UpdateBBox(true);
    // MoveWPos adds its vector to the position: y goes from -1 to 6, while x stays at 15.
    QVERIFY(near(text->GetBBox().minbound(), QVector3D(15, 6, 4)));
    // Part of the model's triangles from now on.
    QCOMPARE(MainInstFilter::GetTriMesh(model, MainInstFilter::Model | MainInstFilter::Texts)->faces.size(),
             size_t(24));
}

void TestWorldWindow::legendAngle_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QString>("angle");
    // The angle is measured from straight down, so a face that looks at the plate has 0 and one
    // that looks up has 180.
    QTest::newRow("facing down") << QVector3D(0, 0, -1) << "0.00";
    QTest::newRow("vertical wall") << QVector3D(1, 0, 0) << "90.00";
    QTest::newRow("facing up") << QVector3D(0, 0, 1) << "180.00";
    // The normal is (0, 0.707, -0.707); its product with straight down is 0.707, whose arc cosine
    // is 45 degrees.
    QTest::newRow("overhang of 45 degrees") << QVector3D(0, 1, -1).normalized() << "45.00";
    // The arc cosine of a value beyond 1 or -1 is not a number, so the product has to be limited
    // first.
    QTest::newRow("rounding past -1 stays defined") << QVector3D(0, 0, 1.0000005f) << "180.00";
    QTest::newRow("rounding past 1 stays defined") << QVector3D(0, 0, -1.0000005f) << "0.00";
}

void TestWorldWindow::legendAngle()
{
    QFETCH(QVector3D, normal);
    QFETCH(QString, angle);
    QCOMPARE(QString::number(double(PickLegend::faceAngle(normal)), 'f', 2), angle);
}

void TestWorldWindow::legendText()
{
    World w;
    QVERIFY(w.ready());
    InstNode *model = w.addBox({10, 12, 20});
    PickedMeshInfo pick;
    pick.node = model;
    pick.face.faceId = 7;
    pick.face.normal = QVector3D(1, 0, 0);
    // The float nearest to -1.255 lies slightly closer to zero, about -1.254999995, so two
    // decimals give -1.25 and not -1.26.
    pick.hitPoint = QVector3D(5, -1.255f, 3.5f);
    const QString heading = QStringLiteral("<h5 align=\"center\">Mesh Infomation</h5>");
    QCOMPARE(PickLegend::html(model, pick),
             heading +
                 "<p align=\"left\"> Size:<font color='#ff0000'> 10.00</font>, <font color='#00ff00'> 12.00</font>, "
                 "<font color='#0000ff'> 20.00</font> </p>"
                 "<p align=\"left\"> Faces: 12 </p>"
                 "<p align=\"left\"> Verts: 8 </p>"
                 "<p align=\"left\"> Tri id: 7</p>"
                 "<p align=\"left\"> Pos:<font color='#ff0000'> 5.00</font>,<font color='#00ff00'> -1.25</font>,"
                 "<font color='#0000ff'> 3.50</font> </p>"
                 "<p align=\"left\"> Angle: 90.00 </p>");
    // A node without a mesh gets the heading alone, even though the pick holds a face and a
    // position.
    InstNode meshless;
    QCOMPARE(PickLegend::html(&meshless, pick), heading);
}

void TestWorldWindow::frameOverlays()
{
    World w(testPlate(120, 68, 150), QSize(800, 600));
    QVERIFY(w.ready());
    w.addBox({30, 30, 30});
    w.window->UpdateClipRange(nullptr, nullptr);
    // The middle of the 800 x 600 window, where the box is drawn.
    const QPoint over(400, 300);
    // Starts 2 pixels away from the mouse, inside the area where the legend appears.
    const QRect legendArea(over + QPoint(2, 2), QSize(100, 100));

    // The pick of the frame itself opens the legend at the mouse, only when it is enabled.
    hover(w.window.get(), over);
    // Drawing the frame performs the pick, so mPickedInfo is read after it and not right after the
    // mouse move.
    const QImage plain = frame(w.window.get());
    QVERIFY(w.scene()->mPickedInfo.node);
    w.window->SetPickingInfoEnable(true);
    const QImage legend = frame(w.window.get());
    QVERIFY(plain.copy(legendArea) != legend.copy(legendArea));
    // Over the empty background nothing is picked and nothing drawn.
    hover(w.window.get(), QPoint(30, 580));
    const QImage empty = frame(w.window.get());
    QVERIFY(!w.scene()->mPickedInfo.node);
    w.window->SetPickingInfoEnable(false);
    // The frame with the legend enabled but nothing picked must equal the one with the legend off,
    // pixel for pixel.
    QCOMPARE(frame(w.window.get()), empty);

    // The cut line is drawn red while it is drawn in the cut mode only.
    const QRect lineArea(QPoint(100, 95), QPoint(300, 105));
    w.scene()->mSplitLine.drawing = true;
    w.scene()->mSplitLine.start = QPoint(100, 100);
    w.scene()->mSplitLine.end = QPoint(300, 100);
    w.window->ChangeUiMode(QStringLiteral("SplitMesh"));
    // Set again after the mode change, so the check doesn't depend on what the switch does to the
    // line.
    w.scene()->mSplitLine.drawing = true;
    // The line covers 201 columns, from x 100 to 300, so 300 red pixels need a line more than one
    // pixel thick.
    QVERIFY(redPixels(frame(w.window.get()), lineArea) >= 300);
    w.window->ChangeUiMode(QStringLiteral("Normal"));
    w.scene()->mSplitLine.drawing = true;
    // The line is still marked as being drawn, so it's the mode alone that keeps it out of the
    // frame.
    QCOMPARE(redPixels(frame(w.window.get()), lineArea), 0);
}

QObject *makeWorldWindowTest()
{
    // Created without a parent; the caller has to delete it.
    return new TestWorldWindow;
}

#include "tst_worldwindow.moc"
