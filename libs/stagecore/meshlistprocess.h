#pragma once
// The worker of MeshNode::ProcessMeshList: runs one named process over its own list of meshes
// on its own thread and reports one result mesh.
//
// "MergeVerts" joins the meshes into one in which a vertex that lies within 0.01 mm of a
// vertex of an earlier mesh of the list is shared with it. Vertices repeated inside one mesh
// stay as they are; only vertices and faces are kept.

#include "oltrimesh.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class MeshListProcess : public QObject {
    Q_OBJECT

public:
    using Process = void (*)(MeshListProcess *worker, QList<OlTriMesh> &meshes);

    MeshListProcess();

    void SetProcess(const QString &name, QList<OlTriMesh> meshes);

    static void MergeVerts(MeshListProcess *worker, QList<OlTriMesh> &meshes);

signals:
    void setProgress(qint64 fraction, qint64 total);
    void processCompleted(QSharedPointer<OlTriMesh> meshdata);

public slots:
    // Runs the process, then ends the thread the worker lives in.
    void runProcess();

private:
    QMap<QString, Process> mProcesses;
    QList<OlTriMesh> mMeshes;
    QString mProcessName;
};
