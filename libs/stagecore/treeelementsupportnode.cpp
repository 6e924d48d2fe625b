/*
 * Builds whole trees, reads them back and keeps their numbering in step with the group. Each
 * tree's constructor assembles trunk, base and branches from one element; the generators then put
 * the carrier into the group and attach it to the instance. The three read-back methods each fill
 * their own part of an element. A tree's index is its link to the bars that refer to trees by
 * position, so both are renumbered together when carriers move.
 */
#include "treeelementsupportnode.h"

#include "bottomsupportnode.h"
#include "crosssupportnode.h"
#include "supportpoints_p.h"
#include "supportrelations_p.h"
#include "treebranchsupportnode.h"

namespace {
const QString kType = QStringLiteral("ArborNode");
}

TreeElementSupportNode::TreeElementSupportNode()
{
    SetType(kType);
}

TreeElementSupportNode::TreeElementSupportNode(const MV_AutoSupport::TreeInfo::TreeElement &element,
                                               const TreeShapePara &shape, int index)
    : mTreePara(shape)
{
    SetType(kType);
    // The type is already set at this point, but an element refused here keeps a default mid
    // segment and does not store its index.
    if (element.trunkPoints.size() != 2)
        return;
    QVector3D top = toQt(element.trunkTop);
    QVector3D lower = toQt(element.trunkPoints[0]);
    SetMidPara(this, top, lower, mTreePara.mid);
    // The segment is stored by height, whichever way the trunk was given. With the trunk top at z
    // = 12 and the first trunk point at z = 3, lower is the trunk point and upper the top; at
    // equal heights the top counts as lower.
    const bool topFirst = element.trunkTop[2] <= element.trunkPoints[0][2];
    mMidSeg.lower = topFirst ? element.trunkTop : element.trunkPoints[0];
    mMidSeg.upper = topFirst ? element.trunkPoints[0] : element.trunkTop;
    mMidSeg.elementIndex = index;
    // The first trunk point is where trunk and base meet; the second is passed on as the single
    // foot point.
    BottomSupportNode::GenerateBottNode(this, element.trunkPoints[0], {element.trunkPoints[1]}, mTreePara);
    // A tree without a branch root is valid and consists of trunk and base only.
    if (element.root)
        TreeBranchSupportNode::GenerateBranchs(this, element.root, mTreePara);
}

TreeElementSupportNode::TreeElementSupportNode(const TreeElementSupportNode &other)
    : ElementSupportNode(other), mMidSeg(other.mMidSeg), mTreePara(other.mTreePara)
{
}

TreeElementSupportNode::~TreeElementSupportNode() = default;

BaseNode *TreeElementSupportNode::clone() const
{
    return FinishClone(new TreeElementSupportNode(*this));
}

// Expects a group that is not null; both callers check this first.
TreeElementSupportNode *TreeElementSupportNode::attach(InstNode *instance, BaseNode *group,
                                                       const MV_AutoSupport::TreeInfo::TreeElement &element,
                                                       const TreeShapePara &shape, int index)
{
    auto *tree = new TreeElementSupportNode(element, shape, index);
    group->AddChildNode(tree);
    tree->SetName(QStringLiteral("node"));
    AttachToInstance(tree, instance, true);
    return tree;
}

void TreeElementSupportNode::GenerateTreeElements(InstNode *instance,
                                                  const std::vector<MV_AutoSupport::TreeInfo::TreeElement> &elements,
                                                  const TreeShapePara &shape)
{
    // Repeats the one shape for each element, so the list version below does all the work.
    GenerateTreeElements(instance, elements, std::vector<TreeShapePara>(elements.size(), shape));
}

void TreeElementSupportNode::GenerateTreeElements(InstNode *instance,
                                                  const std::vector<MV_AutoSupport::TreeInfo::TreeElement> &elements,
                                                  const std::vector<TreeShapePara> &shapes)
{
    auto *group = GroupOf<TreeElementSupportNode>(instance, kType);
    if (!group)
        return;
    for (size_t i = 0; i < elements.size() && i < shapes.size(); ++i)
        attach(instance, group, elements[i], shapes[i], int(i));
    group->SetSelected(false, QStringLiteral("SupportNode"));
}

TreeElementSupportNode *TreeElementSupportNode::GenerateTreeElement(InstNode *instance,
                                                                    const MV_AutoSupport::TreeInfo::TreeElement &element,
                                                                    const TreeShapePara &shape)
{
    auto *group = GroupOf<TreeElementSupportNode>(instance, kType);
    if (!group)
        return nullptr;
    // The child count is read before the tree is added, so it equals the position the tree will
    // take: with three trees present the new one gets index 3.
    TreeElementSupportNode *tree = attach(instance, group, element, shape, int(group->GetChildren().size()));
    tree->SetSelected(false, QStringLiteral("SupportNode"));
    return tree;
}

// Without a trunk the top is reported as the origin, so the field is always written. Otherwise it
// is the far end of the placed segment and follows its present placement, not the stored mid
// segment.
void TreeElementSupportNode::GetElementMid(MV_AutoSupport::TreeInfo::TreeElement &out)
{
    out.trunkTop = MV_AutoSupport::Vec3f(0, 0, 0);
    if (SupportNode *trunk = ChildNamed(QStringLiteral("mid"))) {
        QVector3D from;
        QVector3D to;
        float diameter = 0;
        GetInstStruct(trunk, from, to, diameter);
        out.trunkTop = toEngine(to);
    }
}

void TreeElementSupportNode::GetElementBott(MV_AutoSupport::TreeInfo::TreeElement &out)
{
    for (BaseNode *child : mChildren) {
        auto *base = qobject_cast<BottomSupportNode *>(child);
        // The name check keeps out children of the same class that are not carriers.
        if (base && base->GetName() == QLatin1String("node"))
            base->GetElement(out);
    }
}

void TreeElementSupportNode::GetElementTop(MV_AutoSupport::TreeInfo::TreeElement &out)
{
    // Without a branch joint out.root is left as it was, so the caller should set it to null
    // beforehand.
    auto *joint = qobject_cast<TreeBranchSupportNode *>(HasType(QStringLiteral("TreeBranchSupportNode"), false));
    if (joint)
        joint->GetElement(out);
}

const SupportMidSeg &TreeElementSupportNode::GetSupportMidSegment() const
{
    return mMidSeg;
}

const TreeShapePara &TreeElementSupportNode::GetTreePara() const
{
    return mTreePara;
}

// Runs on the group, whose parent is the instance. Example: when tree 1 of 0, 1, 2 is removed,
// moved holds 1 -> -1 and 2 -> 1, so the tree with index 2 gets 1 and tree 0 is untouched. The map
// speaks of old positions, so it must be applied exactly once per change.
void TreeElementSupportNode::CarriersMoved(const std::map<int, int> &moved)
{
    CrossSupportNode::RenumberTrees(qobject_cast<InstNode *>(mParent), moved);
    for (BaseNode *child : mChildren) {
        auto *tree = qobject_cast<TreeElementSupportNode *>(child);
        if (!tree)
            continue;
        const int index = movedPosition(tree->mMidSeg.elementIndex, moved);
        // An index mapped to -1 is kept, so a negative position is never stored.
        if (index >= 0)
            tree->mMidSeg.elementIndex = index;
    }
}
