// The model window's View and Configure commands and its mesh tools as a user drives them:
// splitter sizes, render and picking options with their keys, cameras, the custom machine,
// the resin book, the maker's page; the tool actions' check states, the support modes locking
// the menus; and each mesh tool run on a cube with the real tool, and with its model deleted
// while it is open.

#include "boxmesh.h"
#include "custommachinedialog.h"
#include "embosserdialog.h"
#include "firststart.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "modelmainwindow.h"
#include "object3d.h"
#include "orltest.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "resinbookwidget.h"
#include "scene.h"
#include "splitplanemeshdialog.h"
#include "tabtoolwidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

// Searches the owner's whole object tree and returns the first action whose text matches exactly,
// so a mnemonic belongs in the argument: "&About Us", not "About Us". Callers use the result
// without a null check, and the warning names the missing text before such a call fails.
QAction* actionTexted(QWidget* owner, const QString& text)
{
    for (QAction* action : owner->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    qWarning("no action %s", qPrintable(text));
    return nullptr;
}

// Gives a copy of the mesh root's child list as it is at the moment of the call, or an empty list
// when there is no root. Call it again after a tool has added or deleted models, because the
// pointers in an old copy may dangle.
std::vector<BaseNode*> models(ModelMainWindow& window)
{
    InstNode* root = window.renderWorldWindow()->getScene()->GetMeshRoot();
    return root ? root->GetChildren() : std::vector<BaseNode*>();
}

// Counts direct children only, not deeper descendants, and passes over null entries. Each
// comparison adds 0 or 1 to the count.
int childrenOfType(BaseNode* node, const QString& type)
{
    int count = 0;
    for (BaseNode* child : node->GetChildren())
        count += child && child->GetType() == type;
    return count;
}

QString mouseMode(ModelMainWindow& window)
{
    return window.renderWorldWindow()->getScene()->GetMouseMode();
}

// Goes through the application's top-level widgets, so it also finds windows that are not children
// of the main window. Hidden windows and those of another type are left out; with T = QWidget it
// lists every visible window, which is how cleanup() looks for leftovers.
template <typename T>
QList<T*> visibleWindows()
{
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<T*>(widget);
        if (window && window->isVisible())
            found << window;
    }
    return found;
}

// Records the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    // Has to be a slot: QDesktopServices calls the handler by its name, "open", through the
    // meta-object.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each one and around each row of a _data table. Every run therefore has its own ModelMainWindow,
// while m_firstStart serves them all. The helpers under "private:" are not slots, so they are not
// run as tests.
class TestTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitterSizes_data();
    void splitterSizes();
    void layerViewAndPanelInTheSplitter();
    void renderModesExcludeEachOther();
    void keysToggleWireFrameAndPicking();
    void cameraSwitch();
    void customMachineOfAnotherModel();
    void resinBookOpensOnce();
    void makerPageFromSettings_data();
    void makerPageFromSettings();

    void toolActionsExcludeEachOther();
    void supportModesLockMenus_data();
    void supportModesLockMenus();
    void toolsNeedASelectedModel();

    void hollowingReplacesCavityAndSupports();
    void hollowingCancelled();
    void hollowingModelDeletedWhileRunning();
    void punchingKeepsThePlatePosition();
    void planeCutKeepsThePart();
    void planeCutModelDeletedWhileOpen();
    void embossingLaysTextOnTheModel();
    void embossingModelDeletedWhileOpen();
    void faceWizardOpensOnce();

private:
    // The tests that need a window on screen get it here; the others use m_window directly and
    // leave it hidden.
    ModelMainWindow& shownWindow();
    InstNode* addCube(float size = 20);

    // Declared before m_window, so that on destruction a window still held goes first and the
    // FirstStart it was built on goes last.
    std::unique_ptr<FirstStart> m_firstStart;
    std::unique_ptr<ModelMainWindow> m_window;
};

// A failed check here makes Qt Test leave out all the test functions, so none of them needs to ask
// again whether m_firstStart is valid.
void TestTools::initTestCase()
{
    m_firstStart = std::make_unique<FirstStart>();
    QVERIFY(m_firstStart->isValid());
}

// The order matters: the state is restored first and the window built after it, so that the
// constructor already sees the restored state and not what the previous test left.
void TestTools::init()
{
    m_firstStart->restore();
    m_window = std::make_unique<ModelMainWindow>();
}

void TestTools::cleanup()
{
    // Objects released with deleteLater() only go once the event loop runs. That is why the check
    // below retries instead of looking once.
    m_window.reset();
    // Nothing a tool opened outlives the window.
    QTRY_VERIFY(visibleWindows<QWidget>().isEmpty());
}

// Shows the window on the first call in a test and waits for a frame of the 3D view; later calls
// return at once while it stays visible. The result of the wait is not checked, so after 10
// seconds without a frame the test goes on.
ModelMainWindow& TestTools::shownWindow()
{
    if (!m_window->isVisible()) {
        // The spy must exist before show(), otherwise a frame swapped early would go uncounted.
        QSignalSpy frames(m_window->renderWorldWindow(), &QOpenGLWidget::frameSwapped);
        m_window->show();
        frames.wait(10000);
    }
    return *m_window;
}

// Adds a box with the corners (0, 0, 0) and (size, size, size) and returns it by asking for the
// last selected node. This relies on the new model becoming the selected one, which the mesh tools
// need too. The result is null if that node is not an InstNode.
InstNode* TestTools::addCube(float size)
{
    RenderWorldWindow* world = m_window->renderWorldWindow();
    world->AddTriMesh(boxMesh(QVector3D(0, 0, 0), QVector3D(size, size, size)), QStringLiteral("InstNode"), 3, QStringLiteral("cube"));
    return qobject_cast<InstNode*>(world->GetLastSelectedNode());
}

void TestTools::splitterSizes_data()
{
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QList<int>>("sizes");
    // 300 + 600 + 300 = 1200 is below 1920, so the sizes come back unchanged.
    QTest::newRow("the three fit") << QList<int>{300, 600, 300} << 1920 << QList<int>{300, 600, 300};
    // The sum of 2100 exceeds 1920. The layer view gets 1920 / 3.6 = 533, the panel keeps its 300,
    // and the middle takes the rest: 1920 - 533 - 300 = 1087.
    QTest::newRow("too wide: a 3.6th for the layer view") << QList<int>{600, 1200, 300} << 1920 << QList<int>{533, 1087, 300};
    // 620 + 1000 + 300 is 1920 itself, so this row pins the boundary: sizes are kept only when
    // their sum is strictly less than the reference.
    QTest::newRow("exactly the width is too wide") << QList<int>{620, 1000, 300} << 1920 << QList<int>{533, 1087, 300};
    // A layer view of width 0 still gets its share when the sum, here 1800, is too large: 1055 /
    // 3.6 = 293, which leaves 1055 - 293 - 300 = 462 for the middle.
    QTest::newRow("default window, layer view hidden") << QList<int>{0, 1500, 300} << 1055 << QList<int>{293, 462, 300};
}

void TestTools::splitterSizes()
{
    QFETCH(QList<int>, given);
    QFETCH(int, reference);
    QFETCH(QList<int>, sizes);
    // The function is static and works on plain numbers: layer view, middle, panel, then the
    // reference width. The window built by init() plays no part.
    QCOMPARE(ModelMainWindow::splitterSizes(given[0], given[1], given[2], reference), sizes);
}

// The splitter holds the layer view at index 0 and the parameter panel at index 2, so a change in
// the order of its widgets breaks this test. Hiding and showing must take effect at once, while
// the widths are awaited because the layout may settle later.
void TestTools::layerViewAndPanelInTheSplitter()
{
    ModelMainWindow& window = shownWindow();
    auto* splitter = window.findChild<QSplitter*>();
    QWidget* layerView = splitter->widget(0);
    QWidget* panel = splitter->widget(2);
    QAction* view2D = actionTexted(&window, "2D View");
    QAction* paras = actionTexted(&window, "Para Settings");
    QVERIFY(layerView->isHidden());
    view2D->trigger();
    QVERIFY(view2D->isChecked());
    QVERIFY(!layerView->isHidden());
    QTRY_VERIFY(layerView->width() > 0);
    paras->trigger();
    QVERIFY(panel->isHidden());
    paras->trigger();
    QVERIFY(!panel->isHidden());
    // Being shown again is not enough: a splitter can leave a returning widget with no room, so
    // the panel must regain at least its minimum width.
    QTRY_VERIFY(panel->width() >= panel->minimumWidth());
    view2D->trigger();
    QVERIFY(layerView->isHidden());
}

// The two actions share Scene::mDisplayMode: 2 for points, 1 for wire frame and 0 when neither is
// checked. The check marks must follow that value.
void TestTools::renderModesExcludeEachOther()
{
    ModelMainWindow& window = *m_window;
    Scene* scene = window.renderWorldWindow()->getScene();
    QAction* wire = actionTexted(&window, "WireFrame Render");
    QAction* points = actionTexted(&window, "Points Render");
    points->trigger();
    QCOMPARE(scene->mDisplayMode, 2);
    wire->trigger();
    QCOMPARE(scene->mDisplayMode, 1);
    QVERIFY(wire->isChecked());
    QVERIFY(!points->isChecked());
    // Triggering the checked mode again switches it off, so having neither checked is a valid
    // state. A strictly exclusive action group would not allow that.
    wire->trigger();
    QCOMPARE(scene->mDisplayMode, 0);
    QVERIFY(!wire->isChecked() && !points->isChecked());
}

void TestTools::keysToggleWireFrameAndPicking()
{
    ModelMainWindow& window = *m_window;
    Scene* scene = window.renderWorldWindow()->getScene();
    QAction* wire = actionTexted(&window, "WireFrame Render");
    QAction* picking = actionTexted(&window, "Picking Information");
    // The key is sent to the main window itself. It must change the check mark and the scene's
    // mode together, just as the menu command does.
    QTest::keyClick(&window, Qt::Key_W);
    QVERIFY(wire->isChecked());
    QCOMPARE(scene->mDisplayMode, 1);
    QTest::keyClick(&window, Qt::Key_W);
    QVERIFY(!wire->isChecked());
    QCOMPARE(scene->mDisplayMode, 0);
    QTest::keyClick(&window, Qt::Key_P);
    QVERIFY(picking->isChecked());
    // Another key changes nothing.
    QTest::keyClick(&window, Qt::Key_Q);
    QVERIFY(!wire->isChecked());
    QVERIFY(picking->isChecked());
}

void TestTools::cameraSwitch()
{
    ModelMainWindow& window = *m_window;
    QMenu* cameras = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        // The title keeps its mnemonic sign, so the "&" is part of the comparison.
        if (menu->title() == QLatin1String("&Camera Type"))
            cameras = menu;
    }
    QVERIFY(cameras);
    QAction* first = cameras->actions().at(0);
    QAction* second = cameras->actions().at(1);
    // The second pass triggers the camera that is already chosen. It must stay checked, where a
    // plain checkable action would toggle itself off and leave no camera marked.
    for (int i = 0; i < 2; ++i) {
        second->trigger();
        QVERIFY(second->isChecked());
        QVERIFY(!first->isChecked());
        QCOMPARE(window.project()->GetCameraType(), 1);
    }
    first->trigger();
    QVERIFY(first->isChecked());
    QVERIFY(!second->isChecked());
    QCOMPARE(window.project()->GetCameraType(), 0);
}

// Editing the custom machine while another machine is in use must store the new values in the
// project and touch nothing else: no switch signal, the same machine type, the same resolution in
// the scene.
void TestTools::customMachineOfAnotherModel()
{
    ModelMainWindow& window = *m_window;
    // A copy, not a reference, so the comparisons after accept() are made against the values from
    // before the dialog.
    const LcdMachine current = window.project()->GetMachine();
    // The precondition of the whole test: if the custom machine were the current one, a switch
    // would be a legitimate result.
    QVERIFY(current.type != window.project()->GetCustomMachine().type);
    QSignalSpy switched(&window, &ModelMainWindow::machineTypeSwitched);
    actionTexted(&window, "Custom Machine")->trigger();
    auto* dialog = window.findChild<CustomMachineDialog*>();
    QVERIFY(dialog);
    // A second command while it is open opens no second dialog.
    actionTexted(&window, "Custom Machine")->trigger();
    QCOMPARE(window.findChildren<CustomMachineDialog*>().size(), 1);

    LcdMachine custom = dialog->getMachineType();
    // The value must differ from the stored one, or the check after accept() would pass even if
    // nothing had been saved.
    custom.xRes += 16;
    dialog->setMachineType(custom);
    dialog->accept();
    QCOMPARE(window.project()->GetCustomMachine().xRes, custom.xRes);
    QCOMPARE(switched.size(), 0);
    QCOMPARE(window.project()->GetMachine().type, current.type);
    QCOMPARE(window.renderWorldWindow()->getScene()->getMachine().xRes, current.xRes);
    // Closed, it can be opened again.
    QTRY_VERIFY(!window.findChild<CustomMachineDialog*>());
    actionTexted(&window, "Custom Machine")->trigger();
    QVERIFY(window.findChild<CustomMachineDialog*>());
}

void TestTools::resinBookOpensOnce()
{
    ModelMainWindow& window = *m_window;
    QAction* book = actionTexted(&window, "&Resin Book");
    book->trigger();
    book->trigger();
    QCOMPARE(visibleWindows<ResinBookWidget>().size(), 1);
    // A QPointer turns null when its object is destroyed. It shows that closing deletes the book
    // rather than hiding it, so the next trigger has to build a new one.
    QPointer<ResinBookWidget> shown = visibleWindows<ResinBookWidget>().first();
    shown->close();
    QTRY_VERIFY(shown.isNull());
    book->trigger();
    QCOMPARE(visibleWindows<ResinBookWidget>().size(), 1);
}

// The language number picks the address by its index in the list. Where the list has no such index
// the first address serves, and with no list at all nothing is opened.
void TestTools::makerPageFromSettings_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("opened");
    const QStringList both{"https://example.org/en", "https://example.org/zh"};
    QTest::newRow("international") << both << 0 << "https://example.org/en";
    QTest::newRow("Chinese") << both << 1 << "https://example.org/zh";
    // Index 4 lies beyond the two addresses, so the entry at index 0 is used.
    QTest::newRow("a language without a page") << both << 4 << "https://example.org/en";
    QTest::newRow("none set") << QStringList() << 0 << QString();
}

void TestTools::makerPageFromSettings()
{
    QFETCH(QStringList, addresses);
    QFETCH(int, language);
    QFETCH(QString, opened);
    UrlRecorder recorder;
    // From here on https addresses go to the recorder, so no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    // For the row without addresses the setting is not written at all, which is different from
    // writing an empty list.
    if (!addresses.isEmpty())
        QSettings().setValue(QStringLiteral("MakerWebAddresses"), addresses);
    m_window->project()->SetLanguage(language);
    actionTexted(m_window.get(), "&About Us")->trigger();
    // The handler must be removed before the first comparison: a failing QCOMPARE returns from the
    // function, and the desktop services would keep pointing to a recorder that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(recorder.opened.first(), QUrl(opened));
}

// Three kinds of action are played against each other: the mirror tool with its floating panel, a
// tool button of the 3D window, and the hollow command as a launcher. Check marks, icons and
// panels must stay in step through each change.
void TestTools::toolActionsExcludeEachOther()
{
    ModelMainWindow& window = shownWindow();
    QAction* mirror = window.findChild<QAction*>(QStringLiteral("mirrAct"));
    QMap<QString, UIResources::ActionIconPath>& viewTools = window.renderWorldWindow()->getLightActionMap();
    QVERIFY(!viewTools.isEmpty());
    QAction* viewTool = viewTools.first().action;
    // The floating panels of the 3D window.
    const auto shownPanels = [&window] {
        int shown = 0;
        // The panels share one object name, so they are counted rather than looked up singly.
        // Hidden ones add 0.
        for (QDockWidget* dock : window.renderWorldWindow()->findChildren<QDockWidget*>(QStringLiteral("ToolBarWidget")))
            shown += dock->isVisible();
        return shown;
    };
    // QIcon has no comparison of its own, so both icons are rendered at 24 x 24 and compared as
    // images.
    const auto iconOf = [](const QString& file) { return QIcon(file).pixmap(24, 24).toImage(); };

    mirror->trigger();
    QVERIFY(mirror->isChecked());
    QCOMPARE(mirror->icon().pixmap(24, 24).toImage(), iconOf(":/Platform/Icon/mirror_press.png"));
    QCOMPARE(shownPanels(), 1);

    // A tool button of the 3D window takes the check from the mirror.
    viewTool->setChecked(true);
    // doAction() is called directly with the action's data string, without a click. That is why
    // the check mark, which a click would have set, is set by hand just before.
    window.doAction(viewTool->data().toString());
    QVERIFY(!mirror->isChecked());
    QCOMPARE(mirror->icon().pixmap(24, 24).toImage(), iconOf(":/Platform/Icon/mirror.png"));
    QVERIFY(viewTool->isChecked());

    // A launcher unchecks everything first, and the panels go.
    mirror->trigger();
    // No model has been added here, so there is nothing to hollow. The launcher must clear the
    // check marks and panels all the same.
    window.findChild<QAction*>(QStringLiteral("hollowAct"))->trigger();
    QVERIFY(!mirror->isChecked());
    QVERIFY(!viewTool->isChecked());
    QCOMPARE(shownPanels(), 0);
}

// Three exact mode names lock the window. The last row shows that the comparison is
// case-sensitive: "supportadd" locks nothing.
void TestTools::supportModesLockMenus_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("locked");
    QTest::newRow("adding supports") << "SupportAdd" << true;
    QTest::newRow("deleting supports") << "SupportDel" << true;
    QTest::newRow("editing supports") << "SupportEdit" << true;
    QTest::newRow("normal") << "Normal" << false;
    QTest::newRow("case matters") << "supportadd" << false;
}

void TestTools::supportModesLockMenus()
{
    QFETCH(QString, mode);
    QFETCH(bool, locked);
    ModelMainWindow& window = shownWindow();
    QAction* mirror = window.findChild<QAction*>(QStringLiteral("mirrAct"));
    // The mirror is checked beforehand so that the mode change has something to clear: a locking
    // mode must uncheck it, any other must leave it checked.
    mirror->trigger();
    auto* panel = window.findChild<TabToolWidget*>();
    // Emitting the panel's own signal takes the path that a change of support mode takes, so the
    // connection to the window is tested along with the reaction.
    emit panel->ChangeUIMode(mode);
    QCOMPARE(window.menuBar()->isEnabled(), !locked);
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        QCOMPARE(bar->isEnabled(), !locked);
    QCOMPARE(mirror->isChecked(), !locked);
    emit panel->ChangeUIMode(QStringLiteral("Normal"));
    QVERIFY(window.menuBar()->isEnabled());
}

void TestTools::toolsNeedASelectedModel()
{
    ModelMainWindow& window = shownWindow();
    window.doMeshHollow();
    window.doMeshPunching();
    window.doSplitMesh();
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    QVERIFY(!window.findChild<SplitPlaneMeshDialog*>());
    // Two counts are needed: this one finds visible dialogs whatever their parent, the next finds
    // the window's own dialogs even if they were created and never shown.
    QCOMPARE(visibleWindows<QDialog>().size(), 0);
    QCOMPARE(window.findChildren<QDialog*>().size(), 0);
}

// The first run must remove the support and add one cavity. The second starts with a cavity in
// place and must end with one again, not two.
void TestTools::hollowingReplacesCavityAndSupports()
{
    ModelMainWindow& window = shownWindow();
    InstNode* cube = addCube();
    QVERIFY(cube);
    // A support the user has not selected goes as well: it was made for the solid model.
    window.renderWorldWindow()->getScene()->AddTriMeshToNode(boxMesh(QVector3D(2, 2, -3), QVector3D(3, 3, 0)),
                                                            QStringLiteral("SupportNode"), cube);
    QCOMPARE(childrenOfType(cube, "SupportNode"), 1);
    for (int run = 0; run < 2; ++run) {
        window.doMeshHollow();
        QCOMPARE(mouseMode(window), QStringLiteral("Hollow"));
        // A second command while the tool is open opens nothing more.
        window.doMeshHollow();
        QCOMPARE(window.findChildren<QDialog*>(QStringLiteral("HollowerPara")).size(), 1);
        // Accepting the parameters starts the run, and the tool returns to "Normal" when it has
        // finished. The wait is long, up to 120 seconds, because the real hollowing is at work.
        window.findChild<QDialog*>(QStringLiteral("HollowerPara"))->accept();
        QTRY_COMPARE_WITH_TIMEOUT(mouseMode(window), QStringLiteral("Normal"), 120000);
        QCOMPARE(childrenOfType(cube, "hollowNode"), 1);
        QCOMPARE(childrenOfType(cube, "SupportNode"), 0);
        QTRY_VERIFY(window.findChildren<QProgressDialog*>().isEmpty());
    }
    // The cavity lies inside the cube.
    const ObjectBBox cavity = MainInstFilter::GetMeshBBox(cube, MainInstFilter::Hollow);
    const ObjectBBox solid = MainInstFilter::GetMeshBBox(cube, MainInstFilter::Model);
    QVERIFY(cavity.valid);
    // The comparisons are strict on both sides of each axis, so a cavity that merely touches one
    // of the six faces fails: there must be wall all round.
    for (int axis = 0; axis < 3; ++axis) {
        QVERIFY(cavity.min[axis] > solid.min[axis]);
        QVERIFY(cavity.max[axis] < solid.max[axis]);
    }
}

void TestTools::hollowingCancelled()
{
    ModelMainWindow& window = shownWindow();
    InstNode* cube = addCube(60);
    window.doMeshHollow();
    window.findChild<QDialog*>(QStringLiteral("HollowerPara"))->accept();
    auto* progress = window.findChild<QProgressDialog*>();
    // accept() has to return while the run is still going on, since the cancel button can only be
    // clicked while the progress dialog exists.
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QStringLiteral("hollow"));
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    // Checked without waiting: the mode returns to normal with the click itself, while the
    // progress dialog may stay until the run has really stopped.
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QProgressDialog*>().isEmpty(), 60000);
    QCOMPARE(childrenOfType(cube, "hollowNode"), 0);
    // The tool is gone: the command opens a new one.
    window.doMeshHollow();
    QVERIFY(window.findChild<QDialog*>(QStringLiteral("HollowerPara")));
}

// Covers the two moments at which the model can vanish, while the parameters are being asked for
// and during the run. A full run on a new cube at the end shows that the tool is usable again.
void TestTools::hollowingModelDeletedWhileRunning()
{
    ModelMainWindow& window = shownWindow();
    addCube(60);
    window.doMeshHollow();
    // Deleted while the parameters are asked for: the dialog goes.
    window.deleteAllModels();
    QTRY_VERIFY(!window.findChild<QDialog*>(QStringLiteral("HollowerPara")));
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));

    // Deleted while the run is on: it stops and brings nothing back.
    addCube(60);
    window.doMeshHollow();
    window.findChild<QDialog*>(QStringLiteral("HollowerPara"))->accept();
    QVERIFY(window.findChild<QProgressDialog*>());
    window.deleteAllModels();
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QProgressDialog*>().isEmpty(), 60000);
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    // Checked only after the progress dialog has gone, when a late result would have been added to
    // the scene already.
    QVERIFY(models(window).empty());
    InstNode* next = addCube();
    window.doMeshHollow();
    window.findChild<QDialog*>(QStringLiteral("HollowerPara"))->accept();
    QTRY_COMPARE_WITH_TIMEOUT(childrenOfType(next, "hollowNode"), 1, 120000);
}

void TestTools::punchingKeepsThePlatePosition()
{
    ModelMainWindow& window = shownWindow();
    RenderWorldWindow* world = window.renderWorldWindow();
    InstNode* cube = addCube();
    // Moves the cube away from where it was added, so that a punched model put back at the default
    // place would be noticed.
    cube->MoveWPos(QVector3D(15, -10, 0));
    const QVector3D place = cube->GetWPos();
    const ObjectBBox box = MainInstFilter::GetBBox(cube, ObjectBBox());
    // The centre of the top face, with an upward normal in the signals below, stands in for the
    // point under the mouse.
    const QVector3D top((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, box.max[2]);
    // Punching replaces the node instead of changing it. After the click the plain pointer "cube"
    // is no longer valid, and this guarded one shows that the old node was deleted.
    const QPointer<InstNode> old = cube;

    window.doMeshPunching();
    QCOMPARE(mouseMode(window), QStringLiteral("PunchingMesh"));
    // The signals are emitted by hand in the order a mouse produces them: a move places the
    // preview node under the mesh root, then a click punches at that point.
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));
    QVERIFY(world->getScene()->GetMeshRoot()->HasType(QStringLiteral("punchingNode"), false));
    emit world->mousePunchingClicked(top, QVector3D(0, 0, 1));
    QVERIFY(old.isNull());
    QCOMPARE(childrenOfType(world->getScene()->GetMeshRoot(), "InstNode"), 1);
    InstNode* punched = qobject_cast<InstNode*>(world->GetLastSelectedNode());
    QVERIFY(punched);
    // A box has 6 sides of 2 triangles, 12 in all, so any larger number means that the hole has
    // added faces.
    QVERIFY(punched->GetObject3D()->GetData()->faces.size() > 12);
    QCOMPARE(punched->GetWPos().x(), place.x());
    QCOMPARE(punched->GetWPos().y(), place.y());
    const ObjectBBox after = MainInstFilter::GetBBox(punched, ObjectBBox());
    // Height is judged by the bounding box: the lowest point must lie on the plate at z = 0,
    // within 0.001.
    QVERIFY(qAbs(after.min[2]) < 1e-3f);

    // Every model gone, a click punches nothing.
    window.deleteAllModels();
    emit world->mousePunchingClicked(top, QVector3D(0, 0, 1));
    QCOMPARE(childrenOfType(world->getScene()->GetMeshRoot(), "InstNode"), 0);
    // The parameter dialog is found by name, but it is its top-level window that has to be closed;
    // window() leads there.
    window.findChild<QDialog*>(QStringLiteral("VTKDrillPara"))->window()->close();
    QTRY_COMPARE(mouseMode(window), QStringLiteral("Normal"));
    QVERIFY(!world->getScene()->GetMeshRoot()->HasType(QStringLiteral("punchingNode"), false));
}

// Follows one cut from start to finish: groups are generated, one is cut, and closing the dialog
// replaces the model by the kept part. A second round without a cut must leave that part as it
// was.
void TestTools::planeCutKeepsThePart()
{
    ModelMainWindow& window = shownWindow();
    RenderWorldWindow* world = window.renderWorldWindow();
    InstNode* cube = addCube();
    const QPointer<InstNode> old = cube;
    const ObjectBBox box = MainInstFilter::GetBBox(cube, ObjectBBox());
    QVector3D point;
    QVector3D normal;
    world->GetSplitMeshPlane(point, normal);
    // The normal must have length 1, since the dot products below are read as distances.
    QVERIFY(qFuzzyCompare(normal.length(), 1.0f));

    window.doSplitMesh();
    QCOMPARE(mouseMode(window), QStringLiteral("SplitMesh"));
    QPointer<SplitPlaneMeshDialog> dialog = window.findChild<SplitPlaneMeshDialog*>();
    QVERIFY(dialog);
    // Through the cube's middle.
    const QVector3D middle((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2);
    // The spin box takes the shift of the plane along its normal. With the point (0, 0, 0), the
    // normal (0, 0, 1) and the middle (5, 5, 10), the dot product gives 10.
    OrlTest::control<QDoubleSpinBox>(dialog, "moveSpinBox")->setValue(QVector3D::dotProduct(middle - point, normal));
    OrlTest::control<QPushButton>(dialog, "generateGroupButton")->click();
    QVERIFY(OrlTest::control<QComboBox>(dialog, "splitGroups")->count() >= 2);
    // The original is only hidden while the groups stand in for it. It is deleted when the dialog
    // closes after a cut.
    QVERIFY(!cube->IsVisable());
    OrlTest::control<QPushButton>(dialog, "cutGroupButton")->click();
    QVERIFY(world->getScene()->GetMeshRoot()->HasType(QStringLiteral("splitResNode"), false));
    dialog->close();
    QTRY_VERIFY(dialog.isNull());

    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    QVERIFY(old.isNull());
    QCOMPARE(models(window).size(), size_t(1));
    auto* part = qobject_cast<InstNode*>(models(window).front());
    QCOMPARE(part->GetType(), QStringLiteral("InstNode"));
    QVERIFY(part->IsVisable());
    const ObjectBBox kept = MainInstFilter::GetBBox(part, ObjectBBox());
    // Projects the size of the kept box onto the normal. A box of 20 x 20 x 10 with the normal (0,
    // 0, 1) gives 10, half the cube. The absolute values keep the result positive when the normal
    // points the other way.
    const float extent = QVector3D::dotProduct(kept.maxbound() - kept.minbound(), QVector3D(qAbs(normal.x()), qAbs(normal.y()), qAbs(normal.z())));
    QVERIFY2(qAbs(extent - 10) < 0.01f, qPrintable(QString::number(extent)));

    // Closed without a cut, the model shows again untouched.
    window.doSplitMesh();
    dialog = window.findChild<SplitPlaneMeshDialog*>();
    OrlTest::control<QPushButton>(dialog, "generateGroupButton")->click();
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
    // The same pointer as before, not just an equal model: closing without a cut must not rebuild
    // the node.
    QCOMPARE(models(window).front(), part);
    QVERIFY(part->IsVisable());
    QVERIFY(!world->getScene()->GetMeshRoot()->HasType(QStringLiteral("splitNode"), false));
}

void TestTools::planeCutModelDeletedWhileOpen()
{
    ModelMainWindow& window = shownWindow();
    RenderWorldWindow* world = window.renderWorldWindow();
    InstNode* cube = addCube();
    const ObjectBBox box = MainInstFilter::GetBBox(cube, ObjectBBox());
    QVector3D point;
    QVector3D normal;
    world->GetSplitMeshPlane(point, normal);
    window.doSplitMesh();
    QPointer<SplitPlaneMeshDialog> dialog = window.findChild<SplitPlaneMeshDialog*>();
    const QVector3D middle((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2);
    OrlTest::control<QDoubleSpinBox>(dialog, "moveSpinBox")->setValue(QVector3D::dotProduct(middle - point, normal));
    OrlTest::control<QPushButton>(dialog, "generateGroupButton")->click();
    // At this point the cube is hidden and a cut result is waiting in the scene, so deleting the
    // models has to clear more than the visible ones.
    OrlTest::control<QPushButton>(dialog, "cutGroupButton")->click();

    window.deleteAllModels();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    // Neither the kept part nor the preview is left behind.
    QVERIFY(models(window).empty());
    window.doSplitMesh();
    QVERIFY(!window.findChild<SplitPlaneMeshDialog*>());
}

// The real tool lays letters on the cube's top where the mouse points; Apply makes them the
// cube's text, the delete mode takes them off again.
void TestTools::embossingLaysTextOnTheModel()
{
    ModelMainWindow& window = shownWindow();
    RenderWorldWindow* world = window.renderWorldWindow();
    InstNode* cube = addCube();
    const ObjectBBox box = MainInstFilter::GetBBox(cube, ObjectBBox());
    const QVector3D top((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, box.max[2]);
    InstNode* root = world->getScene()->GetMeshRoot();

    window.findChild<QAction*>(QStringLiteral("textAct"))->trigger();
    QCOMPARE(mouseMode(window), QStringLiteral("EmbosserAdd"));
    QPointer<EmbosserDialog> dialog = window.findChild<EmbosserDialog*>();
    QVERIFY(dialog);
    // Called while the dialog is open, the command must reuse it.
    window.doEmbosser();
    QCOMPARE(window.findChildren<EmbosserDialog*>().size(), 1);
    OrlTest::control<QLineEdit>(dialog, "textLineEdit")->setText(QStringLiteral("OK"));
    // The size is typed into the editable box, so it need not be one of the listed entries.
    OrlTest::control<QComboBox>(dialog, "fontSizeComboBox")->setEditText(QStringLiteral("8"));
    OrlTest::control<QPushButton>(dialog, "generateMeshButton")->click();
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));
    emit world->mousePunchingClicked(top, QVector3D(0, 0, 1));
    // HasType() hands back the node it finds, so it serves both as a check and as a lookup. Until
    // Apply the text hangs under the mesh root, beside the cube.
    auto* preview = qobject_cast<InstNode*>(root->HasType(QStringLiteral("textNode"), false));
    QVERIFY(preview);
    QVERIFY(preview->GetObject3D()->GetData()->faces.size() > 0);
    // On the cube's top, not where the text was made.
    const ObjectBBox letters = MainInstFilter::GetBBox(preview, ObjectBBox());
    QVERIFY2(qAbs(letters.max[2] - box.max[2]) < 5, qPrintable(QString::number(letters.max[2])));

    OrlTest::control<QPushButton>(dialog, "applyButton")->click();
    // Apply moves the text from the root to the cube: exactly one text node among the cube's
    // children and none left under the root.
    QCOMPARE(childrenOfType(cube, "textNode"), 1);
    QVERIFY(!root->HasType(QStringLiteral("textNode"), false));

    OrlTest::control<QToolButton>(dialog, "delButton")->click();
    QCOMPARE(mouseMode(window), QStringLiteral("EmbosserDel"));
    OrlTest::control<QToolButton>(dialog, "delAllButton")->click();
    QCOMPARE(childrenOfType(cube, "textNode"), 0);
    OrlTest::control<QToolButton>(dialog, "addButton")->click();
    QCOMPARE(mouseMode(window), QStringLiteral("EmbosserAdd"));

    // A text left pending when the dialog closes stays on the model.
    OrlTest::control<QPushButton>(dialog, "generateMeshButton")->click();
    // Only a move follows, with neither a click nor Apply, so the text is still pending when the
    // dialog closes. The cube had no text left by then, which is why the count of 1 must come from
    // closing.
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    QCOMPARE(childrenOfType(cube, "textNode"), 1);
    // The mouse no longer reaches a dialog that is gone.
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));
}

void TestTools::embossingModelDeletedWhileOpen()
{
    ModelMainWindow& window = shownWindow();
    RenderWorldWindow* world = window.renderWorldWindow();
    InstNode* cube = addCube();
    const ObjectBBox box = MainInstFilter::GetBBox(cube, ObjectBBox());
    const QVector3D top((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, box.max[2]);
    window.doEmbosser();
    QPointer<EmbosserDialog> dialog = window.findChild<EmbosserDialog*>();
    OrlTest::control<QPushButton>(dialog, "generateMeshButton")->click();
    // Leaves a pending text on the cube, so that deleting the model hits the tool in the middle of
    // its work.
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));

    window.deleteAllModels();
    // Before the dialog has gone, the mouse still moves: nothing may reach the deleted model.
    emit world->mouseUpdatePunchingPos(top, QVector3D(0, 0, 1));
    emit world->mousePunchingClicked(top, QVector3D(0, 0, 1));
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(mouseMode(window), QStringLiteral("Normal"));
    QVERIFY(models(window).empty());
}

void TestTools::faceWizardOpensOnce()
{
    ModelMainWindow& window = shownWindow();
    QAction* face = window.findChild<QAction*>(QStringLiteral("FaceGen"));
    // Counts are taken relative to this value, so a dialog that was already visible does not
    // disturb the test.
    const int before = visibleWindows<QDialog>().size();
    face->trigger();
    QCOMPARE(visibleWindows<QDialog>().size(), before + 1);
    face->trigger();
    QCOMPARE(visibleWindows<QDialog>().size(), before + 1);
    QPointer<QDialog> wizard = visibleWindows<QDialog>().last();
    wizard->close();
    QTRY_VERIFY(wizard.isNull());
    // Released with its window: the command opens it again.
    face->trigger();
    QTRY_COMPARE(visibleWindows<QDialog>().size(), before + 1);
}

// The moc file is included in the source because the classes with Q_OBJECT are declared here and
// not in a header.
QTEST_MAIN(TestTools)
#include "tst_tools.moc"
