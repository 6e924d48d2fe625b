// The frame and the model window as a user meets them: where they open, what they remember,
// the menus and tool bar, which commands can be used, the recent files, the language switch,
// the project's values in the 3D window, the wiring between panel, project and 3D window, and
// mesh files opened from the command line path.

#include "appmainframewindow.h"
#include "cameramodel.h"
#include "firststart.h"
#include "instnode.h"
#include "meshnode.h"
#include "modelmainwindow.h"
#include "orltest.h"
#include "stlfixture.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "resinpara.h"
#include "scene.h"
#include "slicingengineview.h"
#include "supportshapepara.h"
#include "tabtoolwidget.h"
#include "windowgeometry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>

namespace {

// Drives whole AppMainFrameWindow and ModelMainWindow objects through menus, actions and signals,
// then checks what shows up in the menus, the project, the scene and QSettings. The helpers at the
// top read menus by their visible text, close message boxes that would hold a test up, and list
// the loaded models. Persistence is tested by building a window in an inner scope, letting it be
// destroyed there and building a second one that must pick up the stored state. The tests
// therefore share settings and the application-wide language, and depend on the reset before each
// run and on English being left behind. Effects that arrive through the event loop are polled with
// the QTRY macros, while direct signal connections are checked at once.
QMenu* menuTitled(QWidget* owner, const QString& title)
{
    // The search is recursive, so submenus such as "Languages" are found as well as the menus on
    // the bar. Titles are compared exactly, including the "&" mnemonic and in the language now
    // loaded, and callers use the result unchecked, so a title passed in must match the current
    // translation.
    for (QMenu* menu : owner->findChildren<QMenu*>()) {
        if (menu->title() == title)
            return menu;
    }
    return nullptr;
}

// Separators turn into "|", so an expected list fixes the grouping as well as the order. A submenu
// appears under its title, because the action that opens it carries that text.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Hidden actions are left out, which matters for the recent files menu: it holds ten actions from
// the start and shows only the filled ones.
QStringList visibleTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

QStringList menuBarTitles(ModelMainWindow& window)
{
    return actionTexts(window.menuBar()->actions());
}

// A command with a text and no effect: the inherited undo and redo have no child commands to run.
// It moves the stack's state without touching the scene.
class NoteCommand : public QUndoCommand {
public:
    explicit NoteCommand(const QString& text) : QUndoCommand(text) {}
};

// Closes every message box that comes up and keeps its text.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher()
    {
        // A modal box runs its own event loop, and the timer still fires inside it, so a test that
        // would otherwise wait for a click carries on. Once done() has hidden the box, the
        // visibility check keeps later ticks from recording the same text again.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    texts << box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Fetches the root anew at each call, so it can be polled while a file is loading. A scene without
// a mesh root counts as having no models.
std::vector<BaseNode*> models(ModelMainWindow& window)
{
    InstNode* root = window.renderWorldWindow()->getScene()->GetMeshRoot();
    return root ? root->GetChildren() : std::vector<BaseNode*>();
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each test with the slot of the
// same name ending in _data. A test with data runs once per row, with init() before every row.
class TestModelMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaultRectangle_data();
    void defaultRectangle();
    void firstStartOpensCentred();
    void secondStartRestoresBothGeometries();
    void firstShowFitsPanelForms();

    void menusAndToolBar();
    void commandsEnabledByState();
    void undoKeepsPlainTexts();

    void recentFiles_data();
    void recentFiles();
    void recentFilesSurviveRestart();

    void panelEditsReachProjectAndView();
    void viewSupportToolsReachPanel();
    void projectValuesReachSceneBeforeShow();

    void openFiles_data();
    void openFiles();

    void languageSwitch();
    void storedLanguageAtStart_data();
    void storedLanguageAtStart();

private:
    // Created in initTestCase() and kept until the test object goes, because init() needs it
    // before each run.
    std::unique_ptr<FirstStart> m_firstStart;
};

// A failure here makes Qt Test skip all the test functions, so none of them runs without a valid
// first start state.
void TestModelMainWindow::initTestCase()
{
    m_firstStart = std::make_unique<FirstStart>();
    QVERIFY(m_firstStart->isValid());
}

// Tests rely on this to begin with nothing stored: recentFiles() expects an empty menu although
// the row before it added paths, and secondStartRestoresBothGeometries() counts the stored keys
// exactly.
void TestModelMainWindow::init()
{
    m_firstStart->restore();
}

void TestModelMainWindow::defaultRectangle_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QRect>("expected");
    // Each size is halved and rounded down before subtracting: 1920 / 2 - 1055 / 2 = 960 - 527 =
    // 433. Halving the difference instead, 865 / 2, would give 432 and fail this row.
    QTest::newRow("full HD less a task bar") << QSize(1920, 1040) << QRect(433, 160, 1055, 720);
    QTest::newRow("odd sizes halve down") << QSize(1367, 769) << QRect(156, 24, 1055, 720);
    QTest::newRow("exactly the window") << QSize(1055, 720) << QRect(0, 0, 1055, 720);
    // The window keeps its size and hangs over equally on both sides, so the corner turns
    // negative: 400 - 527 = -127 and 300 - 360 = -60.
    QTest::newRow("smaller than the window") << QSize(800, 600) << QRect(-127, -60, 1055, 720);
}

void TestModelMainWindow::defaultRectangle()
{
    QFETCH(QSize, available);
    QFETCH(QRect, expected);
    QCOMPARE(defaultWindowRect(available), expected);
}

void TestModelMainWindow::firstStartOpensCentred()
{
    // Only the size of the available area goes in, so the expected corner is not shifted by where
    // that area begins on the screen.
    const QRect expected = defaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size());
    AppMainFrameWindow frame;
    QCOMPARE(frame.geometry(), expected);
    ModelMainWindow window;
    QCOMPARE(window.geometry(), expected);
}

void TestModelMainWindow::secondStartRestoresBothGeometries()
{
    // The two rectangles differ in every number, so a geometry stored or restored under the other
    // window's name would be noticed.
    const QRect frameRect(40, 50, 900, 640);
    const QRect windowRect(10, 20, 700, 500);
    {
        // The windows are neither shown nor closed; leaving the scope destroys them, and their
        // state has to be in the settings by then.
        AppMainFrameWindow frame;
        frame.setGeometry(frameRect);
        ModelMainWindow window;
        window.setGeometry(windowRect);
    }
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowGeometry"));
    // Exactly two keys means one entry per window and nothing else in the group. The splitter
    // sizes are stored outside it, so endGroup() has to come before they are looked up.
    QCOMPARE(settings.childKeys().size(), 2);
    QVERIFY(settings.contains(QStringLiteral("AppMainFrameWindow")));
    QVERIFY(settings.contains(QStringLiteral("ModelMainWindow")));
    settings.endGroup();
    QVERIFY(settings.contains(QStringLiteral("splitterSizes")));

    AppMainFrameWindow frame;
    QCOMPARE(frame.geometry(), frameRect);
    ModelMainWindow window;
    QCOMPARE(window.geometry(), windowRect);
}

void TestModelMainWindow::firstShowFitsPanelForms()
{
    ModelMainWindow window;
    window.show();
    // Sizes are settled by layout once the window is really on screen, so the visibility and width
    // checks below wait for this and then poll.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Left to right: the live layer view, hidden until asked for, the 3D window, the panel.
    auto* splitter = window.findChild<QSplitter*>();
    QCOMPARE(splitter->count(), 3);
    QVERIFY(qobject_cast<SlicingEngineView*>(splitter->widget(0)));
    QVERIFY(splitter->widget(0)->isHidden());
    QCOMPARE(splitter->widget(1), window.renderWorldWindow());
    QVERIFY(qobject_cast<TabToolWidget*>(splitter->widget(2)));
    auto* area = window.findChild<QScrollArea*>(QStringLiteral("settingScrollArea"));
    QVERIFY(area);
    QTRY_VERIFY(area->isVisible());
    // Once the panel has been sized its forms fit across: no sideways scrolling.
    QTRY_VERIFY2(!area->horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("viewport %1, forms %2").arg(area->viewport()->width()).arg(area->widget()->width())));
    // And the 3D window, not the panel, takes what the window gains.
    const int panel = window.findChild<TabToolWidget*>()->width();
    window.resize(window.width() + 200, window.height());
    QTRY_COMPARE(window.findChild<TabToolWidget*>()->width(), panel);
}

void TestModelMainWindow::menusAndToolBar()
{
    ModelMainWindow window;
    QCOMPARE(menuBarTitles(window),
             QStringList({"&File", "&Edit", "&Configure", "&View", "&Help"}));
    QCOMPARE(actionTexts(menuTitled(&window, "&File")->actions()),
             QStringList({"&Open...", "&Open Scene File", "&Save Scene File", "&Save As ...", "|", "&Open Recent",
                          "|", "&Import...", "&Export...", "&Quit"}));
    QCOMPARE(actionTexts(menuTitled(&window, "&Edit")->actions()),
             QStringList({"Duplicate Selected", "Delete Selected", "Delete All Models", "Undo", "Redo"}));
    QCOMPARE(actionTexts(menuTitled(&window, "&Configure")->actions()),
             QStringList({"&Machine Type", "Custom Machine", "&Resin Book", "Languages", "&Camera Type"}));
    QCOMPARE(actionTexts(menuTitled(&window, "&View")->actions()),
             QStringList({"&Preview Image", "2D View", "Para Settings", "&Check Land", "Picking Information",
                          "WireFrame Render", "Points Render"}));
    QCOMPARE(actionTexts(menuTitled(&window, "Languages")->actions()),
             QStringList({"English", QString::fromUtf8("简体中文")}));
    QCOMPARE(actionTexts(menuTitled(&window, "&Camera Type")->actions()), QStringList({"Camera 1", "Camera 2"}));
    // The expected names come from the machine table itself, so the menu must follow its rows one
    // for one and in the same order.
    QStringList machines;
    for (const LcdMachine& row : LcdMachineTypes)
        machines << row.type;
    QCOMPARE(actionTexts(menuTitled(&window, "&Machine Type")->actions()), machines);

    auto* fileBar = window.findChild<QToolBar*>(QStringLiteral("FileToolBar"));
    auto* modelBar = window.findChild<QToolBar*>(QStringLiteral("ModelToolBar"));
    QVERIFY(fileBar && modelBar);
    QVERIFY(modelBar->actions().isEmpty());
    QStringList buttons;
    for (QAction* action : fileBar->actions()) {
        if (action->isSeparator()) {
            buttons << QStringLiteral("|");
            continue;
        }
        // Spacers are widgets on the bar too, but not tool buttons, so the cast drops them and
        // only real buttons are listed by object name.
        if (auto* button = qobject_cast<QToolButton*>(fileBar->widgetForAction(action)))
            buttons << button->objectName();
    }
    // The list has eleven entries, ten buttons and one separator. With a spacer for each button
    // the bar must hold 2 * 10 + 1 = 21 actions, which is what the count below works out to.
    QCOMPARE(buttons, QStringList({"openActButton", "saveAsActButton", "undoActButton", "redoActButton", "|",
                                   "mirrActButton", "hollowActButton", "punchingActButton", "textActButton",
                                   "splitActButton", "FaceGenButton"}));
    // Each button is followed by its 15 x 15 spacer.
    QCOMPARE(fileBar->actions().size(), 2 * (buttons.size() - 1) + 1);
    auto* mirror = window.findChild<QToolButton*>(QStringLiteral("mirrActButton"));
    QVERIFY(mirror->styleSheet().contains(QLatin1String(":/Platform/Icon/mirror_press.png")));
    QVERIFY(!QIcon(QStringLiteral(":/Platform/Icon/mirror_press.png")).isNull());

    auto* saveAs = window.findChild<QAction*>(QStringLiteral("saveAsAct"));
    QCOMPARE(saveAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+S+A")));
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("mirrAct"))->isCheckable(), true);
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("undoAct"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
}

// Commands this program does not carry out are greyed out rather than doing nothing; the undo
// pair follows the stack.
void TestModelMainWindow::commandsEnabledByState()
{
    ModelMainWindow window;
    QMenu* file = menuTitled(&window, "&File");
    for (QAction* action : file->actions()) {
        if (action->text() == QLatin1String("&Quit"))
            QVERIFY(action->isEnabled());
    }
    for (QAction* action : menuTitled(&window, "Languages")->actions())
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));

    auto* undo = window.findChild<QAction*>(QStringLiteral("undoAct"));
    auto* redo = window.findChild<QAction*>(QStringLiteral("redoAct"));
    auto* stack = window.findChild<QUndoStack*>();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // Pushing hands the command to the stack, which owns it from then on, and runs its redo at
    // once. That leaves one step to undo and none to redo; triggering undo turns the two states
    // round.
    stack->push(new NoteCommand(QStringLiteral("move")));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
}

void TestModelMainWindow::undoKeepsPlainTexts()
{
    ModelMainWindow window;
    auto* undo = window.findChild<QAction*>(QStringLiteral("undoAct"));
    auto* redo = window.findChild<QAction*>(QStringLiteral("redoAct"));
    window.findChild<QUndoStack*>()->push(new NoteCommand(QStringLiteral("move")));
    // The push alone gives the undo action a text other than the plain one. After either action is
    // triggered both texts must be plain again, even though "move" is still on the stack: after
    // undo it waits to be redone, after redo it can be undone again.
    QVERIFY(undo->text() != QLatin1String("Undo"));
    undo->trigger();
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QCOMPARE(redo->text(), QStringLiteral("Redo"));
    redo->trigger();
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QCOMPARE(redo->text(), QStringLiteral("Redo"));
}

void TestModelMainWindow::recentFiles_data()
{
    // "added" holds full paths in the order they are opened; "shown" holds the bare file names the
    // menu must then list from the top.
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("most recent first") << QStringList({"/m/a.stl", "/m/b.stl"}) << QStringList({"b.stl", "a.stl"});
    // The second a.stl does not make a third entry: its old entry goes and it comes back in front
    // of b.stl.
    QTest::newRow("again moves to the top once")
        << QStringList({"/m/a.stl", "/m/b.stl", "/m/a.stl"}) << QStringList({"a.stl", "b.stl"});
    QTest::newRow("case tells paths apart")
        << QStringList({"/m/a.stl", "/m/A.stl"}) << QStringList({"A.stl", "a.stl"});
    QStringList eleven;
    QStringList lastTen;
    for (int i = 0; i < 11; ++i)
        eleven << QStringLiteral("/m/%1.stl").arg(i);
    // Files 0 to 10 are added in turn, so 10 ends up on top and 0, the oldest, drops off, leaving
    // 10 down to 1.
    for (int i = 10; i >= 1; --i)
        lastTen << QStringLiteral("%1.stl").arg(i);
    QTest::newRow("the eleventh pushes the oldest out") << eleven << lastTen;
}

void TestModelMainWindow::recentFiles()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    ModelMainWindow window;
    QMenu* recent = menuTitled(&window, "&Open Recent");
    // The ten actions exist before any file is added and are reused as slots, so the size stays
    // ten while the visible ones vary.
    QCOMPARE(recent->actions().size(), 10);
    QVERIFY(visibleTexts(recent).isEmpty());
    for (const QString& path : added)
        window.addRecentFile(path);
    QCOMPARE(visibleTexts(recent), shown);
    // The label is only the file name; the action's data carries the full path, which tells apart
    // files of the same name in different folders.
    QCOMPARE(recent->actions().first()->data().toString(), added.last());
}

void TestModelMainWindow::recentFilesSurviveRestart()
{
    {
        ModelMainWindow window;
        window.addRecentFile(QStringLiteral("/models/first.stl"));
        window.addRecentFile(QStringLiteral("/models/second.stl"));
    }
    ModelMainWindow window;
    // The order must survive as well as the entries: reading the stored list back by adding each
    // path from the top would reverse it.
    QCOMPARE(visibleTexts(menuTitled(&window, "&Open Recent")), QStringList({"second.stl", "first.stl"}));
}

void TestModelMainWindow::panelEditsReachProjectAndView()
{
    ModelMainWindow window;
    auto* panel = window.findChild<TabToolWidget*>();
    QVERIFY(panel);
    ProjectFile* project = window.project();
    Scene* scene = window.renderWorldWindow()->getScene();

    ResinPara resin = project->GetResinPara();
    // Each value is moved away from what the project holds before it is sent, so a match below
    // shows that the edit arrived and was not there already.
    resin.normalExpTime += 1.5f;
    // Emitting the panel's signal stands in for a user's edit. The connected slots run before emit
    // returns, so the results are compared without waiting.
    emit panel->resinParaChanged(resin);
    QCOMPARE(project->GetResinPara().normalExpTime, resin.normalExpTime);

    SupportShapePara shape = project->GetSupportShape();
    shape.top.diameter += 0.25f;
    emit panel->ChangeSupportShape(shape);
    QCOMPARE(project->GetSupportShape().top.diameter, shape.top.diameter);
    // Support shape and slice settings must reach both the project and the scene, so both are
    // checked; the resin values are checked in the project alone.
    QCOMPARE(scene->getSupportShape().top.diameter, shape.top.diameter);

    AutoConfigSlicePara config = project->GetAutoConfigPara();
    config.para.layerHeight += 0.01f;
    emit panel->autoConfigParaChanged(config);
    QCOMPARE(project->GetAutoConfigPara().para.layerHeight, config.para.layerHeight);
    QCOMPARE(scene->getAutoConfigPara().para.layerHeight, config.para.layerHeight);

    emit panel->ChangeUIMode(QStringLiteral("SupportEdit"));
    QCOMPARE(scene->GetMouseMode(), QStringLiteral("SupportEdit"));
}

void TestModelMainWindow::viewSupportToolsReachPanel()
{
    ModelMainWindow window;
    auto* panel = window.findChild<TabToolWidget*>();
    // The spy is attached before the view's signals are sent and keeps their order, so it shows
    // one mode change for each tool and which came first.
    QSignalSpy modes(panel, &TabToolWidget::ChangeUIMode);
    emit window.renderWorldWindow()->setToolSupportModify();
    emit window.renderWorldWindow()->setToolSupportAdd();
    QCOMPARE(modes.size(), 2);
    QCOMPARE(modes.at(0).first().toString(), QStringLiteral("SupportEdit"));
    QCOMPARE(modes.at(1).first().toString(), QStringLiteral("SupportAdd"));
    // The panel's mode change goes on to the 3D window's scene.
    QCOMPARE(window.renderWorldWindow()->getScene()->GetMouseMode(), QStringLiteral("SupportAdd"));

    // Moving the layer slider before anything was sliced reaches the layer view harmlessly.
    emit window.renderWorldWindow()->upValueChanged(12.9f);
    emit window.renderWorldWindow()->lowerValueChanged(0.5f);
}

// The scene exists before the 3D window is shown, so the project's machine, camera and
// support values are there before OpenGL starts, and stay after the first frame.
void TestModelMainWindow::projectValuesReachSceneBeforeShow()
{
    const QString machine = LcdMachineTypes[3].type;
    float diameter = 0;
    {
        // This window serves only to store the values through its project. The second window is
        // given none of them by hand, so whatever its scene holds was loaded at construction.
        ModelMainWindow first;
        first.project()->machineTypeChanged(machine);
        first.project()->SetCameraType(1);
        SupportShapePara shape = first.project()->GetSupportShape();
        shape.top.diameter += 0.5f;
        diameter = shape.top.diameter;
        first.project()->ChangeSupportShape(shape);
    }
    ModelMainWindow window;
    Scene* scene = window.renderWorldWindow()->getScene();
    // QVERIFY and QCOMPARE return only from this lambda when they fail: the failure is recorded,
    // but the calling test goes on to its next line.
    const auto check = [&] {
        QCOMPARE(scene->getMachine().type, machine);
        QVERIFY(dynamic_cast<CameraModel*>(scene->getCamera()));
        QCOMPARE(scene->getSupportShape().top.diameter, diameter);
    };
    check();
    // The spy must exist before show(), or the first frame could pass unseen. By the time a frame
    // is swapped OpenGL has been initialised, so the second check shows that starting it did not
    // reset the values.
    QSignalSpy frames(window.renderWorldWindow(), &QOpenGLWidget::frameSwapped);
    window.show();
    QVERIFY(frames.wait(10000));
    check();
}

void TestModelMainWindow::openFiles_data()
{
    QTest::addColumn<QString>("name");
    // "kind" decides what is put on disk under the name: a whole mesh, a cut-off one, a folder or
    // nothing. "recorded" says whether the file enters the recent list, and "message" is the start
    // of the expected box text, empty for no box.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fromView");

    QTest::newRow("mesh") << "tetra.stl" << "mesh" << 1 << true << QString() << false;
    QTest::newRow("mesh dropped on the 3D window") << "tetra.stl" << "mesh" << 1 << true << QString() << true;
    QTest::newRow("suffix in capitals") << "tetra.STL" << "mesh" << 1 << true << QString() << false;
    // The content is the same valid STL tetrahedron; only the suffix differs, so it is the suffix
    // that decides. A file that exists is listed as recent even when loading it fails, as in the
    // truncated row too.
    QTest::newRow("no plugin for the suffix") << "tetra.obj" << "mesh" << 0 << true
                                              << "Could not support the file format" << false;
    QTest::newRow("truncated mesh") << "broken.stl" << "truncated" << 0 << true << "Could not read the file:" << false;
    // A path that is not an existing file is passed over quietly: no model, no recent entry and no
    // message. The folder row shows that an .stl ending alone is not enough.
    QTest::newRow("missing file") << "gone.stl" << "none" << 0 << false << QString() << false;
    QTest::newRow("a folder") << "folder.stl" << "folder" << 0 << false << QString() << false;
}

void TestModelMainWindow::openFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, added);
    QFETCH(bool, recorded);
    QFETCH(QString, message);

    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (kind == QLatin1String("mesh") || kind == QLatin1String("truncated"))
        QVERIFY(OrlTest::writeTetrahedronStl(path, kind == QLatin1String("truncated")));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(name));

    QFETCH(bool, fromView);
    ModelMainWindow window;
    // Must be in place before the file is opened, because a box shown during the call could
    // otherwise keep it from returning.
    MessageBoxCatcher boxes;
    // A file reported by the 3D window and one given to openFiles() are held to the same results
    // below.
    if (fromView)
        emit window.renderWorldWindow()->processFile(path);
    else
        window.openFiles({path});
    // Loading may finish only after the call has returned, so the model count and the message are
    // polled first. The plain comparisons that follow then catch a model or a box too many.
    if (added > 0)
        QTRY_COMPARE(int(models(window).size()), added);
    if (!message.isEmpty())
        QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(int(models(window).size()), added);
    if (message.isEmpty())
        QCOMPARE(boxes.texts, QStringList());
    else
        QVERIFY2(boxes.texts.first().startsWith(message), qPrintable(boxes.texts.first()));
    const QStringList recent = visibleTexts(menuTitled(&window, "&Open Recent"));
    QCOMPARE(recent, recorded ? QStringList{name} : QStringList());
    if (added > 0) {
        auto* model = dynamic_cast<MeshNode*>(models(window).front());
        QVERIFY(model);
        QCOMPARE(model->getFilePath(), path);
        // A successful load also makes the file's folder the stored working directory.
        QCOMPARE(QSettings().value(QStringLiteral("WorkingDir")).toString(), QFileInfo(path).absolutePath());
    }
}

void TestModelMainWindow::languageSwitch()
{
    ModelMainWindow window;
    QMenu* languages = menuTitled(&window, "Languages");
    // The action is kept by pointer because the menu's own title changes with the language and
    // could not be found as "Languages" afterwards. Position 1 in the menu is also the number the
    // project reports further down.
    QAction* chinese = languages->actions().at(1);
    chinese->trigger();
    QVERIFY(chinese->isChecked());
    QVERIFY(!languages->actions().at(0)->isChecked());
    // The language change reaches the windows through the event loop.
    QTRY_COMPARE(menuBarTitles(window).first(), QString::fromUtf8("文件(&F)"));
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("undoAct"))->text(), QString::fromUtf8("撤销"));
    const QString chineseFont = QApplication::font().family();
    // Either family will do, since the fonts installed differ between platforms; the same goes for
    // the Latin pair below.
    QVERIFY2(chineseFont == QLatin1String("Microsoft YaHei") || chineseFont == QLatin1String("WenQuanYi Micro Hei"),
             qPrintable(chineseFont));
    QCOMPARE(window.project()->GetLanguage(), 1);

    // Besides testing the way back, this restores English for the whole application. Later tests
    // look menus up by their English titles and would get null pointers without it.
    languages->actions().at(0)->trigger();
    QTRY_COMPARE(menuBarTitles(window).first(), QStringLiteral("&File"));
    const QString latinFont = QApplication::font().family();
    QVERIFY2(latinFont == QLatin1String("Arial") || latinFont == QLatin1String("Liberation Sans"), qPrintable(latinFont));
}

void TestModelMainWindow::storedLanguageAtStart_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<int>("checkedAction");
    QTest::newRow("English") << 0 << QStringLiteral("&File") << 0;
    QTest::newRow("Simplified Chinese") << 1 << QString::fromUtf8("文件(&F)") << 1;
    // A stored number with no language behind it falls back to English texts, but no menu entry is
    // ticked: -1 matches no index in the loop that checks them.
    QTest::newRow("outside the table loads English") << 7 << QStringLiteral("&File") << -1;
}

void TestModelMainWindow::storedLanguageAtStart()
{
    QFETCH(int, stored);
    QFETCH(QString, fileMenu);
    QFETCH(int, checkedAction);
    {
        ModelMainWindow first;
        first.project()->SetLanguage(stored);
    }
    ModelMainWindow window;
    QCOMPARE(menuBarTitles(window).first(), fileMenu);
    // The languages menu is itself translated, so the title to search for follows from the
    // language the row expects.
    const QList<QAction*> shown = menuTitled(&window, fileMenu == QLatin1String("&File") ? "Languages" : QString::fromUtf8("语言"))->actions();
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i)->isChecked(), i == checkedAction);
    // Leave English behind for the tests that follow.
    window.project()->SetLanguage(0);
    // Translations and font belong to the application and outlive this window, so the running
    // language is switched back along with the stored number.
    shown.at(0)->trigger();
}

// Supplies a main() that creates the QApplication these widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestModelMainWindow)
#include "tst_modelmainwindow.moc"
