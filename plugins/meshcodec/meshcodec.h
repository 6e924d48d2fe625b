#pragma once
// One STL file being read or written. The file, its path and the worker thread belong to the
// private object, which lives exactly as long as this one, so the path and Close() stay valid
// after a finished read.

#include "modelfile.h"

class MeshCodecPrivate;

class MeshCodec : public ModelFile {
    Q_OBJECT

public:
    explicit MeshCodec(const QStringList &suffixes);
    // Waits for a running read or write before the file goes away.
    ~MeshCodec() override;

    QObject *GetQObject() override;
    QString GetFilePath() const override;
    bool Open(const QString &path, QIODevice::OpenMode mode) override;
    bool StartRead() override;
    QSharedPointer<OlTriMesh> Read() override;
    bool WriteHeader() override;
    bool AddMesh(QSharedPointer<OlTriMesh> mesh) override;
    void StartWrite() override;

public slots:
    bool Close() override;

signals:
    void setProgress(qint64 fraction, qint64 total);
    void ReadCompleted(QSharedPointer<OlTriMesh> mesh, QString filepath);
    void WriteCompleted(uint tricount);

private:
    void start(quint8 mode);
    // Keeps the host's thread off the file while the worker still uses it.
    void waitForWorker();

    MeshCodecPrivate *d;
};
