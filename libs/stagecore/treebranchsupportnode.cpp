/*
 * Turns a tree of joints into nested carriers and back again. Generation walks down the joint tree
 * recursively, making a carrier for each joint and handing childless nodes to the tip class.
 * Reading back walks the carriers the same way and maps each stored point to world coordinates, so
 * later moves of the model are included while the stored points stay as generated.
 */
#include "treebranchsupportnode.h"

#include "supportpoints_p.h"
#include "topsupportnode.h"


using MV_AutoSupport::TreeNode;

namespace {
const QString kType = QStringLiteral("TreeBranchSupportNode");
}

TreeBranchSupportNode::TreeBranchSupportNode() = default;

TreeBranchSupportNode::TreeBranchSupportNode(const TreeBranchSupportNode &other)
    : SupportNode(other), mPoint(other.mPoint)
{
}

TreeBranchSupportNode::~TreeBranchSupportNode() = default;

BaseNode *TreeBranchSupportNode::clone() const
{
    return FinishClone(new TreeBranchSupportNode(*this));
}

// The joint must not be null, though null children are skipped. For a joint A with a leaf T and a
// joint B, A's carrier gets a ball, a tip carrier for T and a carrier for B; the segment from A to
// B goes into B's carrier.
TreeBranchSupportNode *TreeBranchSupportNode::GenerateBranchs(SupportNode *parent, const TreeNode *joint,
                                                              const TreeShapePara &shape)
{
    auto *carrier = new TreeBranchSupportNode();
    carrier->SetType(kType);
    carrier->SetName(QStringLiteral("node"));
    carrier->mPoint = joint->position;
    parent->AddChildNode(carrier);
    QVector3D at = toQt(joint->position);
    SetPivotPara(carrier, at, shape);
    for (const TreeNode *child : joint->children) {
        if (!child)
            continue;
        QVector3D above = toQt(child->position);
        if (child->children.empty()) {
            TopSupportNode::GenerateTopNode(carrier, at, above, shape.top);
        } else {
            // The branch up to a joint hangs under that joint's carrier.
            TreeBranchSupportNode *next = GenerateBranchs(carrier, child, shape);
            SetMidPara(next, above, at, shape.mid);
        }
    }
    return carrier;
}

MV_AutoSupport::Vec3f TreeBranchSupportNode::GetPointTransformed(const MV_AutoSupport::Vec3f &point) const
{
    return toEngine(MapToWorld(toQt(point)));
}

TreeNode *TreeBranchSupportNode::branchTree() const
{
    auto *node = new TreeNode(GetPointTransformed(mPoint));
    for (BaseNode *child : mChildren) {
        // Tip carriers derive from this class, so they pass the cast and come back as leaves;
        // balls and segments do not.
        if (const auto *branch = qobject_cast<const TreeBranchSupportNode *>(child))
            node->children.push_back(branch->branchTree());
    }
    return node;
}

void TreeBranchSupportNode::GetElement(MV_AutoSupport::TreeInfo::TreeElement &out)
{
    out.root = branchTree();
}

void TreeBranchSupportNode::GetTreeNode(TreeNode *&parent)
{
    // With a null parent nothing is allocated, as nobody would own the new nodes.
    if (parent)
        parent->children.push_back(branchTree());
}
