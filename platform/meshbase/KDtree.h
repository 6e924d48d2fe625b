#pragma once
// Nearest-point search over caller-owned points of three floats each. The caller keeps the
// points alive and unmoved while the tree lives and maps a result back by pointer arithmetic.

#include <functional>
#include <memory>
#include <vector>

namespace trimesh {

class KDtree {
public:
    // A point is accepted only when the test returns true for its stored pointer.
    using CompatFunc = std::function<bool(const float *)>;

    explicit KDtree(const std::vector<const float *> &points);
    // Over a packed list of N x 3 floats, such as TriMesh::vertices.
    KDtree(const float *points, std::size_t count);
    ~KDtree();
    KDtree(const KDtree &) = delete;
    KDtree &operator=(const KDtree &) = delete;

    // The stored point closest to p with squared distance at most maxdist2, or null.
    const float *closest_to_pt(const float *p, float maxdist2, const CompatFunc *compat = nullptr) const;

private:
    struct Index;
    std::unique_ptr<Index> d;
};

} // namespace trimesh
