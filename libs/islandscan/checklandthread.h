#pragma once
// The island check's worker. It colours the newest pending pair of layers: pixels resting on a
// lit pixel below green, pixels over an unlit one yellow, and whole regions with no support at
// all red. Requests that arrive while it works replace the pending pair, so a slider drag costs
// one colouring at a time and the newest request always ends last. The thread starts with the
// first request and sleeps between requests until the object is destroyed.

#include "requestcheckstruct.h"

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class CheckLandThread : public QThread {
    Q_OBJECT

public:
    static constexpr quint32 kSupported = 0xFF008000u;
    static constexpr quint32 kOverhang = 0xFFFFFF00u;
    static constexpr quint32 kIsland = 0xFFFF0000u;

    explicit CheckLandThread(QObject *parent = nullptr);
    // Finishes a colouring in progress (its result is still emitted), then joins.
    ~CheckLandThread() override;

    // Any thread; replaces the pending pair and starts or wakes the worker.
    void setRequest(RequestCheckStruct &request);

signals:
    // Emitted on the worker thread.
    void CheckedImage(QImage image);

protected:
    void run() override;
    // out becomes current coloured against below; a null current gives a null out. Below
    // pixels missing from a smaller below image count as unlit.
    bool Composition(QImage &out, QImage &below, QImage &current);

private:
    // The last two results, touched by the colouring only. Once the view has let go of one (it
    // shows the newer), the next colouring writes over it: a fresh image of an LCD's size costs
    // more in page faults than the colouring itself.
    QImage takeResultImage(const QSize &size, QImage::Format format);
    void keepResult(const QImage &result);
    QImage mResults[2];

    // Guards every member below; the wait condition is only used with it.
    QMutex mMutex;
    QWaitCondition mCondition;
    bool mRestart = false;
    bool mStop = false;
    QImage mBelowImage;
    QImage mCurrentImage;
    int mLayer = 0;
};
