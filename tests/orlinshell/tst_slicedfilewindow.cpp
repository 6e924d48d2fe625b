// The sliced-file window and its frame as the model window opens them: one frame for every
// sliced file, titles with the file's name, the viewers laid out in the two splitters, the
// re-division of the view splitter, drops and what the window remembers.

#include "instnode.h"
#include "modelmainwindow.h"
#include "orltest.h"
#include "projectfile.h"
#include "scene.h"
#include "slicedfilewindow.h"
#include "slicedfixtures.h"
#include "slicedimage3dviewer.h"
#include "slicedimagescene.h"
#include "slicedimageviewer.h"
#include "slicedmainframewindow.h"
#include "slicedparawidget.h"
#include "slicedplaytoolbar.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <memory>

namespace {

// Looks only at actions whose parent is the window itself, so an action owned by a child widget is
// not found. The text must match in full, with its mnemonic mark: "&Preview Image" finds the
// command, "Preview Image" gives null. The texts are the English ones, so the lookup holds only
// while no translator is installed.
QAction* windowAction(SlicedFileWindow* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A viewer without a scene and a scene without a mesh root both count as 0, so the tests can ask
// at any moment, before a file is loaded or after its voxels are gone.
int meshNodes(SlicedImage3DViewer* viewer)
{
    InstNode* root = viewer->getScene() ? viewer->getScene()->GetMeshRoot() : nullptr;
    return root ? int(root->GetChildren().size()) : 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, then init()
// before each test function and again before each data row. A slot ending in _data only supplies
// rows for the function it is named after. The tests share the scratch folders and the settings
// store, so init() has to bring both back to a known state or one test's window layout would show
// up in the next.
class TestSlicedFileWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void divideFor3DView_data();
    void divideFor3DView();
    void divideForParas_data();
    void divideForParas();

    void layoutBeforeAnyFile();
    void oneFrameForEveryFile();
    void dropOpensFirstAsLayerImage();
    void playBarStepsTheLayerView();
    void previewAndMachineWindowsOneOfEach();
    void closingFreesVoxelsAndReopeningBuildsThem();
    void remembersSplitterAndGeometry();
    void followsTheLanguage();

private:
    // Gives an empty string when the file could not be written, so callers check isEmpty() before
    // they use the path.
    QString writeOlk(const QString& name, int layers);

    std::unique_ptr<OrlTest::ScratchFolders> mFolders;
    // Copy of the application folder as it stood after the set-up; init() copies it back before
    // each test.
    QTemporaryDir mPristine;
    // Replaced in init(), which deletes the previous folder with its contents, so a path from
    // writeOlk() is good for one test only.
    std::unique_ptr<QTemporaryDir> mFiles;
};

void TestSlicedFileWindow::initTestCase()
{
    // The folders come first because the copy at the end of this function reads appDir() from
    // them.
    mFolders = std::make_unique<OrlTest::ScratchFolders>();
    QLoggingCategory::setFilterRules(QStringLiteral("orl.*.debug=false"));
    // A default-constructed QSettings takes its scope from these two names, so they are set before
    // init() clears the store for the first time and before any window reads or writes it.
    QCoreApplication::setOrganizationName(QStringLiteral("VELMORIA"));
    QCoreApplication::setApplicationName(QStringLiteral("Orlindesk_V2.1.24"));
    QVERIFY(mPristine.isValid());
    // A project file is built and destroyed once before the copy is taken, so what doing so leaves
    // in the application folder belongs to the pristine state.
    delete new ProjectFile();
    OrlTest::copyTree(mFolders->appDir(), mPristine.path());
}

void TestSlicedFileWindow::init()
{
    // The windows remember splitter sizes and geometry here; without the clear, a test would start
    // from the layout the previous one left behind.
    QSettings().clear();
    mFolders->clearAppDir();
    // The folder is emptied first, since copying alone would leave behind files that a test added.
    // The arguments run source then target, the reverse of the copy in initTestCase().
    OrlTest::copyTree(mPristine.path(), mFolders->appDir());
    mFiles = std::make_unique<QTemporaryDir>();
    QVERIFY(mFiles->isValid());
}

QString TestSlicedFileWindow::writeOlk(const QString& name, int layers)
{
    OrlTest::SlicedFixture fixture;
    // The lit area of each layer is 12 by 10 pixels; the tests that use this helper vary only the
    // number of layers.
    fixture.addLayers(layers, QRect(8, 6, 12, 10));
    const QString path = mFiles->filePath(name);
    return fixture.write(path) ? path : QString();
}

// The rows sit on both sides of one limit: image, viewer and panel widths added up against the
// screen width. Below it the widths stay, so 600 + 1039 + 280 = 1919 is kept. From 1920 on, the
// panel keeps its 280, the image gets 533 and the viewer the remaining 1920 - 280 - 533 = 1107.
void TestSlicedFileWindow::divideFor3DView_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("viewer");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QList<int>>("sizes");
    // A viewer width of 0 means it has none yet, so it is derived from the image: 300 * 1.67 =
    // 501. The sum of 1081 stays below 1920 and nothing is cut back.
    QTest::newRow("no width yet: 1.67 times the image") << 300 << 0 << 280 << 1920 << QList<int>{300, 501, 280};
    QTest::newRow("kept width") << 300 << 700 << 280 << 1920 << QList<int>{300, 700, 280};
    QTest::newRow("reaching the screen exactly") << 600 << 1040 << 280 << 1920 << QList<int>{533, 1107, 280};
    QTest::newRow("past the screen by 1.67 times") << 700 << 0 << 280 << 1920 << QList<int>{533, 1107, 280};
    QTest::newRow("one pixel below the screen") << 600 << 1039 << 280 << 1920 << QList<int>{600, 1039, 280};
    // The sum of 2100 is past 1055, and the expected image width fits 1055 / 3.6 = 293.06 cut to a
    // whole pixel, as 533 fits 1920 / 3.6. The viewer takes what is left, 1055 - 300 - 293 = 462,
    // so the three widths fill the screen without a rounding gap.
    QTest::newRow("screen width not a multiple") << 600 << 1200 << 300 << 1055 << QList<int>{293, 462, 300};
}

void TestSlicedFileWindow::divideFor3DView()
{
    QFETCH(int, image);
    QFETCH(int, viewer);
    QFETCH(int, panel);
    QFETCH(int, screen);
    QFETCH(QList<int>, sizes);
    QCOMPARE(SlicedFileWindow::divideFor3DView(image, viewer, panel, screen), sizes);
}

// Differs from the 3D view's rule in the first row: a viewer width of 0 stays 0 and is not
// replaced by 1.67 times the image. The limit is the same, and in the last row 1800 + 280 = 2080
// passes it, so the viewer is given 1107 although it asked for 0.
void TestSlicedFileWindow::divideForParas_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("viewer");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("3D viewer hidden asks for 0") << 700 << 0 << 280 << 1920 << QList<int>{700, 0, 280};
    QTest::newRow("all three below the screen") << 600 << 700 << 280 << 1920 << QList<int>{600, 700, 280};
    QTest::newRow("reaching the screen") << 600 << 1040 << 280 << 1920 << QList<int>{533, 1107, 280};
    QTest::newRow("image and panel alone past it") << 1800 << 0 << 280 << 1920 << QList<int>{533, 1107, 280};
}

void TestSlicedFileWindow::divideForParas()
{
    QFETCH(int, image);
    QFETCH(int, viewer);
    QFETCH(int, panel);
    QFETCH(int, screen);
    QFETCH(QList<int>, sizes);
    QCOMPARE(SlicedFileWindow::divideForParas(image, viewer, panel, screen), sizes);
}

void TestSlicedFileWindow::layoutBeforeAnyFile()
{
    SlicedMainFrameWindow frame;
    auto* window = new SlicedFileWindow(nullptr);
    frame.setContent(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Sliced File:"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Sliced File:"));

    // The object names are spelled with a single t, and findChild() matches them letter by letter.
    // The main splitter's name is also the settings key that remembersSplitterAndGeometry() reads,
    // so changing it would orphan stored layouts.
    auto* mainSplitter = window->findChild<QSplitter*>(QStringLiteral("SlicedMainSpliter"));
    auto* viewSplitter = window->findChild<QSplitter*>(QStringLiteral("SlicedViewSpliter"));
    QVERIFY(mainSplitter && viewSplitter);
    QCOMPARE(window->centralWidget(), mainSplitter);
    QCOMPARE(mainSplitter->orientation(), Qt::Vertical);
    QCOMPARE(mainSplitter->widget(0), viewSplitter);
    QVERIFY(qobject_cast<SlicedPlayToolBar*>(mainSplitter->widget(1)));
    QVERIFY(qobject_cast<SlicedImageViewer*>(viewSplitter->widget(0)));
    QVERIFY(qobject_cast<SlicedImage3DViewer*>(viewSplitter->widget(1)));
    QVERIFY(qobject_cast<SlicedParaWidget*>(viewSplitter->widget(2)));
    // The views in the upper half cannot be dragged down to nothing with the splitter handle.
    QVERIFY(!mainSplitter->isCollapsible(0));

    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // isHidden() tells that the viewer itself was hidden, whatever its parents do, while
    // isVisible() also needs every parent to be shown. That is why the frame has to be on screen
    // before the next line.
    QVERIFY(viewSplitter->widget(1)->isHidden());
    QVERIFY(viewSplitter->widget(0)->isVisible() && viewSplitter->widget(2)->isVisible());

    // Each menu's commands in order, with shortcut and check state ("+" on, "-" off).
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions()) {
        QStringList entries;
        for (QAction* action : menu->menu()->actions()) {
            // A command without a shortcut gives empty brackets, as in "&Preview Image[]". A
            // separator would appear as a bare "[]", so the comparison also shows that these menus
            // have none.
            QString entry = action->text() + QLatin1Char('[') + action->shortcut().toString() + QLatin1Char(']');
            if (action->isCheckable())
                entry += action->isChecked() ? QLatin1Char('+') : QLatin1Char('-');
            entries << entry;
        }
        menus << menu->text() + QLatin1String(": ") + entries.join(QLatin1String(", "));
    }
    // The extra parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(menus, (QStringList{
                        "&File: &Open File[Ctrl+O], &Save File[Ctrl+S]",
                        "&View: &Preview Image[], &Machine Information[], 3D View[Alt+3]-, Sliced Para[Alt+P]+, "
                        "Others[Alt+O]+",
                        "&Advance: Check Land[Alt+L]-",
                    }));
}

void TestSlicedFileWindow::oneFrameForEveryFile()
{
    const QString first = writeOlk(QStringLiteral("first.olk"), 3);
    const QString second = writeOlk(QStringLiteral("second.olk"), 5);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    ModelMainWindow window;
    // The frame is made on demand: there is none until the first sliced file is processed.
    QVERIFY(!window.slicedFrame());
    window.ProcessFile(first);
    SlicedMainFrameWindow* frame = window.slicedFrame();
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->windowTitle(), QStringLiteral("Sliced File:first.olk"));
    QCOMPARE(frame->content()->windowTitle(), QStringLiteral("Sliced File:first.olk"));
    auto* bar = frame->content()->findChild<SlicedPlayToolBar*>();
    QVERIFY(bar);

    // Closing only hides the frame. The next file must bring back the same object, which the
    // pointer comparison below checks.
    frame->close();
    window.ProcessFile(second);
    QCOMPARE(window.slicedFrame(), frame);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->windowTitle(), QStringLiteral("Sliced File:second.olk"));
    QCOMPARE(frame->content()->filePath(), second);
    // The newest file comes first, and only the two front entries are compared.
    QCOMPARE(window.project()->GetRecentFiles().mid(0, 2), (QStringList{second, first}));
}

void TestSlicedFileWindow::dropOpensFirstAsLayerImage()
{
    // The two pictures differ in size and in colour, so the checks at the end can tell which of
    // them was opened.
    QImage red(16, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(red.save(mFiles->filePath(QStringLiteral("red.png"))));
    QVERIFY(blue.save(mFiles->filePath(QStringLiteral("blue.png"))));

    SlicedFileWindow window;
    window.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(mFiles->filePath(QStringLiteral("red.png"))),
                  QUrl::fromLocalFile(mFiles->filePath(QStringLiteral("blue.png")))});
    // The events are sent straight to the window, which handles them before sendEvent() returns.
    // They hold only a pointer to the mime data, so that object has to outlive both.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    auto* scene = qobject_cast<SlicedImageScene*>(window.findChild<SlicedImageViewer*>()->scene());
    QVERIFY(scene);
    // The picture may reach the scene after the drop has returned, hence the retry; once the size
    // matches, the pixel can be read directly.
    QTRY_COMPARE(scene->getImage().size(), red.size());
    QCOMPARE(scene->getImage().pixelColor(3, 3), QColor(Qt::red));
}

void TestSlicedFileWindow::playBarStepsTheLayerView()
{
    OrlTest::SlicedFixture fixture;
    // Layers 0 to 2 light 12 * 10 = 120 pixels, layers 3 and 4 only 4 * 3 = 12, so the count of
    // lit pixels tells which group the view shows. Value 3 is the first small layer when counting
    // from 0; an offset of one downwards would still show 120.
    fixture.addLayers(3, QRect(8, 6, 12, 10));
    fixture.addLayers(2, QRect(10, 8, 4, 3));
    const QString path = mFiles->filePath(QStringLiteral("steps.olk"));
    QVERIFY(fixture.write(path));

    SlicedFileWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.OpenSlicedFile(path);
    auto* scene = qobject_cast<SlicedImageScene*>(window.findChild<SlicedImageViewer*>()->scene());
    QVERIFY(scene);
    // The first layer has to be on display before the step, otherwise a late first load could
    // replace the layer stepped to.
    QTRY_COMPARE(OrlTest::litPixels(scene->getImage()), 12 * 10);
    // The play bar reports the layer it moved to; the layer view must follow.
    window.findChild<SlicedPlayToolBar*>()->ValueChanged(3);
    QTRY_COMPARE(OrlTest::litPixels(scene->getImage()), 4 * 3);
}

void TestSlicedFileWindow::previewAndMachineWindowsOneOfEach()
{
    const QString path = writeOlk(QStringLiteral("machine.olk"), 2);
    QVERIFY(!path.isEmpty());
    SlicedFileWindow window;
    window.OpenSlicedFile(path);
    QAction* preview = windowAction(&window, QStringLiteral("&Preview Image"));
    QAction* machine = windowAction(&window, QStringLiteral("&Machine Information"));
    QVERIFY(preview && machine);

    // Counts visible top-level widgets by class name, so the machine window's header is not
    // needed. Any other top-level label on screen would be counted as a preview as well.
    const auto shown = [](const char* className) {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->inherits(className))
                found << widget;
        }
        return found;
    };
    preview->trigger();
    machine->trigger();
    QCOMPARE(shown("QLabel").size(), 1);
    QCOMPARE(shown("MachineSettingsWidget").size(), 1);
    // A QPointer turns null when its object is destroyed, which is how the next step tells a
    // replaced window from one that was merely hidden.
    QPointer<QWidget> firstPreview = shown("QLabel").first();
    QPointer<QWidget> firstMachine = shown("MachineSettingsWidget").first();

    preview->trigger();
    machine->trigger();
    // No event loop runs between the triggers and this check, so the old windows must be deleted
    // at once and not through deleteLater().
    QVERIFY(!firstPreview && !firstMachine);
    QCOMPARE(shown("QLabel").size(), 1);
    const QList<QWidget*> machines = shown("MachineSettingsWidget");
    QCOMPARE(machines.size(), 1);
    // The machine the 3D viewer read from the file, not the first row of the table.
    QStringList texts;
    for (QLineEdit* edit : machines.first()->findChildren<QLineEdit*>()) {
        texts << edit->text();
        QVERIFY(!edit->isEnabled());
    }
    QVERIFY2(texts.contains(QStringLiteral("32x24")), qPrintable(texts.join(QLatin1Char(' '))));
}

void TestSlicedFileWindow::closingFreesVoxelsAndReopeningBuildsThem()
{
    const QString first = writeOlk(QStringLiteral("first.olk"), 3);
    const QString second = writeOlk(QStringLiteral("second.olk"), 4);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    ModelMainWindow window;
    window.ProcessFile(first);
    SlicedMainFrameWindow* frame = window.slicedFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    auto* viewer = frame->findChild<SlicedImage3DViewer*>();
    QVERIFY(viewer);
    // While the 3D view is hidden, loading a file builds no voxels; switching the view on starts
    // that work, and its result is waited for.
    QCOMPARE(meshNodes(viewer), 0);
    windowAction(frame->content(), QStringLiteral("3D View"))->trigger();
    QTRY_VERIFY(meshNodes(viewer) > 0);

    // Closing the frame is the window's close: the voxel meshes go.
    frame->close();
    // Checked without a retry, so the meshes must be gone by the time close() returns.
    QCOMPARE(meshNodes(viewer), 0);
    // The next file opens into the hidden frame; its voxels are built once the frame shows.
    window.ProcessFile(second);
    // The 3D view command is not triggered again: it stayed switched on while the frame was
    // closed.
    QTRY_VERIFY(meshNodes(viewer) > 0);
}

void TestSlicedFileWindow::remembersSplitterAndGeometry()
{
    {
        // The frame lives only inside this block and is never closed by hand, so the layout has to
        // be stored by the time it is destroyed.
        SlicedMainFrameWindow frame;
        auto* window = new SlicedFileWindow(nullptr);
        frame.setContent(window);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* mainSplitter = window->findChild<QSplitter*>(QStringLiteral("SlicedMainSpliter"));
        mainSplitter->setSizes({400, 120});
    }
    QSettings settings;
    QVERIFY(settings.contains(QStringLiteral("SlicedMainSpliter")));
    QVERIFY(settings.contains(QStringLiteral("WindowGeometry/SlicedFileWindow")));
    QVERIFY(settings.contains(QStringLiteral("WindowGeometry/SlicedMainFrameWindow")));
    const QByteArray state = settings.value(QStringLiteral("SlicedMainSpliter")).toByteArray();

    SlicedFileWindow again;
    // The window is never shown, so the state must be restored during construction. The saved
    // bytes are compared and not 400 and 120, since a splitter scales the sizes it is given to the
    // room it has.
    QCOMPARE(again.findChild<QSplitter*>(QStringLiteral("SlicedMainSpliter"))->saveState(), state);
}

void TestSlicedFileWindow::followsTheLanguage()
{
    const QString path = writeOlk(QStringLiteral("lang.olk"), 1);
    QVERIFY(!path.isEmpty());
    SlicedMainFrameWindow frame;
    auto* window = new SlicedFileWindow(nullptr);
    frame.setContent(window);
    frame.OpenSlicedFile(path);

    QTranslator chinese;
    QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/languages/orlin_zh.qm")));
    QCoreApplication::installTranslator(&chinese);
    // Installing a translator makes the application post a language change to its top-level
    // widgets. Sending the posted events here delivers it without running an event loop; until
    // then the old titles stand. The file name after the colon must survive the switch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(frame.windowTitle(), QStringLiteral("切片文件:lang.olk"));
    QCOMPARE(window->windowTitle(), QStringLiteral("切片文件:lang.olk"));
    QCOMPARE(window->menuBar()->actions().first()->text(), QStringLiteral("文件(&F)"));

    // Without a translator the source texts apply again, so the title has to be built anew from
    // them and not kept from the last switch.
    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Sliced File:lang.olk"));
}

// The macro creates the application before the test object, and the test class needs the moc
// output included below because it is declared in this source file.
QTEST_MAIN(TestSlicedFileWindow)
#include "tst_slicedfilewindow.moc"
