#pragma once
// Tree supports. One class serves the instance's tree group and each tree's carrier; a tree
// carrier holds its trunk ("mid"), the carrier of its base or feet and the carrier of its
// first branch joint.

#include "elementsupportnode.h"

#include "treeinfo.h"

#include <map>
#include <vector>

class TreeElementSupportNode : public ElementSupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE TreeElementSupportNode();
    // One tree; an element whose trunk points are not exactly two gives an empty carrier.
    TreeElementSupportNode(const MV_AutoSupport::TreeInfo::TreeElement &element, const TreeShapePara &shape,
                           int index);
    // Copies the bar set, the mid segment and the tree shape.
    TreeElementSupportNode(const TreeElementSupportNode &other);
    ~TreeElementSupportNode() override;

    BaseNode *clone() const override;

    // Tree i is built with index i, its position in the list.
    static void GenerateTreeElements(InstNode *instance, const std::vector<MV_AutoSupport::TreeInfo::TreeElement> &elements,
                                     const TreeShapePara &shape);
    // Tree i takes shapes[i]; stops at the end of the shorter list.
    static void GenerateTreeElements(InstNode *instance, const std::vector<MV_AutoSupport::TreeInfo::TreeElement> &elements,
                                     const std::vector<TreeShapePara> &shapes);
    // One tree appended to the group, indexed by its position there.
    static TreeElementSupportNode *GenerateTreeElement(InstNode *instance,
                                                       const MV_AutoSupport::TreeInfo::TreeElement &element,
                                                       const TreeShapePara &shape);

    // The read-backs of the scene file, in world coordinates now. GetElementTop allocates the
    // branch tree, which belongs to the caller (TreeNode::destroyTreeNode).
    void GetElementMid(MV_AutoSupport::TreeInfo::TreeElement &out);
    void GetElementBott(MV_AutoSupport::TreeInfo::TreeElement &out);
    void GetElementTop(MV_AutoSupport::TreeInfo::TreeElement &out);

    const SupportMidSeg &GetSupportMidSegment() const;
    const TreeShapePara &GetTreePara() const;

protected:
    // In the tree group: the bars' tree ids and the trees' indices follow the trees.
    void CarriersMoved(const std::map<int, int> &moved) override;

private:
    static TreeElementSupportNode *attach(InstNode *instance, BaseNode *group,
                                          const MV_AutoSupport::TreeInfo::TreeElement &element,
                                          const TreeShapePara &shape, int index);

    SupportMidSeg mMidSeg;
    TreeShapePara mTreePara;
};
