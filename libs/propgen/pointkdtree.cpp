/*
 * Builds a binary tree over an array of points and finds the nearest point or the k nearest ones.
 * The tree stores pointers into the caller's array and returns them as results, so the array must
 * stay in place while either is in use. Each node carries a bounding sphere and, unless it is a
 * leaf, a splitting plane. Searches take the child on the query's side first, so that the
 * shrinking bound can rule out the other one.
 */
#include "pointkdtree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MV_AutoSupport {

PointKdTree::PointKdTree(const Vec3f *points, int count) : m_base(points)
{
    // With no points the root stays unset, and both searches then return nothing.
    if (count <= 0) return;
    std::vector<const Vec3f *> refs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) refs[size_t(i)] = points + i;
    m_root = build(refs.data(), count);
}

const PointKdTree::Node *PointKdTree::build(const Vec3f **first, int count)
{
    m_nodes.emplace_back();
    // This reference is used again after the recursive calls have added more nodes, so m_nodes has
    // to be a container whose references survive emplace_back; a std::vector would not do.
    Node &node = m_nodes.back();
    Vec3f lo = *first[0], hi = *first[0];
    for (int i = 1; i < count; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], (*first[i])[a]);
            hi[a] = std::max(hi[a], (*first[i])[a]);
        }
    node.centre = (lo + hi) * 0.5f;
    node.radius = dist(hi, lo) * 0.5f;
    if (count <= kLeafSize) {
        // Copying the pointers lets the constructor's temporary array go once the tree is built.
        std::copy(first, first + count, node.leafPoints);
        node.leafCount = count;
        return &node;
    }
    const float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    int axis = 2;
    // Picks the widest side of the box. Extents (3, 3, 1) split on y, and a tie with z for the
    // widest goes to z.
    if (ey < ex && ex > ez) axis = 0;
    else if (!(ey < ex) && ey > ez) axis = 1;
    node.axis = axis;
    const float split = node.centre[axis];
    const Vec3f **left = first;
    const Vec3f **right = first + count - 1;
    // Afterwards the points before left are at or below the split and the rest at or above it, so
    // a coordinate equal to the split may be on either side.
    while (left <= right) {
        if ((**left)[axis] < split) {
            ++left;
        } else if ((**right)[axis] > split) {
            --right;
        } else {
            std::swap(*left, *right);
            ++left;
            --right;
        }
    }
    const int leftCount = int(left - first);
    // Equal coordinates can push every point to one side; halve the run so the build ends.
    const int cut = (leftCount == 0 || leftCount == count) ? count / 2 : leftCount;
    node.child[0] = build(first, cut);
    node.child[1] = build(first + cut, count - cut);
    return &node;
}

void PointKdTree::nearest(const Node *node, const Vec3f &p, float &best2, const Vec3f *&best,
                          const Accept &accept) const
{
    if (node->axis < 0) {
        for (int i = 0; i < node->leafCount; ++i) {
            const Vec3f *q = node->leafPoints[i];
            const float d2 = dist2(*q, p);
            // The distance is tested first, so accept is asked only about points that would
            // improve the result, and a refused point does not tighten the bound.
            if (d2 < best2 && (!accept || accept(q))) {
                best2 = d2;
                best = q;
            }
        }
        return;
    }
    const float b = std::sqrt(best2);
    // Skips a sphere that lies wholly beyond the best distance. With the centre 10 away, radius 3
    // and best2 = 25, 100 >= 64 holds and the subtree is dropped.
    if (dist2(node->centre, p) >= (node->radius + b) * (node->radius + b)) return;
    const float diff = node->centre[node->axis] - p[node->axis];
    if (diff >= 0.0f) {
        nearest(node->child[0], p, best2, best, accept);
        // The root is taken afresh because the first child may have lowered best2.
        if (diff < std::sqrt(best2)) nearest(node->child[1], p, best2, best, accept);
    } else {
        nearest(node->child[1], p, best2, best, accept);
        if (std::sqrt(best2) > -diff) nearest(node->child[0], p, best2, best, accept);
    }
}

const Vec3f *PointKdTree::closestToPoint(const Vec3f &p, float maxDist2, const Accept &accept) const
{
    if (!m_root) return nullptr;
    // The limit is a squared distance, and zero or less means none. The comparison is strict, so a
    // point exactly at the limit is not found.
    float best2 = maxDist2 > 0.0f ? maxDist2 : std::numeric_limits<float>::infinity();
    const Vec3f *best = nullptr;
    nearest(m_root, p, best2, best, accept);
    return best;
}

void PointKdTree::kNearest(const Node *node, const Vec3f &p, int k, float &bound2,
                           std::vector<Candidate> &heap, const Accept &accept) const
{
    // A negative k lifts the count limit and leaves the selection to bound2. While a non-negative
    // k still has room, no subtree is skipped.
    const bool full = k >= 0 && int(heap.size()) >= k;
    if (node->axis < 0) {
        for (int i = 0; i < node->leafCount; ++i) {
            const Vec3f *q = node->leafPoints[i];
            const float d2 = dist2(*q, p);
            const bool room = k >= 0 && int(heap.size()) < k;
            if (!(d2 < bound2 || room) || (accept && !accept(q))) continue;
            heap.push_back({d2, q});
            std::push_heap(heap.begin(), heap.end());
            // The heap holds the farthest candidate in front. With k = 2 and squared distances 9
            // and 4 held, a 1 pushes the 9 out and bound2 becomes 4.
            if (k >= 0 && int(heap.size()) > k) {
                std::pop_heap(heap.begin(), heap.end());
                heap.pop_back();
                bound2 = heap.front().d2;
            }
        }
        return;
    }
    if (full || k < 0) {
        const float b = std::sqrt(bound2);
        if (dist2(node->centre, p) >= (node->radius + b) * (node->radius + b)) return;
    }
    const float diff = node->centre[node->axis] - p[node->axis];
    const int first = diff >= 0.0f ? 0 : 1;
    kNearest(node->child[first], p, k, bound2, heap, accept);
    const bool nowFull = k >= 0 && int(heap.size()) >= k;
    if (!(nowFull || k < 0) || std::fabs(diff) < std::sqrt(bound2))
        kNearest(node->child[1 - first], p, k, bound2, heap, accept);
}

void PointKdTree::kClosestToPoint(std::vector<const Vec3f *> &out, int k, const Vec3f &p, float maxDist2,
                                  const Accept &accept) const
{
    out.clear();
    if (!m_root || k == 0) return;
    float bound2 = maxDist2 > 0.0f ? maxDist2 : std::numeric_limits<float>::infinity();
    std::vector<Candidate> heap;
    kNearest(m_root, p, k, bound2, heap, accept);
    // Heap order is not sorted order; this puts the nearest point first.
    std::sort(heap.begin(), heap.end());
    out.reserve(heap.size());
    for (const Candidate &c : heap) out.push_back(c.p);
}

int PointKdTree::innerNodeCount() const
{
    int n = 0;
    for (const Node &node : m_nodes) n += node.axis >= 0 ? 1 : 0;
    return n;
}

int PointKdTree::leafCount() const
{
    return int(m_nodes.size()) - innerNodeCount();
}

} // namespace MV_AutoSupport
