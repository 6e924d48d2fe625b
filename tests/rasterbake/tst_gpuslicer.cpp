/*
 * Runs whole slicing jobs of GpuSlicer against a real scene, working folder and OpenGL context,
 * and checks what they signal and leave on disk. A job goes in two steps: GenerateLayerImages
 * stores one file per layer and ends in generateImagesComplete, then ZipFiles assembles them into
 * the target. When GenerateLayerImages returns false, the completion signal with a count of 0 has
 * already been sent; when it returns true, the signal comes later through the event loop, with 0
 * again if the job failed. The tests therefore read the spy directly in the first case and wait on
 * it in the second.
 */
#include "boxmesh.h"
#include "gpuslicer.h"
#include "gpuslicerthread.h"
#include "instnode.h"
#include "orltest.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Closes the message box a failing job raises, so the test goes on.
void dismissMessageBoxes()
{
    // Has to be armed before the call that raises the box: a modal box blocks its caller, but its
    // own event loop still runs timers.
    QTimer::singleShot(50, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->accept();
        }
    });
}

} // namespace

// The view renders the preview before it slices, which brings the scene's bounds up to date.
static void addModel(Scene *scene, float side)
{
    scene->AddTriMesh(boxMesh({0, 0, 0}, {side, side, side}), "InstNode", 3, nullptr);
    scene->GetUpdateBound(nullptr, nullptr, false);
}

// init and cleanup run around each test function and each data row, so each gets a scene and a
// working folder of its own, while the OpenGL context and the scratch folders are shared by the
// whole run.
class TestGpuSlicer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void endToEnd_data();
    void endToEnd();
    void unknownSuffix();
    void targetCannotBeOpened();
    void noLayers();
    void layerFilesCannotBeWritten();
    void parameterFilesCannotBeWritten();
    void cancelInTheMiddle();
    void secondJobReplacesWriters();
    void printInfoWithoutGroup();
    void withoutContext();
    void drawnAndScannedLayersAgree_data();
    void drawnAndScannedLayersAgree();

private:
    QString work() const { return m_work->path() + "/"; }
    bool layerFilesExist(const QString &suffix, const QString &base, uint count) const;

    // Members are destroyed in reverse order, so a scene that is still there goes before the
    // context it shares.
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<QTemporaryDir> m_work;
};

// Whether the layer files 0 .. count - 1 of the target <base>.<suffix> are in the working folder.
bool TestGpuSlicer::layerFilesExist(const QString &suffix, const QString &base, uint count) const
{
    // The naming scheme belongs to the file format, so a file object is asked for it. It is opened
    // on a separate probe file because opening the real target for writing would disturb the job's
    // output.
    QSharedPointer<SlicedFile> names = PluginHost::createFile<SlicedFileInterface>(suffix);
    names->Open(m_work->path() + "/probe." + suffix, QIODevice::WriteOnly);
    bool all = true;
    // A count of 0 leaves the result true, which is why callers also test count > 0.
    for (uint i = 0; i < count; ++i)
        all = all && QFile::exists(work() + names->GetLayerFileName(int(i)).replace("probe", base));
    names->Close();
    QFile::remove(m_work->path() + "/probe." + suffix);
    return all;
}

void TestGpuSlicer::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    registerOlTriMeshMetaType();
    m_gl = std::make_unique<OrlTest::GlContext>();
    // A failure here keeps Qt Test from running the test functions, which need the context.
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.*.debug=false\ndefault.debug=false");
}

void TestGpuSlicer::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    // A job on a scene without a share context ends with 0 layers; withoutContext relies on that.
    m_scene->setShareContext(m_gl->context());
    m_scene->setMachine(LcdMachineTypes[0]);
    AutoConfigSlicePara para;
    // The layer counts expected in endToEnd_data are worked out from this height.
    para.para.layerHeight = 0.05f;
    para.para.antiCount = 1;
    m_scene->SetAutoConfigPara(para);
    QImage preview(800, 600, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::darkCyan);
    m_scene->SetPreviewImage(preview);
}

void TestGpuSlicer::cleanup()
{
    // A test may leave another context current, or return early from a failed check, so the
    // context is made current again here before the scene is destroyed.
    m_gl->makeCurrent();
    m_scene.reset();
    m_work.reset();
}

void TestGpuSlicer::cleanupTestCase()
{
    // Safe to drop only after the last cleanup has destroyed its scene. The scratch folders stay
    // until the test object goes.
    m_gl.reset();
}

void TestGpuSlicer::endToEnd_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<float>("side");
    QTest::addColumn<int>("layers");
    // 20 / 0.05 layers and the one whose middle lies above the top.
    QTest::newRow("olk, 20 mm cube") << "olk" << 20.0f << 401;
    // 5 / 0.05 gives 100 layers, and layer 100 has its middle at 5.025, above the top. The
    // capitals check that the format is found whatever the case of the suffix.
    QTest::newRow("orlins, 5 mm cube, suffix in capitals") << "ORLINS" << 5.0f << 101;
}

void TestGpuSlicer::endToEnd()
{
    QFETCH(QString, suffix);
    QFETCH(float, side);
    QFETCH(int, layers);
    addModel(m_scene.get(), side);
    const QString target = work() + "part." + suffix;

    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy progress(&slicer, &GpuSlicer::setProgress);
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    bool allStored = false;
    // The files are looked for inside the handler, at the moment of completion. A check after the
    // wait could pass on files that were stored late.
    connect(&slicer, &GpuSlicer::generateImagesComplete, this,
            [&](uint count) { allStored = count > 0 && layerFilesExist(suffix, "part", count); });
    QVERIFY(slicer.GenerateLayerImages(target));
    QVERIFY(done.wait(300000));
    QCOMPARE(done.at(0).at(0).toUInt(), uint(layers));
    QVERIFY2(allStored, "completion came before every layer file was stored");
    // One report for each layer, in rising order from 0, each with the same total.
    QCOMPARE(progress.count(), layers);
    for (int i = 0; i < layers; ++i) {
        QCOMPARE(progress.at(i).at(0).toLongLong(), qint64(i));
        QCOMPARE(progress.at(i).at(1).toLongLong(), qint64(layers));
    }

    // ZipFiles signals before it returns, so the spy is read without waiting.
    QSignalSpy written(&slicer, &GpuSlicer::writeComplete);
    QVERIFY(slicer.ZipFiles(work()));
    QVERIFY(written.count() >= 1);
    // Layer files have names ending in Img, and assembly has to remove them.
    const QStringList leftovers = QDir(work()).entryList({"*Img"}, QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
    uint seconds = 0;
    float volume = 0;
    QVERIFY(slicer.GetPrintInfo(work() + "print.info", seconds, volume));
    QVERIFY(seconds > 0);

    // Read back: the layer count, the resolution, and white inside the cube's footprint.
    QSharedPointer<SlicedFile> reader = PluginHost::createFile<SlicedFileInterface>(suffix);
    QVERIFY(reader->Open(target, QIODevice::ReadOnly));
    QTemporaryDir out;
    QVERIFY(reader->ReadHeaders(out.path() + "/"));
    QCOMPARE(reader->GetLayerCount(), layers);
    // For the 20 mm cube these are layers 0, 200, 399 and 400. The middle of layer 399 lies at
    // 19.975, inside the cube; that of layer 400 at 20.025, above it, so its centre must be dark.
    for (int layer : {0, layers / 2, layers - 2, layers - 1}) {
        QImage image;
        QVERIFY(reader->GetLayerImage(&image, layer));
        QCOMPARE(image.size(), QSize(1440, 2560));
        const bool inside = layer < layers - 1;
        QVERIFY2((qGray(image.pixel(720, 1280)) > 127) == inside,
                 qPrintable(QString("layer %1 centre %2").arg(layer).arg(qGray(image.pixel(720, 1280)))));
        // A pixel near the corner lies outside the footprint and must be fully black, with no
        // tolerance.
        QCOMPARE(qGray(image.pixel(10, 10)), 0);
    }
}

void TestGpuSlicer::unknownSuffix()
{
    addModel(m_scene.get(), 2);
    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    // Must come before the call, which does not return while the box is open.
    dismissMessageBoxes();
    QVERIFY(!slicer.GenerateLayerImages(work() + "part.xyz"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
}

void TestGpuSlicer::targetCannotBeOpened()
{
    addModel(m_scene.get(), 2);
    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    // The suffix is known but the folder is missing. No box is dismissed here, so this failure has
    // to be reported by the return value and the signal alone.
    QVERIFY(!slicer.GenerateLayerImages(work() + "missing/folder/part.olk"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
}

void TestGpuSlicer::noLayers()
{
    AutoConfigSlicePara para;
    // With neither a model nor a layer height the job has nothing to slice, and has to end like a
    // failed start.
    para.para.layerHeight = 0.0f;
    m_scene->SetAutoConfigPara(para);
    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    QVERIFY(!slicer.GenerateLayerImages(work() + "empty.olk"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
}

void TestGpuSlicer::layerFilesCannotBeWritten()
{
    addModel(m_scene.get(), 1);
    // The target itself can be opened, so the job starts and returns true. The failure shows up
    // while layers are stored and arrives as a later completion with 0.
    GpuSlicer slicer(m_scene.get(), work() + "no/such/folder/");
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    QVERIFY(slicer.GenerateLayerImages(work() + "part.olk"));
    QVERIFY(done.wait(60000));
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
    QVERIFY(!slicer.ZipFiles(work() + "no/such/folder/"));
}

void TestGpuSlicer::parameterFilesCannotBeWritten()
{
    addModel(m_scene.get(), 1);
    const QString target = work() + "part.olk";
    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    QVERIFY(slicer.GenerateLayerImages(target));
    QVERIFY(done.wait(60000));
    QVERIFY(done.at(0).at(0).toUInt() > 0);

    // A folder in the way of the temporary machine file: the container must not be assembled
    // from a stale or missing parameter file.
    const QString machineFile = m_folders->tempDir() + "/machine.mac";
    // A machine file left by an earlier job would make mkdir fail.
    QFile::remove(machineFile);
    QVERIFY(QDir().mkdir(machineFile));
    const bool zipped = slicer.ZipFiles(work());
    // Removed before the result is checked: a failed check returns at once, and the folder would
    // stay in the scratch area that later tests share.
    QVERIFY(QDir().rmdir(machineFile));
    QVERIFY2(!zipped, "assembly was reported complete without its machine file");
    // GenerateLayerImages had already opened the target, so a failed assembly has to remove it
    // along with the layer files.
    QVERIFY(!QFile::exists(target));
    const QStringList leftovers = QDir(work()).entryList({"*Img"}, QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
}

void TestGpuSlicer::cancelInTheMiddle()
{
    addModel(m_scene.get(), 20);
    // On the heap, because deleteLater below destroys it.
    auto *slicer = new GpuSlicer(m_scene.get(), work());
    QSignalSpy done(slicer, &GpuSlicer::generateImagesComplete);
    QSignalSpy progress(slicer, &GpuSlicer::setProgress);
    QVERIFY(slicer->GenerateLayerImages(work() + "part.olk"));
    // Of the 401 layers more than 40 must be reported first, so that the deletion meets a job in
    // full work.
    QTRY_VERIFY(progress.count() > 40);
    // The view's cancel button schedules the deletion; writers finish their layer and stop.
    QPointer<GpuSlicer> watch(slicer);
    slicer->deleteLater();
    // The try loop runs the event loop, which carries out the deferred deletion; the pointer turns
    // null when the slicer is gone.
    QTRY_VERIFY(watch.isNull());
    // A cancelled job sends no completion, not even one with 0.
    QCOMPARE(done.count(), 0);
    QVERIFY(m_gl->makeCurrent());
}

void TestGpuSlicer::secondJobReplacesWriters()
{
    addModel(m_scene.get(), 10);
    GpuSlicer slicer(m_scene.get(), work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    bool allStored = false;
    QDateTime completed;
    connect(&slicer, &GpuSlicer::generateImagesComplete, this, [&](uint count) {
        // The time is taken first, so that the file times can be compared with the moment of
        // completion.
        completed = QDateTime::currentDateTime();
        allStored = count > 0 && layerFilesExist("olk", "second", count);
    });
    QVERIFY(slicer.GenerateLayerImages(work() + "first.olk"));
    // The first writers store their layers and report while no event is handled; those reports
    // must not count for the second job, whose writers may live where the first ones did.
    QThread::msleep(300);
    QVERIFY(slicer.GenerateLayerImages(work() + "second.olk"));
    QVERIFY(done.wait(60000));
    // Gives a stale or doubled completion time to arrive before the signals are counted.
    QTest::qWait(200);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), uint(m_scene->GetLayersCount()));
    QVERIFY2(allStored, "the second job completed before every layer file was stored");
    // A layer file newer than the completion would mean that a writer was still at work when the
    // job reported its end.
    for (const QFileInfo &layer : QDir(work()).entryInfoList({"second_*"}, QDir::Files))
        QVERIFY2(layer.lastModified() <= completed, qPrintable(layer.fileName() + " was written after completion"));
    QCOMPARE(slicer.GetFilePath(), work() + "second.olk");
    QVERIFY(slicer.ZipFiles(work()));
    QVERIFY(QFile::exists(work() + "second.olk"));
}

void TestGpuSlicer::printInfoWithoutGroup()
{
    GpuSlicer slicer(m_scene.get(), work());
    QFile info(work() + "print.info");
    QVERIFY(info.open(QIODevice::WriteOnly));
    // The key sits in a foreign group, so its 55 must not be picked up.
    info.write("[other]\nprint_time=55\n");
    info.close();
    // Starting at 7 tells values that were set to 0 from values that were left alone.
    uint seconds = 7;
    float volume = 7;
    QVERIFY(slicer.GetPrintInfo(work() + "print.info", seconds, volume));
    QCOMPARE(seconds, 0u);
    QCOMPARE(volume, 0.0f);
}

void TestGpuSlicer::withoutContext()
{
    // Set up like the scene from init, but without a share context. The start still succeeds and
    // the failure comes with the completion.
    Scene bare;
    bare.setMachine(LcdMachineTypes[0]);
    bare.SetAutoConfigPara(m_scene->getAutoConfigPara());
    bare.AddTriMesh(boxMesh({0, 0, 0}, {2, 2, 2}), "InstNode", 3, nullptr);
    bare.GetUpdateBound(nullptr, nullptr, false);
    GpuSlicer slicer(&bare, work());
    QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
    QVERIFY(slicer.GenerateLayerImages(work() + "bare.olk"));
    QVERIFY(done.wait(60000));
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
    // No layer file may be left behind when the job could not draw.
    QVERIFY(QDir(work()).entryList({"bare_*"}, QDir::Files).isEmpty());
    QVERIFY(m_gl->makeCurrent());
}

void TestGpuSlicer::drawnAndScannedLayersAgree_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("one sample") << 1;
    QTest::newRow("anti-aliased") << 4;
}

// The layers a job draws on the GUI thread and those its writers scan-convert are stored alike:
// the same pixels, but for a few on region borders.
void TestGpuSlicer::drawnAndScannedLayersAgree()
{
    QFETCH(int, level);
    AutoConfigSlicePara para = m_scene->getAutoConfigPara();
    para.para.antiCount = level;
    m_scene->SetAutoConfigPara(para);
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, {-6, -4, 0}, {6, 4, 1.5f});
    appendPrism(*mesh, 1, 0, 3, 1, 2.5f, 48);
    m_scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
    m_scene->GetUpdateBound(nullptr, nullptr, false);

    QMap<QByteArray, QVector<QImage>> layers;
    for (const QByteArray path : {QByteArray("gpu"), QByteArray("cpu")}) {
        // Set before the slicer is built and taken back once the job has started, so the job has
        // to read it by then and not while layers are being made.
        qputenv("ORLINDESK_RASTER", path);
        GpuSlicer slicer(m_scene.get(), work());
        QSignalSpy done(&slicer, &GpuSlicer::generateImagesComplete);
        QVERIFY(slicer.GenerateLayerImages(work() + path + ".olk"));
        qunsetenv("ORLINDESK_RASTER");
        QVERIFY(done.wait(60000));
        const int count = int(done.at(0).at(0).toUInt());
        QCOMPARE(count, m_scene->GetLayersCount());
        QSharedPointer<SlicedFile> names = PluginHost::createFile<SlicedFileInterface>("olk");
        // Opened just to learn the layer names. The job is complete and this test does not
        // assemble its target, so writing to it again does no harm.
        names->Open(work() + path + ".olk", QIODevice::WriteOnly);
        for (int i = 0; i < count; ++i) {
            const QImage image(work() + names->GetLayerFileName(i));
            QVERIFY2(!image.isNull(), qPrintable(names->GetLayerFileName(i)));
            layers[path].append(image);
        }
        names->Close();
    }
    const QVector<QImage> &drawn = layers["gpu"];
    const QVector<QImage> &scanned = layers["cpu"];
    QCOMPARE(drawn.size(), scanned.size());
    for (int i = 0; i < drawn.size(); ++i) {
        // lit counts the pixels the drawn layer has above black and sets the scale for the
        // tolerance.
        int lit = 0, differing = 0;
        for (int y = 0; y < drawn[i].height(); ++y) {
            for (int x = 0; x < drawn[i].width(); ++x) {
                const int want = qRed(drawn[i].pixel(x, y));
                lit += want > 0;
                differing += qRed(scanned[i].pixel(x, y)) != want;
            }
        }
        // Integer division: 100000 lit pixels allow 200 differences, while fewer than 500 allow
        // none, so an empty layer must match exactly.
        QVERIFY2(differing <= lit / 500, qPrintable(QString("layer %1: %2 of %3 lit pixels differ").arg(i).arg(differing).arg(lit)));
    }
    QVERIFY(m_gl->makeCurrent());
}

// The slicer can raise message boxes, so the run needs a full widget application.
QTEST_MAIN(TestGpuSlicer)
#include "tst_gpuslicer.moc"
