/*
 * Gives a host one file object that reads on the caller's thread or on a worker, and writes queued
 * meshes on the worker. Calls that use the file wait for the worker first, while the mutex covers
 * the mode and the queue. A write needs Open(), then WriteHeader() and AddMesh(), then
 * StartWrite().
 */
#include "meshcodec.h"

#include "meshcodec_p.h"

#include <QFile>
#include <QMutexLocker>

MeshCodec::MeshCodec(const QStringList &suffixes) : ModelFile(suffixes), d(new MeshCodecPrivate(this))
{
    // Queued to this object's thread, so the file is closed where it was opened.
    connect(d, &QThread::finished, this, &MeshCodec::Close);
}

MeshCodec::~MeshCodec()
{
    waitForWorker();
    delete d;
}

void MeshCodec::waitForWorker()
{
    // A call made on the worker itself, as from a directly connected signal, must not wait for its
    // own end.
    if (d->isRunning() && QThread::currentThread() != d)
        d->wait();
}

QObject *MeshCodec::GetQObject()
{
    return this;
}

QString MeshCodec::GetFilePath() const
{
    return d->path;
}

bool MeshCodec::Open(const QString &path, QIODevice::OpenMode mode)
{
    waitForWorker();
    if (path.isEmpty())
        return false;
    d->closeFile();
    auto *file = new QFile(path);
    if (!file->open(mode)) {
        delete file;
        return false;
    }
    d->file = file;
    d->path = path;
    return true;
}

bool MeshCodec::Close()
{
    waitForWorker();
    {
        QMutexLocker lock(&d->mutex);
        d->writeQueue.clear();
    }
    if (!d->file)
        return false;
    d->closeFile();
    return true;
}

void MeshCodec::start(quint8 mode)
{
    {
        QMutexLocker lock(&d->mutex);
        d->mode = MeshCodecPrivate::Mode(mode);
    }
    d->start(QThread::InheritPriority);
}

bool MeshCodec::StartRead()
{
    start(MeshCodecPrivate::ReadMode);
    // True promises no mesh: a failed read shows as a null mesh in ReadCompleted.
    return true;
}

void MeshCodec::StartWrite()
{
    start(MeshCodecPrivate::WriteMode);
}

QSharedPointer<OlTriMesh> MeshCodec::Read()
{
    waitForWorker();
    return d->read();
}

bool MeshCodec::WriteHeader()
{
    waitForWorker();
    return d->writeHeader();
}

bool MeshCodec::AddMesh(QSharedPointer<OlTriMesh> mesh)
{
    QMutexLocker lock(&d->mutex);
    // run() copies the queue when it starts, so a mesh added later misses that write.
    d->writeQueue.append(mesh);
    return true;
}
