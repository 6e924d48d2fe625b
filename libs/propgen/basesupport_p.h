/*
 * Holds the data that the engine's stages pass along, from the model through the sample lists to
 * the grid and the raft, together with the components that work on it and the settings.
 */
#pragma once
// The state of one engine, in the order its run uses it.

#include "cutepointdetector_p.h"
#include "facesampler_p.h"
#include "pointkey.h"
#include "raftbuilder.h"
#include "treegenerator_p.h"
#include "treeinfo.h"
#include "trimesh.h"

#include <memory>
#include <set>
#include <vector>

namespace MV_AutoSupport {

class CallBackFunc;

struct LocalMinima {
    // Mesh vertex indices, the form in which FaceSampler::FindLocalMinima reports its minima
    // beside their sample points.
    std::set<int> vertices;
    std::vector<Vec3f> landings;
    std::vector<bool> blocked;
    std::vector<SamplePoint> points;
};

struct BaseSupportPrivate {
    // Declared first and so destroyed last: the detector keeps a plain pointer to the mesh it is
    // given and must not outlive it.
    std::unique_ptr<TriMesh> model;
    TriMesh *raftBaseMesh = nullptr; // owned by the raft builder
    CutePointDetector detector;
    FaceSampler sampler;
    TreeGenerator generator;
    std::unique_ptr<RaftBuilder> raftBuilder = std::make_unique<RaftBuilder>();
    CallBackFunc *callback = nullptr;

    LocalMinima minima;

    std::vector<int> overhangFaces;
    std::vector<SamplePoint> tipPoints;
    std::vector<SamplePoint> areaSamples;
    std::vector<SamplePoint> ridgeSamples;
    std::vector<SamplePoint> finalSamples;

    GlobalFaceGrid grid;
    std::vector<Vec3f> landings;
    std::vector<bool> blocked;

    int builderType = 0;
    float gridCellSize = 1.3f;
    float spacingUnit = 1.0f;
    float density = 15.0f;
    bool fill = false;
};

} // namespace MV_AutoSupport
