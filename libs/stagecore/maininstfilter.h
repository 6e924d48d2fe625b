#pragma once
// Gathering over a model and everything attached to it: boxes, one merged world-space mesh,
// export to a mesh file, refreshing boxes. Stateless.

#include "objectbbox.h"
#include "oltrimesh.h"

#include <QSharedPointer>
#include <QStringList>

class InstNode;
class ModelFile;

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
    // One mesh per instance with a mesh in the tree, depth first; mirrored models keep their
    // triangles facing outwards in world coordinates.
    static void SaveModelFile(InstNode *node, QSharedPointer<ModelFile> &file, bool world);
    static void UpdateBBox(InstNode *node, bool world);
};
