#pragma once
// The preview of a plane cut under the scene's root (type "splitNode"): a copy of the cut mesh
// whose faces on one side of the plane are coloured. It is never picked, so clicks go through
// it to the model.

#include "instnode.h"

#include <vector>

class SplitNode : public InstNode {
    Q_OBJECT

public:
    Q_INVOKABLE SplitNode();
    Q_INVOKABLE explicit SplitNode(Object3D *meshdata, unsigned post = 0);
    SplitNode(const SplitNode &other);
    // A preview of mesh with the listed faces highlighted; without a mesh when the list names
    // faces or vertices mesh does not have.
    SplitNode(QSharedPointer<OlTriMesh> mesh, std::vector<int> &faceIds);

    // Fixed colours whatever the type; drawn in the selected colour until deselected.
    void ResetColors(const QString &type) override;
    BaseNode *clone() const override;

    // (Re)builds the preview from a copy of mesh, the listed faces highlighted. The first
    // call gives the node its resource, later ones replace that resource's mesh. False, with
    // the node unchanged, for a null mesh or a face id or vertex index outside mesh.
    bool ResetFaceIds(QSharedPointer<OlTriMesh> mesh, std::vector<int> &faceIds);
};
