/*
 * Answers nearest-point queries with a nanoflann index built once at construction. The index reads
 * coordinates through a list of the caller's pointers, so a hit is a position in that list and the
 * stored pointer is returned. Unfiltered queries ask for one neighbour; filtered ones try the
 * points in range from near to far.
 */
#include "KDtree.h"

#include <nanoflann.hpp>

namespace trimesh {

namespace {

struct PointCloud {
    std::vector<const float *> pts;
    std::size_t kdtree_get_point_count() const { return pts.size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const { return pts[i][dim]; }
    // Returning false makes nanoflann compute the bounding box itself.
    template <class BBox>
    bool kdtree_get_bbox(BBox &) const { return false; }
};

using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>,
                                                 PointCloud, 3, std::size_t>;

} // namespace

struct KDtree::Index {
    // Must be declared before tree: members initialise in this order, and the tree keeps a
    // reference to the cloud.
    PointCloud cloud;
    Tree tree;
    explicit Index(std::vector<const float *> p)
        : cloud{std::move(p)}, tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10))
    {
        tree.buildIndex();
    }
};

KDtree::KDtree(const std::vector<const float *> &points) : d(std::make_unique<Index>(points)) {}

KDtree::KDtree(const float *points, std::size_t count)
{
    std::vector<const float *> p(count);
    for (std::size_t i = 0; i < count; ++i) p[i] = points + 3 * i;
    d = std::make_unique<Index>(std::move(p));
}

KDtree::~KDtree() = default;

const float *KDtree::closest_to_pt(const float *p, float maxdist2, const CompatFunc *compat) const
{
    if (d->cloud.pts.empty() || maxdist2 < 0.0f) return nullptr;
    if (!compat || !*compat) {
        std::size_t index = 0;
        float dist2 = 0.0f;
        if (d->tree.knnSearch(p, 1, &index, &dist2) == 0 || dist2 > maxdist2) return nullptr;
        return d->cloud.pts[index];
    }
    std::vector<std::pair<std::size_t, float>> hits;
    // The L2 metric works in squared distances, so maxdist2 is passed as it is. The final true
    // sorts the hits, which makes the first accepted one the nearest.
    d->tree.radiusSearch(p, maxdist2, hits, nanoflann::SearchParams(32, 0.0f, true));
    for (const auto &hit : hits) {
        const float *q = d->cloud.pts[hit.first];
        if ((*compat)(q)) return q;
    }
    return nullptr;
}

} // namespace trimesh
