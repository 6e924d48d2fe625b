#pragma once
// A point of a branching skeleton: its position, its diameter and the nodes joined to it, with
// the joint ("kernel") mesh it gets where its branches meet, kept until an edit clears it.
//
// Ids come from one counter shared by every model of the process: 1, 2, 3, ..., handed out the
// first time a node's id is asked for and never reused. A copied node keeps its id.

#include "shapesmith_global.h"

#include <QSet>
#include <QVector3D>
#include <QVector>

class BranchingModeling;

class SHAPESMITH_EXPORT SkeletonNode {
public:
    // Position (0, 0, 0), diameter 1, auxiliary value -1.
    explicit SkeletonNode(BranchingModeling *model = nullptr);
    SkeletonNode(const QVector3D &position, float diameter, float auxValue, BranchingModeling *model);

    unsigned id();

    QVector3D position() const { return m_position; }
    float auxValue() const { return m_auxValue; }
    // The nodes joined to this one.
    const QSet<SkeletonNode *> &surroundNodes() const { return m_surround; }

    float getDiameter() const { return m_diameter; }
    // Clears this node's joint mesh only.
    void setDiameter(float diameter);

    // Both clear this node's joint mesh only (removal only when the node was there).
    void insertSurroundNode(SkeletonNode *node);
    void removeSurroundNode(SkeletonNode *node);

    // The joint mesh, computed first when an edit cleared it: one ring of points per branch whose
    // end here is valid, and the triangles between the rings (indices into these vertices).
    const QVector<QVector3D> &getKernelMeshVertices();
    const QVector<int> &getKernelMeshIndices();
    void calcKernelMesh();

private:
    friend class BranchingModeling; // adopts nodes it stores and re-points copies

    void invalidateKernel() { m_kernelValid = false; }

    QVector3D m_position;
    float m_diameter = 1.0f;
    float m_auxValue = -1.0f;
    BranchingModeling *m_model = nullptr;
    QSet<SkeletonNode *> m_surround;
    bool m_kernelValid = false;
    QVector<QVector3D> m_kernelVertices;
    QVector<int> m_kernelIndices;
    unsigned m_id = 0;
};
