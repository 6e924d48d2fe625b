/*
 * Keeps a node's joint mesh lazy: edits only mark it stale, and the next mesh getter rebuilds it.
 */
#include "skeletonnode.h"

#include <atomic>

namespace {

// Shared by every model: ids stay unique across models, so nodes can move between them.
std::atomic<unsigned> lastNodeId{0};

} // namespace

SkeletonNode::SkeletonNode(BranchingModeling *model) : m_model(model) {}

SkeletonNode::SkeletonNode(const QVector3D &position, float diameter, float auxValue, BranchingModeling *model)
    : m_position(position), m_diameter(diameter), m_auxValue(auxValue), m_model(model)
{
}

unsigned SkeletonNode::id()
{
    // The pre-increment makes 1 the first id, which leaves 0 free to mean that none was asked for
    // yet.
    if (m_id == 0)
        m_id = ++lastNodeId;
    return m_id;
}

void SkeletonNode::setDiameter(float diameter)
{
    m_diameter = diameter;
    invalidateKernel();
}

void SkeletonNode::insertSurroundNode(SkeletonNode *node)
{
    // Links one direction only; the other node's set is left alone.
    m_surround.insert(node);
    invalidateKernel();
}

void SkeletonNode::removeSurroundNode(SkeletonNode *node)
{
    if (m_surround.remove(node))
        invalidateKernel();
}

const QVector<QVector3D> &SkeletonNode::getKernelMeshVertices()
{
    // calcKernelMesh refills vertices and indices together, so whichever getter comes first pays
    // for both.
    if (!m_kernelValid)
        calcKernelMesh();
    return m_kernelVertices;
}

const QVector<int> &SkeletonNode::getKernelMeshIndices()
{
    if (!m_kernelValid)
        calcKernelMesh();
    return m_kernelIndices;
}
