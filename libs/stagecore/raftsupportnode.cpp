/*
 * Turns coordinate and index lists, or a finished mesh, into a raft node below an instance. Both
 * GenerateRaftSupport overloads check the mesh before creating a node, so bad input leaves the
 * instance unchanged, and then meet in attach. The same class serves as the group and as the mesh
 * node in it. The constructor taking a mesh makes no index check of its own.
 */
#include "raftsupportnode.h"

#include "object3d.h"

namespace {
const QString kType = QStringLiteral("RaftSupportNode");
}

RaftSupportNode::RaftSupportNode() = default;

RaftSupportNode::RaftSupportNode(const RaftSupportNode &other) : SupportNode(other), mRaftPara(other.mRaftPara) {}

RaftSupportNode::RaftSupportNode(QSharedPointer<OlTriMesh> &mesh)
{
    setMesh(mesh);
}

RaftSupportNode::RaftSupportNode(std::vector<float> *vertices, std::vector<int> *triangles)
{
    setMesh(meshOf(vertices, triangles));
}

RaftSupportNode::~RaftSupportNode() = default;

BaseNode *RaftSupportNode::clone() const
{
    return FinishClone(new RaftSupportNode(*this));
}

void RaftSupportNode::setMesh(const QSharedPointer<OlTriMesh> &mesh)
{
    // A null mesh still gives a node with its type and name, only without an object.
    if (mesh)
        SetObject3D(new Object3D(mesh, nullptr), 0);
    SetType(kType);
    SetName(QStringLiteral("raftmesh"));
}

bool RaftSupportNode::isValid(const QSharedPointer<OlTriMesh> &mesh)
{
    if (!mesh || mesh->faces.empty())
        return false;
    const int count = int(mesh->vertices.size());
    for (const trimesh::TriMesh::Face &face : mesh->faces) {
        for (int i = 0; i < 3; ++i) {
            // Valid indices run from 0 to count - 1: with 4 vertices, 3 passes and 4 is refused.
            if (face[i] < 0 || face[i] >= count)
                return false;
        }
    }
    return true;
}

QSharedPointer<OlTriMesh> RaftSupportNode::meshOf(const std::vector<float> *vertices,
                                                  const std::vector<int> *triangles)
{
    // Ten floats are refused here, since the division below would silently drop the tenth. Two
    // empty lists pass and are turned away by isValid for having no faces.
    if (!vertices || !triangles || vertices->size() % 3 != 0 || triangles->size() % 3 != 0)
        return {};
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices.resize(vertices->size() / 3);
    for (size_t i = 0; i < mesh->vertices.size(); ++i)
        mesh->vertices[i] = trimesh::Vec<3, float>((*vertices)[3 * i], (*vertices)[3 * i + 1], (*vertices)[3 * i + 2]);
    mesh->faces.resize(triangles->size() / 3);
    for (size_t i = 0; i < mesh->faces.size(); ++i)
        mesh->faces[i] = trimesh::TriMesh::Face((*triangles)[3 * i], (*triangles)[3 * i + 1], (*triangles)[3 * i + 2]);
    return isValid(mesh) ? mesh : QSharedPointer<OlTriMesh>();
}

void RaftSupportNode::attach(InstNode *instance, RaftSupportNode *raft, RaftSupportShape &shape)
{
    auto *group = GroupOf<RaftSupportNode>(instance, kType);
    // The shape goes to the group; the raft node's own record keeps its defaults.
    group->SetRaftPara(shape);
    group->AddChildNode(raft);
    AttachToInstance(group, instance, true);
    group->SetSelected(false, QStringLiteral("InstAllNode"));
}

void RaftSupportNode::GenerateRaftSupport(InstNode *instance, std::vector<float> *vertices,
                                          std::vector<int> *triangles, RaftSupportShape &shape)
{
    QSharedPointer<OlTriMesh> mesh = meshOf(vertices, triangles);
    if (instance && mesh)
        attach(instance, new RaftSupportNode(mesh), shape);
}

void RaftSupportNode::GenerateRaftSupport(InstNode *instance, QSharedPointer<OlTriMesh> &mesh,
                                          RaftSupportShape &shape)
{
    // The indices are checked only now, and the mesh is shared, so it must stay consistent
    // afterwards.
    if (instance && isValid(mesh))
        attach(instance, new RaftSupportNode(mesh), shape);
}

const RaftSupportShape &RaftSupportNode::GetRaftPara() const
{
    return mRaftPara;
}

void RaftSupportNode::SetRaftPara(const RaftSupportShape &shape)
{
    mRaftPara = shape;
}
