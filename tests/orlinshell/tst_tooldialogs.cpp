// The shell's tool dialogs with stand-ins for their mesh tools: the plane-cut dialog's plane,
// pieces and cuts; and the meshes the tools hand over.

#include "boxmesh.h"
#include "fakebisector.h"
#include "orltest.h"
#include "splitplanemeshdialog.h"
#include "toolmeshes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// QFETCH and addColumn() pass values through QVariant, which accepts these vectors only once they
// are declared as meta types. The declarations have to stand outside any namespace and ahead of
// the first use.
Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The dialog under test with a recorder attached: its signals and its failure messages end up in
// lists that the tests compare after clicking the real buttons. The recording connections are made
// after the base class is built, so anything emitted during its construction is not in the lists.
class CutDialog : public SplitPlaneMeshDialog {
public:
    explicit CutDialog(const QVector3D& point = QVector3D(1, 2, 3), const QVector3D& normal = QVector3D(0, 0, 1))
        : SplitPlaneMeshDialog(point, normal, nullptr)
    {
        connect(this, &SplitPlaneMeshDialog::groupChanged, this, [this](IndicesArrayType* ids) { chosen << *ids; });
        connect(this, &SplitPlaneMeshDialog::reserveGroup, this,
                [this](CONST_FLOAT* v, int nv, CONST_INT* i, int ni) {
                    // The arrays arrive as bare pointers, so they are copied while the signal is
                    // being handled. The counts are numbers of floats and of indices, not of
                    // vertices and triangles: one triangle comes with 9 and 3.
                    kept << std::vector<float>(v, v + nv);
                    keptIndices << std::vector<int>(i, i + ni);
                });
    }
    template <typename T>
    T* control(const char* name) { return OrlTest::control<T>(this, name); }
    // A spin box reports only real changes, so one call can lead to several planes, the earlier
    // ones mixing old and new values. Tests therefore look at the last plane reported.
    void setControls(int x, int y, int z, double move)
    {
        control<QSpinBox>("xrotSpinBox")->setValue(x);
        control<QSpinBox>("yrotSpinBox")->setValue(y);
        control<QSpinBox>("zrotSpinBox")->setValue(z);
        control<QDoubleSpinBox>("moveSpinBox")->setValue(move);
    }
    // The position of an entry is the number of its piece, which is why the tests select pieces by
    // index.
    QStringList pieces()
    {
        QStringList texts;
        auto* list = control<QComboBox>("splitGroups");
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // One entry for each groupChanged signal: the face ids of the piece to show.
    QList<std::vector<int>> chosen;
    // One entry for each cut that delivered a mesh, in step with keptIndices; both stay empty when
    // a cut fails.
    QList<std::vector<float>> kept;
    QList<std::vector<int>> keptIndices;
    QStringList failures;

protected:
    // Collects the message in place of the base class's handling, so a failed cut can be counted
    // by the test.
    void showCutFailed(const QString& message) override { failures << message; }
};

// Compares two vectors, so a plane takes two calls, one for the point and one for the normal.
// Turning by 90 degrees leaves small rounding errors, which exact comparison would reject. Near
// 1000 neighbouring floats are about 0.00006 apart, so for the farthest point in the rows the
// tolerance leaves room for a single such step.
bool samePlane(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() < 1e-4f;
}

} // namespace

// The dialog tests drive the widgets by object name and check both ends: the signals CutDialog
// records and the calls FakeBisector logs. The last three slots leave the dialog out and check the
// conversion between flat tool arrays and meshes.
class TestToolDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cutDialogOpensAtRest();
    void planeFromControls_data();
    void planeFromControls();
    void setPlaneResetsTheControls();
    void generateListsThePieces_data();
    void generateListsThePieces();
    void cutKeepsThePartOfTheTool();
    void failedCutKeepsTheModel();
    void noPieceNoCut();
    void meshReachesTheTool();
    void cutDialogKeepsItsGeometry();

    void toolArraysToMeshes_data();
    void toolArraysToMeshes();
    void faceWizardHeadStandsUp();

private:
    QTemporaryDir m_store;
};

void TestToolDialogs::initTestCase()
{
    QVERIFY(m_store.isValid());
    OrlTest::useThrowAwayStore(m_store.path(), QStringLiteral("tst_tooldialogs"));
}

void TestToolDialogs::init()
{
    QSettings().clear();
    FakeBisector::reset();
}

void TestToolDialogs::cutDialogOpensAtRest()
{
    // The dialog deletes itself on close, as checked below, so one living on the stack must never
    // be closed. The geometry test, which does close it, creates it with new.
    CutDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SplitPlaneMeshDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Split Instance Dialog"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!dialog.isModal());
    auto* move = dialog.control<QDoubleSpinBox>("moveSpinBox");
    QCOMPARE(move->minimum(), -500.0);
    QCOMPARE(move->maximum(), 500.0);
    QCOMPARE(move->value(), 0.0);
    for (const char* name : {"xrotSpinBox", "yrotSpinBox", "zrotSpinBox"}) {
        QCOMPARE(dialog.control<QSpinBox>(name)->maximum(), 360);
        QCOMPARE(dialog.control<QSpinBox>(name)->value(), 0);
    }
    for (const char* name : {"xrotSlider", "yrotSlider", "zrotSlider"}) {
        QCOMPARE(dialog.control<QSlider>(name)->maximum(), 360);
        QCOMPARE(dialog.control<QSlider>(name)->orientation(), Qt::Horizontal);
    }
    QVERIFY(dialog.pieces().isEmpty());
    // Nothing has been split yet, so there is no piece to cut.
    QVERIFY(!dialog.control<QPushButton>("cutGroupButton")->isEnabled());

    // A slider and its spin box show one value.
    dialog.control<QSlider>("yrotSlider")->setValue(45);
    QCOMPARE(dialog.control<QSpinBox>("yrotSpinBox")->value(), 45);
    dialog.control<QSpinBox>("zrotSpinBox")->setValue(300);
    QCOMPARE(dialog.control<QSlider>("zrotSlider")->value(), 300);
}

// Expected planes for a base point of (1, 2, 3). Angles turn the base normal counter-clockwise in
// the order Z, X, Y, and the move then shifts the point along the turned normal.
void TestToolDialogs::planeFromControls_data()
{
    QTest::addColumn<QVector3D>("baseNormal");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("z");
    QTest::addColumn<double>("move");
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QVector3D>("point");

    const QVector3D up(0, 0, 1);
    QTest::newRow("moved along the base normal") << up << 0 << 0 << 0 << 10.0 << up << QVector3D(1, 2, 13);
    QTest::newRow("x pitches about X") << up << 90 << 0 << 0 << 0.0 << QVector3D(0, -1, 0) << QVector3D(1, 2, 3);
    QTest::newRow("y yaws about Y") << up << 0 << 90 << 0 << 0.0 << QVector3D(1, 0, 0) << QVector3D(1, 2, 3);
    QTest::newRow("z rolls about Z") << QVector3D(1, 0, 0) << 0 << 0 << 90 << 0.0 << QVector3D(0, 1, 0) << QVector3D(1, 2, 3);
    // Traced: Z by 90 takes (1, 0, 0) to (0, 1, 0), then X by 90 takes that to (0, 0, 1). In the
    // other order X would leave (1, 0, 0) alone and the result would be (0, 1, 0).
    QTest::newRow("roll comes before pitch") << QVector3D(1, 0, 0) << 90 << 0 << 90 << 0.0 << up << QVector3D(1, 2, 3);
    // X by 90 takes (0, 1, 0) to (0, 0, 1), and Y by 90 takes that to (1, 0, 0). With Y first the
    // vector would stay put and end at (0, 0, 1).
    QTest::newRow("pitch comes before yaw") << QVector3D(0, 1, 0) << 90 << 90 << 0 << 0.0 << QVector3D(1, 0, 0) << QVector3D(1, 2, 3);
    QTest::newRow("a full turn is none") << up << 360 << 0 << 0 << 0.0 << up << QVector3D(1, 2, 3);
    QTest::newRow("angles are absolute, not added up") << up << 0 << 90 << 0 << 0.0 << QVector3D(1, 0, 0) << QVector3D(1, 2, 3);
    // The normal is not brought to length 1: the shift is -500 * 2 = -1000, so z goes from 3 to
    // -997, and the normal is reported with its length of 2.
    QTest::newRow("-500 along a normal of length 2") << QVector3D(0, 0, 2) << 0 << 0 << 0 << -500.0 << QVector3D(0, 0, 2)
                                                     << QVector3D(1, 2, -997);
    // The normal becomes (1, 0, 0) first, so the 500 go into x: 1 + 500 = 501, while z stays 3.
    QTest::newRow("500 along the turned normal") << up << 0 << 90 << 0 << 500.0 << QVector3D(1, 0, 0) << QVector3D(501, 2, 3);
}

void TestToolDialogs::planeFromControls()
{
    QFETCH(QVector3D, baseNormal);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, z);
    QFETCH(double, move);
    QFETCH(QVector3D, normal);
    QFETCH(QVector3D, point);

    CutDialog dialog(QVector3D(1, 2, 3), baseNormal);
    // Attached before the controls move. The signal carries the point as argument 0 and the normal
    // as argument 1.
    QSignalSpy planes(&dialog, &SplitPlaneMeshDialog::changePlane);
    // Turned elsewhere first: each computation starts again from the base normal.
    dialog.setControls(45, 30, 60, 7);
    dialog.setControls(x, y, z, move);
    QVERIFY(!planes.isEmpty());
    const QVector3D shownNormal = planes.last().at(1).value<QVector3D>();
    const QVector3D shownPoint = planes.last().at(0).value<QVector3D>();
    QVERIFY2(samePlane(shownNormal, normal), qPrintable(QStringLiteral("normal %1 %2 %3").arg(shownNormal.x()).arg(shownNormal.y()).arg(shownNormal.z())));
    QVERIFY2(samePlane(shownPoint, point), qPrintable(QStringLiteral("point %1 %2 %3").arg(shownPoint.x()).arg(shownPoint.y()).arg(shownPoint.z())));

    // The tool splits along the same plane.
    dialog.control<QPushButton>("generateGroupButton")->click();
    // Exactly one split in total also shows that moving the controls only reports planes and
    // leaves the tool alone until the button is clicked.
    QCOMPARE(FakeBisector::calls.splits.size(), 1);
    QVERIFY(samePlane(FakeBisector::calls.splits.first().first, point));
    QVERIFY(samePlane(FakeBisector::calls.splits.first().second, normal));
}

void TestToolDialogs::setPlaneResetsTheControls()
{
    CutDialog dialog;
    QSignalSpy planes(&dialog, &SplitPlaneMeshDialog::changePlane);
    dialog.setPlane(QVector3D(5, 5, 5), QVector3D(0, 1, 0));
    // The controls are already at zero, so the reset changes none of them and no plane is
    // reported. In the second half they are away from zero, and the same call does report.
    QCOMPARE(planes.size(), 0);

    FakeBisector::pieces = 3;
    dialog.control<QPushButton>("generateGroupButton")->click();
    dialog.setControls(30, 0, 90, 12.5);
    // Drops the planes reported by setControls(), so what follows can only come from setPlane().
    planes.clear();
    dialog.setPlane(QVector3D(-4, 0, 8), QVector3D(1, 0, 0));
    QVERIFY(!planes.isEmpty());
    // Intermediate planes are left open, but the last one must be the new base itself, with no
    // leftover turn or shift from 30, 90 and 12.5.
    QCOMPARE(planes.last().at(0).value<QVector3D>(), QVector3D(-4, 0, 8));
    QCOMPARE(planes.last().at(1).value<QVector3D>(), QVector3D(1, 0, 0));
    for (const char* name : {"xrotSpinBox", "yrotSpinBox", "zrotSpinBox"})
        QCOMPARE(dialog.control<QSpinBox>(name)->value(), 0);
    QCOMPARE(dialog.control<QDoubleSpinBox>("moveSpinBox")->value(), 0.0);
    // The pieces of the last split stay, and can still be cut.
    QCOMPARE(dialog.pieces(), QStringList({"0", "1", "2"}));
    QVERIFY(dialog.control<QPushButton>("cutGroupButton")->isEnabled());
}

void TestToolDialogs::generateListsThePieces_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one piece") << 1 << QStringList({"0"});
    QTest::newRow("twelve pieces count in decimal") << 12 << QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
}

void TestToolDialogs::generateListsThePieces()
{
    QFETCH(int, pieces);
    QFETCH(QStringList, texts);
    FakeBisector::pieces = pieces;
    CutDialog dialog;
    dialog.control<QPushButton>("generateGroupButton")->click();
    QCOMPARE(dialog.pieces(), texts);
    QCOMPARE(dialog.control<QComboBox>("splitGroups")->currentText(), QStringLiteral("0"));
    // The list is compared as a whole, so the first piece must be announced exactly once although
    // the combo box is being filled at the same time.
    QVERIFY(dialog.control<QPushButton>("cutGroupButton")->isEnabled());
    // The first piece is shown at once; picking another shows that one.
    QCOMPARE(dialog.chosen, QList<std::vector<int>>({FakeBisector::faceIdsOf(0)}));
    dialog.control<QComboBox>("splitGroups")->setCurrentIndex(pieces - 1);
    // With a single piece the index is already 0 and nothing new is announced; the last entry is
    // then still piece 0, so the check holds for both rows.
    QCOMPARE(dialog.chosen.last(), FakeBisector::faceIdsOf(pieces - 1));

    // A second split replaces the list.
    FakeBisector::pieces = 2;
    dialog.control<QPushButton>("generateGroupButton")->click();
    QCOMPARE(dialog.pieces(), QStringList({"0", "1"}));
    // With twelve pieces, number 11 was selected before. The new split must go back to piece 0,
    // since an index kept from the old list may not exist any more.
    QCOMPARE(dialog.chosen.last(), FakeBisector::faceIdsOf(0));
}

void TestToolDialogs::cutKeepsThePartOfTheTool()
{
    FakeBisector::pieces = 4;
    CutDialog dialog;
    dialog.control<QPushButton>("generateGroupButton")->click();
    dialog.control<QComboBox>("splitGroups")->setCurrentIndex(3);
    dialog.control<QPushButton>("cutGroupButton")->click();
    QCOMPARE(FakeBisector::calls.cuts, QList<int>({3}));
    QCOMPARE(dialog.kept, QList<std::vector<float>>({FakeBisector::keptVerticesOf(3, 1)}));
    QCOMPARE(dialog.keptIndices.last(), std::vector<int>({0, 1, 2}));
    // Cutting again cuts the same piece, and carries the tool's new arrays.
    dialog.control<QPushButton>("cutGroupButton")->click();
    QCOMPARE(FakeBisector::calls.cuts, QList<int>({3, 3}));
    QCOMPARE(dialog.kept.last(), FakeBisector::keptVerticesOf(3, 2));
    QVERIFY(dialog.failures.isEmpty());
}

void TestToolDialogs::failedCutKeepsTheModel()
{
    FakeBisector::pieces = 2;
    FakeBisector::cutFails = true;
    CutDialog dialog;
    dialog.control<QPushButton>("generateGroupButton")->click();
    dialog.control<QPushButton>("cutGroupButton")->click();
    // The tool was asked, with piece 0 selected by default, so the failure comes from the cut
    // itself and not from an early exit in the dialog.
    QCOMPARE(FakeBisector::calls.cuts, QList<int>({0}));
    // The half-built arrays of a failed cap never reach the scene.
    QVERIFY(dialog.kept.isEmpty());
    QCOMPARE(dialog.failures.size(), 1);
}

void TestToolDialogs::noPieceNoCut()
{
    FakeBisector::pieces = 0;
    CutDialog dialog;
    dialog.control<QPushButton>("generateGroupButton")->click();
    QVERIFY(dialog.pieces().isEmpty());
    QVERIFY(dialog.chosen.isEmpty());
    dialog.control<QPushButton>("cutGroupButton")->click();
    // An empty split must not turn into a cut with an invalid index: the tool gets no call, and
    // the user is told once over both clicks.
    QVERIFY(FakeBisector::calls.cuts.isEmpty());
    QVERIFY(dialog.kept.isEmpty());
    QCOMPARE(dialog.failures.size(), 1);
}

void TestToolDialogs::meshReachesTheTool()
{
    CutDialog dialog;
    dialog.setMesh(boxMesh(QVector3D(0, 0, 0), QVector3D(10, 20, 30)));
    // A box has 8 corners of 3 coordinates and 12 triangles of 3 indices, which makes 24 floats
    // and 36 ints in flat arrays.
    QCOMPARE(FakeBisector::calls.model.size(), size_t(24));
    QCOMPARE(FakeBisector::calls.modelIndices.size(), size_t(36));
    // The last corner (7) is the far one; the first face is (0, 2, 1).
    QCOMPARE(std::vector<float>(FakeBisector::calls.model.end() - 3, FakeBisector::calls.model.end()),
             std::vector<float>({10, 20, 30}));
    QCOMPARE(std::vector<int>(FakeBisector::calls.modelIndices.begin(), FakeBisector::calls.modelIndices.begin() + 3),
             std::vector<int>({0, 2, 1}));
}

void TestToolDialogs::cutDialogKeepsItsGeometry()
{
    const QRect placed(120, 140, 420, 330);
    {
        QPointer<CutDialog> dialog = new CutDialog;
        dialog->show();
        dialog->setGeometry(placed);
        dialog->close();
        // Deletion on close is deferred to the event loop, which the retry keeps running until the
        // pointer turns null.
        QTRY_VERIFY(dialog.isNull());
    }
    QSettings settings;
    QVERIFY(settings.contains(QStringLiteral("WindowGeometry/SplitPlaneMeshDialog")));
    CutDialog again;
    // The second dialog is never shown, so its size must come from the store during construction.
    // Only the size is compared; the position is left open.
    QCOMPARE(again.geometry().size(), placed.size());
}

void TestToolDialogs::toolArraysToMeshes_data()
{
    QTest::addColumn<std::vector<float>>("xyz");
    QTest::addColumn<std::vector<int>>("indices");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("faces");
    QTest::newRow("one triangle") << std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0} << std::vector<int>{0, 1, 2} << 3 << 1;
    // Ten floats make three vertices with one float over, and four indices make one triangle with
    // one index over. The remainders are dropped without an error.
    QTest::newRow("partial vertex and triangle left out")
        << std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 5} << std::vector<int>{0, 1, 2, 2} << 3 << 1;
    QTest::newRow("empty") << std::vector<float>{} << std::vector<int>{} << 0 << 0;
}

void TestToolDialogs::toolArraysToMeshes()
{
    QFETCH(std::vector<float>, xyz);
    QFETCH(std::vector<int>, indices);
    QFETCH(int, vertices);
    QFETCH(int, faces);
    // Empty arrays must still give a mesh object, with no vertices and no faces, because the
    // result is used without a null check.
    const QSharedPointer<OlTriMesh> mesh = ToolMeshes::fromArrays(xyz, indices);
    QCOMPARE(int(mesh->vertices.size()), vertices);
    QCOMPARE(int(mesh->faces.size()), faces);
    std::vector<float> backXyz;
    std::vector<int> backIndices;
    ToolMeshes::toArrays(*mesh, backXyz, backIndices);
    // The way back is compared with the whole vertices and triangles of the input only, so in the
    // partial row the stray 5 and the fourth index are expected to be missing. Coordinates must
    // come back exactly, without a tolerance.
    QCOMPARE(backXyz, std::vector<float>(xyz.begin(), xyz.begin() + 3 * vertices));
    QCOMPARE(backIndices, std::vector<int>(indices.begin(), indices.begin() + 3 * faces));
}

// Coordinates are halved and turned 90 degrees about X, which maps (x, y, z) to (x, -z, y). So (0,
// 2, 4) becomes (0, 1, 2) and then (0, -2, 1), while (2, 0, 0) lies on the axis and is only halved
// to (1, 0, 0). The indices pass through unchanged, so the winding of the triangle stays.
void TestToolDialogs::faceWizardHeadStandsUp()
{
    const QSharedPointer<OlTriMesh> head =
        ToolMeshes::headFromFaceWizard({0, 2, 4, 2, 0, 0, 0, 0, 0}, {0, 1, 2});
    QVERIFY(samePlane(QVector3D(head->vertices[0][0], head->vertices[0][1], head->vertices[0][2]), QVector3D(0, -2, 1)));
    QVERIFY(samePlane(QVector3D(head->vertices[1][0], head->vertices[1][1], head->vertices[1][2]), QVector3D(1, 0, 0)));
    QCOMPARE(head->faces.size(), size_t(1));
    QCOMPARE(head->faces[0][2], 2);
}

// Creates the application that the widgets need before any test runs; the moc output for the test
// class is included below.
QTEST_MAIN(TestToolDialogs)
#include "tst_tooldialogs.moc"
