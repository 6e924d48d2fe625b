#include "meshlistprocess.h"

#include "KDtree.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcMeshList, "orl.stagecore.meshlist", QtInfoMsg)

namespace {
constexpr float kMergeDistance2 = 1e-4f;  // (0.01 mm)^2
// Boxes are widened a little more than the merge distance, so rounding never skips a tree
// that would have answered.
constexpr float kBoxMargin = 0.0101f;

// The points one earlier mesh added, with their bounds: a point outside the widened bounds
// cannot be within the merge distance of any of them.
struct MeshTree {
    std::unique_ptr<trimesh::KDtree> tree;
    trimesh::Vec<3, float> lo;
    trimesh::Vec<3, float> hi;

    bool mayHold(const trimesh::Vec<3, float> &p) const
    {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < lo[i] - kBoxMargin || p[i] > hi[i] + kBoxMargin)
                return false;
        }
        return true;
    }
};

MeshTree treeOver(const std::vector<const float *> &points)
{
    MeshTree t;
    t.lo = t.hi = trimesh::Vec<3, float>(points[0][0], points[0][1], points[0][2]);
    for (const float *p : points) {
        for (int i = 0; i < 3; ++i) {
            t.lo[i] = std::min(t.lo[i], p[i]);
            t.hi[i] = std::max(t.hi[i], p[i]);
        }
    }
    t.tree = std::make_unique<trimesh::KDtree>(points);
    return t;
}
} // namespace

MeshListProcess::MeshListProcess()
{
    mProcesses.insert(QStringLiteral("MergeVerts"), &MeshListProcess::MergeVerts);
}

void MeshListProcess::SetProcess(const QString &name, QList<OlTriMesh> meshes)
{
    mProcessName = name;
    mMeshes = std::move(meshes);
}

void MeshListProcess::runProcess()
{
    const auto it = mProcesses.constFind(mProcessName);
    if (it != mProcesses.constEnd())
        it.value()(this, mMeshes);
    else
        qCWarning(lcMeshList) << "no mesh list process" << mProcessName;
    qCDebug(lcMeshList) << "MeshListProcess::runProcess" << QThread::currentThreadId();
    // A worker run on the GUI thread (no thread of its own) must not end that thread's loop.
    if (thread() != QCoreApplication::instance()->thread())
        thread()->quit();
}

void MeshListProcess::MergeVerts(MeshListProcess *worker, QList<OlTriMesh> &meshes)
{
    const int k = meshes.size();
    size_t vertexTotal = 0;
    size_t faceTotal = 0;
    for (const OlTriMesh &mesh : qAsConst(meshes)) {
        vertexTotal += mesh.vertices.size();
        faceTotal += mesh.faces.size();
    }
    auto result = QSharedPointer<OlTriMesh>::create();
    // The trees point into the result's vertices, which must therefore never move.
    result->vertices.reserve(vertexTotal);
    result->faces.reserve(faceTotal);
    std::vector<int> map(vertexTotal, 0);
    std::vector<MeshTree> trees;

    for (int i = 0; i < k; ++i) {
        // Taken off the list, so each copy is freed while the result grows.
        const OlTriMesh mesh = meshes.takeFirst();
        const size_t base = result->vertices.size();
        std::vector<const float *> added;
        added.reserve(mesh.vertices.size());
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            const trimesh::Vec<3, float> &p = mesh.vertices[v];
            result->vertices.push_back(p);
            map[base + v] = int(result->vertices.size() - 1);
            added.push_back(result->vertices.back().data());
            for (const MeshTree &earlier : trees) {
                if (!earlier.mayHold(p))
                    continue;
                const float *found = earlier.tree->closest_to_pt(p.data(), kMergeDistance2);
                if (!found)
                    continue;
                map[base + v] = int((found - result->vertices.data()->data()) / 3);
                result->vertices.pop_back();
                added.pop_back();
                break;
            }
        }
        const int count = int(mesh.vertices.size());
        for (const trimesh::TriMesh::Face &f : mesh.faces) {
            // A face naming a vertex the mesh lacks has nothing to be mapped to.
            if (f[0] < 0 || f[1] < 0 || f[2] < 0 || f[0] >= count || f[1] >= count || f[2] >= count)
                continue;
            result->faces.emplace_back(map[base + size_t(f[0])], map[base + size_t(f[1])], map[base + size_t(f[2])]);
        }
        if (i != k - 1 && !added.empty())
            trees.push_back(treeOver(added));
        emit worker->setProgress(i, k);
    }
    trees.clear();
    emit worker->processCompleted(result);
}
