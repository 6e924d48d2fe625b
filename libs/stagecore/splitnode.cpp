/*
 * Shows a mesh with a chosen set of its faces in a highlight colour. ResetFaceIds builds a
 * coloured copy of the mesh; the first successful call on a node without an object creates one,
 * and later calls only exchange its mesh.
 */
#include "splitnode.h"

#include "editnodecolors_p.h"
#include "object3d.h"

SplitNode::SplitNode()
{
    ResetColors(QString());
}

SplitNode::SplitNode(Object3D *meshdata, unsigned post) : InstNode(meshdata, post)
{
    ResetColors(QString());
}

SplitNode::SplitNode(const SplitNode &other) : InstNode(other)
{
    ResetColors(QString());
}

// A refused mesh or list is not reported here; the node is then left as the default constructor
// made it.
SplitNode::SplitNode(QSharedPointer<OlTriMesh> mesh, std::vector<int> &faceIds) : SplitNode()
{
    ResetFaceIds(std::move(mesh), faceIds);
}

// The argument is ignored, and the selected colour becomes the current one.
void SplitNode::ResetColors(const QString &)
{
    mNormalColor = EditNodeColors::kNormal;
    mSelectedColor = EditNodeColors::kSelected;
    setColor(mSelectedColor);
}

BaseNode *SplitNode::clone() const
{
    auto *copy = new SplitNode(*this);
    if (mObject)
        copy->mNodeState = 0;
    return copy;
}

bool SplitNode::ResetFaceIds(QSharedPointer<OlTriMesh> mesh, std::vector<int> &faceIds)
{
    if (!mesh)
        return false;
    const int vertexCount = int(mesh->vertices.size());
    const int faceCount = int(mesh->faces.size());
    // Everything is checked before anything changes, so a bad list leaves the preview as it was.
    for (int id : faceIds) {
        if (id < 0 || id >= faceCount)
            return false;
    }
    // The corners are used below as indices into the colours, so each must name an existing
    // vertex.
    for (const trimesh::TriMesh::Face &face : mesh->faces) {
        for (int i = 0; i < 3; ++i) {
            if (face[i] < 0 || face[i] >= vertexCount)
                return false;
        }
    }
    auto preview = QSharedPointer<OlTriMesh>::create();
    preview->vertices = mesh->vertices;
    preview->faces = mesh->faces;
    const QVector4D &plain = EditNodeColors::kSplitPlain;
    const QVector4D &highlight = EditNodeColors::kSplitHighlight;
    preview->colors.assign(size_t(vertexCount), trimesh::TriMesh::Color(plain.x(), plain.y(), plain.z(), plain.w()));
    // Colours belong to vertices, so neighbouring faces share them: with faces (0,1,2) and (2,1,3)
    // and id 0, only vertex 3 stays plain. Repeated ids change nothing, and an empty list leaves
    // all plain.
    for (int id : faceIds) {
        for (int i = 0; i < 3; ++i)
            preview->colors[size_t(preview->faces[size_t(id)][i])] =
                trimesh::TriMesh::Color(highlight.x(), highlight.y(), highlight.z(), highlight.w());
    }
    if (mObject) {
        mObject->UpdateMesh(preview);
        return true;
    }
    SetType(QStringLiteral("splitNode"));
    SetObject3D(new Object3D(preview, nullptr), 0);
    SetPickable(false, QStringLiteral("InstAllNode"));
    return true;
}
