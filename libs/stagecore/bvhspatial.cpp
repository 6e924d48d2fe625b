/*
 * Builds a ray-hit tree over a triangle mesh by halving boxes, and forwards queries to its root.
 * build() computes a box for each usable face in parallel, merges these into the root's bounds and
 * lets buildNode distribute the face indices recursively, with large branches as OpenMP tasks. The
 * tasks share one BuildInput, which must not change while they run. The old tree is deleted at the
 * start, so a rebuild must not overlap a query, and a pointer from root() does not survive it.
 */
#include "bvhspatial.h"

#include "boxtriangles.h"
#include "instnode.h"
#include "maininstfilter.h"

#include <QLoggingCategory>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcSpatial, "orl.stagecore.spatial", QtInfoMsg)

namespace {

using Box3 = trimesh::Box<3, float>;

constexpr size_t kLeafFaces = 8;
constexpr int kMaxSplitDepth = 10;
// Below this many faces a branch is built on the thread that reached it: a task costs more
// than it saves.
constexpr size_t kTaskFaces = 4096;

struct BuildInput {
    QSharedPointer<OlTriMesh> mesh;
    // The box of every face, computed once; the partition reads it on every level.
    std::vector<Box3> faceBoxes;
};

bool finite(const trimesh::vec3 &p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The longest axis of the box, x on ties and for an invalid box.
int splitAxis(const Box3 &box)
{
    if (!box.valid)
        return 0;
    const trimesh::vec3 size = box.size();
    // Both comparisons are strict, so z must beat both others: sizes (2, 5, 5) give y and (5, 2,
    // 5) give x.
    if (size[2] > std::max(size[0], size[1]))
        return 2;
    return size[1] > size[0] ? 1 : 0;
}

// Uses up ids: a leaf swaps them into the node, and a split frees them before going deeper.
void buildNode(const BuildInput &input, BoxTriangles *node, std::vector<int> &ids)
{
    node->children[0] = node->children[1] = nullptr;
    node->axis = 0;
    // The depth limit guarantees an end, since faces that all cross the middle would go into both
    // halves at every level. Nodes at depth 0 to 10 may split, those at depth 11 may not.
    if (ids.size() <= kLeafFaces || node->depth > kMaxSplitDepth) {
        node->faceIds.swap(ids);
        node->packFaceBoxes();
        return;
    }
    const int axis = splitAxis(node->box);
    node->axis = axis;
    const float c = node->box.valid ? node->box.center()[axis] : 0.0f;

    std::vector<int> lists[2];
    Box3 listBoxes[2];
    for (const int id : ids) {
        const Box3 &b = input.faceBoxes[size_t(id)];
        // A box that touches the plane counts for both sides. With c = 5, a box from 3 to 4 goes
        // low, 6 to 7 goes high, and 3 to 5 goes into both, so no face is lost.
        const bool lower = !(b.min[axis] > c);
        const bool upper = !(b.max[axis] < c);
        if (lower) {
            lists[0].push_back(id);
            listBoxes[0] += b;
        }
        if (upper) {
            lists[1].push_back(id);
            listBoxes[1] += b;
        }
    }
    // The swap releases the memory, which clear() would keep allocated during the whole recursion.
    std::vector<int>().swap(ids);

    Box3 halves[2] = {node->box, node->box};
    halves[0].max[axis] = c;
    halves[1].min[axis] = c;
    for (int side = 0; side < 2; ++side) {
        // An empty side keeps its null child, which the query skips.
        if (lists[side].empty())
            continue;
        auto *child = new BoxTriangles(input.mesh);
        child->depth = node->depth + 1;
        child->box = halves[side];
        child->triangleBox = listBoxes[side];
        node->children[side] = child;
        // A task works on this list in the current stack frame, so the taskwait after the loop
        // must stay. child is copied into the task because each round makes a new one.
        std::vector<int> &list = lists[side];
#pragma omp task default(shared) firstprivate(child) if (list.size() >= kTaskFaces)
        buildNode(input, child, list);
    }
#pragma omp taskwait
}

} // namespace

BVHSpatial::~BVHSpatial()
{
    delete mRoot;
}

void BVHSpatial::build(InstNode *node)
{
    build(MainInstFilter::GetTriMesh(node, MainInstFilter::Model));
}

void BVHSpatial::build(const QSharedPointer<OlTriMesh> &worldMesh)
{
    delete mRoot;
    mRoot = nullptr;
    // A null mesh becomes an empty one, so a root still exists and queries simply miss.
    mMesh = worldMesh ? worldMesh : QSharedPointer<OlTriMesh>::create();
    mThreads = std::min(omp_get_max_threads(), 8);
    qCDebug(lcSpatial) << "build BVH threads = " << mThreads;

    BuildInput input;
    input.mesh = mMesh;
    const std::vector<trimesh::vec3> &vertices = mMesh->vertices;
    const std::vector<trimesh::TriMesh::Face> &faces = mMesh->faces;
    const long n = long(faces.size());
    input.faceBoxes.resize(size_t(n));
    // Bytes instead of std::vector<bool>, whose packed bits would make threads race on
    // neighbouring faces.
    std::vector<char> usable(size_t(n), 0);

    mRoot = new BoxTriangles(mMesh);
    Box3 bounds;
#pragma omp parallel num_threads(mThreads)
    {
        // Each thread gathers its own bounds and enters the critical section once, not once per
        // face.
        Box3 share;
#pragma omp for schedule(static)
        for (long i = 0; i < n; ++i) {
            const trimesh::TriMesh::Face &f = faces[size_t(i)];
            Box3 box;
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                // The order of the tests matters: the index must be known to be in range before
                // the vertex is read, and non-negative before the cast to size_t.
                ok = ok && f[k] >= 0 && size_t(f[k]) < vertices.size() && finite(vertices[size_t(f[k])]);
                if (ok)
                    box += vertices[size_t(f[k])];
            }
            if (ok) {
                input.faceBoxes[size_t(i)] = box;
                usable[size_t(i)] = 1;
                share += box;
            }
        }
#pragma omp critical(orl_bvh_bounds)
        bounds += share;
    }
    mRoot->box = bounds;
    mRoot->triangleBox = bounds;
    qCDebug(lcSpatial).nospace() << "pbbox min(" << bounds.min[0] << "," << bounds.min[1] << "," << bounds.min[2] << ")";
    qCDebug(lcSpatial).nospace() << "pbbox max(" << bounds.max[0] << "," << bounds.max[1] << "," << bounds.max[2] << ")";

    std::vector<int> ids;
    ids.reserve(size_t(n));
    for (long i = 0; i < n; ++i) {
        if (usable[size_t(i)])
            ids.push_back(int(i));
    }
    // The halves of every split are built as tasks on the same team, which balances uneven
    // halves and leaves the process's OpenMP settings (nesting, dynamic teams) alone.
#pragma omp parallel num_threads(mThreads)
#pragma omp single
    buildNode(input, mRoot, ids);
    // Cleared only once the new tree is complete.
    mStale = false;
}

bool BVHSpatial::hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const
{
    return mRoot && mRoot->hit(ray, tmin, tmax, record);
}
