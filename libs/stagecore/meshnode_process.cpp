// Mesh list processing of a node: the meshes of its subtree, split into chunks, each chunk
// processed by a worker on its own thread, the results packed into one mesh in order of
// arrival.

#include "meshnode.h"

#include "meshlistprocess.h"
#include "object3d.h"

#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

// The logging category is only declared here, so its definition must be linked in from another
// source file.
Q_DECLARE_LOGGING_CATEGORY(lcMeshList)

namespace {
// The state of one run, touched on the GUI thread only; a later run starts afresh.
struct MeshListRun {
    QSharedPointer<OlTriMesh> packed = QSharedPointer<OlTriMesh>::create();
    int workers = 0;
    int received = 0;
    qint64 meshes = 0;
    qint64 progress = 0;
};
} // namespace

// This node's mesh goes in before its children's. A filter name missing from mFilters rejects
// nothing, and a node without a resource is passed through without asking the filter.
void MeshNode::GetMeshList(QList<OlTriMesh> &list, const QString &filter)
{
    const auto it = mFilters.constFind(filter);
    if (mObject) {
        if (it != mFilters.constEnd() && !it.value()(this))
            return;
        // Copied so that the workers do not share the resource's arrays; a resource without data
        // still adds an empty mesh.
        OlTriMesh copy;
        if (const QSharedPointer<OlTriMesh> mesh = mObject->GetData()) {
            copy.vertices = mesh->vertices;
            copy.faces = mesh->faces;
        }
        list.append(copy);
    }
    for (BaseNode *child : mChildren) {
        if (auto *node = qobject_cast<MeshNode *>(child))
            node->GetMeshList(list, filter);
    }
}

bool MeshNode::ProcessMeshList(const QString &filter, const QString &process)
{
    // The workers' results cross threads in queued signals, which need registered argument types.
    registerOlTriMeshMetaType();
    QList<OlTriMesh> list;
    GetMeshList(list, filter);
    const int m = list.size();
    // No more workers than meshes, so an empty subtree gives 0 and takes the early exit.
    const int n = std::min(QThread::idealThreadCount(), m);
    if (n <= 0) {
        emit processCompleted(QSharedPointer<OlTriMesh>());
        return true;
    }
    auto run = QSharedPointer<MeshListRun>::create();
    run->workers = n;
    run->meshes = m;
    // Rounded up: 10 meshes on 4 workers give a step of 3 and chunks of 3, 3, 3 and 1; 5 meshes
    // give a step of 2 and chunks of 2, 2, 1 and 0.
    const int step = (m + n - 1) / n;
    int next = 0;
    for (int c = 0; c < n; ++c) {
        // The last chunk takes what remains, possibly nothing.
        const int count = c == n - 1 ? m - next : std::min(step, m - next);
        auto *worker = new MeshListProcess();
        auto *thread = new QThread();
        worker->moveToThread(thread);
        worker->SetProcess(process, list.mid(next, count));
        next += count;
        connect(thread, &QThread::started, worker, &MeshListProcess::runProcess);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        // The worker's own figures are ignored; each signal counts as one step of the whole run.
        // With this as context the lambda runs on the node's thread, so the counters need no lock.
        connect(worker, &MeshListProcess::setProgress, this,
                [this, run](qint64, qint64) { emit setProgress(++run->progress, run->meshes); });
        connect(worker, &MeshListProcess::processCompleted, this, [this, run](QSharedPointer<OlTriMesh> result) {
            OlTriMesh &packed = *run->packed;
            // Taken before the insert, because the faces of a result count from 0: with 8 vertices
            // packed, face (0, 1, 2) becomes (8, 9, 10).
            const int base = int(packed.vertices.size());
            if (result) {
                packed.vertices.insert(packed.vertices.end(), result->vertices.begin(), result->vertices.end());
                packed.faces.reserve(packed.faces.size() + result->faces.size());
                for (const trimesh::TriMesh::Face &f : result->faces)
                    packed.faces.emplace_back(f[0] + base, f[1] + base, f[2] + base);
                qCDebug(lcMeshList) << result->vertices.size() << result->faces.size() << "packedMesh:"
                                    << packed.vertices.size() << packed.faces.size();
            }
            // Counts null results too; skipping one would keep the final signal from going out.
            if (++run->received == run->workers)
                emit processCompleted(run->packed);
        });
        thread->start(QThread::InheritPriority);
    }
    return true;
}
