#pragma once
// The world-space triangles of everything a layer image shows, taken from a scene once and
// indexed by height, so that the cut at any height comes from the few triangles that reach it
// instead of the whole scene. Immutable once built: any thread may cut it.
//
// A triangle reaches a height when one of its corners lies at or above it and one below: the
// layer renderer keeps geometry from the layer height up, so a face lying exactly at the height
// counts as above. Triangles face the way the layer renderer counts them (the winding flipped
// for an odd mirror parity), which makes every cut run with the solid on its left seen from
// above: the sum of the windings of a point is the stencil count of the renderer.
//
// That holds as it stands for closed meshes only. The renderer counts the surfaces above the
// layer, and the outline of those surfaces seen from above is the cut together with the part
// above the layer of every open edge of the mesh (an edge no neighbouring face runs back
// along): a box without its lid counts nothing, its walls' cut and its rim cancelling out, and
// one without a side counts its lid, the rim there closing the cut. So the open edges are kept
// too, and their parts above the height belong to its cut.

#include "oltrimesh.h"

#include <QMatrix4x4>

#include <cstdint>
#include <memory>
#include <vector>

class InstNode;
class Scene;

class LayerSections {
public:
    // One cut, in world millimetres.
    struct Segment {
        double x0, y0, x1, y1;
    };

    // What the layer renderer draws, in drawing order: the instances under the scene's root
    // that are visible and hold a mesh (an instance draws itself, then its children; other
    // kinds of node draw nothing into a layer). GUI thread, like everything that reads the scene.
    static std::vector<InstNode *> drawnNodes(Scene *scene);
    // The matrix a node is drawn with.
    static QMatrix4x4 drawMatrix(InstNode *inst);

    // What identifies the geometry of a scene: its drawn nodes with their meshes and matrices.
    // Equal keys mean an equal cut; far cheaper to take than the sections themselves.
    using Key = std::vector<quint64>;
    static Key keyOf(Scene *scene);
    static std::shared_ptr<const LayerSections> fromScene(Scene *scene);

    // Appends the cuts of the plane at layermm to out.
    void cut(float layermm, std::vector<Segment> *out) const;
    size_t triangleCount() const { return mTriangles.size(); }
    size_t openEdgeCount() const { return mOpenEdges.size(); }

private:
    struct Triangle {
        float x[3], y[3], z[3];
    };
    // An open edge, from its first corner to its second as its face runs round.
    struct Edge {
        float x[2], y[2], z[2];
        float top;
    };
    // Vectors whose new elements stay unset: every element is written before it is read, on
    // the thread that owns its part, so the memory is touched once and in parallel.
    template <class T>
    struct Unset : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = Unset<U>;
        };
        Unset() = default;
        template <class U>
        Unset(const Unset<U> &) noexcept
        {
        }
        template <class U>
        void construct(U *p) noexcept
        {
            ::new (static_cast<void *>(p)) U;
        }
    };
    template <class T>
    using Buffer = std::vector<T, Unset<T>>;

    LayerSections() = default;
    void addNode(InstNode *inst);
    // The open edges of the faces f of mesh with kept[f], running round as their cuts do.
    void addOpenEdges(const trimesh::TriMesh &mesh, bool flip, const std::vector<uint8_t> &kept, const float *world);
    void buildIndex();
    int bucketOf(double z) const;

    Buffer<Triangle> mTriangles;
    // Bucket b holds the triangles whose height range meets it: mIndex[mStart[b] .. mStart[b + 1]).
    std::vector<uint32_t> mStart;
    Buffer<uint32_t> mIndex;
    // Highest first, so the edges reaching up to a height are a prefix.
    std::vector<Edge> mOpenEdges;
    double mBottom = 0;
    double mBucketsPerMm = 0;
    int mBuckets = 0;
};
