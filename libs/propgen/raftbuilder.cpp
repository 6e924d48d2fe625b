#include "raftbuilder.h"

#include <thread>

namespace MV_AutoSupport {

RaftBuilder::RaftBuilder() = default;
RaftBuilder::~RaftBuilder() = default;

void RaftBuilder::ReleaseWorkData()
{
    // The freeing runs on a worker of its own; the join keeps everyone else off the builder
    // until it is done.
    std::thread worker([this] {
        std::vector<Vec3f>().swap(footprintSamples);
        std::vector<Vec2f>().swap(innerOutline);
        std::vector<Vec2f>().swap(outerOutline);
        std::vector<Vec2f>().swap(hullVertices);
        std::vector<TriFace>().swap(innerCapFaces);
        std::vector<TriFace>().swap(bottomCapFaces);
        std::vector<TriFace>().swap(ringFaces);
        baseMesh.reset();
    });
    worker.join();
}

} // namespace MV_AutoSupport
