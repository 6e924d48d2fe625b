#pragma once
// A writer of the layer slicer: stores one rendered layer at a time as a layer file through the
// codec of the file's suffix, then asks for the next one and waits. Exactly one request is
// outstanding per writer; mMutex guards the request and the flags.

#include "requestimagestruct.h"

#include <QImage>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <memory>

class SectionRaster;
class SlicedFile;

class GpuSlicerThread : public QThread {
    Q_OBJECT

public:
    GpuSlicerThread(QSharedPointer<SlicedFile> file, const QString &workDir, QObject *parent);
    // Finishes the layer in hand, drops one not yet taken, and joins the thread.
    ~GpuSlicerThread() override;

    // GUI thread: starts the thread with its first layer or wakes it with the next.
    void setRequest(RequestImageStruct &request);
    void setSlicedFile(QSharedPointer<SlicedFile> &file);
    // Requests without an image are rendered here from raster, in format, before they are
    // stored.
    void setRaster(std::shared_ptr<const SectionRaster> raster, QImage::Format format);
    // True once a layer file could not be written.
    bool failed();

signals:
    void RequestNext(GpuSlicerThread *thread, float layermm);

protected:
    void run() override;

private:
    QMutex mMutex;
    QWaitCondition mWaitCondition;
    bool mHasRequest = false;
    bool mStop = false;
    // A request handed over and not yet taken by the writer.
    bool mPending = false;
    bool mFailed = false;
    QSharedPointer<SlicedFile> mSlicedFile;
    RequestImageStruct mRequest;
    QString mWorkDir;
    std::shared_ptr<const SectionRaster> mRaster;
    QImage::Format mRasterFormat = QImage::Format_ARGB32;
};

Q_DECLARE_METATYPE(GpuSlicerThread *)
