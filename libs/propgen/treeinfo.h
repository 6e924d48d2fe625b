#pragma once
// The engine's result: tiny pins, support trees with their trunks, and cross bars.

#include "vec.h"

#include <map>
#include <set>
#include <vector>

namespace MV_AutoSupport {

// A candidate support point on the model's underside.
struct SamplePoint {
    double faceIndex = -1.0; // face at the point; -1 for a caller's point; ridge samples keep a sort value here
    Vec3f normal;            // unit direction in which the support leaves the surface
    Vec3f position;
};

// One node of a support tree. `children` lead upwards; a node without children is a contact
// point on the model. The destructor does not free the children (destroyTreeNode does).
class TreeNode {
public:
    explicit TreeNode(const Vec3f &p) : position(p) {}

    // Numbers the edges breadth first from `root` and lists each node's child edges in order.
    static void sortTreeEdges(TreeNode *root);
    static void destroyTreeNode(TreeNode *root);

    std::vector<TreeNode *> children;
    std::vector<int> edgeIds;
    Vec3f position;
};

// A value type. Copies share the TreeNode trees, which belong to the engine that made them
// and stay valid until that engine is destroyed.
struct TreeInfo {
    struct TreeElement {
        TreeNode *root = nullptr; // lowest node, where the trunk begins
        Vec3f trunkTop;
        std::vector<Vec3f> trunkPoints; // base top, then the ground contact; a trunk only with both
    };

    void AddTinyPin(const Vec3f &a, const Vec3f &b) { tinyPins.push_back({a, b}); }
    void AddCrossBar(const Vec3f &a, const Vec3f &b) { crossBars.push_back({a, b}); }
    void AddTreeElement(TreeNode *root, const Vec3f &top, const std::vector<Vec3f> &points)
    {
        treeElements.push_back({root, top, points});
    }
    void AddRelatedBars(int tree, int bar) { relatedBars[tree].insert(bar); }

    std::vector<std::vector<Vec3f>> tinyPins;
    std::vector<TreeElement> treeElements;
    std::vector<std::vector<Vec3f>> crossBars;
    std::map<int, std::set<int>> relatedBars;
};

// Kept beside TreeInfo for callers built against it; the engine does not fill it.
struct VerticalInfo {
    struct VerticalElement {
        Vec3f point;
        std::vector<Vec3f> upper;
        std::vector<Vec3f> lower;
    };

    std::vector<std::vector<Vec3f>> tinyPins;
    std::vector<VerticalElement> verticalElements;
    std::vector<std::vector<Vec3f>> crossBars;
    std::map<int, std::set<int>> relatedBars;
};

} // namespace MV_AutoSupport
