// The voxel 3D view of the sliced-file window under Xvfb, on tiny sliced files written in the
// test: what it announces when a file opens, the voxel build with its skips and its vertex cap,
// and saving as a sliced file of the machine or as a mesh file. Message boxes and the save
// dialog are answered through the viewer's seams.

#include "autoconfigslicepara.h"
#include "instnode.h"
#include "lcdmachine.h"
#include "loadingbar.h"
#include "modelfile.h"
#include "orltest.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedfixtures.h"
#include "slicedimage3dviewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class Viewer : public SlicedImage3DViewer {
public:
    QStringList messages;
    QString answer;  // what the save dialog returns
    QString filter;  // what it was offered

    Scene *sceneOf() { return getScene(); }
    int meshNodes()
    {
        InstNode *root = getScene()->GetMeshRoot();
        return root ? int(root->GetChildren().size()) : 0;
    }

protected:
    void information(const QString &title, const QString &text) override { messages << title + ": " + text; }
    QString askSaveFileName(const QString &, const QString &, const QString &offered) override
    {
        filter = offered;
        return answer;
    }
};

int progressWindows()
{
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        shown += qobject_cast<LoadingBar *>(w) && w->isVisible();
    return shown;
}

bool progressShown()
{
    return progressWindows() > 0;
}

// Every lit pixel alone, also against the layers above and below: six faces, 24 vertices.
OrlTest::SlicedFixture checkerFixture(int size, int layers)
{
    OrlTest::SlicedFixture fixture;
    fixture.width = fixture.height = size;
    for (int l = 0; l < layers; ++l) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::black);
        for (int y = 0; y < size; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = (y + l) % 2; x < size; x += 2)
                line[x] = qRgb(255, 255, 255);
        }
        fixture.layers.append(image);
    }
    return fixture;
}

} // namespace

class TestSlicedImage3DViewer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openAnnouncesInOrder();
    void unreadableFileAnnouncesNothing();
    void voxelBuildAndItsSkips();
    void hiddenViewBuildsWhenShown();
    void vertexCapStopsTheBuild();
    void offeredSuffixes_data();
    void offeredSuffixes();
    void saveAsSlicedFile();
    void saveAsMeshFile();
    void saveEndingWithoutFile_data();
    void saveEndingWithoutFile();
    void unknownTargetSavesNothing();

private:
    QString fixturePath(const QString &name, const OrlTest::SlicedFixture &fixture)
    {
        const QString path = m_files->path() + QLatin1Char('/') + name;
        if (!fixture.write(path))
            qWarning("fixture %s not written", qPrintable(path));
        return path;
    }
    OrlTest::SlicedFixture blockFixture()
    {
        OrlTest::SlicedFixture fixture;
        fixture.addLayers(12, QRect(4, 3, 12, 8));
        fixture.addLayers(13, QRect(8, 6, 16, 14));
        return fixture;
    }
    void showAndOpen(Viewer &viewer, const QString &path)
    {
        viewer.resize(640, 480);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.OpenSlicedFile(path);
    }

    QScopedPointer<QTemporaryDir> m_files;
};

void TestSlicedImage3DViewer::init()
{
    m_files.reset(new QTemporaryDir);
    QVERIFY(m_files->isValid());
}

void TestSlicedImage3DViewer::cleanup()
{
    QTRY_VERIFY(!progressShown());
}

void TestSlicedImage3DViewer::openAnnouncesInOrder()
{
    const QString path = fixturePath("part.olk", blockFixture());
    QString work;
    {
        Viewer viewer;
        QStringList order;
        QSharedPointer<SlicedFile> announced;
        connect(&viewer, &SlicedImage3DViewer::autoConfigParaChanged, this, [&](const AutoConfigSlicePara &para) {
            order << "parameters";
            QCOMPARE(para.para.layerHeight, 0.05f);
        });
        connect(&viewer, &SlicedImage3DViewer::machineChanged, this, [&](const LcdMachine &machine) {
            order << "machine";
            QCOMPARE(machine.xRes, 32);
        });
        connect(&viewer, &SlicedImage3DViewer::slicedFileOpened, this,
                [&](QSharedPointer<SlicedFile> file, const QString &folder) {
                    order << "file";
                    announced = file;
                    work = folder;
                });
        viewer.OpenSlicedFile(path);
        QCOMPARE(order, QStringList({"parameters", "machine", "file"}));
        QVERIFY(announced);
        QCOMPARE(announced->GetLayerCount(), 25);
        QVERIFY(viewer.messages.isEmpty());
        QCOMPARE(viewer.GetPrevImage().isNull(), false);

        // A folder of its own inside the temporary folder, holding the file's print information.
        const QString temp = QDir(qEnvironmentVariable("ORLINDESK_TEMP_DIR")).canonicalPath();
        QVERIFY2(work.endsWith('/'), qPrintable(work));
        QCOMPARE(QFileInfo(work).canonicalPath(), temp);
        QVERIFY(QDir(work).canonicalPath() != temp);
        QVERIFY(QFileInfo::exists(work + "print.info"));

        // A second file goes to the same folder, with fresh print information. The shell opens
        // and builds in one go, while the first file's build still runs.
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.GenerateVoxelMesh();
        QVERIFY(progressShown());
        const QString second = fixturePath("second.olk", blockFixture());
        viewer.OpenSlicedFile(second);
        viewer.GenerateVoxelMesh();
        QCOMPARE(progressWindows(), 1);
        QCOMPARE(order.size(), 6);
        QCOMPARE(work, viewer.workFolder());
        QCOMPARE(announced->GetFilePath(), second);
        QTRY_VERIFY(!progressShown());
        QCOMPARE(viewer.meshNodes(), 3);
    }
    QVERIFY2(!QFileInfo::exists(work), "the viewer's folder outlived it");
}

void TestSlicedImage3DViewer::unreadableFileAnnouncesNothing()
{
    const QString path = m_files->path() + "/broken.olk";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30, 'x'));
    }
    Viewer viewer;
    QSignalSpy opened(&viewer, &SlicedImage3DViewer::slicedFileOpened);
    QSignalSpy machine(&viewer, &SlicedImage3DViewer::machineChanged);
    QSignalSpy para(&viewer, &SlicedImage3DViewer::autoConfigParaChanged);
    viewer.OpenSlicedFile(path);
    QVERIFY(opened.isEmpty() && machine.isEmpty() && para.isEmpty());
    QCOMPARE(viewer.messages.size(), 1);
    QVERIFY2(viewer.messages.first().contains(path), qPrintable(viewer.messages.first()));

    // With nothing opened, building and saving have nothing to work on.
    viewer.show();
    viewer.GenerateVoxelMesh();
    viewer.SaveFile();
    QVERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 0);
    QVERIFY(viewer.filter.isEmpty());
}

void TestSlicedImage3DViewer::voxelBuildAndItsSkips()
{
    Viewer viewer;
    showAndOpen(viewer, fixturePath("part.olk", blockFixture()));
    viewer.GenerateVoxelMesh();
    QCOMPARE(progressWindows(), 1);
    // Shown again while it builds: the build goes on alone.
    viewer.GenerateVoxelMesh();
    QCOMPARE(progressWindows(), 1);
    QTRY_VERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 3);  // groups of ten layers
    const QVector3D min = viewer.sceneOf()->GetMinBound();
    const QVector3D max = viewer.sceneOf()->GetMaxBound();
    QVERIFY2(qAbs(max.z() - 25 * 0.05f) < 1e-4f, qPrintable(QString::number(max.z())));
    QVERIFY2(qAbs(min.z()) < 1e-6f, qPrintable(QString::number(min.z())));
    // Pixel x lies at (16 - x) * 0.05 mm: the lit columns 4..23 span -0.4 .. 0.6.
    QVERIFY2(qAbs(max.x() - 0.6f) < 1e-4f && qAbs(min.x() + 0.4f) < 1e-4f,
             qPrintable(QString("%1 %2").arg(min.x()).arg(max.x())));
    QVERIFY(viewer.messages.isEmpty());

    // The same file while its meshes are shown: nothing to do.
    viewer.GenerateVoxelMesh();
    QVERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 3);

    // Cleared (the window closed), the next call builds again.
    viewer.ClearMeshNodes();
    QCOMPARE(viewer.meshNodes(), 0);
    viewer.GenerateVoxelMesh();
    QTRY_VERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 3);
}

void TestSlicedImage3DViewer::hiddenViewBuildsWhenShown()
{
    Viewer viewer;
    viewer.resize(640, 480);
    viewer.OpenSlicedFile(fixturePath("part.olk", blockFixture()));
    viewer.GenerateVoxelMesh();
    QVERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 0);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.GenerateVoxelMesh();
    QTRY_VERIFY(!progressShown());
    QCOMPARE(viewer.meshNodes(), 3);
}

void TestSlicedImage3DViewer::vertexCapStopsTheBuild()
{
    // 280 x 280 pixels in a checkerboard: 940,800 vertices a layer, 9,408,000 a group of ten;
    // the second group would reach 18,816,000 and is refused, the third never comes.
    Viewer viewer;
    showAndOpen(viewer, fixturePath("checker.olk", checkerFixture(280, 21)));
    viewer.GenerateVoxelMesh();
    QTRY_VERIFY_WITH_TIMEOUT(!progressShown(), 60000);
    QCOMPARE(viewer.messages,
             QStringList("Warning: Max verts generated, application will reject generating meshes for better use"));
    QCOMPARE(viewer.meshNodes(), 1);
    QVERIFY2(qAbs(viewer.sceneOf()->GetMaxBound().z() - 10 * 0.05f) < 1e-4f, "the refused group moved the bounds");
    // The released generator goes with the deferred deletes and joins its worker: nothing can
    // arrive later. The stopped build counts as done for this file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(viewer.meshNodes(), 1);
    QCOMPARE(viewer.messages.size(), 1);
    viewer.GenerateVoxelMesh();
    QVERIFY(!progressShown());
    QCOMPARE(viewer.messages.size(), 1);
}

void TestSlicedImage3DViewer::offeredSuffixes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sliced");
    QTest::newRow("first row that takes olk") << "part.olk" << " *.olk  *.orlin  *.orlins ";
    QTest::newRow("a row further down") << "part.olq" << " *.olq ";
    // The plugin reads the capitals, the machine table does not know them.
    QTest::newRow("capitals match no row: the last row") << "PART.OLK" << " *.ol3 ";
}

void TestSlicedImage3DViewer::offeredSuffixes()
{
    QFETCH(QString, name);
    QFETCH(QString, sliced);
    Viewer viewer;
    viewer.OpenSlicedFile(fixturePath(name, blockFixture()));
    viewer.SaveFile();
    QCOMPARE(viewer.filter, "Sliced file(" + sliced + ");;Mesh file( *.obj  *.stl );;");
}

void TestSlicedImage3DViewer::saveAsSlicedFile()
{
    Viewer viewer;
    showAndOpen(viewer, fixturePath("part.olk", blockFixture()));
    AutoConfigSlicePara edited = viewer.sceneOf()->getAutoConfigPara();
    edited.para.normalExpTime = 12.5f;
    viewer.SetAutoConfigPara(edited);
    QDir(m_files->path()).mkdir("out");
    // Typed in capitals: the suffix is lowered before it is looked up.
    viewer.answer = m_files->path() + "/out/COPY.OLK";
    viewer.SaveFile();
    QTRY_VERIFY_WITH_TIMEOUT(!progressShown(), 20000);
    QVERIFY(viewer.messages.isEmpty());

    QSharedPointer<SlicedFile> copy = PluginHost::createFile<SlicedFileInterface>("olk");
    QVERIFY2(copy->Open(viewer.answer, QIODevice::ReadOnly) && copy->ReadHeaders(m_files->path() + "/"),
             "the saved file cannot be read");
    QCOMPARE(copy->GetLayerCount(), 25);
    QVERIFY(copy->ExportSliceParaFile(m_files->path() + "/check.para"));
    QSettings check(m_files->path() + "/check.para", QSettings::IniFormat);
    QCOMPARE(check.value("resinParameter/normalExpTime").toFloat(), 12.5f);
    // The slicing dialog reads a folder there.
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    QCOMPARE(settings.value("WorkingDir").toString(), m_files->path() + "/out");
    // Nothing of the save is left in the temporary folder the model window's slicer uses.
    const QString temp = qEnvironmentVariable("ORLINDESK_TEMP_DIR");
    QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList());
}

void TestSlicedImage3DViewer::saveAsMeshFile()
{
    Viewer viewer;
    showAndOpen(viewer, fixturePath("part.olk", blockFixture()));
    viewer.GenerateVoxelMesh();
    QTRY_VERIFY(!progressShown());
    viewer.answer = m_files->path() + "/voxels.stl";
    viewer.SaveFile();
    QTRY_COMPARE(viewer.messages, QStringList("Write Model File: Export Model File Completed."));
    QTRY_VERIFY(!progressShown());
    QSharedPointer<ModelFile> stl = PluginHost::createFile<ModelFileInterface>("stl");
    QVERIFY(stl && stl->Open(viewer.answer, QIODevice::ReadOnly));
    QSharedPointer<OlTriMesh> mesh = stl->Read();
    QVERIFY(mesh);
    QVERIFY2(mesh->faces.size() > 100, qPrintable(QString::number(mesh->faces.size())));

    // No mesh to write: the report of 0 triangles shows nothing.
    viewer.messages.clear();
    viewer.WriteCompleted(0);
    QVERIFY(viewer.messages.isEmpty());
}

void TestSlicedImage3DViewer::saveEndingWithoutFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folderInTheWay");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("target folder missing") << "missing/copy.olk" << QString() << false;
    QTest::newRow("a folder has the target's name") << "out/copy.olk" << "out/copy.olk" << false;
    // The user knows why there is no file.
    QTest::newRow("cancelled while the layers are stored") << "copy.olk" << QString() << true;
}

void TestSlicedImage3DViewer::saveEndingWithoutFile()
{
    QFETCH(QString, target);
    QFETCH(QString, folderInTheWay);
    QFETCH(bool, cancel);
    Viewer viewer;
    showAndOpen(viewer, fixturePath("part.olk", blockFixture()));
    if (!folderInTheWay.isEmpty())
        QVERIFY(QDir(m_files->path()).mkpath(folderInTheWay));
    viewer.answer = m_files->path() + "/" + target;
    viewer.SaveFile();
    if (cancel) {
        QCOMPARE(progressWindows(), 1);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *bar = qobject_cast<LoadingBar *>(w); bar && bar->isVisible())
                bar->reject();
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!progressShown(), 20000);
    // Late reports of the abandoned save have had their chance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QStringList expected = cancel ? QStringList() : QStringList("Error: Could not write the file: " + viewer.answer);
    QCOMPARE(viewer.messages, expected);
    QVERIFY(!QFileInfo(viewer.answer).isFile());
}

void TestSlicedImage3DViewer::unknownTargetSavesNothing()
{
    Viewer viewer;
    viewer.OpenSlicedFile(fixturePath("part.olk", blockFixture()));
    viewer.answer = m_files->path() + "/picture.png";
    viewer.SaveFile();
    QVERIFY(!progressShown());
    QVERIFY(viewer.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(viewer.answer));
    viewer.answer.clear();
    viewer.SaveFile();
    QVERIFY(!progressShown());
}

int main(int argc, char **argv)
{
    QSurfaceFormat::setDefaultFormat(OrlTest::compatibilityFormat());
    QApplication app(argc, argv);
    app.setOrganizationName("OrlindeskTests");
    app.setApplicationName("tst_slicedimage3dviewer");
    OrlTest::ScratchFolders folders;
    TestSlicedImage3DViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_slicedimage3dviewer.moc"
