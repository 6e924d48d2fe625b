#pragma once
// The worker of a MeshCodec: the STL readers and the binary writer. read() runs on whichever
// thread calls it (the host's for MeshCodec::Read, this thread for StartRead); run() is the
// thread body for StartRead and StartWrite.

#include "oltrimesh.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>

class MeshCodec;
class QDataStream;
class QFile;

class MeshCodecPrivate : public QThread {
    Q_OBJECT

public:
    enum Mode : quint8 { ReadMode = 0, WriteMode = 1 };

    // Binary STL layout; all numbers little-endian.
    static constexpr int kHeaderSize = 80;
    static constexpr int kCountSize = 4;
    static constexpr int kRecordsOffset = kHeaderSize + kCountSize;
    static constexpr int kRecordSize = 50;
    static constexpr int kNormalOffset = 0;
    static constexpr int kCornerOffset[3] = {12, 24, 36};
    static constexpr int kAttributeOffset = 48;
    // Exporters pad binary files; this much beyond the records is tolerated.
    static constexpr qint64 kTrailingSlack = 1000;
    static constexpr int kHeaderTextSize = 40;
    static constexpr char kHeaderText[] = "Orlindesk export stl";

    explicit MeshCodecPrivate(MeshCodec *owner);
    ~MeshCodecPrivate() override;

    // Format detection and reading; null on any failure or when no file is open.
    QSharedPointer<OlTriMesh> read();
    // The 84-byte header at the current position; false when no file is open.
    bool writeHeader();
    void closeFile();

    QFile *file = nullptr;
    QString path;
    Mode mode = ReadMode;
    qint32 trianglesWritten = 0;
    QList<QSharedPointer<OlTriMesh>> writeQueue;
    MeshCodec *owner;
    qint64 fileSize = 0;
    float lastProgress = 0.0f;
    // Guards mode and writeQueue between the host's thread and run().
    QMutex mutex;

protected:
    void run() override;

private:
    QSharedPointer<OlTriMesh> readAscii(const char *data, qint64 size, const std::function<void()> &releaseText);
    QSharedPointer<OlTriMesh> readBinary(const char *data, qint64 size, bool mapped);
    void writeMesh(QDataStream &out, const OlTriMesh &mesh);
    void reportProgress(float fraction);
};
