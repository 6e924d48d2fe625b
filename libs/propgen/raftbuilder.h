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
    std::vector<Vec2f> innerOutline;
    std::vector<Vec2f> outerOutline;
    std::vector<Vec2f> hullVertices;
    std::vector<TriFace> innerCapFaces;
    std::vector<TriFace> bottomCapFaces;
    std::vector<TriFace> ringFaces;
};

} // namespace MV_AutoSupport
