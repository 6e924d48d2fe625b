#pragma once
// Holds the tree parameters and the run's result, and turns support points into pins and trees.

#include "treeinfo.h"

#include <memory>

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
