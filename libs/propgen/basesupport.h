#pragma once
// propgen: the automatic support generator.
//
// Words used throughout the engine:
// - support point: a point on the model's underside that needs support, with the direction in
//   which its support leaves the surface.
// - tiny pin: a short straight support, two points, for a support point that sits closer than
//   one top length above the plate or the model.
// - tree: TreeNode chains from contact points on the model (the nodes without children) down to
//   the root, where the trunk begins. Vertical style: one chain per point; Tree style: chains
//   merged pairwise under 30-degree cones.
// - trunk: the straight column from a tree's root down to its base; the base stands on the
//   plate (its top at the bottom thickness) or on the model.
// - cross bar: a diagonal brace between two trunks, two points; relatedBars says which trees
//   each bar ties.
// - raft: a flat tray at z = 0 under the whole model, returned as a separate triangle mesh.
// Lengths are millimetres in the model's world frame, z up, build plate at z = 0.

#include "callbackfunc.h"
#include "raftbuilder.h"
#include "supportparas.h"
#include "treeinfo.h"

#include <memory>
#include <vector>

namespace MV_AutoSupport {

class TriMesh;
struct BaseSupportPrivate;
struct SupportGrid;

// Drive in this order: RegisterCallbacks, setModelInfo, setSupportShapeParas,
// setAutoSupportParas, getSupportValues, getSupportRaft. One engine serves one model and one
// run; it runs synchronously on the caller's thread.
class BaseSupport {
public:
    BaseSupport();
    explicit BaseSupport(CallBackFunc *callback);
    virtual ~BaseSupport();
    BaseSupport(const BaseSupport &) = delete;
    BaseSupport &operator=(const BaseSupport &) = delete;

    void RegisterCallbacks(CallBackFunc *callback);
    // x, y, z per vertex and three vertex indices per triangle, world millimetres. Inconsistent
    // input (no face, an index out of range, a non-finite coordinate, a model more than a metre
    // across or above the plate) leaves the engine without a model, so every later operation
    // returns empty results.
    void setModelInfo(std::vector<float> &xyz, std::vector<int> &tri, bool order);
    // May lower the caller's topLength to 4.5. In both setters a value that is not a finite
    // number leaves the engine's value as it was.
    void setSupportShapeParas(SupportShape &shape);
    // May lower the caller's distance to 10; a density above 100 samples as 100.
    void setAutoSupportParas(AutoSupportPara &para);
    void setShapeAndAutoParas(SupportShape &shape, AutoSupportPara &para);
    void setSupportElements();
    void getSupportValues(TreeInfo &out);
    // Detection and the reachability check only: per unblocked sample a new three-float position
    // and normal list, and its face index.
    void getAllSampleInfo(std::vector<std::vector<float> *> &positions, std::vector<std::vector<float> *> &normals,
                          std::vector<int> &faces);
    // Trees for the caller's points (three floats each, with a normal each). The model must have
    // been handed to the components first (setSupportElements or an earlier run).
    void getSupportByEditPoints(std::vector<std::vector<float> *> &points, std::vector<std::vector<float> *> &normals,
                                TreeInfo &out);
    // Appends one newly allocated coordinate list and one index list, owned by the caller, when
    // a raft was built. An engine yields at most one raft; asked for before detection it has
    // no footprint and appends nothing.
    void getSupportRaft(std::vector<std::vector<float> *> &xyz, std::vector<std::vector<int> *> &tri,
                        RaftBuilder::RaftType type);
    // Converts and destroys the meshes; the new lists belong to the caller.
    void ConvertMeshToTriLists(std::vector<TriMesh *> &meshes, std::vector<bool> &flags,
                               std::vector<std::vector<float> *> &xyzLists,
                               std::vector<std::vector<int> *> &indexLists);

protected:
    // Protected so that a diagnostic subclass can look at a run's state.
    std::unique_ptr<BaseSupportPrivate> d;

private:
    void report(int percent);
    void CheckSupportPointNeeded();
    void CheckCutePoints();
    void CheckSampePointsInFaces();
    void SamplePointsHitCheck();
    void BuildSupportStructure(int type);
    void runBuilder(int type, std::vector<SamplePoint> &points, const SupportGrid &grid);
    void DivideGlobalGrids(float s);
    void CreateRaftBaseMesh();
};

} // namespace MV_AutoSupport
