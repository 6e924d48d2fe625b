#pragma once
// Turns a scene into a sliced file. Every layer height of the scene is handed to one of up to
// idealThreadCount() writers, which store the layers in the working folder through the codec of
// the container's layer key; ZipFiles then has the sliced-file plugin assemble the container.
// Layers drawn on the GPU are rendered on the GUI thread and handed over as images; where the
// renderer scan-converts them on the CPU, the writers render their own from the scene as it was
// when the job started. Deleting the slicer stops and joins its writers after their current
// layer.
//
// Completion reports the layer count, or 0 when the job failed (no plugin, the target could
// not be opened, no layers, or a layer that could not be stored); a failed job leaves no layer
// files behind.

#include "requestimagestruct.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <memory>

class GpuSlicerThread;
class QImage;
class RasterSlicer;
class SectionRaster;
class Scene;
class SlicedFile;

class GpuSlicer : public QObject {
    Q_OBJECT

public:
    // workDir ends with a separator; the view passes the temporary folder.
    GpuSlicer(Scene *scene, const QString &workDir);
    ~GpuSlicer() override;

    // Starts a job for the sliced file at path; false (after generateImagesComplete(0)) when it
    // cannot start.
    bool GenerateLayerImages(const QString &path);
    // Assembles the container from the layer files in dir, then removes them; false when the
    // container could not be completed.
    bool ZipFiles(const QString &dir);
    bool GetPrintInfo(QString iniPath, uint &seconds, float &volume);
    // Renders one layer now, with the scene's context.
    QImage GenerateLayerImage(float layermm);
    bool GetLayerImage(QImage *out, int layer);
    int GetLayerCount() const;
    QString GetFilePath() const;

signals:
    void setProgress(qint64 fraction, qint64 total);
    void generateImagesComplete(uint layers);
    void writeComplete();

public slots:
    // A writer stored its layer: give it the next one, or complete the job after the last.
    void RequestNext(GpuSlicerThread *thread, float layermm);

protected:
    bool PrepareInterface(const QString &path);
    bool loadPlugin(const QString &suffix);
    void ClearThreads();

private:
    int antiLevel() const;
    // The layer renderer, its buffer made for the machine's screen and the anti-alias level.
    RasterSlicer *renderer();
    QImage renderLayer(float layermm, bool *ok);
    void handOver(GpuSlicerThread *thread);
    void finishJob();
    void removeLayerFiles(const QString &dir);

    QString mFilePath;
    QString mWorkDir;
    Scene *mScene;
    QSharedPointer<SlicedFile> mSlicedFile;
    qint64 mLayerCounter = 0;
    qint64 mStoredCounter = 0;
    RasterSlicer *mRasterSlicer = nullptr;
    QVector<GpuSlicerThread *> mThreads;
    // Set while the writers scan-convert the layers of the current job themselves.
    std::shared_ptr<const SectionRaster> mRaster;
    qint64 mLayerTotal = 0;
    bool mFailed = false;
    bool mCompleted = false;
};
