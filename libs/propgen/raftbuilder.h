#pragma once
// Builds the raft: a flat printable tray under the model's supports, from the footprint that
// detection left behind (Cell, Outline) or from the convex hull of the footprint (Hull).

#include "trimesh.h"
#include "vec.h"

#include <memory>
#include <set>
#include <vector>

namespace MV_AutoSupport {

class RaftBuilder {
public:
    enum RaftType { None = 0, Hull = 1, Cell = 2, Outline = 3 };

    RaftBuilder();
    ~RaftBuilder();
    RaftBuilder(const RaftBuilder &) = delete;
    RaftBuilder &operator=(const RaftBuilder &) = delete;

    void setBaseMesh(std::unique_ptr<TriMesh> mesh) { baseMesh = std::move(mesh); }

    // The rimmed tray along the footprint outline; Outline also rounds every corner. Both need
    // the raft base mesh and consume it.
    void BuildCellRaft();
    void BuildOutlineRaft();
    // The raft under the convex hull of the footprint samples.
    static void SampleFootprint(TriMesh *mesh, float s, std::vector<Vec3f> &out);
    void SetFootprintSamples(const std::vector<Vec3f> &samples);
    void BuildHullRaft();

    // Outline steps, in the order the outline kinds run them.
    std::vector<int> ExtractOutline();
    std::vector<Vec3f> SimplifyOutline(const std::vector<int> &loop);
    static std::vector<Vec3f> RoundOutlineCorners(const std::vector<Vec3f> &points);
    static std::vector<Vec2f> OffsetOutline(const std::vector<Vec2f> &outline, float delta);
    // Triangles over a closed outline, indices into it; false (and no faces) when it fails.
    static bool TriangulateOutline(const std::vector<Vec2f> &outline, std::vector<TriFace> &faces);
    static std::vector<TriFace> StitchRings(const std::vector<int> &a, const std::vector<int> &b,
                                            const std::vector<Vec3f> &vertices);
    // Hull steps.
    void BuildHull();
    void RoundAndOffsetHull();

    // The wall angle the meshes are built with, stored back: from 10 degrees, and short of the
    // horizontal so that a raft angle of 0 cannot blow the rim out to the size of the plate.
    static constexpr float kMinSlope = 10.0f;
    static constexpr float kMaxSlope = 80.0f;
    // Frees the working data and the raft base mesh on a worker thread, joined before return.
    void ReleaseWorkData();
    // Hands the finished raft to the caller (null when none was built).
    std::unique_ptr<TriMesh> takeRaftMesh() { return std::move(raftMesh); }

    float margin = 1.0f;
    float innerThickness = 1.0f;
    float thickness = 2.7f;
    float slopeAngle = 45.0f;
    std::unique_ptr<TriMesh> raftMesh;
    std::unique_ptr<TriMesh> baseMesh;
    std::vector<Vec3f> footprintSamples;
    struct SampleKeyLess {
        bool operator()(const Vec3f &a, const Vec3f &b) const;
    };
    std::set<Vec3f, SampleKeyLess> sortedSamples;
    std::vector<Vec2f> innerOutline;
    std::vector<Vec2f> outerOutline;
    std::vector<Vec2f> hullVertices;
    std::vector<TriFace> innerCapFaces;
    std::vector<TriFace> bottomCapFaces;
    std::vector<TriFace> ringFaces;

private:
    void buildOutlineKind(bool round);
    void BuildRaftMesh(const std::vector<Vec2f> &inner, const std::vector<Vec2f> &outer);
    void BuildHullMesh();
    void clampSlope();
};

} // namespace MV_AutoSupport
