// The drain-hole parameter dialog: its form, the controls and the parameters, and the side view.

#include "canvaspane.h"
#include "drillfixtures.h"
#include "orltest.h"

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

using DrillCheck::Mesh;
using VTKDrillSpace::PunchingPara;
using VTKDrillSpace::VTKDrill;

// Drives the drill tool's parameter window through its real widgets and checks what comes out:
// control values, stored settings, emitted signals, tool geometry and preview pixels. The tests
// create their own VTKDrill, obtain the window from getConfigureWindow() and look up child widgets
// by object name, so renaming a widget in the form breaks them. State passes between a test and
// the tool through the application's QSettings: initTestCase() must set up the store before
// anything else runs, and init() empties it so that no test inherits another's values. The last
// tests cover lifetime: the window can go before the tool, be built again, or go with the tool.
class TestVtkDrillDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formTextsAndNames();
    void controlsFromParameters_data();
    void controlsFromParameters();
    void controlsDriveTheTool();
    void preview_data();
    void preview();
    void okClosesTheFrame();
    void closeButtonClosesTheFrame();
    void languageChangeRestoresTexts();
    void destroyingToolClosesWindow();

private:
    // Held as a member because QTemporaryDir removes its directory on destruction, and the
    // settings are needed until the last test has run.
    QTemporaryDir m_store;
};

using OrlTest::control;

namespace {

QImage previewOf(QWidget *window)
{
    return control<CanvasPane>(window, "graphicsView")->getPixmap().toImage();
}

// The voxel size is a QVariant so that a row can store text instead of a number. The shell value
// is signed: callers here pass negative numbers, and the dialog is expected to show the magnitude,
// -1.5 appearing as 1.5.
void storeHollowing(const QVariant &voxelSize, double shellThinkness)
{
    QSettings settings;
    settings.setValue("Hollower/voxelSize", voxelSize);
    settings.setValue("Hollower/shellThinkness", shellThinkness);
}

} // namespace

// Qt Test runs this once, before the first init(). A failed check here skips the tests, so none of
// them runs without a valid directory.
void TestVtkDrillDialog::initTestCase()
{
    QVERIFY(m_store.isValid());
    OrlTest::useThrowAwayStore(m_store.path(), QStringLiteral("tst_vtkdrilldialog"));
}

// Runs before each test and also before each data row, so rows that store nothing themselves start
// from the tool's defaults.
void TestVtkDrillDialog::init()
{
    QSettings().clear();
}

void TestVtkDrillDialog::formTextsAndNames()
{
    VTKDrill drill;
    QDialog *window = drill.getConfigureWindow(nullptr);
    QVERIFY(window);
    QVERIFY2(window->inherits("FramelessWindow"), "the dialog is hosted by a frameless frame");
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // While the window is open a second request must return the same object, not build another
    // one.
    QCOMPARE(drill.getConfigureWindow(nullptr), window);

    QDialog *dialog = control<QDialog>(window, "VTKDrillPara");
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("打孔参数配置"));
    QCOMPARE(window->windowTitle(), QStringLiteral("打孔参数配置"));
    QVERIFY(!dialog->windowIcon().isNull());
    QVERIFY2(dialog->styleSheet().contains("#535353"), "the dark style sheet is applied to the dialog");
    QVERIFY(control<QPushButton>(window, "OkButton"));
    // The search covers the inner dialog only, so the frame's own buttons are not part of the
    // count.
    QCOMPARE(dialog->findChildren<QPushButton *>().size(), 1);
    QCOMPARE(control<QGroupBox>(window, "groupBox")->title(), QStringLiteral("打孔参数"));

    const QList<QPair<const char *, QString>> labels{
        {"sizingLabel_4", "图形类型:"}, {"sizingLabel_7", "抽壳厚度:"}, {"sizingLabel_2", "外直径:"},
        {"sizingLabel_5", "内直径:"},   {"sizingLabel_3", "外延伸长度:"}, {"sizingLabel_6", "内延伸长度:"}};
    for (const auto &label : labels)
        QCOMPARE(control<QLabel>(window, label.first)->text(), label.second);
    // The item order matters: the tests select and compare shapes by index, with 0 for the square,
    // 1 for the hexagon and 2 for the circle.
    QComboBox *shape = control<QComboBox>(window, "comboBox_shape");
    QCOMPARE(shape->count(), 3);
    QCOMPARE(shape->itemText(0), QStringLiteral("正方形"));
    QCOMPARE(shape->itemText(1), QStringLiteral("六边形"));
    QCOMPARE(shape->itemText(2), QStringLiteral("圆形"));

    for (const char *name : {"doubleSpinBox_shellThinkness", "doubleSpinBox_frontDiameter", "doubleSpinBox_backDiameter",
                             "doubleSpinBox_frontExtendLen", "doubleSpinBox_backExtendLen"}) {
        QDoubleSpinBox *spin = control<QDoubleSpinBox>(window, name);
        QVERIFY(spin);
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->minimum(), 0.1);
        QCOMPARE(spin->maximum(), 100.0);
        QCOMPARE(spin->singleStep(), 0.1);
        QCOMPARE(spin->suffix(), QStringLiteral("mm"));
    }
    QDoubleSpinBox *shell = control<QDoubleSpinBox>(window, "doubleSpinBox_shellThinkness");
    QVERIFY2(!shell->isEnabled(), "the shell thickness is only shown");
    QCOMPARE(shell->buttonSymbols(), QAbstractSpinBox::NoButtons);
    delete window;
}

// The controls show diameters while the parameters hold radii, so 0.75 is shown as 1.5. In the
// clamping row, radius 80 would be diameter 160, which the spin box limits to 100, and extension
// 0.01 is raised to 0.1. A side count of 7 matches no item, so the circle is shown and 64 replaces
// it.
void TestVtkDrillDialog::controlsFromParameters_data()
{
    QTest::addColumn<int>("nEdges");
    QTest::addColumn<float>("frontRadius");
    QTest::addColumn<float>("backExtend");
    QTest::addColumn<int>("shapeShown");
    QTest::addColumn<double>("frontShown");
    QTest::addColumn<double>("backExtendShown");
    QTest::addColumn<int>("nEdgesAfter");
    QTest::newRow("hexagon") << 6 << 1.f << 2.f << 1 << 2.0 << 2.0 << 6;
    QTest::newRow("square") << 4 << 0.75f << 3.5f << 0 << 1.5 << 3.5 << 4;
    QTest::newRow("circle") << 64 << 2.f << 2.f << 2 << 4.0 << 2.0 << 64;
    QTest::newRow("another side count becomes a circle") << 7 << 2.f << 2.f << 2 << 4.0 << 2.0 << 64;
    QTest::newRow("values past the ranges are clamped") << 6 << 80.f << 0.01f << 1 << 100.0 << 0.1 << 6;
}

void TestVtkDrillDialog::controlsFromParameters()
{
    QFETCH(int, nEdges);
    QFETCH(float, frontRadius);
    QFETCH(float, backExtend);
    QFETCH(int, shapeShown);
    QFETCH(double, frontShown);
    QFETCH(double, backExtendShown);
    QFETCH(int, nEdgesAfter);
    storeHollowing(0.5, -1.5);
    {
        // The inner scope destroys the tool, and the window with it, before the settings are read
        // back.
        VTKDrill drill;
        PunchingPara p;
        p.m_nEdges = nEdges;
        p.m_frontRadius = frontRadius;
        p.m_backExtendLen = backExtend;
        drill.setPunchingPara(p, false);
        QDialog *window = drill.getConfigureWindow(nullptr);
        QCOMPARE(control<QComboBox>(window, "comboBox_shape")->currentIndex(), shapeShown);
        QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_frontDiameter")->value(), frontShown);
        // Back diameter and front extension are not set by any row, so these two lines check the
        // defaults.
        QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_backDiameter")->value(), 4.0);
        QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_frontExtendLen")->value(), 1.0);
        QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_backExtendLen")->value(), backExtendShown);
        QCOMPARE(control<QDoubleSpinBox>(window, "doubleSpinBox_shellThinkness")->value(), 1.5);
    }
    // Opening the dialog took the values it shows.
    QSettings settings;
    settings.beginGroup("VTKDrill");
    // The trailing spaces belong to the key. Without them the lookup finds nothing and toInt()
    // returns 0.
    QCOMPARE(settings.value("m_punchingPara.m_nEdges        ").toInt(), nEdgesAfter);
    // The stored radius is half of the shown diameter, after clamping: radius 80 comes back as 50.
    QCOMPARE(settings.value("m_punchingPara.m_frontRadius   ").toFloat(), float(frontShown / 2));
    QCOMPARE(settings.value("m_punchingPara.m_backExtendLen ").toFloat(), float(backExtendShown));
}

void TestVtkDrillDialog::controlsDriveTheTool()
{
    VTKDrill drill;
    drill.setPunchingPos(QVector3D(0, 0, 10), QVector3D(0, 0, 1), true);
    QSignalSpy preview(&drill, &VTKDrill::previewChanged);
    QSignalSpy updated(&drill, &VTKDrill::punchingUpdated);
    QDialog *window = drill.getConfigureWindow(nullptr);
    // Opening the window announces one preview by itself. The rebuild is connected only after
    // that, so the count of updates below starts from zero.
    QCOMPARE(preview.count(), 1);
    // The shell routes previewChanged() to a rebuild, as the application does.
    connect(&drill, &VTKDrill::previewChanged, &drill, &VTKDrill::updatePunchingTool);

    // The change has to pick a different item, because a combo box emits nothing when its index
    // stays the same.
    control<QComboBox>(window, "comboBox_shape")->setCurrentIndex(0);
    QCOMPARE(preview.count(), 2);
    QCOMPARE(updated.count(), 1);
    // Two rings of four vertices, front and back.
    QCOMPARE(DrillCheck::toolOf(drill).vertexCount(), 8);

    // Each of the four values differs from the current one and therefore emits exactly one
    // preview, taking the count from 2 to 6. Setting a value already shown would emit none.
    control<QDoubleSpinBox>(window, "doubleSpinBox_frontDiameter")->setValue(3);
    control<QDoubleSpinBox>(window, "doubleSpinBox_backDiameter")->setValue(5);
    control<QDoubleSpinBox>(window, "doubleSpinBox_frontExtendLen")->setValue(4);
    control<QDoubleSpinBox>(window, "doubleSpinBox_backExtendLen")->setValue(6);
    QCOMPARE(preview.count(), 6);
    // Vertices 0 to 3 form the front ring and 4 to 7 the back ring. With the point at z 10 and the
    // direction along +z, the front lies at 10 + 4 = 14 and the back at 10 - 6 = 4.
    const Mesh tool = DrillCheck::toolOf(drill);
    QVERIFY2(std::fabs(tool.vertex(0).z() - 14) < 1e-5f && std::fabs(tool.vertex(0).toVector2D().length() - 1.5f) < 1e-5f,
             "front ring: radius 1.5, 4 mm outside the picked point");
    QVERIFY2(std::fabs(tool.vertex(4).z() - 4) < 1e-5f && std::fabs(tool.vertex(4).toVector2D().length() - 2.5f) < 1e-5f,
             "back ring: radius 2.5, 6 mm inside the picked point");
    control<QComboBox>(window, "comboBox_shape")->setCurrentIndex(2);
    // A ring of the circle has 72 vertices, which is not the 64 stored as its side count.
    QCOMPARE(DrillCheck::toolOf(drill).vertexCount(), 2 * 72);
    delete window;
}

// The expected figures follow scale = 20 / voxel size and side = scale * (25 + 2 * front
// extension), the side being limited to 1024. Voxel size 2 with extension 2.5 gives 10 * 30 = 300.
// Voxel size 0.5 would give 40 * 27 = 1080, so the side becomes 1024 and the scale drops to 1024 /
// 27.
void TestVtkDrillDialog::preview_data()
{
    QTest::addColumn<QVariant>("voxelSize");
    QTest::addColumn<double>("shell");
    QTest::addColumn<double>("frontExtend");
    QTest::addColumn<int>("side");
    // Pixels per mm.
    QTest::addColumn<double>("scale");
    QTest::newRow("one millimetre voxels: 20 pixels a millimetre") << QVariant(1.0) << -2.0 << 1.0 << 540 << 20.0;
    QTest::newRow("two millimetre voxels, thicker shell") << QVariant(2.0) << -3.0 << 2.5 << 300 << 10.0;
    QTest::newRow("half millimetre voxels are capped") << QVariant(0.5) << -2.0 << 1.0 << 1024 << 1024 / 27.0;
    QTest::newRow("tiny voxels are capped") << QVariant(0.001) << -2.0 << 1.0 << 1024 << 1024 / 27.0;
    QTest::newRow("zero voxel size taken as half a millimetre") << QVariant(0.0) << -2.0 << 1.0 << 1024 << 1024 / 27.0;
    QTest::newRow("negative voxel size taken as half a millimetre") << QVariant(-1.0) << -2.0 << 10.0 << 1024 << 1024 / 45.0;
    QTest::newRow("unreadable voxel size taken as half a millimetre")
        << QVariant(QStringLiteral("nan")) << -2.0 << 1.0 << 1024 << 1024 / 27.0;
}

void TestVtkDrillDialog::preview()
{
    QFETCH(QVariant, voxelSize);
    QFETCH(double, shell);
    QFETCH(double, frontExtend);
    QFETCH(int, side);
    QFETCH(double, scale);
    storeHollowing(voxelSize, shell);
    VTKDrill drill;
    PunchingPara p;
    p.m_frontExtendLen = float(frontExtend);
    drill.setPunchingPara(p, false);
    QDialog *window = drill.getConfigureWindow(nullptr);
    const QImage image = previewOf(window);
    QCOMPARE(image.size(), QSize(side, side));

    // Truncated to whole pixels, so the samples below stay a pixel or more off the computed edges.
    // In the first row outside is 20, wall is 40 and mid is 270: x 10 is outside, x 21 is in the
    // wall and x 61 is in the cavity.
    const int outside = int(scale * frontExtend);
    const int wall = int(scale * -shell);
    const int mid = side / 2;
    const auto colour = [&image](int x, int y) { return image.pixelColor(x, y); };
    QCOMPARE(colour(outside / 2, mid), QColor(Qt::black));
    QCOMPARE(colour(outside + 1, mid), QColor(Qt::white));
    QCOMPARE(colour(mid, outside + wall - 1), QColor(Qt::white));
    QCOMPARE(colour(outside + wall + 1, mid), QColor(Qt::black));
    QCOMPARE(colour(mid, mid), QColor(Qt::black));
    // The tool: its front end on the right edge, its back end 2 mm (the default) inside the block.
    QCOMPARE(colour(side - 1, mid), QColor(Qt::gray));
    // In the first row this is 540 - 20 * 3 = 480, so x 482 must be tool and x 477 must not. What
    // lies behind the tool depends on the shell thickness, hence the check only excludes gray.
    const int backEnd = int(side - scale * (frontExtend + 2));
    QCOMPARE(colour(backEnd + 2, mid), QColor(Qt::gray));
    QVERIFY2(colour(backEnd - 3, mid) != QColor(Qt::gray), "the tool ends at its back extension");
    // Radius 1 at the front end, 2 at the back.
    QCOMPARE(colour(side - 1, mid - int(scale * 0.8)), QColor(Qt::gray));
    // Samples at 0.8 and 1.2 mm from the axis bracket the front radius of 1.
    QVERIFY(colour(side - 1, mid - int(scale * 1.2)) != QColor(Qt::gray));
    QCOMPARE(colour(backEnd + 2, mid - int(scale * 1.8)), QColor(Qt::gray));
    delete window;
}

void TestVtkDrillDialog::okClosesTheFrame()
{
    VTKDrill drill;
    // QPointer turns null when the object is deleted, which makes the deletion observable without
    // touching a dangling pointer.
    QPointer<QDialog> window = drill.getConfigureWindow(nullptr);
    window->show();
    QPointer<QDialog> dialog = control<QDialog>(window, "VTKDrillPara");
    QTest::mouseClick(control<QPushButton>(window, "OkButton"), Qt::LeftButton);
    // Delete-on-close takes effect through the event loop, so the check has to keep processing
    // events until the pointer clears.
    QTRY_VERIFY2(window.isNull(), "OK closes and deletes the frame");
    QVERIFY(dialog.isNull());
    QDialog *again = drill.getConfigureWindow(nullptr);
    QVERIFY2(again && control<QDialog>(again, "VTKDrillPara"), "a closed window is built anew");
    delete again;
}

void TestVtkDrillDialog::closeButtonClosesTheFrame()
{
    VTKDrill drill;
    QPointer<QDialog> window = drill.getConfigureWindow(nullptr);
    window->show();
    QTest::mouseClick(control<QAbstractButton>(window, "closeButton"), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    // The tool lost its form with the dialog and still draws a new one.
    QSignalSpy preview(&drill, &VTKDrill::previewChanged);
    QDialog *again = drill.getConfigureWindow(nullptr);
    QCOMPARE(preview.count(), 1);
    delete again;
}

void TestVtkDrillDialog::languageChangeRestoresTexts()
{
    VTKDrill drill;
    QDialog *window = drill.getConfigureWindow(nullptr);
    QDialog *dialog = control<QDialog>(window, "VTKDrillPara");
    QLabel *label = control<QLabel>(window, "sizingLabel_2");
    label->setText("changed");
    dialog->setWindowTitle("changed");
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers synchronously, so the texts can be compared at once. Both were
    // overwritten first, which proves that the handler sets them again.
    QCoreApplication::sendEvent(dialog, &change);
    QCOMPARE(label->text(), QStringLiteral("外直径:"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("打孔参数配置"));
    delete window;
}

void TestVtkDrillDialog::destroyingToolClosesWindow()
{
    auto *drill = new VTKDrill;
    QPointer<QDialog> window = drill->getConfigureWindow(nullptr);
    window->show();
    delete drill;
    // No events are processed in between, so the tool's destructor must delete the window
    // directly. A deferred deletion would fail here.
    QVERIFY(window.isNull());
}

QTEST_MAIN(TestVtkDrillDialog)
#include "tst_vtkdrilldialog.moc"
