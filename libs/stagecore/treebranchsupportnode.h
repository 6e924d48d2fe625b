#pragma once
// The carrier of one branch joint of a tree: a "pivot" ball on the joint, the "mid" branch
// that leads up to it from the joint below, and the carriers of the joints and tips above.

#include "supportnode.h"

#include "treeinfo.h"

class TreeBranchSupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE TreeBranchSupportNode();
    // Copies the point.
    TreeBranchSupportNode(const TreeBranchSupportNode &other);
    ~TreeBranchSupportNode() override;

    BaseNode *clone() const override;

    // The carrier of joint and, below it, everything up to its tips; added under parent.
    static TreeBranchSupportNode *GenerateBranchs(SupportNode *parent, const MV_AutoSupport::TreeNode *joint,
                                                  const TreeShapePara &shape);
    // A point in the coordinates the tree was generated in, in world coordinates now.
    MV_AutoSupport::Vec3f GetPointTransformed(const MV_AutoSupport::Vec3f &point) const;
    // out.root becomes a new branch tree of this joint and everything above it.
    void GetElement(MV_AutoSupport::TreeInfo::TreeElement &out);
    // Appends a new node for this joint, with everything above it, to parent's children.
    void GetTreeNode(MV_AutoSupport::TreeNode *&parent);

protected:
    // The joint (for a tip: its contact point) as generated.
    MV_AutoSupport::Vec3f mPoint;

private:
    // A new branch tree of this joint and everything above it.
    MV_AutoSupport::TreeNode *branchTree() const;
};
