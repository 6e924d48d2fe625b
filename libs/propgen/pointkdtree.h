#pragma once
// Nearest-point queries over an array of points that must not move while the tree lives.
// Every tree owns its nodes, so trees of engines on different threads share nothing.

#include "vec.h"

#include <deque>
#include <functional>
#include <vector>

namespace MV_AutoSupport {

class PointKdTree {
public:
    using Accept = std::function<bool(const Vec3f *)>;

    PointKdTree(const Vec3f *points, int count);
    PointKdTree(const PointKdTree &) = delete;
    PointKdTree &operator=(const PointKdTree &) = delete;

    // The nearest stored point within sqrt(maxDist2), or null; maxDist2 <= 0 means no limit.
    // Ties keep the point met first.
    const Vec3f *closestToPoint(const Vec3f &p, float maxDist2 = 0.0f, const Accept &accept = {}) const;
    // Up to k nearest points, nearest first, equal distances by position in the array. The
    // first k points met are taken whatever their distance; k < 0 means every point within
    // sqrt(maxDist2) (all when maxDist2 <= 0).
    void kClosestToPoint(std::vector<const Vec3f *> &out, int k, const Vec3f &p, float maxDist2 = 0.0f,
                         const Accept &accept = {}) const;

    // Index of a returned point in the array the tree was built on.
    int indexOf(const Vec3f *p) const { return int(p - m_base); }

    // Shape of the tree, for tests of the split rule.
    int innerNodeCount() const;
    int leafCount() const;

private:
    static constexpr int kLeafSize = 8;

    struct Node {
        Vec3f centre;
        float radius = 0.0f;
        int axis = -1; // -1 marks a leaf
        const Node *child[2] = {nullptr, nullptr};
        const Vec3f *leafPoints[kLeafSize] = {};
        int leafCount = 0;
    };

    const Node *build(const Vec3f **first, int count);
    void nearest(const Node *node, const Vec3f &p, float &best2, const Vec3f *&best, const Accept &accept) const;
    struct Candidate {
        float d2;
        const Vec3f *p;
        bool operator<(const Candidate &o) const { return d2 != o.d2 ? d2 < o.d2 : p < o.p; }
    };
    void kNearest(const Node *node, const Vec3f &p, int k, float &bound2, std::vector<Candidate> &heap,
                  const Accept &accept) const;

    const Vec3f *m_base;
    std::deque<Node> m_nodes;
    const Node *m_root = nullptr;
};

} // namespace MV_AutoSupport
