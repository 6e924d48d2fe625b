#pragma once
// A branch of a skeleton between two nodes, in the order it was made. Each end carries where its
// ring starts in that node's joint mesh and whether the joint could give it a ring; an end is
// named by its node: nodeA selects the A values, any other node the B values.

#include "shapesmith_global.h"

#include <QVector3D>

class BranchingModeling;
class SkeletonNode;

class SHAPESMITH_EXPORT SkeletonEdge {
public:
    static constexpr unsigned kNoKernelIndex = 0xFFFFFFFFu;

    SkeletonEdge() = default;
    SkeletonEdge(SkeletonNode *a, SkeletonNode *b, BranchingModeling *model);

    SkeletonNode *getNodeA() const { return m_nodeA; }
    SkeletonNode *getNodeB() const { return m_nodeB; }
    // The other end.
    SkeletonNode *surroundNode(SkeletonNode *n) const { return n == m_nodeA ? m_nodeB : m_nodeA; }

    // nodeB's position minus nodeA's, not normalised: the axis both end rings turn about.
    QVector3D normal() const;

    bool getIsValid(SkeletonNode *end) const { return end == m_nodeA ? m_validA : m_validB; }
    void setIsValid(SkeletonNode *end, bool valid) { (end == m_nodeA ? m_validA : m_validB) = valid; }
    // kNoKernelIndex (negative as an int) until the joint at that end placed its ring.
    unsigned getKernelIndexBeginning(SkeletonNode *end) const { return end == m_nodeA ? m_beginA : m_beginB; }
    void setKernelIndexBeginning(SkeletonNode *end, const unsigned &index)
    {
        (end == m_nodeA ? m_beginA : m_beginB) = index;
    }

private:
    friend class BranchingModeling; // re-points copies at their own nodes

    BranchingModeling *m_model = nullptr;
    SkeletonNode *m_nodeA = nullptr;
    SkeletonNode *m_nodeB = nullptr;
    unsigned m_beginA = kNoKernelIndex;
    unsigned m_beginB = kNoKernelIndex;
    bool m_validA = true;
    bool m_validB = true;
};
