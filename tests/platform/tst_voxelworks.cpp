// Our voxel layer on tiny olk and orlins files written in the test: opening fills the scene,
// bad files leave it alone, re-saving goes through both stages into another container, a
// cancelled save leaves nothing behind, and the voxel mesh encloses exactly the lit pixels.

#include "autoconfigsliceparafile.h"
#include "object3ddata.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedfileconverter.h"
#include "slicedfixtures.h"
#include "slicedvoxelgenerator.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <cmath>

namespace {

using Vec3 = trimesh::Vec<3, float>;

// The orlins format knows one screen only.
QSize screenFor(const QString &suffix)
{
    return suffix == QLatin1String("orlins") ? QSize(1440, 2560) : QSize(32, 24);
}

// Four layers: a growing block with a hole through the third.
OrlTest::SlicedFixture steppedFixture(const QSize &screen = QSize(32, 24))
{
    OrlTest::SlicedFixture fixture;
    fixture.width = screen.width();
    fixture.height = screen.height();
    fixture.addLayers(1, QRect(2, 2, 10, 8));
    fixture.addLayers(1, QRect(2, 2, 14, 10));
    fixture.addLayers(1, QRect(2, 2, 20, 12));
    fixture.layers[2].setPixel(8, 6, qRgb(0, 0, 0));
    // This block ends at pixel (31, 23), the far corner of the default 32 x 24 screen, so the last
    // column and row are lit too.
    fixture.addLayers(1, QRect(20, 14, 12, 10));
    return fixture;
}

QStringList filesIn(const QString &dir)
{
    // Sorted by name, so a whole list can be compared without depending on the order the directory
    // returns.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Running totals over the meshes a generator hands out. min and max start at opposite extremes so
// that the first vertex sets both; without vertices they keep those values.
struct MeshSums {
    double volume = 0;
    double area = 0;
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};
    int meshes = 0;
    size_t vertices = 0;
};

// Adds one group's mesh to the totals. A group need not be closed by itself, so the volume means
// something only once the meshes of the whole solid have been added.
void add(MeshSums &sums, const Object3DData &data)
{
    ++sums.meshes;
    sums.vertices += data.vertices.size();
    for (const auto &f : data.faces) {
        const Vec3 &a = data.vertices[size_t(f[0])];
        const Vec3 &b = data.vertices[size_t(f[1])];
        const Vec3 &c = data.vertices[size_t(f[2])];
        const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // The cross product of two edges is as long as twice the triangle's area.
        sums.area += 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
        // The divergence theorem: outward faces of a closed surface sum to its volume.
        sums.volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1])
                        - double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0])
                        + double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]))
                       / 6.0;
    }
    for (const Vec3 &v : data.vertices) {
        for (int k = 0; k < 3; ++k) {
            sums.min[k] = std::min(sums.min[k], v[k]);
            sums.max[k] = std::max(sums.max[k], v[k]);
        }
    }
}

} // namespace

// Each test writes its own containers with SlicedFixture into one folder and gives the converter
// another as its work folder. Keeping them apart lets a test list either one and see exactly what
// the converter left there.
class TestVoxelWorks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void openFillsTheScene_data();
    void openFillsTheScene();
    void badFilesLeaveTheSceneAlone_data();
    void badFilesLeaveTheSceneAlone();
    void resaveWithEditedParameters_data();
    void resaveWithEditedParameters();
    void resaveCarriesTheLayerParameterFile();
    void cancelledSaveLeavesNothing();
    void failedFirstStageReportsZero();
    void voxelMeshEnclosesTheLitPixels_data();
    void voxelMeshEnclosesTheLitPixels();
    void terminatedGeneratorEmitsNothingMore();
    void unreadableLayersMeshAsEmpty();

private:
    // Both paths end in a slash, so callers append a bare file name.
    QString work() const { return m_work->path() + QLatin1Char('/'); }
    QString files() const { return m_files->path() + QLatin1Char('/'); }
    // Re-saves the opened file at target with the scene as it is; true when both stages ended.
    bool resave(SlicedFileConverter &converter, const QString &target);

    QScopedPointer<QTemporaryDir> m_work;
    QScopedPointer<QTemporaryDir> m_files;
};

// QtTest runs this before each test function and each data row. Resetting the pointers deletes the
// earlier folders with their contents, so a copy.olk saved by one row cannot satisfy the next.
void TestVoxelWorks::init()
{
    m_work.reset(new QTemporaryDir);
    m_files.reset(new QTemporaryDir);
    QVERIFY(m_work->isValid() && m_files->isValid());
}

void TestVoxelWorks::openFillsTheScene_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("olk") << "olk";
    QTest::newRow("orlins") << "orlins";
}

void TestVoxelWorks::openFillsTheScene()
{
    QFETCH(QString, suffix);
    OrlTest::SlicedFixture fixture = steppedFixture(screenFor(suffix));
    // The scene is compared with this value further down, so it has to travel through the
    // container to get there.
    fixture.normalExpTime = 7.5f;
    const QString path = files() + "part." + suffix;
    QVERIFY2(fixture.write(path), qPrintable("no container " + path + " in " + PluginHost::pluginFolder()));

    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(path));
    QSharedPointer<SlicedFile> file = converter.GetSlicedFile();
    QVERIFY(file);
    QCOMPARE(file->GetFilePath(), path);
    QCOMPARE(file->GetLayerCount(), 4);
    QCOMPARE(scene.getMachine().xRes, fixture.width);
    QCOMPARE(scene.getMachine().yRes, fixture.height);
    QVERIFY2(std::abs(scene.getMachine().xyPixel - 50.0f) < 0.01f, qPrintable(QString::number(scene.getMachine().xyPixel)));
    QCOMPARE(scene.getAutoConfigPara().para.normalExpTime, 7.5f);
    QCOMPARE(scene.getAutoConfigPara().para.layerHeight, 0.05f);
    QVERIFY2(!scene.GetPreviewImage().isNull(), "no preview reached the scene");

    QSettings info(work() + "print.info", QSettings::IniFormat);
    info.beginGroup("printinfo");
    // A missing key reads as 0, so this fails for an absent entry as well as for an empty one.
    QVERIFY2(info.value("print_time").toInt() > 0, "print.info holds no print time");
    QVERIFY(info.contains("volume"));
    // The converter stays inside its work folder.
    for (const QString &name : filesIn(files()))
        QVERIFY2(name.startsWith("part."), qPrintable(name));
}

void TestVoxelWorks::badFilesLeaveTheSceneAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray good;
    {
        const QString path = files() + "good.olk";
        QVERIFY(steppedFixture().write(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        good = f.readAll();
    }
    // The bytes are those of a good container, so only the suffix can be the reason for the
    // refusal.
    QTest::newRow("no plugin for the suffix") << "part.xyz" << good;
    QTest::newRow("empty file") << "part.olk" << QByteArray();
    QTest::newRow("cut inside the header") << "part.olk" << good.left(40);
    QTest::newRow("text instead of a container") << "part.orlins" << QByteArray("solid cube\nendsolid\n");
    // An empty name tells the test to write nothing and to open absent.olk, which does not exist.
    QTest::newRow("missing file") << "" << QByteArray();
}

void TestVoxelWorks::badFilesLeaveTheSceneAlone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QString path = files() + (name.isEmpty() ? QStringLiteral("absent.olk") : name);
    if (!name.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Scene scene;
    // Setting a known machine first makes a write to the scene visible: a failed opening must
    // leave both its type and its xRes in place.
    LcdMachine marker = LcdMachineTypes[2];
    scene.setMachine(marker);
    SlicedFileConverter converter(&scene, work());
    QVERIFY(!converter.OpenSourceFile(path));
    QVERIFY(!converter.GetSlicedFile());
    QCOMPARE(scene.getMachine().type, marker.type);
    QCOMPARE(scene.getMachine().xRes, marker.xRes);
    QVERIFY2(!QFile::exists(work() + "print.info"), "a bad file left print information");
}

// Runs the two stages in their required order: layer images first, then ZipFiles once
// generateImagesComplete has arrived with a count other than 0. The spies exist before the stages
// start, but wait() counts only signals that arrive while it runs, so successful stages have to
// report through the event loop and not from inside the call.
bool TestVoxelWorks::resave(SlicedFileConverter &converter, const QString &target)
{
    QSignalSpy images(&converter, &SlicedFileConverter::generateImagesComplete);
    QSignalSpy written(&converter, &SlicedFileConverter::writeComplete);
    if (!converter.GenerateLayerImages(target))
        return false;
    // A count of 0 is how the first stage reports failure; going on to ZipFiles would then have no
    // layers to write.
    if (!images.wait(10000) || images.at(0).at(0).toUInt() == 0)
        return false;
    if (!converter.ZipFiles(work()))
        return false;
    return written.wait(10000);
}

void TestVoxelWorks::resaveWithEditedParameters_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("olk to olk") << "olk" << "olk";
    QTest::newRow("olk to orlins") << "olk" << "orlins";
    QTest::newRow("orlins to olk") << "orlins" << "olk";
    QTest::newRow("over the source itself") << "olk" << "";
}

void TestVoxelWorks::resaveWithEditedParameters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Both formats of one machine, which the orlins screen fixes.
    const OrlTest::SlicedFixture fixture = steppedFixture(screenFor(from == "orlins" || to == "orlins" ? "orlins" : from));
    const QString source = files() + "part." + from;
    QVERIFY(fixture.write(source));
    // With an empty suffix the target is the source, so the save replaces the very file its layers
    // come from.
    const QString target = to.isEmpty() ? source : files() + "copy." + to;

    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));
    // The edit goes into the scene alone and resave passes no parameters, so 11.25 can reach the
    // new file only if the converter takes the parameters from the scene at saving time.
    AutoConfigSlicePara edited = scene.getAutoConfigPara();
    edited.para.normalExpTime = 11.25f;
    scene.SetAutoConfigPara(edited);
    QVERIFY2(resave(converter, target), "the save did not run through both stages");
    QCOMPARE(converter.GetSavedFilePath(), target);
    QVERIFY(converter.GetSaveFile());
    // A completed target survives the close of the progress window.
    QVERIFY(!converter.deleteDestFile());

    // A fresh file object reads the target back, so nothing the converter still holds in memory
    // can make the checks pass.
    QSharedPointer<SlicedFile> copy = PluginHost::createFile<SlicedFileInterface>(QFileInfo(target).suffix());
    QVERIFY(copy && copy->Open(target, QIODevice::ReadOnly) && copy->ReadHeaders(work()));
    QCOMPARE(copy->GetLayerCount(), fixture.layers.size());
    for (int i = 0; i < fixture.layers.size(); ++i) {
        QImage layer;
        QVERIFY(copy->GetLayerImage(&layer, i));
        // The count comes first because it gives a readable number on failure. QImage equality
        // also looks at the pixel format, hence the conversion of both sides before the full
        // comparison.
        QCOMPARE(OrlTest::litPixels(layer), OrlTest::litPixels(fixture.layers.at(i)));
        QCOMPARE(layer.convertToFormat(QImage::Format_Grayscale8), fixture.layers.at(i).convertToFormat(QImage::Format_Grayscale8));
    }
    QVERIFY(copy->ExportSliceParaFile(work() + "check.para"));
    QCOMPARE(AutoConfigSliceParaFile::Read(work() + "check.para").para.normalExpTime, 11.25f);
    // No layer file stays behind in the work folder.
    for (const QString &name : filesIn(work()))
        QVERIFY2(!name.contains("Img"), qPrintable(name));
}

void TestVoxelWorks::resaveCarriesTheLayerParameterFile()
{
    const QString source = files() + "part.olk";
    QVERIFY(steppedFixture().write(source));
    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));
    QFile csv(work() + "layerparas.csv");
    QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Text));
    // One row for each of the fixture's four layers. Read back below, the third row gives
    // zLiftDistance 7.5, exposureTime 9 and zLiftSpeed 2.5 from its first three columns.
    csv.write("5,40,1,0.05\n5,40,1,0.05\n7.5,9,2.5,0.05\n7.5,9,2.5,0.05\n");
    // Closing flushes the buffered rows to disk; the converter could otherwise find an empty file.
    csv.close();
    const QString target = files() + "copy.olk";
    QVERIFY(resave(converter, target));

    QSharedPointer<SlicedFile> copy = PluginHost::createFile<SlicedFileInterface>("olk");
    QVERIFY(copy->Open(target, QIODevice::ReadOnly) && copy->ReadHeaders(work()));
    PerLayerPara para;
    // Layers count from 0, so 2 is the first row with the second set of values. Being one row
    // early would give 5 instead of 7.5.
    QVERIFY(copy->GetPerLayerPara(para, 2));
    QCOMPARE(para.zLiftDistance, 7.5f);
    QCOMPARE(para.exposureTime, 9.0f);
    QCOMPARE(para.zLiftSpeed, 2.5f);
}

// Cancels between the two stages and checks every place a trace could remain: the signal, the save
// file, the existing target, the work folder and the folder of the target.
void TestVoxelWorks::cancelledSaveLeavesNothing()
{
    OrlTest::SlicedFixture fixture;
    fixture.addLayers(60, QRect(3, 3, 20, 15));
    const QString source = files() + "part.olk";
    QVERIFY(fixture.write(source));
    // The user chose to replace a file that is already there.
    const QString target = files() + "old.olk";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("what was there before");
    }
    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));
    QSignalSpy images(&converter, &SlicedFileConverter::generateImagesComplete);
    QVERIFY(converter.GenerateLayerImages(target));
    // The progress window is cancelled at once; it then asks to drop the target.
    QVERIFY(converter.deleteDestFile());
    QVERIFY(!converter.GetSaveFile());
    // Lets the pool's tasks finish and then delivers what they queued. Without both steps the spy
    // could be empty merely because a signal had not arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY2(images.isEmpty(), "a cancelled save still reported its layers");
    // The second stage has to refuse by itself, since the cancel has already dropped the save
    // file.
    QVERIFY(!converter.ZipFiles(work()));
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("what was there before"));
    for (const QString &name : filesIn(work()))
        QVERIFY2(!name.contains("Img"), qPrintable(name));
    // The exact list also catches a temporary file left beside the target.
    QCOMPARE(filesIn(files()), QStringList({"old.olk", "part.olk"}));
}

// A refused first stage returns false and still emits generateImagesComplete with 0, so a listener
// is not left waiting. The signal comes from inside the call, which is why the spy is read without
// a wait.
void TestVoxelWorks::failedFirstStageReportsZero()
{
    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QSignalSpy images(&converter, &SlicedFileConverter::generateImagesComplete);
    // Nothing opened.
    QVERIFY(!converter.GenerateLayerImages(files() + "copy.olk"));
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.at(0).at(0).toUInt(), 0u);
    QVERIFY(!converter.GetSaveFile());

    const QString source = files() + "part.olk";
    QVERIFY(steppedFixture().write(source));
    QVERIFY(converter.OpenSourceFile(source));
    // No plugin for the target, and a target that cannot be created.
    QVERIFY(!converter.GenerateLayerImages(files() + "copy.xyz"));
    QVERIFY(!converter.GenerateLayerImages(files() + "no/such/folder/copy.olk"));
    // One signal for each of the three refused calls, with none doubled or skipped.
    QCOMPARE(images.size(), 3);
    QCOMPARE(images.at(2).at(0).toUInt(), 0u);
    QVERIFY(!converter.GetSaveFile());
}

void TestVoxelWorks::voxelMeshEnclosesTheLitPixels_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("rect");
    // Across two group boundaries, so that no face may be left between groups.
    QTest::newRow("block of 25 layers") << 25 << 32 << QRect(4, 3, 10, 6);
    // The smallest solid: six faces of one pixel, with a volume of 0.05 cubed, or 0.000125.
    QTest::newRow("one layer, one pixel") << 1 << 32 << QRect(0, 0, 1, 1);
    // Lit pixels touch all four borders, so whatever lies beyond the screen must count as dark, or
    // the side faces would be missing.
    QTest::newRow("the whole screen") << 12 << 32 << QRect(0, 0, 32, 24);
    // Columns 10 to 129 touch three words: the run starts in the first, fills 64 to 127 and ends
    // two pixels into the third.
    QTest::newRow("runs across 64-pixel words") << 3 << 150 << QRect(10, 5, 120, 2);
    // Columns 60 to 127, so the run stops exactly where the second word does and must not spill
    // into the third.
    QTest::newRow("a run ending on a word's last pixel") << 2 << 150 << QRect(60, 5, 68, 3);
}

void TestVoxelWorks::voxelMeshEnclosesTheLitPixels()
{
    QFETCH(int, layers);
    QFETCH(int, width);
    QFETCH(QRect, rect);
    OrlTest::SlicedFixture fixture;
    fixture.width = width;
    fixture.addLayers(layers, rect);
    const QString source = files() + "block.olk";
    QVERIFY(fixture.write(source));

    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));
    SlicedVoxelGenerator generator(&scene, converter.GetSlicedFile());
    QCOMPARE(generator.GetFilePath(), source);
    MeshSums sums;
    // With this as the context object the lambda runs in the test's own thread, so sums needs no
    // lock even though the meshes are made by a worker.
    connect(&generator, &SlicedVoxelGenerator::GenerateLayerMesh, this, [&](Object3DData *data) { add(sums, *data); });
    QSignalSpy completed(&generator, &SlicedVoxelGenerator::GenerateMeshCompleted);
    QSignalSpy progress(&generator, &SlicedVoxelGenerator::setProgress);
    generator.GenerateMesh();
    QVERIFY(completed.wait(10000));

    // Pixel pitch and layer height share one unit. The 25-layer row gives a = 0.5, b = 0.3 and c =
    // 1.25, hence a volume of 0.1875 and an area of 2.3.
    const double p = 0.05, h = 0.05;
    const double a = rect.width() * p, b = rect.height() * p, c = layers * h;
    // Rounds up, because a last group that is only partly filled still yields a mesh.
    QCOMPARE(sums.meshes, (layers + SlicedVoxelGenerator::kLayersPerGroup - 1) / SlicedVoxelGenerator::kLayersPerGroup);
    QVERIFY2(std::abs(sums.volume - a * b * c) < 1e-6, qPrintable(QString("volume %1, expected %2").arg(sums.volume).arg(a * b * c)));
    // The volume alone would miss faces left between groups: an opposite pair cancels there, but
    // adds its area twice here. For the 25-layer row that is 0.3 too much at each boundary.
    QVERIFY2(std::abs(sums.area - 2 * (a * b + b * c + c * a)) < 1e-5,
             qPrintable(QString("area %1, expected %2").arg(sums.area).arg(2 * (a * b + b * c + c * a))));
    // Pixel x lies at (width / 2 - x) pitches, row y at (height / 2 - y): the slicer's mapping.
    const double half = width / 2.0;
    // The x axis is mirrored, so the leftmost pixel has the largest x. For width 32 and columns 4
    // to 13 the mesh runs from (16 - 14) * 0.05 = 0.1 to (16 - 4) * 0.05 = 0.6.
    QVERIFY(std::abs(sums.max[0] - (half - rect.left()) * p) < 1e-5);
    QVERIFY(std::abs(sums.min[0] - (half - rect.left() - rect.width()) * p) < 1e-5);
    // 12 is half of the 24 rows; a rect starting at row 3 reaches up to 9 * 0.05 = 0.45.
    QVERIFY(std::abs(sums.max[1] - (12 - rect.top()) * p) < 1e-5);
    QVERIFY(std::abs(sums.min[2]) < 1e-6 && std::abs(sums.max[2] - c) < 1e-5);
    // The last progress report must have reached the total.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(layers));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(layers));
}

void TestVoxelWorks::terminatedGeneratorEmitsNothingMore()
{
    OrlTest::SlicedFixture fixture;
    fixture.addLayers(80, QRect(2, 2, 9, 9));
    const QString source = files() + "tall.olk";
    QVERIFY(fixture.write(source));
    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));

    // On the heap because the test ends its life with deleteLater.
    auto *generator = new SlicedVoxelGenerator(&scene, converter.GetSlicedFile());
    int meshes = 0;
    // Terminates from inside the handler of the first mesh, while later groups of the 80 layers
    // are still to come.
    connect(generator, &SlicedVoxelGenerator::GenerateLayerMesh, this, [&] {
        ++meshes;
        generator->setTerminate();
    });
    QSignalSpy completed(generator, &SlicedVoxelGenerator::GenerateMeshCompleted);
    QSignalSpy progress(generator, &SlicedVoxelGenerator::setProgress);
    generator->GenerateMesh();
    QTRY_COMPARE(meshes, 1);
    // Whatever the worker made meanwhile is never handed out; deleting joins the worker.
    generator->deleteLater();
    // deleteLater only posts an event, so a spy attached now is still in time: the deletion
    // happens once wait() runs the event loop.
    QSignalSpy destroyed(generator, &QObject::destroyed);
    QVERIFY(destroyed.wait(5000));
    // Delivers anything still queued, so that a late mesh would show up in the count.
    QCoreApplication::processEvents();
    QCOMPARE(meshes, 1);
    QVERIFY(completed.isEmpty());
    // No progress at all means that none is reported before the first mesh, and that termination
    // is respected as soon as its handler returns.
    QVERIFY(progress.isEmpty());
}

void TestVoxelWorks::unreadableLayersMeshAsEmpty()
{
    // A file that is opened and then damaged under the viewer: its layers cannot be read.
    const QString source = files() + "part.olk";
    QVERIFY(steppedFixture().write(source));
    Scene scene;
    SlicedFileConverter converter(&scene, work());
    QVERIFY(converter.OpenSourceFile(source));
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The headers were read while the file was whole; only the later layer reads run into the
        // missing half.
        QVERIFY(f.resize(f.size() / 2));
    }
    SlicedVoxelGenerator generator(&scene, converter.GetSlicedFile());
    MeshSums sums;
    connect(&generator, &SlicedVoxelGenerator::GenerateLayerMesh, this, [&](Object3DData *data) { add(sums, *data); });
    QSignalSpy completed(&generator, &SlicedVoxelGenerator::GenerateMeshCompleted);
    generator.GenerateMesh();
    QVERIFY(completed.wait(10000));
    // Completion must still be signalled. The exact volume is left open: 0 if no layer could be
    // read, more if some still can.
    QVERIFY2(std::isfinite(sums.volume) && sums.volume >= 0, qPrintable(QString::number(sums.volume)));
}

// Needs an application object, unlike an appless test: the spies' wait(), signals queued between
// threads and deleteLater all depend on the event loop.
QTEST_MAIN(TestVoxelWorks)
#include "tst_voxelworks.moc"
