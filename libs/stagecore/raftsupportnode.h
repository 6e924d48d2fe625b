#pragma once
// The raft under a model's supports: a mesh built by the support engine in world coordinates,
// held by a "raftmesh" node under the instance's raft group ("node"), which keeps the raft's
// shape record.

#include "supportnode.h"

#include <vector>

class RaftSupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE RaftSupportNode();
    // Copies the raft shape.
    RaftSupportNode(const RaftSupportNode &other);
    // A raft node over the mesh, shared.
    explicit RaftSupportNode(QSharedPointer<OlTriMesh> &mesh);
    // A raft node over a copy of the lists (x, y, z per vertex; three indices per triangle).
    // Lists that are not whole triples or name missing vertices give a node without a mesh.
    RaftSupportNode(std::vector<float> *vertices, std::vector<int> *triangles);
    ~RaftSupportNode() override;

    BaseNode *clone() const override;

    // Adds a raft under the instance's raft group, which takes the shape. Lists that are
    // empty, not whole triples or name missing vertices make no raft.
    static void GenerateRaftSupport(InstNode *instance, std::vector<float> *vertices, std::vector<int> *triangles,
                                    RaftSupportShape &shape);
    // The same with a mesh, shared; a null or faceless mesh, or one naming missing vertices,
    // makes no raft.
    static void GenerateRaftSupport(InstNode *instance, QSharedPointer<OlTriMesh> &mesh, RaftSupportShape &shape);

    const RaftSupportShape &GetRaftPara() const;
    void SetRaftPara(const RaftSupportShape &shape);

private:
    // The mesh of the lists, or null when they do not form one.
    static QSharedPointer<OlTriMesh> meshOf(const std::vector<float> *vertices, const std::vector<int> *triangles);
    static bool isValid(const QSharedPointer<OlTriMesh> &mesh);
    static void attach(InstNode *instance, RaftSupportNode *raft, RaftSupportShape &shape);
    void setMesh(const QSharedPointer<OlTriMesh> &mesh);

    RaftSupportShape mRaftPara;
};
