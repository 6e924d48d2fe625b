/*
 * Stores layers on a background thread, one request per turn of a loop. setRequest places a
 * request under mMutex and starts or wakes the thread; run copies it with the file and raster,
 * renders the image if none came along, stores it and emits RequestNext before it sleeps. The
 * destructor ends the loop and waits for it.
 */
#include "gpuslicerthread.h"

#include "sectionraster.h"
#include "slicedfile.h"

#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSlicerThread, "orl.rasterbake.thread")

GpuSlicerThread::GpuSlicerThread(QSharedPointer<SlicedFile> file, const QString &workDir, QObject *parent)
    : QThread(parent), mSlicedFile(std::move(file)), mWorkDir(workDir)
{
    static const int registered = qRegisterMetaType<GpuSlicerThread *>("GpuSlicerThread*");
    Q_UNUSED(registered)
}

GpuSlicerThread::~GpuSlicerThread()
{
    {
        QMutexLocker lock(&mMutex);
        // The waiting loop tests mHasRequest and not mStop, so setting mStop alone would leave it
        // asleep and wait() would never return.
        mHasRequest = true;
        mStop = true;
        mWaitCondition.wakeOne();
    }
    wait();
    if (mPending) {
        delete mRequest.image;
        mPending = false;
    }
}

void GpuSlicerThread::setRequest(RequestImageStruct &request)
{
    QMutexLocker lock(&mMutex);
    mRequest = request;
    mPending = true;
    if (!isRunning()) {
        // mHasRequest stays false here: run takes the first request without waiting, and a set
        // flag would make it take the same one again, with an image it has already deleted.
        start(QThread::InheritPriority);
    } else {
        mHasRequest = true;
        mWaitCondition.wakeOne();
    }
}

void GpuSlicerThread::setSlicedFile(QSharedPointer<SlicedFile> &file)
{
    QMutexLocker lock(&mMutex);
    mSlicedFile = file;
}

void GpuSlicerThread::setRaster(std::shared_ptr<const SectionRaster> raster, QImage::Format format)
{
    QMutexLocker lock(&mMutex);
    mRaster = std::move(raster);
    mRasterFormat = format;
}

bool GpuSlicerThread::failed()
{
    QMutexLocker lock(&mMutex);
    return mFailed;
}

void GpuSlicerThread::run()
{
    // The starting hand-over holds the lock until the thread runs.
    mMutex.lock();
    mMutex.unlock();
    for (;;) {
        RequestImageStruct request;
        QSharedPointer<SlicedFile> file;
        std::shared_ptr<const SectionRaster> raster;
        QImage::Format format;
        {
            QMutexLocker lock(&mMutex);
            if (mStop)
                break;
            // Copied so that rendering and writing run without the lock; the shared pointers keep
            // this layer's file and raster alive if a setter replaces them meanwhile.
            request = mRequest;
            mPending = false;
            file = mSlicedFile;
            raster = mRaster;
            format = mRasterFormat;
        }
        // Where the layers are scan-converted, each writer renders its own.
        QImage rendered;
        if (!request.image && raster)
            rendered = raster->render(request.layermm, format);
        const QImage *image = request.image ? request.image : rendered.isNull() ? nullptr : &rendered;
        bool stored = false;
        if (image && file) {
            // No explicit format: Qt picks the codec whose key is the file's suffix.
            QImageWriter writer(mWorkDir + file->GetLayerFileName(request.layerIndex));
            writer.setQuality(request.antiLevel);
            stored = writer.write(*image);
            if (!stored)
                qCWarning(lcSlicerThread) << "layer" << request.layerIndex << "not stored:" << writer.errorString();
        }
        delete request.image;
        qCDebug(lcSlicerThread) << "GpuSlicerThread image:" << request.layerIndex << "layermm:" << request.layermm
                                << "anti:" << request.antiLevel;
        {
            QMutexLocker lock(&mMutex);
            if (!stored)
                mFailed = true;
        }
        // Emitted after mFailed is set, so a receiver calling failed() sees this layer's result,
        // and with the mutex free, since a directly run slot may call setRequest.
        emit RequestNext(this, request.layermm);

        QMutexLocker lock(&mMutex);
        // The flag keeps a request that arrived before this wait, and the loop absorbs spurious
        // wake-ups.
        while (!mHasRequest)
            mWaitCondition.wait(&mMutex);
        mHasRequest = false;
    }
    qCDebug(lcSlicerThread) << "exit Thread id:" << this << mStop;
}
