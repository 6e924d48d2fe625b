#pragma once
// A mesh file that records the meshes a host hands to it for writing, and writes nothing.

#include "modelfile.h"

#include <QList>

class RecordingModelFile : public ModelFile {
public:
    RecordingModelFile() : ModelFile({QStringLiteral("stl")}) {}

    QObject *GetQObject() override { return this; }
    QString GetFilePath() const override { return QString(); }
    bool Open(const QString &, QIODevice::OpenMode) override { return true; }
    bool Close() override { return true; }
    bool StartRead() override { return false; }
    QSharedPointer<OlTriMesh> Read() override { return {}; }
    bool WriteHeader() override { return true; }
    bool AddMesh(QSharedPointer<OlTriMesh> mesh) override
    {
        meshes.append(mesh);
        return true;
    }
    void StartWrite() override {}

    QList<QSharedPointer<OlTriMesh>> meshes;
};
