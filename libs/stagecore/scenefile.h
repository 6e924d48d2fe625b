#pragma once
// A binary scene file: a 156-byte header, a table of 144 bytes per stored model saying where
// its parts lie, then each model's mesh block and sections. Little-endian, single-precision
// floats. Writing goes through a QSaveFile, so a failed save keeps the file that was there;
// reading checks the header, the table and then every part against the file before it is
// used, and any breach fails the read.

#include "scenenodeheaderdef.h"

#include <QObject>
#include <QIODevice>
#include <QString>
#include <QVector>

#include <memory>

class InstNode;
class QFileDevice;

class SceneFile : public QObject {
    Q_OBJECT

public:
    static constexpr int kHeaderSize = 156;
    static constexpr int kMagicSize = 80;
    static constexpr int kEntrySize = 144;
    static constexpr qint32 kVersion = 1;
    static const char kMagic[];

    explicit SceneFile(QObject *parent = nullptr);
    ~SceneFile() override;

    // Read-only or write-only (truncating). False, with no file, for an empty path or a
    // failed open.
    bool Open(const QString &path, QIODevice::OpenMode mode);
    // Closes the file, committing a written one, and emits fileClosed(). True when a file was
    // open and, for a written one, everything reached the disk.
    bool Close();
    QString path() const;

    // Each returns false when the device reported an error.
    bool WriteHeader(InstNode *root);
    bool WriteNodeTable();
    bool WriteNodes(InstNode *root);

    // Size and magic; the version is not checked.
    bool ReadHeader();
    // Every entry's parts must lie inside the file, after the table.
    bool ReadNodeTable();
    // One node of a registered instance type per entry, under root; false on any breach.
    bool ReadNodes(InstNode *root);

    const QVector<SceneNodeHeaderDef> &nodeTable() const;

signals:
    void fileClosed();
    void setProgress(qint64 fraction, qint64 total);

private:
    qint64 dataStart() const;
    bool entryInside(const SceneNodeHeaderDef &entry) const;

    qint32 mVersion = 0;
    qint32 mNodeCount = 0;
    quint32 mMeshNodeCount = 0;
    QVector<SceneNodeHeaderDef> mTable;
    QString mPath;
    std::unique_ptr<QFileDevice> mFile;
    // Set when a write failed, so the file is not committed.
    bool mFailed = false;
};
