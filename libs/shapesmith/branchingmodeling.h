#pragma once
// A branching structure turned into one triangle mesh: nodes are points with a diameter, edges
// join two nodes, every edge becomes a tube between the rings at its ends and every node with two
// or more branches a joint ("kernel") between its rings. A node with one branch gives only its
// ring, so the tube ends open there.
//
// Edge key of the nodes with ids a and b: (min(a, b) << 32) + max(a, b), the same in either
// order. Meshes are cached and rebuilt when read after an edit cleared them: each node's joint,
// the model's assembled mesh and the ring template shared by all rings. Every edit clears exactly
// the caches it names below.
//
// Nodes and edges are owned by the model and never move while stored, so the pointers that
// edges, surround sets and callers hold stay good until the node or edge is removed. A copied
// model points its edges and surround sets at its own nodes.

#include "shapesmith_global.h"
#include "skeletonedge.h"
#include "skeletonnode.h"

#include <QVector3D>
#include <QVector>

#include <map>

class SHAPESMITH_EXPORT BranchingModeling {
public:
    BranchingModeling() = default;
    BranchingModeling(const BranchingModeling &other);
    BranchingModeling(BranchingModeling &&other) noexcept;
    BranchingModeling &operator=(const BranchingModeling &other);
    BranchingModeling &operator=(BranchingModeling &&other) noexcept;
    ~BranchingModeling() = default;

    // Both store the node under its id (a fresh one for a node without) and clear the assembled
    // mesh; a stored node with the same id is replaced.
    SkeletonNode *addNode(const QVector3D &position, float diameter, float auxValue);
    SkeletonNode *addNode(SkeletonNode node);
    // The graph edits below clear the assembled mesh, and the joints of the nodes whose surround
    // sets they change.
    // Stores the edge a-b (replacing one already there, which resets its ends) and joins the two
    // surround sets. A node is never joined to itself.
    void addEdge(SkeletonNode *a, SkeletonNode *b);
    void removeEdge(const SkeletonEdge *e);
    // Removes the node, every edge at it and every mention of it in a surround set.
    void removeNode(SkeletonNode *n);
    // Splits e at a copy of node: e's ends are joined to the new node instead of to each other.
    void addNodeAtEdge(const SkeletonNode &node, const SkeletonEdge *e);

    // Null when there is no such edge.
    SkeletonEdge *getEdge(quint64 key);
    SkeletonEdge *getEdge(unsigned idA, unsigned idB);
    SkeletonEdge *getEdge(SkeletonNode *a, SkeletonNode *b);
    quint64 getEdgeId(SkeletonNode *a, SkeletonNode *b);

    // In ascending id and key order.
    const std::map<unsigned, SkeletonNode> &getNodes() const { return m_nodes; }
    const std::map<quint64, SkeletonEdge> &getEdges() const { return m_edges; }

    // The sides of every tube ring (default 6); clears the template, the assembled mesh and every
    // joint.
    int getNodeEdges() const { return m_nodeEdges; }
    void setNodeEdges(int nodeEdges);

    // Stored for callers; clears the assembled mesh.
    float getOffset() const { return m_offset; }
    void setOffset(float offset);

    // The assembled mesh: the joints of all nodes in id order, then the tubes in key order.
    const QVector<QVector3D> &getTotalVertices();
    const QVector<int> &getTotalIndices();

    static quint64 CreateKey(quint64 idA, quint64 idB);
    static void ReverseKey(quint64 key, unsigned &first, unsigned &second);

protected:
    // The ring every node's rings are made from: nodeEdges points on the circle of radius 0.5 in
    // the plane z = 0, from +x in whole-degree steps.
    const QVector<QVector3D> &baseVertices();

private:
    friend class SkeletonNode; // joints read the ring template

    void updateTreeMesh();
    void adoptGraph(const BranchingModeling *source);
    // Takes a and b out of each other's surround and drops the edge record between them.
    void unlink(SkeletonNode *a, SkeletonNode *b);

    // std::map, not an implicitly shared container: a shared copy that detached would move every
    // node and leave the pointers into the model dangling.
    std::map<unsigned, SkeletonNode> m_nodes;
    std::map<quint64, SkeletonEdge> m_edges;
    int m_nodeEdges = 6;
    bool m_baseValid = false;
    QVector<QVector3D> m_baseVertices;
    float m_offset = 0.0f;
    bool m_treeValid = false;
    QVector<QVector3D> m_totalVertices;
    QVector<int> m_totalIndices;
};
