/*
 * Checks the tool bar widgets under Qt Test: compiled-in icons, button wiring, emitted signals and
 * the geometry computed for a given view size. Buttons are looked up by object name, so those
 * names are part of what the tests hold fixed. Signal tests show the widget, wait for its window,
 * attach spies and then click or press a key. Geometry tests call FitWorldView directly and need
 * no visible window. The factory at the end hands the test object to its runner.
 */
#include "arrowtoolbutton.h"
#include "leftbarswidget.h"
#include "rotatebutton.h"
#include "toolbarcontent.h"
#include "viewerbarswidget.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Records the presses that get through to it.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // The event is left accepted and goes no further, so only presses that land on this widget, or
    // that a child passes up, are counted.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// Each test slot creates its own widgets, so tests can be added or reordered freely. A _data slot
// must keep the name of the test it feeds.
class TestToolBars : public QObject {
    Q_OBJECT
private slots:
    void iconsAreCompiledIn();
    void leftBarActions();
    void leftBarMoveButtonEmitsItsName();
    void leftBarAltSSlices();
    void leftBarActionPoint_data();
    void leftBarActionPoint();
    void leftBarFitsTheView_data();
    void leftBarFitsTheView();
    void viewerBarsSignals_data();
    void viewerBarsSignals();
    void viewerBarsFitTheView();
    void toolBarContentKeepsPressesFromTheView();
    void rotateButtonCarriesItsRotation();
    void arrowButtonTogglesItsSection();
    void arrowButtonWithoutSectionStillReports();
};

void TestToolBars::iconsAreCompiledIn()
{
    // These three images have sizes of their own, whereas the icons further down must all be 64 by
    // 64.
    const QList<QPair<QString, QSize>> fixed = {{"LeftToolBarsBackground", {80, 420}},
                                                {"viewbars", {113, 113}},
                                                {"slider_handler", {23, 38}}};
    for (const auto& icon : fixed) {
        // A missing or unreadable resource yields a null image of size 0 by 0, so the size check
        // also catches a file left out of the resources. The message names the icon that failed.
        const QImage image(QStringLiteral(":/Platform/Icon/%1.png").arg(icon.first));
        QVERIFY2(image.size() == icon.second, qPrintable(icon.first));
    }
    const QStringList square = {"move", "rotate", "scale", "layout", "slice", "view_up", "view_down", "view_left",
                                "view_right", "view_center"};
    // Ten names, each with a _press twin, and eight single icons make 28 images to check.
    QStringList all;
    for (const QString& name : square)
        all << name << name + QStringLiteral("_press");
    all << "row_right" << "row_down" << "normal" << "max" << "min" << "close" << "spin_up" << "spin_down";
    for (const QString& name : all) {
        const QImage image(QStringLiteral(":/Platform/Icon/%1.png").arg(name));
        QVERIFY2(image.size() == QSize(64, 64), qPrintable(name));
    }
}

void TestToolBars::leftBarActions()
{
    LeftBarsWidget bar;
    QCOMPARE(bar.objectName(), QStringLiteral("LeftBarsWidget"));
    QCOMPARE(bar.size(), QSize(80, 420));
    // The three lists run in parallel: entry i of each describes the same button, so a new tool
    // has to be added at the same place in all of them.
    const QStringList buttons = {"moveButton", "rotateButton", "scaleButton", "layoutButton", "sliceButton"};
    const QStringList names = {"movAct", "rotAct", "scaleAct", "layoutAct", "sliceAct"};
    const QStringList tips = {"move selected", "rotate selected", "scale selected", "layout models", "slice"};
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = bar.findChild<QToolButton*>(buttons.at(i));
        QVERIFY2(button, qPrintable(buttons.at(i)));
        QVERIFY(button->defaultAction());
        // The action's name is held both as its data and as its object name, and the two must
        // agree.
        QCOMPARE(button->defaultAction()->data().toString(), names.at(i));
        QCOMPARE(button->defaultAction()->objectName(), names.at(i));
        QVERIFY(button->defaultAction()->isCheckable());
        QCOMPARE(button->toolTip(), tips.at(i));
        QCOMPARE(button->iconSize(), QSize(64, 64));
    }
    QCOMPARE(bar.findChild<QToolButton*>(QStringLiteral("sliceButton"))->defaultAction()->shortcut(),
             QKeySequence(QStringLiteral("Alt+S")));

    const auto& map = bar.getLightActionMap();
    // The expected keys are in alphabetical order, not in the order of the buttons.
    QCOMPARE(map.keys(), (QStringList{"layoutAct", "movAct", "rotAct", "scaleAct", "sliceAct"}));
    // The icon path has neither extension nor _press suffix, although the resources are rotate.png
    // and rotate_press.png.
    QCOMPARE(map.value(QStringLiteral("rotAct")).iconPath, QStringLiteral(":/Platform/Icon/rotate"));
    // The map must hold the very action the button uses, not a copy, so that a change to one shows
    // in the other.
    QCOMPARE(map.value(QStringLiteral("rotAct")).action,
             bar.findChild<QToolButton*>(QStringLiteral("rotateButton"))->defaultAction());
}

void TestToolBars::leftBarMoveButtonEmitsItsName()
{
    LeftBarsWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy actions(&bar, &LeftBarsWidget::doAction);
    QSignalSpy slices(&bar, &LeftBarsWidget::doSlice);
    auto* move = bar.findChild<QToolButton*>(QStringLiteral("moveButton"));
    QTest::mouseClick(move, Qt::LeftButton);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("movAct"));
    QVERIFY(move->defaultAction()->isChecked());
    // The action is checkable, so the second click turns it off again. Neither click on the move
    // button may start a slice.
    QTest::mouseClick(move, Qt::LeftButton);
    QVERIFY(!move->defaultAction()->isChecked());
    QCOMPARE(slices.count(), 0);
    QTest::mouseClick(bar.findChild<QToolButton*>(QStringLiteral("sliceButton")), Qt::LeftButton);
    QCOMPARE(slices.count(), 1);
    // The second move click and the slice click together add just one doAction to the first.
    QCOMPARE(actions.count(), 2);
}

void TestToolBars::leftBarAltSSlices()
{
    QWidget window;
    auto* bar = new LeftBarsWidget(&window);
    window.show();
    window.activateWindow();
    // Qt delivers shortcuts to the active window, so being exposed is not enough here. The key
    // goes to the window rather than the bar, which shows that the shortcut works without focus on
    // the button.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy slices(bar, &LeftBarsWidget::doSlice);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(slices.count(), 1);
}

void TestToolBars::leftBarActionPoint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("first tool") << "movAct" << QPoint(0, 1);
    // Tools are 80 pixels apart, starting at 1. The layout tool is the fourth, so three lie above
    // it: 1 + 3 * 80 = 241.
    QTest::newRow("layout, fourth") << "layoutAct" << QPoint(0, 241);
    QTest::newRow("slice, last") << "sliceAct" << QPoint(0, 321);
    // An unknown name gives no error but the place after the last of the five tools: 1 + 5 * 80 =
    // 401.
    QTest::newRow("name no action carries") << "noSuchAct" << QPoint(0, 401);
}

void TestToolBars::leftBarActionPoint()
{
    QFETCH(QString, name);
    QFETCH(QPoint, point);
    LeftBarsWidget bar;
    bar.resize(80, 420);
    QCOMPARE(bar.getActionPoint(name), point);
}

void TestToolBars::leftBarFitsTheView_data()
{
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("spacer");
    // The bar never grows beyond full size: a height of 700 gives the same result as 648, where
    // the scale is exactly 1.
    QTest::newRow("tall view, full size") << 700 << QRect(0, 128, 80, 420) << 20;
    QTest::newRow("view of exactly 648") << 648 << QRect(0, 128, 80, 420) << 20;
    // Kept as float and multiplied in float, so that cutting to int lands on the same pixels: 128,
    // 80, 420 and 20 become 98, 61, 324 and 15.
    const float s = 500.0f / 648.0f;
    QTest::newRow("scaled by 500/648") << 500 << QRect(0, int(s * 128), int(80 * s), int(420 * s)) << int(s * 20);
    // The size stops shrinking at 0.65, giving 80 * 0.65 = 52 and 420 * 0.65 = 273, while the top
    // still follows the true ratio: 300 / 648 * 128 = 59.26, cut to 59.
    QTest::newRow("short view at 0.65") << 300 << QRect(0, int(300.0f / 648.0f * 128), 52, 273) << 13;
    // By ratio the top would be at 39, but here it is held at 12. The size is the same as in the
    // row above.
    QTest::newRow("very short view pinned at 12") << 200 << QRect(0, 12, 52, 273) << 13;
}

void TestToolBars::leftBarFitsTheView()
{
    QFETCH(int, viewHeight);
    QFETCH(QRect, geometry);
    QFETCH(int, spacer);
    QWidget view;
    auto* bar = new LeftBarsWidget(&view);
    bar->FitWorldView(QSize(800, viewHeight));
    QCOMPARE(bar->geometry(), geometry);
    QSpacerItem* item = nullptr;
    // Stops at the first layout item that is a spacer. The item still belongs to the layout and
    // must not be deleted.
    for (int i = 0; i < bar->layout()->count() && !item; ++i)
        item = bar->layout()->itemAt(i)->spacerItem();
    QVERIFY(item);
    // Only the spacer's height scales; its width stays 20.
    QCOMPARE(item->sizeHint(), QSize(20, spacer));
}

void TestToolBars::viewerBarsSignals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    // SIGNAL() turns the signature into a string, which lets a row name the signal it expects.
    QTest::newRow("up") << "UpButton" << QByteArray(SIGNAL(UpView()));
    QTest::newRow("down") << "DownButton" << QByteArray(SIGNAL(DownView()));
    QTest::newRow("centre") << "CenterButton" << QByteArray(SIGNAL(CenterView()));
    QTest::newRow("left") << "LeftButton" << QByteArray(SIGNAL(LeftView()));
    QTest::newRow("right") << "RightButton" << QByteArray(SIGNAL(RightView()));
}

void TestToolBars::viewerBarsSignals()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    ViewerBarsWidget pad;
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    // The spies are held by pointer because a QSignalSpy cannot be copied into a list.
    QList<QPair<QByteArray, QSignalSpy*>> spies;
    for (const char* s : {SIGNAL(UpView()), SIGNAL(DownView()), SIGNAL(CenterView()), SIGNAL(LeftView()), SIGNAL(RightView())})
        spies.append({QByteArray(s), new QSignalSpy(&pad, s)});
    QTest::mouseClick(pad.findChild<QPushButton*>(button), Qt::LeftButton);
    for (const auto& spy : spies) {
        // All five signals are watched for each button: the expected one must fire once and the
        // other four not at all, so crossed connections show up.
        QVERIFY2(spy.second->count() == (spy.first == signal ? 1 : 0), spy.first.constData());
        delete spy.second;
    }
}

void TestToolBars::viewerBarsFitTheView()
{
    QWidget view;
    auto* pad = new ViewerBarsWidget(&view);
    QCOMPARE(pad->objectName(), QStringLiteral("ViewerBarsWidget"));
    pad->FitWorldView(QSize(800, 600));
    // The pad is 115 pixels square and keeps 35 pixels to the right edge: 800 - 115 - 35 = 650.
    // Its top is at 42 and does not depend on the scale of the left bar.
    QCOMPARE(pad->geometry(), QRect(800 - 115 - 35, 42, 115, 115));
}

void TestToolBars::toolBarContentKeepsPressesFromTheView()
{
    PressCounter view;
    auto* panel = new ToolBarContent(&view);
    panel->setGeometry(10, 10, 100, 100);
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(panel->objectName(), QStringLiteral("ToolBarContent"));
    // A plain QWidget ignores a press, and Qt then offers it to the parent. The panel has to
    // accept it, or the view behind would react to clicks on the panel.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(view.presses, 0);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(50, 50));
    // This point is outside the panel, which ends at 110. The press must be counted, proving that
    // the zero above did not come from a counter that never works.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(view.presses, 1);
}

void TestToolBars::rotateButtonCarriesItsRotation()
{
    RotateButton plain;
    RotateButton texted(QStringLiteral("+90 X"));
    // Both constructors must start from no rotation; the text "+90 X" is not read as an axis and
    // an angle.
    for (const RotateButton* button : {&plain, &texted}) {
        QCOMPARE(button->getAxis(), QVector3D(0, 0, 0));
        QCOMPARE(button->getAngle(), 0.0f);
    }
    // The angle comes first, then the axis. The text stays as it was, so label and rotation have
    // to be kept in step by the caller.
    texted.setAxisRotate(-90.0f, QVector3D(0, 0, 1));
    QCOMPARE(texted.getAngle(), -90.0f);
    QCOMPARE(texted.getAxis(), QVector3D(0, 0, 1));
    QCOMPARE(texted.text(), QStringLiteral("+90 X"));
}

void TestToolBars::arrowButtonTogglesItsSection()
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* header = new ArrowToolButton(&panel);
    auto* section = new QWidget(&panel);
    layout->addWidget(header);
    layout->addWidget(section);
    // isVisible() depends on the ancestors too, so the panel must be on screen before the
    // section's state can be compared.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(header->height(), 48);
    QCOMPARE(header->iconSize(), QSize(32, 32));
    QCOMPARE(header->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    header->BindWidget(section, QStringLiteral("Raft"));
    QVERIFY2(section->isVisible(), "binding leaves the section's visibility alone");
    QCOMPARE(header->text(), QStringLiteral("Raft"));
    // Taken before the first click, as the reference for both the changed and the restored arrow.
    const QImage collapsed = header->icon().pixmap(32, 32).toImage();

    QSignalSpy state(header, &ArrowToolButton::changedState);
    // The button starts out collapsed although the section is visible, so the first click reports
    // true and leaves the section showing. Only the second click hides it.
    QTest::mouseClick(header, Qt::LeftButton);
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toBool(), true);
    QVERIFY(section->isVisible());
    QVERIFY2(header->icon().pixmap(32, 32).toImage() != collapsed, "the arrow points down");
    QTest::mouseClick(header, Qt::LeftButton);
    QCOMPARE(state.at(1).at(0).toBool(), false);
    QVERIFY(!section->isVisible());
    QCOMPARE(header->icon().pixmap(32, 32).toImage(), collapsed);

    // The text is passed on to the default action, which a QToolButton takes its own text from.
    header->setText(QStringLiteral("Supports"));
    QCOMPARE(header->defaultAction()->text(), QStringLiteral("Supports"));
}

void TestToolBars::arrowButtonWithoutSectionStillReports()
{
    // No BindWidget call is made, so the click has no section to show or hide. The state must
    // still flip and be reported.
    ArrowToolButton header;
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QSignalSpy state(&header, &ArrowToolButton::changedState);
    QTest::mouseClick(&header, Qt::LeftButton);
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toBool(), true);
}

// Returned without a parent, so the caller must delete it.
QObject* makeToolBarsTest() { return new TestToolBars; }

#include "tst_toolbars.moc"
