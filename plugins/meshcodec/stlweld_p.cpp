#include "stlweld_p.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <thread>

namespace StlWeld {

namespace {

constexpr float kCoordinateLimit = 1e10f;
constexpr float kMinEdge = 1e-5f;

using Iterator = std::vector<Vertex>::iterator;

// Exact comparison; coordinates are finite here, so this is a strict weak order. A function
// object, so that the sort inlines it.
struct LessPosition {
    bool operator()(const Vertex &a, const Vertex &b) const
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    }
};

bool samePosition(const trimesh::vec3 &p, const Vertex &v)
{
    return p[0] == v.x && p[1] == v.y && p[2] == v.z;
}

float distance(const float *a, const float *b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Halves go to the global pool; a waiting task runs its not-yet-started sibling itself, so
// the nested waits cannot starve the pool.
void parallelSort(Iterator first, Iterator last, int budget)
{
    const auto count = last - first;
    if (budget < 2 || count < 2) {
        std::sort(first, last, LessPosition());
        return;
    }
    const Iterator mid = first + count / 2;
    if (budget == 2) {
        QFuture<void> lower = QtConcurrent::run([first, mid] { parallelSort(first, mid, 1); });
        parallelSort(mid, last, 1);
        lower.waitForFinished();
    } else {
        const int half = budget / 2;
        QFuture<void> lower = QtConcurrent::run([first, mid, half] { parallelSort(first, mid, half); });
        QFuture<void> upper = QtConcurrent::run([mid, last, half] { parallelSort(mid, last, half); });
        lower.waitForFinished();
        upper.waitForFinished();
    }
    std::inplace_merge(first, mid, last, LessPosition());
}

} // namespace

bool isDegenerate(const float *a, const float *b, const float *c)
{
    for (const float *corner : {a, b, c}) {
        for (int i = 0; i < 3; ++i) {
            // Written so that NaN fails too: it would break the sort's ordering.
            if (!(corner[i] <= kCoordinateLimit && corner[i] >= -kCoordinateLimit))
                return true;
        }
    }
    return distance(a, b) < kMinEdge || distance(b, c) < kMinEdge || distance(a, c) < kMinEdge;
}

QSharedPointer<OlTriMesh> weld(std::vector<Vertex> &corners)
{
    const unsigned hardware = std::thread::hardware_concurrency();
    parallelSort(corners.begin(), corners.end(), hardware == 0 ? 2 : int(hardware));

    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->faces.resize(corners.size() / 3);
    // Closed meshes have about half as many vertices as triangles.
    mesh->vertices.reserve(corners.size() / 5);
    for (const Vertex &v : corners) {
        if (mesh->vertices.empty() || !samePosition(mesh->vertices.back(), v))
            mesh->vertices.emplace_back(v.x, v.y, v.z);
        mesh->faces[v.corner / 3][v.corner % 3] = int(mesh->vertices.size() - 1);
    }
    corners = std::vector<Vertex>();
    return mesh;
}

} // namespace StlWeld
