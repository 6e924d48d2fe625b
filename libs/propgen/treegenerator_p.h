#pragma once
// Holds the tree parameters and the run's result, and turns support points into pins and trees.

#include "pointkey.h"
#include "treeinfo.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace MV_AutoSupport {

class TriMesh;

// The result of a run and the values its builders read, copied from the generator per run.
struct TreeResult {
    TreeInfo info;
    float topLength = 1.0f;
    float midDiameter = 1.0f;
    float topDiameter = 1.0f;
    float gridStep = 1.0f;
    float contactDiameter = 1.0f;
    bool fill = false;
    float distance = 0.0f;
    float bottThickness = 1.0f;
    TriMesh *raftBaseMesh = nullptr; // not owned

    float tipRadius() const { return float(double(topDiameter) * 0.5 + 0.1); }
    float trunkRadius() const { return float(double(midDiameter) * 0.5 + 0.1); }
    float barTolerance() const { return float(double(midDiameter) * 0.5 + 0.05); }
};

// What the builders know of every support point besides the point itself: the face grid, and
// per point index the landing straight below it and whether it is blocked.
struct SupportGrid {
    const GlobalFaceGrid &grid;
    const std::vector<Vec3f> &landings;
    const std::vector<bool> &blocked;
};

// The top of a trunk's base standing at `ground`: one top length up the trunk towards `root`,
// never above the root.
inline Vec3f baseTopAbove(const Vec3f &ground, const Vec3f &root, float topLength)
{
    const float span = dist(root, ground);
    const Vec3f b = span > 0.0f ? ground + (root - ground) * (topLength / span) : root;
    return b[2] > root[2] ? root : b;
}

// A trunk's straight column from its base top up to its root.
struct Column {
    Vec3f base;
    Vec3f root;
    // The column's point at height z; a column without height is its base top.
    Vec3f at(float z) const
    {
        return root[2] - base[2] != 0.0f ? base + (root - base) * ((z - base[2]) / (root[2] - base[2])) : base;
    }
    bool strictlyInside(float z) const { return base[2] < z && z < root[2]; }
};

// Cross bars climbing at 45 degrees from column a to column b and back, zig-zag, `steps` rises
// of `run` from the height `lowest`; when fewer than two of them stand, one bar from b at
// `lowest` up to a. `tryBar` adds a bar when it is clear of the model and says whether it did.
void zigZagBars(const Column &a, const Column &b, float lowest, float run, int steps,
                const std::function<bool(const Vec3f &, const Vec3f &)> &tryBar);

// Trees made by PlaceTrunks, by creation order, before a builder completes them.
using TrunkMap = std::map<int, TreeInfo::TreeElement>;

class TreeGenerator {
public:
    TreeGenerator();
    ~TreeGenerator();
    TreeGenerator(const TreeGenerator &) = delete;
    TreeGenerator &operator=(const TreeGenerator &) = delete;

    void SetTreeMesh(TriMesh *m) { mesh = m; }
    void LoadTreeParameters();
    // Empties the result and frees every tree in it.
    static void ClearTreeResult(TreeResult &result);

    TreeResult &result() { return *result_; }

    // Probes every point straight down: where a support below it would stand and whether it
    // is blocked (an underside above the ground, Platform mode off the plate, or too short).
    // Low points get straight supports. `keepReportedLanding` keeps the underside point of a
    // blocked probe instead of (0, 0, 0).
    void CheckReach(TriMesh *mesh, const GlobalFaceGrid &grid, std::vector<SamplePoint> &points,
                    std::vector<Vec3f> &landings, std::vector<bool> &blocked, bool keepReportedLanding) const;

    static void BuildVerticalSupports(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                      const SupportGrid &grid);
    static void BuildBranchingSupports(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                       const SupportGrid &grid);

    // The passes both builders start with.
    static std::set<int> ClassifySupportPoints(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                               const SupportGrid &grid);
    static void AddPinIfStandable(TreeResult &result, const Vec3f &upper, const Vec3f &lower);
    static bool ReaimContact(TreeResult &result, const Vec3f &p, Vec3f &direction, TriMesh &mesh,
                             const SupportGrid &grid);
    static void PlaceTrunks(TreeResult &result, const std::set<int> &treePoints,
                            const std::vector<SamplePoint> &points, TriMesh &mesh, const SupportGrid &grid,
                            TrunkMap &trunks);
    static bool FindEscapeDirection(TreeResult &result, const Vec3f &p, TriMesh &mesh, const SupportGrid &grid,
                                    Vec3f &direction);

    TriMesh *mesh = nullptr; // not owned
    float gridStep = 1.5f;
    float topLength = 1.0f;
    float topPenetrate = 0.2f;
    float contactDiameter = 0.5f;
    float halfMidDiameter = 0.5f;
    float topDiameter = 1.0f;
    float midDiameter = 1.0f;
    float distance = 3.0f;
    float bottThickness = 1.0f;
    bool fill = false;

private:
    std::unique_ptr<TreeResult> result_;
};

} // namespace MV_AutoSupport
