/*
 * Saves an opened sliced file under another name or format in two background stages: QtConcurrent
 * workers store the layer images, then a single job writes the container. The workers read source
 * and target without a lock, so these are replaced only after the jobs have ended. Two
 * QFutureWatchers bring the results back to the converter's thread, to imagesDone and zipDone. The
 * order of calls is OpenSourceFile, GenerateLayerImages and, once the images are complete,
 * ZipFiles.
 */
#include "slicedfileconverter.h"

#include "autoconfigsliceparafile.h"
#include "lcdmachinefile.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"
#include "voxelworkslog_p.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageWriter>
#include <QVector>
#include <QtConcurrent>

#include <atomic>
#include <numeric>

namespace {
const QString kMachineFile = QStringLiteral("machine.mac");
const QString kSliceParaFile = QStringLiteral("slice.para");
const QString kPrintInfoFile = QStringLiteral("print.info");
const QString kLayerParaFile = QStringLiteral("layerparas.csv");
}

class SlicedFileConverterPrivate {
public:
    explicit SlicedFileConverterPrivate(SlicedFileConverter *owner) : q(owner) {}

    // Waits for both stages; the image stage stops after the layers in hand.
    void stopJobs();
    // Drops a target that was not completed, with its layer files.
    bool discardTarget();
    void removeLayerFiles(const QString &dir);
    void storeLayer(int layer);
    void imagesDone();
    void zipDone();

    SlicedFileConverter *q;
    Scene *scene = nullptr;
    QString work;
    QSharedPointer<SlicedFile> source;
    QSharedPointer<SlicedFile> target;
    QString targetPath;
    int layerTotal = 0;
    int antiCount = 1;
    bool saveComplete = false;
    // The user abandoned a save whose container was being written; the result is dropped.
    bool abandoned = false;
    // QtConcurrent::map works on this list in place, so it has to outlive the image job.
    QVector<int> layers;
    std::atomic<bool> cancel{false};
    std::atomic<bool> failed{false};
    QFuture<void> imageJob;
    QFutureWatcher<void> imageWatcher;
    QFuture<bool> zipJob;
    QFutureWatcher<bool> zipWatcher;
    QString zipDir;
};

// The cancel flag makes layers not yet begun return at once, and imageJob.cancel stops more from
// being handed out. The container job has no such switch and is waited for to its end. The flag
// stays set until the next GenerateLayerImages.
void SlicedFileConverterPrivate::stopJobs()
{
    cancel = true;
    imageJob.cancel();
    imageJob.waitForFinished();
    zipJob.waitForFinished();
}

// The names come from the target's format, so this has to run before target is reset.
void SlicedFileConverterPrivate::removeLayerFiles(const QString &dir)
{
    if (!target)
        return;
    for (int i = 0; i < layerTotal; ++i)
        QFile::remove(dir + target->GetLayerFileName(i));
}

// Returns false and stops nothing when there is no target or its save is complete; callers that
// need idle workers must call stopJobs as well.
bool SlicedFileConverterPrivate::discardTarget()
{
    if (!target || saveComplete)
        return false;
    // The join comes before the removal, because a worker still running could write its layer file
    // after it had been removed.
    stopJobs();
    removeLayerFiles(work);
    // Closing a target that was never completed leaves nothing under its name.
    target->Close();
    target.reset();
    return true;
}

// Runs on several worker threads at once, each with its own layer. A failure only sets the atomic
// flag: the other layers still run, and imagesDone acts on it at the end.
void SlicedFileConverterPrivate::storeLayer(int layer)
{
    if (cancel)
        return;
    QImage image;
    if (!source->GetLayerImage(&image, layer)) {
        failed = true;
        return;
    }
    // No explicit format: the codec is the one whose key is the layer file's suffix.
    QImageWriter writer(work + target->GetLayerFileName(layer));
    writer.setQuality(antiCount);
    if (!writer.write(image)) {
        qCWarning(lcVoxelWorks) << "layer" << layer << "not stored:" << writer.errorString();
        failed = true;
    }
}

// The finished signal comes for a cancelled job too; nothing is reported then, as the cancelling
// call has taken over.
void SlicedFileConverterPrivate::imagesDone()
{
    if (cancel || !target)
        return;
    if (failed) {
        qCWarning(lcVoxelWorks) << "the layers of" << targetPath << "could not be stored";
        discardTarget();
        emit q->generateImagesComplete(0);
        return;
    }
    emit q->setProgress(layerTotal, layerTotal);
    emit q->generateImagesComplete(quint32(layerTotal));
}

// Runs after WriteFile has returned, so result() does not block. The layer files go whether or not
// the container was written, and writeComplete follows in either case. Only a completed save that
// was not abandoned keeps its target.
void SlicedFileConverterPrivate::zipDone()
{
    const bool written = zipJob.result();
    removeLayerFiles(zipDir);
    saveComplete = written;
    if (!written)
        qCWarning(lcVoxelWorks) << "the container" << targetPath << "could not be completed";
    if (!written || abandoned)
        target.reset();
    emit q->writeComplete();
}

SlicedFileConverter::SlicedFileConverter(Scene *scene, const QString &workFolder, QObject *parent)
    : QObject(parent), d(new SlicedFileConverterPrivate(this))
{
    d->scene = scene;
    d->work = workFolder;
    connect(&d->imageWatcher, &QFutureWatcher<void>::progressValueChanged, this,
            [this](int done) { emit setProgress(done, d->layerTotal); });
    connect(&d->imageWatcher, &QFutureWatcher<void>::finished, this, [this] { d->imagesDone(); });
    connect(&d->zipWatcher, &QFutureWatcher<bool>::finished, this, [this] { d->zipDone(); });
}

SlicedFileConverter::~SlicedFileConverter()
{
    // Needed beside discardTarget, which returns early for a completed save; the jobs use d, which
    // is deleted below.
    d->stopJobs();
    d->discardTarget();
    delete d;
}

bool SlicedFileConverter::OpenSourceFile(const QString &path)
{
    d->discardTarget();
    // Workers read layers through source, so they must have ended before it is released, even when
    // discardTarget had nothing to drop.
    d->stopJobs();
    d->target.reset();
    d->source.reset();
    const QString suffix = QFileInfo(path).suffix();
    QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>(suffix);
    if (!file) {
        qCWarning(lcVoxelWorks) << "no plugin reads" << path;
        return false;
    }
    // Values of an earlier file must not show through where this one writes fewer keys.
    for (const QString &name : {kMachineFile, kSliceParaFile, kPrintInfoFile})
        QFile::remove(d->work + name);
    const QString machinePath = d->work + kMachineFile;
    const QString sliceParaPath = d->work + kSliceParaFile;
    // The chain stops at the first failure, so the scene is touched only after both parameter
    // files have been exported.
    if (!file->Open(path, QIODevice::ReadOnly) || !file->ReadHeaders(d->work) || file->GetLayerCount() <= 0
        || !file->ExportMachineFile(machinePath) || !file->ExportSliceParaFile(sliceParaPath)) {
        qCWarning(lcVoxelWorks) << path << "is no readable sliced file";
        file->Close();
        return false;
    }
    QImage preview;
    file->GetPreviewImage(preview, d->work);
    file->ExportPrintInfo(d->work + kPrintInfoFile);
    if (d->scene) {
        d->scene->setMachine(LcdMachineFile::Read(machinePath));
        d->scene->SetAutoConfigPara(AutoConfigSliceParaFile::Read(sliceParaPath));
        d->scene->SetPreviewImage(preview);
    }
    d->source = file;
    return true;
}

QSharedPointer<SlicedFile> SlicedFileConverter::GetSlicedFile() const
{
    return d->source;
}

bool SlicedFileConverter::GenerateLayerImages(const QString &path)
{
    d->discardTarget();
    d->stopJobs();
    d->target.reset();
    d->saveComplete = false;
    d->abandoned = false;
    QSharedPointer<SlicedFile> target;
    if (d->source && d->scene)
        target = PluginHost::createFile<SlicedFileInterface>(QFileInfo(path).suffix());
    if (!target || !target->Open(path, QIODevice::WriteOnly)) {
        qCWarning(lcVoxelWorks) << "cannot save" << path;
        emit generateImagesComplete(0);
        return false;
    }
    d->target = target;
    d->targetPath = path;
    d->layerTotal = d->source->GetLayerCount();
    // Copied here so that the workers need not read the scene; a value of 0 or less counts as 1.
    d->antiCount = std::max(d->scene->getAutoConfigPara().para.antiCount, 1);
    d->layers.resize(d->layerTotal);
    std::iota(d->layers.begin(), d->layers.end(), 0);
    // stopJobs above has set cancel, and failed may be left from an earlier save; both must be
    // cleared before the first worker starts.
    d->cancel = false;
    d->failed = false;
    d->imageJob = QtConcurrent::map(d->layers, [this](int layer) { d->storeLayer(layer); });
    d->imageWatcher.setFuture(d->imageJob);
    return true;
}

QSharedPointer<SlicedFile> SlicedFileConverter::GetSaveFile() const
{
    return d->target;
}

QString SlicedFileConverter::GetSavedFilePath() const
{
    return d->targetPath;
}

bool SlicedFileConverter::ZipFiles(const QString &dir)
{
    if (!d->target || d->saveComplete || d->imageJob.isRunning() || d->zipJob.isRunning())
        return false;
    const QString machinePath = dir + kMachineFile;
    const QString sliceParaPath = dir + kSliceParaFile;
    if (!LcdMachineFile::Write(machinePath, d->scene->getMachine())
        || !AutoConfigSliceParaFile::Write(sliceParaPath, d->scene->getAutoConfigPara())) {
        qCWarning(lcVoxelWorks) << "the parameter files of" << d->targetPath << "could not be written";
        d->discardTarget();
        emit writeComplete();
        return false;
    }
    // The job holds a bare pointer, which stays good because target is reset only after the job
    // has ended.
    SlicedFile *target = d->target.data();
    QImage preview = d->scene->GetPreviewImage();
    target->SetPreviewImage(preview);
    target->SetMachineFile(machinePath);
    target->SetSliceParaFile(sliceParaPath);
    target->SetLayerCount(d->layerTotal);
    if (QFileInfo::exists(dir + kLayerParaFile))
        target->SetLayerParaFile(dir + kLayerParaFile);
    connect(target->GetQObject(), SIGNAL(setProgress(qint64, qint64)), this, SIGNAL(setProgress(qint64, qint64)),
            Qt::UniqueConnection);
    d->zipDir = dir;
    d->zipJob = QtConcurrent::run([target, dir] { return target->WriteFile(dir); });
    d->zipWatcher.setFuture(d->zipJob);
    return true;
}

// During the container stage this only sets a mark, and zipDone drops the target later. Otherwise
// the workers are joined here, so the call waits for the layers in hand.
bool SlicedFileConverter::deleteDestFile()
{
    if (!d->target || d->saveComplete)
        return false;
    // The container is being written and cannot be stopped halfway; what it gives is dropped.
    if (d->zipJob.isRunning()) {
        d->abandoned = true;
        return true;
    }
    return d->discardTarget();
}
