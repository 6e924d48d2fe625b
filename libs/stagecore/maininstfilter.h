#pragma once
// Gathering over a model and everything attached to it: boxes, one merged world-space mesh,
// export to a mesh file, refreshing boxes. Stateless.

#include "objectbbox.h"
#include "oltrimesh.h"

#include <QDataStream>
#include <QSharedPointer>
#include <QStringList>

class InstNode;
class ModelFile;
struct SceneNodeHeaderDef;

class MainInstFilter {
public:
    enum MeshFlag : unsigned { Model = 1, Hollow = 2, Texts = 4 };

    // The node's world box united with those of all its instance descendants; start when the
    // node has no mesh.
    static ObjectBBox GetBBox(InstNode *node, const ObjectBBox &start);
    // The same, taking the node and its children only when their type is one of types.
    static ObjectBBox GetBBox(InstNode *node, const ObjectBBox &start, const QStringList &types);
    // A new world-space mesh of the model (Model), its cavity (Hollow) and its texts (Texts).
    static QSharedPointer<OlTriMesh> GetTriMesh(InstNode *node, unsigned flags);
    // The world box of GetTriMesh(node, flags), from the cached boxes, without building it.
    static ObjectBBox GetMeshBBox(InstNode *node, unsigned flags);
    // One mesh per instance with a mesh in the tree, depth first; mirrored models keep their
    // triangles facing outwards in world coordinates.
    static void SaveModelFile(InstNode *node, QSharedPointer<ModelFile> &file, bool world);
    static void UpdateBBox(InstNode *node, bool world);

    // Scene files (maininstfilter_stream.cpp). One stored model: dropped onto the plate (the
    // move stays), its world mesh with cavity and texts, its state and position, its
    // supports; the table entry receives where each part lies.
    static QDataStream &StreamOut(QDataStream &stream, InstNode *node, SceneNodeHeaderDef &header);
    // Reads one stored model into a fresh node; a breach of the file sets the stream's status.
    static QDataStream &StreamIn(QDataStream &stream, InstNode *node, SceneNodeHeaderDef &header);
    // One mesh block. Reading resizes the four lists of mesh (made when null) to the counts
    // read, after checking them against the bytes left; indices must name vertices read and
    // every float must be finite, or the status is set and mesh is left empty.
    static QDataStream &StreamOut(QDataStream &stream, QSharedPointer<OlTriMesh> &mesh);
    static QDataStream &StreamIn(QDataStream &stream, QSharedPointer<OlTriMesh> &mesh);
};
