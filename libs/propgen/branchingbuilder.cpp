// The tree style: neighbouring trees merge pairwise under 30-degree cones into branched trees
// of at most two merge levels, each finished tree gets a trunk base, and neighbouring trunks
// are braced by zig-zag cross bars.
#include "pointkdtree.h"
#include "treegenerator_p.h"
#include "trimesh.h"

#include <algorithm>
#include <cmath>

namespace MV_AutoSupport {

namespace {

// Highest first; ties by higher y, then higher x. Equal positions are one entry.
struct HighestFirst {
    bool operator()(const Vec3f &a, const Vec3f &b) const
    {
        if (a[2] != b[2]) return a[2] > b[2];
        if (a[1] != b[1]) return a[1] > b[1];
        return a[0] > b[0];
    }
};

} // namespace

void TreeGenerator::BuildBranchingSupports(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                           const SupportGrid &grid)
{
    if (points.empty()) return;
    const float step = result.gridStep, radius = result.trunkRadius(), top = result.topLength;
    const std::set<int> treePoints = ClassifySupportPoints(result, mesh, points, grid);
    TrunkMap trunks;
    PlaceTrunks(result, treePoints, points, mesh, grid, trunks);

    std::vector<TreeNode *> roots;
    std::vector<int> depth;
    std::map<Vec3f, int, HighestFirst> open;
    std::vector<TreeNode *> finished;
    for (auto &entry : trunks) {
        TreeNode *root = entry.second.root;
        const int number = int(roots.size());
        roots.push_back(root);
        depth.push_back(0);
        // A second root at exactly the same place cannot be told apart in the open set; it is
        // finished as it stands so its contact point keeps a trunk.
        if (!open.emplace(root->position, number).second) finished.push_back(root);
    }

    const float tan30 = float(std::tan(M_PI / 6.0));
    while (!open.empty()) {
        const Vec3f x = open.begin()->first;
        const int xn = open.begin()->second;
        open.erase(open.begin());
        Vec3f ground;
        mesh.DropToSurface(grid.grid, x, step, ground);
        const float reach = x[2] - ground[2];
        float best = reach;
        auto candidate = open.end();
        Vec3f merge;
        for (auto it = open.begin(); it != open.end(); ++it) {
            const Vec3f y = it->first;
            const Vec3f xLow(x[0], x[1], y[2]);
            const float d = distXY(x, y), dz = x[2] - y[2];
            const float m = (d - tan30 * dz) * 0.5f;
            Vec3f c;
            if (m > 0.0f) {
                const Vec3f u = d > 0.0f ? Vec3f((y[0] - x[0]) / d, (y[1] - x[1]) / d, 0.0f) : Vec3f(1, 0, 0);
                c = y - u * m;
                c[2] -= m / tan30;
            } else {
                c = y - (y - xLow) * 0.5f;
                c[2] -= d * 0.5f;
            }
            if (dist(x, c) < best) {
                best = dist(x, c);
                candidate = it;
                merge = c;
            }
        }
        if (candidate != open.end() && !mesh.SegmentCrossesSurface(grid.grid, x, merge, step, radius)
            && !mesh.SegmentCrossesSurface(grid.grid, candidate->first, merge, step, radius)
            && dist(candidate->first, x) <= 10.0f) {
            const int yn = candidate->second;
            auto *node = new TreeNode(merge);
            node->children = {roots[size_t(xn)], roots[size_t(yn)]};
            const int number = int(roots.size());
            roots.push_back(node);
            depth.push_back(std::max(depth[size_t(xn)], depth[size_t(yn)]) + 1);
            open.erase(candidate);
            if (depth.back() <= 1 && open.emplace(merge, number).second) continue;
            finished.push_back(node);
            continue;
        }
        finished.push_back(roots[size_t(xn)]);
    }

    // Bases. A tree whose base cannot stand (Platform mode over the model, or a surface that
    // cannot carry it) is left out and freed; the cross bars below count only the trees kept.
    TreeInfo &info = result.info;
    std::vector<int> kept;
    for (TreeNode *root : finished) {
        const Vec3f r = root->position;
        Vec3f h;
        mesh.DropToSurface(grid.grid, r, step, h);
        Vec3f o;
        std::vector<Vec3f> foot;
        if (mesh.SegmentIsClear(r, h, step, radius, o)) {
            if (h[2] != 0.0f) {
                if (result.fill) foot = {baseTopAbove(h, r, top), h};
            } else {
                // A merge can sit lower than the base is thick; the base then ends at the root
                // instead of rising above the trunk it carries.
                foot = {Vec3f(r[0], r[1], std::min(result.bottThickness, r[2])), h};
            }
        } else if (o[2] >= 0.0f && (result.fill || o[2] <= 0.0f)) {
            foot = {baseTopAbove(o, r, top), o};
        }
        if (foot.empty()) {
            TreeNode::destroyTreeNode(root);
            continue;
        }
        kept.push_back(int(info.treeElements.size()));
        info.AddTreeElement(root, r, foot);
    }

    std::vector<Vec3f> bases;
    std::vector<int> baseTree;
    for (int t : kept) {
        const TreeInfo::TreeElement &e = info.treeElements[size_t(t)];
        if (!(dist(e.trunkTop, e.trunkPoints[0]) >= 3.0f)) continue;
        bases.emplace_back(e.trunkTop[0], e.trunkTop[1], 0.0f);
        baseTree.push_back(t);
    }
    if (bases.empty()) return;
    PointKdTree tree(bases.data(), int(bases.size()));
    std::map<int, std::map<int, float>> partners;
    std::vector<const Vec3f *> near;
    for (size_t a = 0; a < bases.size(); ++a) {
        const int ta = baseTree[a];
        const TreeInfo::TreeElement &ea = info.treeElements[size_t(ta)];
        tree.kClosestToPoint(near, 6, bases[a]);
        std::map<float, int> byDistance;
        for (const Vec3f *q : near) {
            const size_t b = size_t(tree.indexOf(q));
            if (b == a) continue;
            const int tb = baseTree[b];
            const TreeInfo::TreeElement &eb = info.treeElements[size_t(tb)];
            const float d = distXY(ea.trunkTop, eb.trunkTop);
            if (eb.trunkPoints[0][2] > ea.trunkTop[2] || ea.trunkPoints[0][2] > eb.trunkTop[2] || !(d <= 20.0f)) continue;
            byDistance[d] = tb;
        }
        for (const auto &c : byDistance) {
            if (partners[ta].size() > 2) break;
            partners[ta].emplace(c.second, c.first);
        }
    }

    for (const auto &entry : partners) {
        const int ta = entry.first;
        for (const auto &partner : entry.second) {
            const int tb = partner.first;
            if (ta < tb) {
                const auto other = partners.find(tb);
                if (other != partners.end() && other->second.count(ta)) continue;
            }
            const TreeInfo::TreeElement &ea = info.treeElements[size_t(ta)], &eb = info.treeElements[size_t(tb)];
            const Column a{ea.trunkPoints[0], ea.trunkTop}, b{eb.trunkPoints[0], eb.trunkTop};
            const float v = std::max({a.base[2], b.base[2], result.bottThickness + 0.5f});
            const float u = distXY(a.base, b.base);
            // Trunks standing on one spot, or without height, cannot take a 45-degree bar.
            if (!(u >= 0.001f) || !(a.root[2] - a.base[2] > 0.0f) || !(b.root[2] - b.base[2] > 0.0f)) continue;
            const int n = int(std::min(10000.0f, std::floor((a.root[2] - a.base[2]) / u)));
            zigZagBars(a, b, v, u, n, [&](const Vec3f &p, const Vec3f &q) {
                if (mesh.SegmentCrossesSurface(grid.grid, p, q, step, result.barTolerance())) return false;
                info.AddCrossBar(p, q);
                const int bar = int(info.crossBars.size()) - 1;
                info.AddRelatedBars(ta, bar);
                info.AddRelatedBars(tb, bar);
                return true;
            });
        }
    }
}

} // namespace MV_AutoSupport
