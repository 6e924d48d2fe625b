#pragma once
// The model-file plugin interface. A plugin's root object implements ModelFileInterface and
// hands out one ModelFile per mesh file that a host reads or writes.
//
// Calling orders the hosts follow:
//   asynchronous read: Open(path, ReadOnly), connect ReadCompleted and setProgress, StartRead();
//   synchronous read:  Open(path, ReadOnly), Read(), Close(), repeatable on one object;
//   write:             Open(path, WriteOnly), connect WriteCompleted and setProgress,
//                      WriteHeader(), AddMesh() per mesh, StartWrite().
// Implementations declare the signals setProgress(qint64, qint64),
// ReadCompleted(QSharedPointer<OlTriMesh>, QString) and WriteCompleted(uint) and the slot
// bool Close(); hosts connect them through GetQObject(). ModelFile has no meta-object of its
// own so that it can be shared as a header.

#include "oltrimesh.h"

#include <QIODevice>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ModelFile : public QObject {
public:
    explicit ModelFile(const QStringList &suffixes) : m_suffixes(suffixes) {}

    virtual QStringList GetSuffixes() const { return m_suffixes; }
    virtual void SetSuffixes(const QStringList &suffixes) { m_suffixes = suffixes; }

    virtual QObject *GetQObject() = 0;
    // The path given to the last successful Open.
    virtual QString GetFilePath() const = 0;
    virtual bool Open(const QString &path, QIODevice::OpenMode mode) = 0;
    // False when no file is open.
    virtual bool Close() = 0;
    // Reads on the object's worker thread; the result arrives in ReadCompleted.
    virtual bool StartRead() = 0;
    // Reads on the calling thread; null when nothing could be read.
    virtual QSharedPointer<OlTriMesh> Read() = 0;
    // Writes the file header and resets the count of written triangles.
    virtual bool WriteHeader() = 0;
    // Queues one mesh in world coordinates; only before StartWrite.
    virtual bool AddMesh(QSharedPointer<OlTriMesh> mesh) = 0;
    // Writes the queued meshes on the worker thread; the count arrives in WriteCompleted.
    virtual void StartWrite() = 0;

private:
    QStringList m_suffixes;
};

class ModelFileInterface {
public:
    virtual ~ModelFileInterface() = default;
    // The suffixes served, without the dot.
    virtual QStringList GetSuffixes() const = 0;
    // A new file object, released through QObject::deleteLater by its last holder.
    virtual QSharedPointer<ModelFile> Create() = 0;
};

#define ModelFileInterface_iid "com.velmoria3d.Orlindesk.ModelFileInterface"
Q_DECLARE_INTERFACE(ModelFileInterface, ModelFileInterface_iid)
