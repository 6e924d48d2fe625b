#pragma once
// The ray-hit index of one model: a bounding-volume hierarchy over the faces of the model's
// mesh in world coordinates, built on demand on OpenMP threads and queried for the nearest
// hit when supports are placed by hand.
//
// Terms: a node's box is its spatial half of the parent's box, split at the middle of the
// longest axis; its triangle box bounds the faces assigned to it. A leaf holds at most eight
// faces unless the depth limit (depth 11) stops the splitting first.

#include "oltrimesh.h"
#include "surface.h"

#include <QSharedPointer>

class BoxTriangles;
class InstNode;

class BVHSpatial {
public:
    BVHSpatial() = default;
    ~BVHSpatial();
    BVHSpatial(const BVHSpatial &) = delete;
    BVHSpatial &operator=(const BVHSpatial &) = delete;

    // Rebuilds from the node's own mesh in world coordinates.
    void build(InstNode *node);
    // Rebuilds from a mesh already in world coordinates; faces with a corner past the vertex
    // list or off the number line are left out.
    void build(const QSharedPointer<OlTriMesh> &worldMesh);
    // The nearest hit in [tmin, tmax]; false without a tree.
    bool hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const;

    // Every change of the owner's transform makes the tree stale until the next build.
    bool isStale() const { return mStale; }
    void setStale() { mStale = true; }
    const BoxTriangles *root() const { return mRoot; }
    QSharedPointer<OlTriMesh> mesh() const { return mMesh; }
    // Threads the last build fanned out to.
    int threads() const { return mThreads; }

private:
    QSharedPointer<OlTriMesh> mMesh;
    BoxTriangles *mRoot = nullptr;
    int mThreads = 4;
    bool mStale = true;
};
