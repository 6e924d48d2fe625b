/*
 * Stores a branch's two end nodes and derives its axis from their current positions.
 */
#include "skeletonedge.h"

#include "skeletonnode.h"

SkeletonEdge::SkeletonEdge(SkeletonNode *a, SkeletonNode *b, BranchingModeling *model)
    : m_model(model), m_nodeA(a), m_nodeB(b)
{
}

QVector3D SkeletonEdge::normal() const
{
    return m_nodeB->position() - m_nodeA->position();
}
