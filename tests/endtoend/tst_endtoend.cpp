// The whole job as a new user does it in the program main() starts: open a model through the
// File path, place it with the panels and take a step back and forth, give it automatic
// supports with a raft, slice it for the first printer of the list, save the scene and open it
// again, export the model with its supports, send the sliced file to a printer, and look at the
// overhang's first layer with the island check, once with supports and once without. Each step
// is checked on what it leaves behind (nodes, files, pixels) and photographed into the test's
// folder; the README's pictures are made here too.

#include "appmainframewindow.h"
#include "bridgemodel.h"
#include "instnode.h"
#include "loadingbar.h"
#include "maininstfilter.h"
#include "meshnode.h"
#include "modelmainwindow.h"
#include "nativeapp.h"
#include "object3d.h"
#include "objectbbox.h"
#include "orltest.h"
#include "pluginhost.h"
#include "printlink.h"
#include "printlinkwindow.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "renderworldwindow_slice_p.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedfilewindow.h"
#include "slicedimagescene.h"
#include "slicedimageviewer.h"
#include "slicedmainframewindow.h"
#include "playslider.h"
#include "supportnode.h"
#include "windowrig.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace EndToEnd;

namespace {

// How far the user raises the model before the supports, mm.
constexpr float kLift = 5;

// Answers the dialogs that a user would: the save dialog with a path, the report with OK. Also
// photographs the screen once while the slicing progress stands between its ends.
class DialogAnswerer : public QObject {
public:
    QString savePath;
    QStringList reports;
    QImage progressShot;
    int progressAtShot = 0;

    DialogAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::look);
        m_timer.start(25);
    }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
                dialog->selectFile(savePath);
                QMetaObject::invokeMethod(dialog, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                reports << box->text();
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == QLatin1String("OK"))
                        button->click();
                }
            } else if (auto *bar = qobject_cast<LoadingBar *>(widget)) {
                // Taken once the bar has moved on since it was first seen, so that the
                // dialog has been drawn on the screen.
                const int value = bar->GetValue();
                if (m_firstValue < 0)
                    m_firstValue = value;
                if (progressShot.isNull() && value >= m_firstValue + 10 && value < 90) {
                    // The program's frame with the dialog painted where it stands over it. Made
                    // from the two windows, not the screen, which other tests running on the same
                    // X server may cover.
                    QWidget *frame = static_cast<NativeApp *>(qApp)->frame();
                    progressShot = frame->grab().toImage();
                    QPainter painter(&progressShot);
                    painter.drawImage(bar->geometry().topLeft() - frame->geometry().topLeft(),
                                      bar->grab().toImage());
                    progressAtShot = value;
                }
            }
        }
    }
    QTimer m_timer;
    int m_firstValue = -1;
};

void collectSupports(BaseNode *node, std::vector<BaseNode *> &out)
{
    for (BaseNode *child : node->GetChildren()) {
        if (SupportNode::IsSupportType(child->GetType()))
            out.push_back(child);
        collectSupports(child, out);
    }
}

// Equal up to the rounding of a stored float, in mm.
bool near(const QVector3D &a, const QVector3D &b)
{
    return (a - b).length() < 1e-3f;
}

// The world positions of the model's support parts of one kind.
std::vector<QVector3D> supportPositions(BaseNode *model, const QString &type)
{
    std::vector<BaseNode *> supports;
    collectSupports(model, supports);
    std::vector<QVector3D> positions;
    for (BaseNode *support : supports) {
        if (support->GetObject3D() && support->GetType() == type)
            positions.push_back(support->GetWPos());
    }
    return positions;
}

// As many positions in both, and each of the first near one of the second.
bool samePlaces(const std::vector<QVector3D> &first, const std::vector<QVector3D> &second)
{
    return first.size() == second.size() && std::all_of(first.begin(), first.end(), [&](const QVector3D &a) {
               return std::any_of(second.begin(), second.end(), [&](const QVector3D &b) { return near(a, b); });
           });
}

// Triangles of every mesh under the node: the model's and each support part's.
int meshTriangles(BaseNode *node)
{
    int count = 0;
    if (Object3D *object = node->GetObject3D()) {
        if (object->GetData())
            count += int(object->GetData()->faces.size());
    }
    for (BaseNode *child : node->GetChildren())
        count += meshTriangles(child);
    return count;
}

// Share of pixels in a picture that are clearly reddish-orange or blue-grey model colours
// rather than background: used to see that the 3D view drew something.
bool drewModel(const QImage &shot)
{
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb corner = image.pixel(image.width() / 2, 2);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixel(x, y) != corner)
                ++differing;
        }
    }
    return differing > (image.width() / 4) * (image.height() / 4) / 20;
}

// Pixels of the island check's colour for regions that rest on nothing.
int unsupportedPixels(const QImage &layer, QRect *where = nullptr)
{
    const QImage image = layer.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0xFFFF0000u) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (where)
        *where = box;
    return count;
}

// Whether the island check has coloured the layer: green where it rests on the one below.
bool hasSupportedPixels(const QImage &layer)
{
    const QImage image = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::find(row, row + image.width(), QRgb(0xFF008000u)) != row + image.width())
            return true;
    }
    return false;
}

// The layer that first holds the overhang's underside at this height (mm), 0.05 mm layers
// sampled at their middle.
int firstLayerAt(float z)
{
    return int(std::ceil(z / 0.05f - 0.5f));
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openPutsModelOnPlate();
    void panelsMoveAndRotate();
    void undoRedoPanelSteps();
    void fillGivesSupportsAndRaft();
    void sliceWritesOlkAndReports();
    void printingWindowSendsTheFile();
    void sceneComesBackAfterClose();
    void exportedStlReadsBack();
    void islandCheckWithSupports();
    void islandCheckWithoutSupports();

private:
    ModelMainWindow *content() const { return static_cast<NativeApp *>(qApp)->frame()->content(); }
    RenderWorldWindow *world() const { return content()->renderWorldWindow(); }
    Scene *scene() const { return world()->getScene(); }
    InstNode *model() const;
    // The File or Edit menu's action with this text.
    QAction *menuAction(const QString &text) const;
    // The model's own world box, without its supports.
    ObjectBBox modelBox() const;
    // Opens the sliced file through the File path, steps the sliced-file window's layer slider
    // to the layer and switches the island check on; the coloured layer as the window shows it.
    QImage checkedLayer(const QString &olk, int layer, const QString &shot, const QString &readmeName = QString());
    // Slices the scene as it stands into this file, answering the dialogs.
    void slice(const QString &olk);
    QImage frameShot() const { return static_cast<NativeApp *>(qApp)->frame()->grab().toImage(); }
    void screenshot(const QString &name, const QImage &image, const QString &readmeName = QString());

    QTemporaryDir m_work;
    // The sliced file of the supported model.
    QString m_olk;
    // Where the model stood when it was opened.
    QVector3D m_opened;
    QString m_stl;
    int m_triangles = 0;
    QElapsedTimer m_job;
};

InstNode *TestEndToEnd::model() const
{
    InstNode *root = scene()->GetMeshRoot();
    if (!root || root->GetChildren().size() != 1)
        return nullptr;
    return dynamic_cast<InstNode *>(root->GetChildren().front());
}

QAction *TestEndToEnd::menuAction(const QString &text) const
{
    for (QAction *action : content()->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

ObjectBBox TestEndToEnd::modelBox() const
{
    // A mesh not drawn yet gets its buffers in the context current now, as in the program.
    world()->makeCurrent();
    MainInstFilter::UpdateBBox(model(), true);
    return MainInstFilter::GetMeshBBox(model(), MainInstFilter::Model);
}

void TestEndToEnd::screenshot(const QString &name, const QImage &image, const QString &readmeName)
{
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QDir::current().filePath(name + QLatin1String(".png"))));
    // The README's copies: small enough for a page, refreshed by every run.
    if (!readmeName.isEmpty()) {
        const QImage small = image.width() > 720 ? image.scaledToWidth(720, Qt::SmoothTransformation) : image;
        QVERIFY(small.save(QDir::current().filePath(readmeName + QLatin1String(".png"))));
    }
}

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_work.isValid());
    QSettings().setValue(QStringLiteral("WorkingDir"), m_work.path());
    m_stl = m_work.filePath(QStringLiteral("bridge.stl"));
    m_triangles = writeBridgeStl(m_stl);
    QCOMPARE(m_triangles, 50460);
    AppMainFrameWindow *frame = static_cast<NativeApp *>(qApp)->frame();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QTRY_VERIFY(scene()->getShareContext());
}

void TestEndToEnd::openPutsModelOnPlate()
{
    m_job.start();
    content()->openFiles({m_stl});
    QTRY_VERIFY_WITH_TIMEOUT(model(), 60000);
    auto *mesh = dynamic_cast<MeshNode *>(model());
    QVERIFY(mesh);
    QCOMPARE(mesh->getFilePath(), m_stl);
    QCOMPARE(content()->project()->GetRecentFiles().value(0), m_stl);

    // On the plate, whole, inside the plate's area.
    world()->makeCurrent();
    QCOMPARE(int(MainInstFilter::GetTriMesh(model(), MainInstFilter::Model)->faces.size()), m_triangles);
    const ObjectBBox box = modelBox();
    QCOMPARE(qRound(box.minbound().z() * 100), 0);
    const QVector3D size = box.maxbound() - box.minbound();
    QCOMPARE(qRound(size.x()), 58);
    QCOMPARE(qRound(size.y()), 27);
    QCOMPARE(qRound(size.z()), 20);
    const LcdMachine machine = scene()->getMachine();
    QVERIFY2(qAbs(box.minbound().x()) < machine.xSize() / 2 && qAbs(box.maxbound().x()) < machine.xSize() / 2,
             qPrintable(QString::number(machine.xSize())));

    world()->update();
    QTest::qWait(200);
    const QImage shot = frameShot();
    QVERIFY(drewModel(world()->grabFramebuffer()));
    screenshot(QStringLiteral("01-opened"), shot);
}

void TestEndToEnd::panelsMoveAndRotate()
{
    InstNode *node = model();
    QVERIFY(node);
    m_opened = node->GetWPos();
    const QVector3D start = m_opened;

    world()->toolBarButtonClicked(QStringLiteral("rotAct"));
    QList<QDoubleSpinBox *> angles;
    for (QDoubleSpinBox *box : world()->findChildren<QDoubleSpinBox *>()) {
        if (box->suffix() == QStringLiteral("\u00B0") && box->isVisible())
            angles << box;
    }
    QCOMPARE(angles.size(), 3);
    angles[2]->setValue(180);
    const QQuaternion turned = node->GetWQuaternion();
    QVERIFY2(qAbs(QQuaternion::dotProduct(turned, QQuaternion::fromAxisAndAngle(0, 0, 1, 180))) > 0.9999f,
             qPrintable(QString("%1 %2 %3 %4").arg(turned.scalar()).arg(turned.x()).arg(turned.y()).arg(turned.z())));
    // Half a turn about the vertical keeps the extents and the model on the plate.
    ObjectBBox box = modelBox();
    QCOMPARE(qRound((box.maxbound() - box.minbound()).x()), 58);
    QCOMPARE(qRound((box.maxbound() - box.minbound()).y()), 27);
    QCOMPARE(qRound(box.minbound().z() * 100), 0);
    world()->toolBarButtonClicked(QStringLiteral("rotAct"));

    // Raised off the plate, so that the supports carry the whole model from a raft.
    world()->toolBarButtonClicked(QStringLiteral("movAct"));
    auto *x = world()->findChild<QDoubleSpinBox *>(QStringLiteral("xMoveSpinbox"));
    auto *z = world()->findChild<QDoubleSpinBox *>(QStringLiteral("zMoveSpinbox"));
    QVERIFY(x && x->isVisible() && z);
    x->setValue(x->value() - 4);
    z->setValue(kLift);
    QCOMPARE(node->GetWPos().x(), start.x() - 4);
    QCOMPARE(node->GetWPos().y(), start.y());
    box = modelBox();
    QCOMPARE(qRound(box.minbound().z() * 100), qRound(kLift * 100));
    QCOMPARE(qRound((box.maxbound() - box.minbound()).x()), 58);

    world()->update();
    QTest::qWait(200);
    screenshot(QStringLiteral("02-placed"), frameShot());
    world()->toolBarButtonClicked(QStringLiteral("movAct"));
}

void TestEndToEnd::undoRedoPanelSteps()
{
    InstNode *node = model();
    QVERIFY(node);
    auto *undo = content()->findChild<QAction *>(QStringLiteral("undoAct"));
    auto *redo = content()->findChild<QAction *>(QStringLiteral("redoAct"));
    QVERIFY(undo && redo);
    const QVector3D placed = node->GetWPos();
    const QQuaternion turned = node->GetWQuaternion();
    const QVector3D raised = modelBox().minbound();

    // The two moves of the panel are one step: the first undo takes the model back to the plate
    // where it was turned, the second turns it back.
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(node->GetWPos(), m_opened);
    QCOMPARE(node->GetWQuaternion(), turned);
    QCOMPARE(qRound(modelBox().minbound().z() * 100), 0);
    undo->trigger();
    QVERIFY2(qAbs(QQuaternion::dotProduct(node->GetWQuaternion(), QQuaternion())) > 0.9999f,
             qPrintable(QString::number(node->GetWQuaternion().scalar())));
    QCOMPARE(node->GetWPos(), m_opened);
    QCOMPARE(qRound(modelBox().minbound().z() * 100), 0);
    world()->update();
    QTest::qWait(200);
    screenshot(QStringLiteral("03-undone"), frameShot());

    redo->trigger();
    QCOMPARE(node->GetWQuaternion(), turned);
    redo->trigger();
    QCOMPARE(node->GetWPos(), placed);
    QCOMPARE(node->GetWQuaternion(), turned);
    QCOMPARE(modelBox().minbound(), raised);
    QVERIFY(!redo->isEnabled());
}

void TestEndToEnd::fillGivesSupportsAndRaft()
{
    InstNode *node = model();
    QVERIFY(node);
    auto *raft = content()->findChild<QComboBox *>(QStringLiteral("raftShapeComboBox"));
    QVERIFY(raft);
    raft->setCurrentText(QStringLiteral("Cell"));
    QCOMPARE(raft->currentText(), QStringLiteral("Cell"));
    auto *fill = content()->findChild<QPushButton *>(QStringLiteral("autoFillButton"));
    QVERIFY(fill && fill->isEnabled());
    fill->click();

    std::vector<BaseNode *> supports;
    QTRY_VERIFY_WITH_TIMEOUT((supports.clear(), collectSupports(node, supports), !supports.empty()), 120000);
    world()->LeftView();
    QTest::qWait(200);
    screenshot(QStringLiteral("04-supported"), frameShot(),
               QStringLiteral("first-print-supports"));

    // The model stays where it was placed; the raft lies on the plate under it.
    const ObjectBBox placed = modelBox();
    QCOMPARE(qRound(placed.minbound().z() * 100), qRound(kLift * 100));
    int rafts = 0;
    ObjectBBox raftBox;
    std::vector<QVector3D> feet;
    int tipsUnderBottom = 0;
    int tipsUnderOverhang = 0;
    for (BaseNode *support : supports) {
        // Groups hold the meshes of their kind: only the nodes with a mesh are counted.
        if (!support->GetObject3D())
            continue;
        if (support->GetType() == QLatin1String("RaftSupportNode")) {
            ++rafts;
            support->UpdateBBox(true);
            const ObjectBBox box = support->GetBBox();
            QVERIFY(box.valid);
            QVERIFY2(box.minbound().z() < 0.01f && box.maxbound().z() < kLift, qPrintable(QString::number(box.maxbound().z())));
            raftBox = box;
        } else if (support->GetType() == QLatin1String("BottomSupportNode")) {
            feet.push_back(support->GetWPos());
        } else if (support->GetType() == QLatin1String("TopSupportNode")) {
            // A tip's position is its contact point, just below the face it holds. Nothing but
            // the model's bottom and the floating overhang's underside face down at these heights.
            const float contact = support->GetWPos().z();
            if (contact > kLift - 1.5f && contact < kLift)
                ++tipsUnderBottom;
            const float overhang = kLift + kOverhang.min.z();
            if (contact > overhang - 1.5f && contact < overhang)
                ++tipsUnderOverhang;
        }
    }
    QCOMPARE(rafts, 1);
    // The raft joins the feet of the bridge. The support engine's single raft leaves the feet of
    // the small part and of the overhang's columns beside it, on the plate.
    QVERIFY(!feet.empty());
    const auto onRaft = [&](const QVector3D &foot) {
        return foot.x() > raftBox.min[0] && foot.x() < raftBox.max[0] && foot.y() > raftBox.min[1] && foot.y() < raftBox.max[1];
    };
    const auto carried = std::count_if(feet.begin(), feet.end(), onRaft);
    QVERIFY2(carried * 2 > qint64(feet.size()), qPrintable(QString("%1 of %2").arg(carried).arg(feet.size())));
    QVERIFY2(tipsUnderBottom >= 4, qPrintable(QString::number(tipsUnderBottom)));
    QVERIFY2(tipsUnderOverhang >= 4, qPrintable(QString::number(tipsUnderOverhang)));

}

void TestEndToEnd::sliceWritesOlkAndReports()
{
    const LcdMachine machine = scene()->getMachine();
    QCOMPARE(machine.suffix.simplified().split(' ').value(0), QStringLiteral("olk"));
    DialogAnswerer answerer;
    answerer.savePath = m_work.filePath(QStringLiteral("bridge.olk"));
    auto *slice = world()->findChild<QToolButton *>(QStringLiteral("sliceButton"));
    QVERIFY(slice);
    slice->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.reports.size(), 1, 900000);
    const qint64 jobMs = m_job.elapsed();
    qInfo("The whole job, open to olk file written: %lld ms", jobMs);
    QVERIFY(QFile::exists(answerer.savePath));
    m_olk = answerer.savePath;

    QVERIFY2(!answerer.progressShot.isNull(), "no progress seen between its ends");
    screenshot(QStringLiteral("05-slicing"), answerer.progressShot, QStringLiteral("first-print-slicing"));

    // The report says what the written file says.
    QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>("olk");
    QVERIFY(file->Open(answerer.savePath, QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(m_work.path() + "/"));
    QVERIFY(file->ExportPrintInfo(m_work.filePath(QStringLiteral("print.info"))));
    QSettings info(m_work.filePath(QStringLiteral("print.info")), QSettings::IniFormat);
    const uint seconds = info.value("printinfo/print_time").toUInt();
    const float volume = info.value("printinfo/volume").toFloat();
    QVERIFY(seconds > 0);
    QVERIFY(volume > 0);
    QCOMPARE(answerer.reports.first(), WorldSlicing::printReport(seconds, volume));
    // The stack reaches the deck's top above the supports' lift.
    const float height = modelBox().minbound().z() + kDeck.max.z();
    QVERIFY2(file->GetLayerCount() > int(height / 0.1f), qPrintable(QString::number(file->GetLayerCount())));
}

void TestEndToEnd::printingWindowSendsTheFile()
{
    QVERIFY(!m_olk.isEmpty());
    QFile sliced(m_olk);
    QVERIFY(sliced.open(QIODevice::ReadOnly));
    const QByteArray bytes = sliced.readAll();

    // A printer on the loopback address, known to the window, which opens in the folder the
    // sliced file was saved to.
    PrinterStub printer(QStringLiteral("Orlin Mono 4K"));
    WindowRig::seed({&printer}, QFileInfo(m_olk).path());
    PromptScript script;
    std::unique_ptr<PrintLinkWindow> window = WindowRig::open(script);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(WindowRig::client(*window, 0)
                                 && WindowRig::client(*window, 0)->getState() == PrintLink::Ready
                                 && WindowRig::client(*window, 0)->hasInitCurDir(),
                             30000);
    QListView *local = WindowRig::list(*window, "listView_localFiles");
    const QString name = QFileInfo(m_olk).fileName();
    QTRY_VERIFY(WindowRig::names(local).contains(name));

    QVERIFY(WindowRig::pick(local, {name}));
    WindowRig::button(*window, "pushButton_sendFilesToDevice")->click();
    QTRY_VERIFY_WITH_TIMEOUT(printer.storage.finishedSize == bytes.size(), 60000);
    QCOMPARE(printer.storage.targetPath, QLatin1Char('/') + name);
    QVERIFY(printer.storage.content == bytes);
    QTRY_VERIFY(WindowRig::names(WindowRig::list(*window, "listView_sdFiles")).contains(name));

    // The file on the printer, picked, can be printed.
    QVERIFY(WindowRig::pick(WindowRig::list(*window, "listView_sdFiles"), {name}));
    QAbstractButton *start = WindowRig::button(*window, "pushButton_startStopBuild");
    QTRY_VERIFY(start->isEnabled());
    printer.clearCommands();
    start->click();
    QTRY_COMPARE(printer.commands(), QStringList{QStringLiteral("$Velmoria,goprint,1,/") + name});
    QTRY_COMPARE(WindowRig::client(*window, 0)->getState(), PrintLink::Building);
    screenshot(QStringLiteral("07-printing"), window->grab().toImage(), QStringLiteral("first-print-printing"));
}

void TestEndToEnd::sceneComesBackAfterClose()
{
    InstNode *node = model();
    QVERIFY(node);
    QVERIFY(scene()->GetSelectedNodes().contains(node));
    const QVector3D position = node->GetWPos();
    const ObjectBBox box = modelBox();
    const QStringList kinds{QStringLiteral("TopSupportNode"), QStringLiteral("BottomSupportNode"),
                            QStringLiteral("RaftSupportNode")};
    std::vector<std::vector<QVector3D>> parts;
    for (const QString &kind : kinds)
        parts.push_back(supportPositions(node, kind));
    QVERIFY(!parts[1].empty());

    DialogAnswerer answerer;
    answerer.savePath = m_work.filePath(QStringLiteral("bridge.scene"));
    QAction *save = menuAction(QStringLiteral("&Save Scene File"));
    QVERIFY(save);
    save->trigger();
    QTRY_COMPARE(answerer.reports, QStringList{QStringLiteral("Scene File Saved Completed")});
    QVERIFY(QFileInfo(answerer.savePath).size() > 0);

    // Closed as a user empties the plate before opening another scene.
    QAction *close = menuAction(QStringLiteral("Delete All Models"));
    QVERIFY(close);
    close->trigger();
    QTRY_VERIFY(scene()->GetMeshRoot()->GetChildren().empty());
    QVERIFY(scene()->GetSelectedNodes().isEmpty());

    QAction *open = menuAction(QStringLiteral("&Open Scene File"));
    QVERIFY(open);
    open->trigger();
    QTRY_VERIFY(model());
    node = model();
    world()->makeCurrent();
    QCOMPARE(answerer.reports.size(), 1);
    QCOMPARE(scene()->GetSelectedNodes(), QList<BaseNode *>{node});
    QCOMPARE(int(MainInstFilter::GetTriMesh(node, MainInstFilter::Model)->faces.size()), m_triangles);
    // The file keeps the turned mesh itself, so the model comes back unturned but where and as
    // it stood.
    QVERIFY(near(node->GetWPos(), position));
    QVERIFY(near(modelBox().minbound(), box.minbound()));
    QVERIFY(near(modelBox().maxbound(), box.maxbound()));
    // Every tip, foot and the raft where it stood.
    for (int kind = 0; kind < kinds.size(); ++kind)
        QVERIFY2(samePlaces(supportPositions(node, kinds[kind]), parts[kind]), qPrintable(kinds[kind]));

    world()->update();
    QTest::qWait(200);
    screenshot(QStringLiteral("06-reopened"), frameShot());
}

void TestEndToEnd::exportedStlReadsBack()
{
    InstNode *node = model();
    QVERIFY(node);
    DialogAnswerer answerer;
    answerer.savePath = m_work.filePath(QStringLiteral("exported.stl"));
    QAction *saveAs = content()->findChild<QAction *>(QStringLiteral("saveAsAct"));
    QVERIFY(saveAs);
    saveAs->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.reports, QStringList{QStringLiteral("Export Model File Completed.")}, 60000);
    // The model and its supports, each part once, where they stand in the scene: from the raft
    // on the plate to the deck's top.
    QCOMPARE(stlTriangleCount(answerer.savePath), meshTriangles(node));
    QVERIFY(meshTriangles(node) > m_triangles);
    QVector3D min, max;
    QVERIFY(stlBounds(answerer.savePath, min, max));
    const ObjectBBox box = modelBox();
    QVERIFY2(qAbs(min.z()) < 0.01f, qPrintable(QString::number(min.z())));
    QVERIFY2(qAbs(max.z() - box.maxbound().z()) < 0.01f, qPrintable(QString::number(max.z())));
    QVERIFY(min.x() <= box.minbound().x() + 0.01f && max.x() >= box.maxbound().x() - 0.01f);
}

QImage TestEndToEnd::checkedLayer(const QString &olk, int layer, const QString &shot, const QString &readmeName)
{
    content()->openFiles({olk});
    SlicedMainFrameWindow *frame = nullptr;
    if (!QTest::qWaitFor([&] { return (frame = content()->slicedFrame()) && frame->isVisible(); }, 60000))
        return {};
    SlicedFileWindow *window = frame->content();
    if (!QTest::qWaitFor([&] { return window->filePath() == olk; }, 60000))
        return {};
    auto *slider = window->findChild<PlaySlider *>(QStringLiteral("playSlider"));
    auto *viewer = window->findChild<SlicedImageViewer *>();
    QAction *check = nullptr;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Check Land"))
            check = action;
    }
    if (!slider || !viewer || !check || slider->maximum() < layer)
        return {};
    if (!check->isChecked())
        check->trigger();
    slider->setValue(layer);
    auto *scene = static_cast<SlicedImageScene *>(viewer->scene());
    // The colouring runs on the checker's worker.
    QImage image;
    if (!QTest::qWaitFor([&] { return hasSupportedPixels(image = scene->getImage()); }, 60000))
        return {};
    QTest::qWait(200);
    screenshot(shot, frame->grab().toImage(), readmeName);
    return scene->getImage();
}

void TestEndToEnd::slice(const QString &olk)
{
    DialogAnswerer answerer;
    answerer.savePath = olk;
    auto *button = world()->findChild<QToolButton *>(QStringLiteral("sliceButton"));
    QVERIFY(button);
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.reports.size(), 1, 900000);
    QVERIFY(QFile::exists(olk));
}

void TestEndToEnd::islandCheckWithSupports()
{
    QVERIFY(!m_olk.isEmpty());
    // Raised by the lift, carried by the tips below it.
    const int layer = firstLayerAt(kLift + kOverhang.min.z());
    const QImage checked = checkedLayer(m_olk, layer, QStringLiteral("08-island-supported"),
                                        QStringLiteral("first-print-islands"));
    QVERIFY(!checked.isNull());
    QCOMPARE(unsupportedPixels(checked), 0);
}

void TestEndToEnd::islandCheckWithoutSupports()
{
    // The plain model again, on the plate, sliced without supports: its overhang's first layer
    // rests on nothing.
    QAction *clear = menuAction(QStringLiteral("Delete All Models"));
    QVERIFY(clear);
    clear->trigger();
    QTRY_VERIFY(scene()->GetMeshRoot()->GetChildren().empty());
    content()->openFiles({m_stl});
    QTRY_VERIFY_WITH_TIMEOUT(model(), 60000);
    QCOMPARE(qRound(modelBox().minbound().z() * 100), 0);
    const QString bare = m_work.filePath(QStringLiteral("bridge-bare.olk"));
    slice(bare);

    const int layer = firstLayerAt(kOverhang.min.z());
    const QImage checked = checkedLayer(bare, layer, QStringLiteral("09-island-unsupported"));
    QVERIFY(!checked.isNull());
    QRect where;
    const int red = unsupportedPixels(checked, &where);
    // The overhang's footprint, 16 x 10 mm, in the printer's pixels, lying either way on the
    // screen; the pillars below the deck stand on themselves.
    const LcdMachine machine = scene()->getMachine();
    const double pixel = machine.xyPixelmm();
    const double area = (kOverhang.max.x() - kOverhang.min.x()) * (kOverhang.max.y() - kOverhang.min.y()) / (pixel * pixel);
    QVERIFY2(qAbs(red - area) < 0.1 * area, qPrintable(QString("%1 of %2").arg(red).arg(area)));
    const QSize longShort(std::max(where.width(), where.height()), std::min(where.width(), where.height()));
    QVERIFY2(qAbs(longShort.width() - 16 / pixel) < 8 && qAbs(longShort.height() - 10 / pixel) < 8,
             qPrintable(QString("%1 x %2").arg(where.width()).arg(where.height())));
}

int main(int argc, char **argv)
{
    OrlTest::ScratchFolders folders;
    int commandLineCount = 1;
    std::vector<char *> commandLine{argv[0], nullptr};
    NativeApp::setUpProcess();
    NativeApp app(commandLineCount, commandLine.data());
    TestEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
