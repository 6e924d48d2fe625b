/*
 * Drives a slicing job: a file format plugin is chosen by suffix, the scene's layers are dealt out
 * one by one to writer threads, and the layer files are later packed into the container.
 * GenerateLayerImages() gives each writer a first layer; from then on a RequestNext report counts
 * one layer as done and hands out the next. When that count reaches the total, the job ends with
 * generateImagesComplete, which carries 0 on failure. ZipFiles() belongs after a successful job,
 * because it relies on that job's plugin, layer total and opened container.
 */
#include "gpuslicer.h"

#include "gpuslicerthread.h"
#include "pluginhost.h"
#include "rasterslicer.h"
#include "scene.h"
#include "sectionraster.h"
#include "slicedfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSettings>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcGpuSlicer, "orl.rasterbake")

GpuSlicer::GpuSlicer(Scene *scene, const QString &workDir) : mWorkDir(workDir), mScene(scene) {}

GpuSlicer::~GpuSlicer()
{
    // The writers go first, since they were given the raster that came from mRasterSlicer.
    ClearThreads();
    delete mRasterSlicer;
}

bool GpuSlicer::loadPlugin(const QString &suffix)
{
    mSlicedFile = PluginHost::createFile<SlicedFileInterface>(suffix, PluginHost::Search::FirstServing);
    return !mSlicedFile.isNull();
}

bool GpuSlicer::PrepareInterface(const QString &path)
{
    mFilePath = path;
    const QString suffix = QFileInfo(path).suffix();
    // The plugin object is kept while it serves the suffix, so several jobs can share it.
    if (mSlicedFile && PluginHost::servesSuffix(mSlicedFile->GetSuffixes(), suffix))
        return true;
    if (loadPlugin(suffix))
        return true;
    QMessageBox::information(nullptr, tr("Error"), tr("Could not support the file format"), QMessageBox::Ok);
    return false;
}

void GpuSlicer::ClearThreads()
{
    qDeleteAll(mThreads);
    mThreads.clear();
    // The joined writers may still have reports queued here. They must not reach a later job:
    // its writers can be allocated where the deleted ones were, so the pointer proves nothing.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

int GpuSlicer::antiLevel() const
{
    return mScene->getAutoConfigPara().para.antiCount;
}

// Returning true means only that the writers were started; the outcome arrives with
// generateImagesComplete. The early failures emit it with 0 as well as returning false.
bool GpuSlicer::GenerateLayerImages(const QString &path)
{
    if (!PrepareInterface(path)) {
        emit generateImagesComplete(0);
        return false;
    }
    ClearThreads();
    mScene->UpdateLayersQueue();
    const int layers = mScene->mLayerHeights.getCounts();
    mLayerTotal = layers;
    mLayerCounter = 0;
    mStoredCounter = 0;
    mFailed = false;
    mCompleted = false;
    // Nothing to slice, or nowhere to put it: fail now rather than leave the caller waiting.
    if (layers == 0 || !mSlicedFile->Open(path, QIODevice::WriteOnly)) {
        qCWarning(lcGpuSlicer) << "cannot slice" << path << "with" << layers << "layers";
        emit generateImagesComplete(0);
        return false;
    }
    // No more writers than layers, so each has work at the start: with an ideal thread count of 8,
    // 3 layers give 3 writers and 500 give 8.
    const int writers = std::min(layers, std::max(1, QThread::idealThreadCount()));
    for (int i = 0; i < writers; ++i) {
        auto *thread = new GpuSlicerThread(mSlicedFile, mWorkDir, nullptr);
        thread->setSlicedFile(mSlicedFile);
        connect(thread, &GpuSlicerThread::RequestNext, this, &GpuSlicer::RequestNext);
        mThreads.append(thread);
    }
    // The scene's layers as they are now, for writers that render their own, in the smallest
    // format that holds them (the codecs read these as they are): a layer streams through the
    // writer's cache instead of through memory.
    mRaster = renderer()->sectionRaster();
    const QImage::Format compact =
        mRaster && mRaster->grid().samples.size() == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8;
    for (GpuSlicerThread *thread : qAsConst(mThreads))
        thread->setRaster(mRaster, compact);
    for (GpuSlicerThread *thread : qAsConst(mThreads)) {
        // The first request is set before the thread starts, so that it is there when the writer
        // begins.
        handOver(thread);
        if (!thread->isRunning())
            thread->start(QThread::InheritPriority);
    }
    return true;
}

// Height queue and layer index advance together, so the index matches the order in which heights
// are popped. Does nothing once all layers are dealt out. Without a raster the layer is rendered
// here, on the calling thread.
void GpuSlicer::handOver(GpuSlicerThread *thread)
{
    if (mLayerCounter >= mLayerTotal)
        return;
    const float height = mScene->PopLayerHeight();
    RequestImageStruct request;
    if (!mRaster) {
        bool rendered = false;
        request.image = new QImage(renderLayer(height, &rendered));
        // A layer that could not be rendered is no layer of the file.
        if (!rendered)
            mFailed = true;
    }
    request.layermm = height;
    request.layerIndex = int(mLayerCounter);
    request.antiLevel = antiLevel();
    // Sent even after a failed rendering, so that the count of reports can still reach the total
    // and end the job.
    thread->setRequest(request);
    const qint64 index = mLayerCounter++;
    emit setProgress(index, mLayerTotal);
}

// With 3 layers and 2 writers, layers 0 and 1 go out at the start, the first report brings layer
// 2, the second finds none left, and the third raises the count to 3 and ends the job. A failure
// is only noted here; the remaining layers still run.
void GpuSlicer::RequestNext(GpuSlicerThread *thread, float)
{
    if (mCompleted)
        return;
    ++mStoredCounter;
    if (thread->failed())
        mFailed = true;
    handOver(thread);
    if (mStoredCounter == mLayerTotal)
        finishJob();
}

void GpuSlicer::finishJob()
{
    mCompleted = true;
    if (mFailed) {
        qCWarning(lcGpuSlicer) << "a layer of" << mFilePath << "could not be stored";
        removeLayerFiles(mWorkDir);
        mSlicedFile->Close();
        emit generateImagesComplete(0);
        return;
    }
    // The container is not closed here, as ZipFiles() still has to complete it.
    emit generateImagesComplete(uint(mLayerTotal));
}

void GpuSlicer::removeLayerFiles(const QString &dir)
{
    // The name is appended as it is, so dir has to end in a separator unless the file name brings
    // one.
    for (int i = 0; i < mLayerTotal; ++i)
        QFile::remove(dir + mSlicedFile->GetLayerFileName(i));
}

bool GpuSlicer::ZipFiles(const QString &dir)
{
    if (!mSlicedFile)
        return false;
    const QString machineFile = mScene->GetMachineFilePath();
    const QString sliceParaFile = mScene->GetSliceParaFilePath();
    if (machineFile.isEmpty() || sliceParaFile.isEmpty()) {
        removeLayerFiles(dir);
        qCWarning(lcGpuSlicer) << "the parameter files of" << mFilePath << "could not be written";
        return false;
    }
    QImage preview = mScene->GetPreviewImage();
    mSlicedFile->SetPreviewImage(preview);
    mSlicedFile->SetMachineFile(machineFile);
    mSlicedFile->SetSliceParaFile(sliceParaFile);
    mSlicedFile->SetLayerCount(int(mLayerTotal));
    // Unique because the same plugin object may serve several jobs; a second connection would
    // forward each signal twice.
    connect(mSlicedFile->GetQObject(), SIGNAL(fileClosed()), this, SIGNAL(writeComplete()), Qt::UniqueConnection);
    connect(mSlicedFile->GetQObject(), SIGNAL(setProgress(qint64, qint64)), this, SIGNAL(setProgress(qint64, qint64)),
            Qt::UniqueConnection);
    const bool written = mSlicedFile->WriteFile(dir);
    removeLayerFiles(dir);
    if (!written)
        qCWarning(lcGpuSlicer) << "the container" << mFilePath << "could not be completed";
    return written;
}

bool GpuSlicer::GetPrintInfo(QString iniPath, uint &seconds, float &volume)
{
    if (mSlicedFile)
        mSlicedFile->ExportPrintInfo(iniPath);
    QSettings info(iniPath, QSettings::IniFormat);
    info.beginGroup(QStringLiteral("printinfo"));
    // A missing or non-numeric value becomes 0, so zero seconds can also mean that no time was
    // found.
    seconds = uint(info.value(QStringLiteral("print_time"), QString::number(0)).toInt());
    volume = info.value(QStringLiteral("volume"), QString::number(0.0, 'f', 3)).toFloat();
    info.endGroup();
    return true;
}

// Created on first use and kept. Size and antialiasing level are passed on each call, so they
// follow the scene's current settings.
RasterSlicer *GpuSlicer::renderer()
{
    if (!mRasterSlicer)
        mRasterSlicer = new RasterSlicer(mScene, nullptr);
    const LcdMachine &machine = mScene->getMachine();
    mRasterSlicer->createFbo(QSize(machine.xRes, machine.yRes), antiLevel());
    return mRasterSlicer;
}

QImage GpuSlicer::renderLayer(float layermm, bool *ok)
{
    return renderer()->renderLayerImage(layermm, ok);
}

QImage GpuSlicer::GenerateLayerImage(float layermm)
{
    return renderLayer(layermm, nullptr);
}

bool GpuSlicer::GetLayerImage(QImage *out, int layer)
{
    *out = GenerateLayerImage(mScene->mLayerHeights.getHeight(layer));
    return true;
}

int GpuSlicer::GetLayerCount() const
{
    return mScene->mLayerHeights.getCounts();
}

QString GpuSlicer::GetFilePath() const
{
    return mFilePath;
}
