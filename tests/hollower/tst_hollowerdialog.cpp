// The hollowing parameter dialog: its form, how it reads and writes the parameters, its preview.

#include "canvaspane.h"
#include "hollower.h"
#include "hollowerfixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Opens the parameter dialog through Hollower::getConfigureWindow and works its controls as a user
// would, checking that controls, live parameters and preview picture agree. The call returns an
// outer frame, and the form with the controls sits inside it, so widgets are looked up by object
// name from the frame. Edits reach HollowPara at once, without waiting for OK. The tests share one
// settings store that is not emptied between them, so those that depend on parameter values reset
// them before opening the window.
Q_DECLARE_METATYPE(KEL::Bbox3D)

class TestHollowerDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formTextsAndNames();
    void controlsFromParameters_data();
    void controlsFromParameters();
    void voxelSizeFollowsControls();
    void preview_data();
    void preview();
    void reversedPreviewIsTheInverse();
    void buttonsCloseTheFrame_data();
    void buttonsCloseTheFrame();
    void languageChangeRestoresTexts();
    void destroyingToolClosesWindow();

private:
    QTemporaryDir m_store;
};

using OrlTest::control;

namespace {

// Converts to one byte per pixel, so callers can read a pixel as constScanLine(y)[x] with 0 for
// black and 255 for white.
QImage previewOf(QDialog *window)
{
    return control<CanvasPane>(window, "graphicsView")->getPixmap().toImage().convertToFormat(QImage::Format_Grayscale8);
}

// Overwrites whatever the constructor read from the store, where a Hollower from an earlier test
// has saved its own values. Call it before getConfigureWindow, which fills the controls from the
// parameters.
void defaults(Hollower::HollowPara &p)
{
    p = Hollower::HollowPara();
}

} // namespace

// Runs once before the first test, so that no Hollower reads or writes the user's own settings.
void TestHollowerDialog::initTestCase()
{
    QVERIFY(m_store.isValid());
    HollowerCheck::useThrowAwayStore(m_store.path(), QStringLiteral("tst_hollowerdialog"));
}

void TestHollowerDialog::formTextsAndNames()
{
    Hollower hollower;
    QDialog *window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 30, 30, 30));
    QVERIFY(window);
    QVERIFY2(window->inherits("FramelessWindow"), "the dialog is hosted by a frameless frame");
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // While a window is open, a second call returns the same one, even with a different box.
    QCOMPARE(hollower.getConfigureWindow(nullptr, KEL::Bbox3D()), window);

    QDialog *dialog = control<QDialog>(window, "HollowerPara");
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("模型抽壳填充"));
    QCOMPARE(window->windowTitle(), QStringLiteral("模型抽壳填充"));
    QVERIFY(!dialog->windowIcon().isNull());
    QVERIFY2(dialog->styleSheet().contains("#535353"), "the dark style sheet is applied to the dialog");
    QVERIFY(control<QPushButton>(window, "OkButton"));
    QVERIFY(control<QPushButton>(window, "CancelButton"));

    QCOMPARE(control<QGroupBox>(window, "groupBox_2")->title(), QStringLiteral("抽壳"));
    QCOMPARE(control<QGroupBox>(window, "groupBox_Filling")->title(), QStringLiteral("填充"));
    QVERIFY(control<QGroupBox>(window, "groupBox_Filling")->isCheckable());
    const QList<QPair<const char *, QString>> labels{{"sizingLabel", "抽壳厚度:"}, {"sizingLabel_4", "图形类型:"},
                                                     {"sizingLabel_2", "图形直径:"}, {"sizingLabel_3", "图形间距:"}};
    for (const auto &label : labels)
        QCOMPARE(control<QLabel>(window, label.first)->text(), label.second);
    QCOMPARE(control<QCheckBox>(window, "checkBox_resersePath")->text(), QStringLiteral("反转填充"));
    QComboBox *shape = control<QComboBox>(window, "comboBox_shape");
    QCOMPARE(shape->count(), 3);
    QCOMPARE(shape->itemText(0), QStringLiteral("正方形"));
    QCOMPARE(shape->itemText(1), QStringLiteral("六边形"));
    QCOMPARE(shape->itemText(2), QStringLiteral("圆形"));

    // The limits matter beyond the form: opening the dialog clamps the parameters to them, as the
    // rows of controlsFromParameters show.
    const struct {
        const char *name;
        double min, max, step;
    } spins[] = {{"doubleSpinBox_shellThinkness", 0.2, 100, 0.1},
                 {"doubleSpinBox_hcbDiameter", 1, 100, 1},
                 {"doubleSpinBox_hcbShellWidth", 0.5, 100, 1}};
    for (const auto &s : spins) {
        QDoubleSpinBox *spin = control<QDoubleSpinBox>(window, s.name);
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), s.min);
        QCOMPARE(spin->maximum(), s.max);
        QCOMPARE(spin->singleStep(), s.step);
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->suffix(), QStringLiteral("mm"));
    }
    delete window;
}

// The first four columns are the parameters going in, the next four what the controls show, and
// the last the side count written back.
void TestHollowerDialog::controlsFromParameters_data()
{
    QTest::addColumn<float>("shell");
    QTest::addColumn<int>("nEdge");
    QTest::addColumn<float>("diameter");
    QTest::addColumn<float>("width");
    QTest::addColumn<double>("shellShown");
    QTest::addColumn<int>("shapeShown");
    QTest::addColumn<double>("diameterShown");
    QTest::addColumn<double>("widthShown");
    QTest::addColumn<int>("nEdgeAfter");
    QTest::newRow("defaults") << -2.f << 6 << 10.f << 1.f << 2.0 << 1 << 10.0 << 1.0 << 6;
    QTest::newRow("squares") << -1.5f << 4 << 8.f << 2.f << 1.5 << 0 << 8.0 << 2.0 << 4;
    // The shape box knows 4 sides as entry 0 and 6 as entry 1. Any other count selects entry 2,
    // the circle, which is stored as 64 sides, so 7 comes back as 64.
    QTest::newRow("another side count becomes a circle") << -2.f << 7 << 10.f << 1.f << 2.0 << 2 << 10.0 << 1.0 << 64;
    // The control shows the negated thickness: 2 becomes -2, which is below the minimum and ends
    // up as 0.2. The parameter then reads -0.2.
    QTest::newRow("a positive shell shows as the minimum") << 2.f << 6 << 10.f << 1.f << 0.2 << 1 << 10.0 << 1.0 << 6;
    QTest::newRow("values past the ranges are clamped") << -300.f << 64 << 500.f << 0.1f << 100.0 << 2 << 100.0 << 0.5 << 64;
}

void TestHollowerDialog::controlsFromParameters()
{
    QFETCH(float, shell);
    QFETCH(int, nEdge);
    QFETCH(float, diameter);
    QFETCH(float, width);
    QFETCH(double, shellShown);
    QFETCH(int, shapeShown);
    QFETCH(double, diameterShown);
    QFETCH(double, widthShown);
    QFETCH(int, nEdgeAfter);
    Hollower hollower;
    Hollower::HollowPara &p = hollower.getHollowPara();
    defaults(p);
    p.shellThinkness = shell;
    p.nEdge = nEdge;
    p.honeycombDiameter = diameter;
    p.honeycombLineWidth = width;
    // Both flags are the opposite of what an empty store gives, so the check boxes can only match
    // if they were set from the parameters.
    p.isReverseFilling = true;
    p.isActiveFilling = false;
    QDialog *window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 30, 30, 30));
    QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_shellThinkness")->value(), shellShown);
    QCOMPARE(control<QComboBox>(window, "comboBox_shape")->currentIndex(), shapeShown);
    QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_hcbDiameter")->value(), diameterShown);
    QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_hcbShellWidth")->value(), widthShown);
    QVERIFY(control<QCheckBox>(window, "checkBox_resersePath")->isChecked());
    QVERIFY(!control<QGroupBox>(window, "groupBox_Filling")->isChecked());

    // Opening the dialog writes the clamped values back, but leaves the voxel size alone.
    QCOMPARE(p.shellThinkness, float(-shellShown));
    QCOMPARE(p.nEdge, nEdgeAfter);
    QCOMPARE(p.honeycombDiameter, float(diameterShown));
    QCOMPARE(p.honeycombLineWidth, float(widthShown));
    // The squares row proves this: with filling off, a recalculation from its 1.5 mm shell would
    // give 1.5 / 4 = 0.375.
    QCOMPARE(p.voxelSize, 0.5f);
    delete window;
}

// Changes one control at a time, so that a different measure becomes the thinnest at each step and
// decides the voxel size.
void TestHollowerDialog::voxelSizeFollowsControls()
{
    Hollower hollower;
    Hollower::HollowPara &p = hollower.getHollowPara();
    defaults(p);
    QDialog *window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 30, 30, 30));
    // Opening does not recalculate; with these defaults the 1 mm wall would have given 0.25.
    QCOMPARE(p.voxelSize, 0.5f);

    // A quarter of the thinnest of shell, cell and wall.
    control<QDoubleSpinBox>(window, "doubleSpinBox_hcbDiameter")->setValue(9);
    // The wall is the thinnest of shell 2, cell 9 and wall 1, so 1 / 4 = 0.25.
    QCOMPARE(p.voxelSize, 0.25f);
    QCOMPARE(p.honeycombDiameter, 9.f);
    control<QDoubleSpinBox>(window, "doubleSpinBox_hcbShellWidth")->setValue(3);
    // With the wall at 3 the shell of 2 decides: 2 / 4 = 0.5.
    QCOMPARE(p.voxelSize, 0.5f);
    control<QDoubleSpinBox>(window, "doubleSpinBox_shellThinkness")->setValue(1.2);
    QCOMPARE(p.voxelSize, 0.3f);
    QCOMPARE(p.shellThinkness, -1.2f);

    // The shape and the reverse box redraw without touching the voxel size.
    const float voxelSize = p.voxelSize;
    // A value the rule would not produce here. A recalculation would bring back 1.2 / 4 = 0.3 and
    // be noticed.
    p.voxelSize = 0.4f;
    control<QComboBox>(window, "comboBox_shape")->setCurrentIndex(0);
    QCOMPARE(p.nEdge, 4);
    control<QCheckBox>(window, "checkBox_resersePath")->click();
    QCOMPARE(p.isReverseFilling, true);
    QCOMPARE(p.voxelSize, 0.4f);
    p.voxelSize = voxelSize;

    // Without filling only the shell counts; the group's click recomputes.
    control<QDoubleSpinBox>(window, "doubleSpinBox_shellThinkness")->setValue(4);
    QGroupBox *filling = control<QGroupBox>(window, "groupBox_Filling");
    // The shell is now 4 and the cell 9, so the wall of 3 decides: 3 / 4 = 0.75.
    QCOMPARE(p.voxelSize, 0.75f);
    // A real click is needed because QGroupBox sends clicked for the mouse but not for
    // setChecked(). The point is relative to the group box and has to hit the check box in its
    // title.
    QTest::mouseClick(filling, Qt::LeftButton, Qt::NoModifier, QPoint(14, 8));
    QVERIFY2(!filling->isChecked(), "the click on the title's check box unchecks the group");
    QCOMPARE(p.isActiveFilling, false);
    // Cell and wall no longer count, which leaves the shell: 4 / 4 = 1.
    QCOMPARE(p.voxelSize, 1.f);
    delete window;
}

void TestHollowerDialog::preview_data()
{
    // A box can be a test column only because Bbox3D is declared as a metatype at the top.
    QTest::addColumn<KEL::Bbox3D>("box");
    QTest::addColumn<bool>("filling");
    QTest::addColumn<QSize>("size");
    // 20 x 20 mm shrunk by 2 mm: 16 mm, (16 + 0.25) * 2 rounds to 33 pixels, plus a 4 pixel
    // border on each side.
    QTest::newRow("filling off: a white shell around black") << KEL::Bbox3D(0, 0, 0, 20, 20, 10) << false << QSize(41, 41);
    // The default area is shrunk by the shell too: (36 + 0.25) * 2 = 72.5 rounds to 73, and the
    // borders make it 81.
    QTest::newRow("no model box: the default 40 x 40 mm") << KEL::Bbox3D() << false << QSize(81, 81);
    // The sides are handled separately: 30 mm gives (26 + 0.25) * 2 = 52.5, rounded to 53, plus 8
    // is 61 pixels.
    QTest::newRow("hexagons: white walls around black cells") << KEL::Bbox3D(0, 0, 0, 20, 30, 10) << true << QSize(41, 61);
}

// Goes through every pixel: the picture must be pure black and white, its border solid material,
// and the share of white inside must suit the filling.
void TestHollowerDialog::preview()
{
    QFETCH(KEL::Bbox3D, box);
    QFETCH(bool, filling);
    QFETCH(QSize, size);
    Hollower hollower;
    Hollower::HollowPara &p = hollower.getHollowPara();
    defaults(p);
    p.isActiveFilling = filling;
    QDialog *window = hollower.getConfigureWindow(nullptr, box);
    const QImage image = previewOf(window);
    QCOMPARE(image.size(), size);
    // The 2 mm shell at 0.5 mm per pixel.
    const int border = 4;
    int white = 0, black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int value = image.constScanLine(y)[x];
            QVERIFY2(value == 0 || value == 255, qPrintable(QString("grey %1 at (%2, %3)").arg(value).arg(x).arg(y)));
            const bool shell = x < border || y < border || x >= image.width() - border || y >= image.height() - border;
            if (shell)
                QVERIFY2(value == 255, qPrintable(QString("shell pixel (%1, %2) is not material").arg(x).arg(y)));
            else
                (value ? white : black) += 1;
        }
    }
    if (!filling) {
        // Without filling the whole inside is cavity, so not a single white pixel may remain
        // there.
        QCOMPARE(white, 0);
        return;
    }
    // Walls 1 mm wide between 10 mm cells take a good part but not most of the inside.
    const double wallShare = double(white) / (white + black);
    QVERIFY2(wallShare > 0.1 && wallShare < 0.5, qPrintable(QString("walls take %1 of the inside").arg(wallShare)));
    delete window;
}

// Draws the same pattern twice, plain and reversed, and expects every pixel inside the frame to
// flip. The box lies around the origin, so the pattern is also drawn for negative coordinates.
void TestHollowerDialog::reversedPreviewIsTheInverse()
{
    const KEL::Bbox3D box(-15, -10, 0, 15, 10, 10);
    QImage images[2];
    for (bool reversed : {false, true}) {
        Hollower hollower;
        Hollower::HollowPara &p = hollower.getHollowPara();
        defaults(p);
        p.isReverseFilling = reversed;
        p.nEdge = 64;
        QDialog *window = hollower.getConfigureWindow(nullptr, box);
        // The bool serves as the index: 0 holds the plain picture and 1 the reversed one.
        images[reversed] = previewOf(window);
        delete window;
    }
    QCOMPARE(images[0].size(), images[1].size());
    // Inside the frame of the pattern; the picture is half a voxel wider and taller than the
    // frame, and that last column and row lie outside both patterns.
    int differing = 0, inside = 0;
    // Skips 4 border pixels at the start and 5 at the end, the fifth being the extra half voxel.
    // The 61 x 41 picture leaves 52 x 32 = 1664 pixels to compare.
    for (int y = 4; y < images[0].height() - 5; ++y) {
        for (int x = 4; x < images[0].width() - 5; ++x) {
            ++inside;
            differing += images[0].constScanLine(y)[x] != images[1].constScanLine(y)[x];
        }
    }
    QVERIFY2(differing == inside, qPrintable(QString("%1 of %2 pixels inverted").arg(differing).arg(inside)));
}

void TestHollowerDialog::buttonsCloseTheFrame_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK accepts") << "OkButton" << true;
    QTest::newRow("Cancel rejects") << "CancelButton" << false;
}

// The buttons belong to the inner form, yet the outer frame has to report the result and close.
// Both are held by QPointer because they disappear during the test.
void TestHollowerDialog::buttonsCloseTheFrame()
{
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    Hollower hollower;
    QPointer<QDialog> window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 10, 10, 10));
    QPointer<QDialog> dialog = control<QDialog>(window, "HollowerPara");
    QSignalSpy acceptedSpy(window.data(), &QDialog::accepted);
    QSignalSpy rejectedSpy(window.data(), &QDialog::rejected);
    window->show();
    // The window has to be on screen before a mouse click is simulated.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(control<QPushButton>(window, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(acceptedSpy.count(), accepted ? 1 : 0);
    QCOMPARE(rejectedSpy.count(), accepted ? 0 : 1);
    // Deletion on close is deferred to the event loop, so this has to poll. The inner form goes
    // with its frame.
    QTRY_VERIFY2(window.isNull(), "the frame deletes itself when closed");
    QVERIFY(dialog.isNull());

    // The tool forgot the old window and builds a new one.
    QDialog *again = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 10, 10, 10));
    QVERIFY(again);
    QVERIFY(control<QDialog>(again, "HollowerPara"));
    delete again;
}

// Spoils a label, a list entry and the title, then sends the event Qt uses for a language switch.
// No translator is installed by the test, so the original texts must return; without spoiling them
// first, a form that ignored the event would pass too.
void TestHollowerDialog::languageChangeRestoresTexts()
{
    Hollower hollower;
    QDialog *window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 10, 10, 10));
    QDialog *dialog = control<QDialog>(window, "HollowerPara");
    QComboBox *shape = control<QComboBox>(window, "comboBox_shape");
    shape->setCurrentIndex(2);
    control<QLabel>(window, "sizingLabel")->setText("x");
    shape->setItemText(0, "y");
    dialog->setWindowTitle("z");
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the texts can be checked on the next line.
    QCoreApplication::sendEvent(dialog, &change);
    QCOMPARE(control<QLabel>(window, "sizingLabel")->text(), QStringLiteral("抽壳厚度:"));
    QCOMPARE(shape->itemText(0), QStringLiteral("正方形"));
    // Renewing the entries must not lose the user's selection, as clearing and refilling the list
    // would.
    QCOMPARE(shape->currentIndex(), 2);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("模型抽壳填充"));
    QCOMPARE(window->windowTitle(), QStringLiteral("模型抽壳填充"));
    delete window;
}

// The window has no parent widget, so only the tool can take it down.
void TestHollowerDialog::destroyingToolClosesWindow()
{
    QPointer<QDialog> window;
    {
        Hollower hollower;
        window = hollower.getConfigureWindow(nullptr, KEL::Bbox3D(0, 0, 0, 10, 10, 10));
        window->show();
    }
    // Checked without running the event loop: the destructor has to delete the window itself, as a
    // deferred deletion would still be pending here.
    QVERIFY2(window.isNull(), "the tool's dialog goes with the tool");
}

// Provides main() with the application object that widgets need before the first of them is
// created.
QTEST_MAIN(TestHollowerDialog)
#include "tst_hollowerdialog.moc"
