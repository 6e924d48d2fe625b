#pragma once
// A model-file plugin for "obj" whose reads finish only when the test says so, so that a test
// can open a second file while the first is still being read. Each finished read brings a
// tetrahedron.

#include "modelfile.h"

#include <QList>
#include <QObject>
#include <QPointer>

class HeldFile : public ModelFile {
    Q_OBJECT
public:
    HeldFile() : ModelFile({QStringLiteral("obj")}) {}

    QObject *GetQObject() override { return this; }
    QString GetFilePath() const override { return mPath; }
    bool Open(const QString &path, QIODevice::OpenMode) override;
    bool StartRead() override { return true; }
    QSharedPointer<OlTriMesh> Read() override { return {}; }
    bool WriteHeader() override { return true; }
    bool AddMesh(QSharedPointer<OlTriMesh>) override { return true; }
    void StartWrite() override {}
    void complete();

public slots:
    bool Close() override { return true; }

signals:
    void setProgress(qint64 fraction, qint64 total);
    void ReadCompleted(QSharedPointer<OlTriMesh> mesh, QString filepath);
    void WriteCompleted(uint tricount);

private:
    QString mPath;
};

class HeldFilePlugin : public QObject, public ModelFileInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModelFileInterface_iid)
    Q_INTERFACES(ModelFileInterface)

public:
    QStringList GetSuffixes() const override { return {QStringLiteral("obj")}; }
    QSharedPointer<ModelFile> Create() override;

    // Read from the test through the meta-object: the plugin is loaded by path, not linked.
    Q_INVOKABLE int pendingReads() const;
    // Finishes every read still held by its host, in the order they were made; a file object
    // its host has released brings nothing.
    Q_INVOKABLE void completeReads();

private:
    QList<QPointer<HeldFile>> mFiles;
};
