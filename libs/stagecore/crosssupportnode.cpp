/*
 * Builds the cross bars of an instance and keeps the numbering that ties bars to trees. Generation
 * gives each usable entry a carrier holding a body and two end balls. Relations are worked out
 * before the carriers exist, from the present size of the bar group, and SetCrossRelations then
 * needs the carriers in place to write both sides. When carriers move, RenumberTrees corrects the
 * tree ids held by the bars and CarriersMoved the bar indices held by the trees.
 */
#include "crosssupportnode.h"

#include "elementsupportnode.h"
#include "supportpoints_p.h"
#include "supportrelations_p.h"

#include <algorithm>

namespace {
const QString kType = QStringLiteral("CrossSupportNode");
const QString kTreeType = QStringLiteral("ArborNode");

// The instance's group of that type when it is a carrier, as relations are only kept there.
BaseNode *namedGroup(InstNode *instance, const QString &type)
{
    auto *group = qobject_cast<SupportNode *>(instance ? instance->HasType(type, false) : nullptr);
    return group && group->GetName() == QLatin1String("node") ? group : nullptr;
}
}

CrossSupportNode::CrossSupportNode() = default;

CrossSupportNode::CrossSupportNode(Object3D *object, unsigned flags) : SupportNode(object, flags) {}

CrossSupportNode::CrossSupportNode(MV_AutoSupport::Vec3f from, MV_AutoSupport::Vec3f to, const MidSupportShape &shape)
{
    SetPara(toQt(from), toQt(to), shape);
}

CrossSupportNode::CrossSupportNode(const CrossSupportNode &other)
    : SupportNode(other), mRelatedVids(other.mRelatedVids), mShape(other.mShape)
{
}

CrossSupportNode::~CrossSupportNode() = default;

BaseNode *CrossSupportNode::clone() const
{
    return FinishClone(new CrossSupportNode(*this));
}

void CrossSupportNode::GenerateCrossSupports(InstNode *instance,
                                             const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                                             const MidSupportShape &shape)
{
    // Exactly one of the last two arguments is set: generate dereferences the single shape
    // whenever there is no list.
    generate(instance, bars, &shape, nullptr);
}

void CrossSupportNode::GenerateCrossSupports(InstNode *instance,
                                             const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                                             const std::vector<MidSupportShape> &shapes)
{
    generate(instance, bars, nullptr, &shapes);
}

void CrossSupportNode::generate(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                                const MidSupportShape *shape, const std::vector<MidSupportShape> *shapes)
{
    auto *group = GroupOf<CrossSupportNode>(instance, kType);
    if (!group)
        return;
    for (size_t i = 0; i < bars.size() && (!shapes || i < shapes->size()); ++i) {
        if (bars[i].size() != 2)
            continue;
        auto *bar = new CrossSupportNode();
        // The carrier gets its elements while it is still outside the group.
        bar->SetPara(toQt(bars[i][0]), toQt(bars[i][1]), shapes ? (*shapes)[i] : *shape);
        group->AddChildNode(bar);
        bar->SetType(kType);
        bar->SetName(QStringLiteral("node"));
        AttachToInstance(bar, instance, false);
    }
    // InstNode's constructors start in the selected colour. One deselection on the group after the
    // loop stands in for a call per bar.
    group->SetSelected(false, QStringLiteral("InstAllNode"));
}

void CrossSupportNode::SetPara(QVector3D from, QVector3D to, const MidSupportShape &shape)
{
    // Nothing is removed first, so this is meant for a carrier without elements; a second call
    // would add a second body and two more balls.
    mShape = shape;
    if (auto *body = NewElement<CrossSupportNode>(mShape.shape, kType, QStringLiteral("mid"))) {
        SetInstPara(body, from, to, mShape.diameter);
        AddChildNode(body);
    }
    // Both balls take the body's diameter, so they round off its ends without standing out from
    // it. An element that could not be made is left out and the others are still added.
    for (QVector3D *end : {&from, &to}) {
        if (auto *ball = NewElement<CrossSupportNode>(QStringLiteral("Sphere"), kType, QStringLiteral("pivot"))) {
            SetSpherePara(ball, *end, mShape.diameter);
            AddChildNode(ball);
        }
    }
}

void CrossSupportNode::GetCrossBar(std::vector<MV_AutoSupport::Vec3f> &out)
{
    // Stops at the first child AppendMidEnds accepts, so one carrier adds the ends of one body at
    // most.
    for (BaseNode *child : mChildren) {
        if (AppendMidEnds(child, out))
            return;
    }
}

const MidSupportShape &CrossSupportNode::GetShapePara() const
{
    return mShape;
}

void CrossSupportNode::GenerateCrossRelations(InstNode *instance, std::vector<int> &verticalIds,
                                              std::map<int, std::set<int>> &relations,
                                              const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars)
{
    BaseNode *group = instance ? instance->HasType(kType, false) : nullptr;
    // New carriers are appended, so their indices start at the group's present size. With 3 bars
    // in the group and 2 entries the set is {3, 4}, and each listed tree gets that whole set. A
    // missing group counts as empty and starts at 0. The prediction holds when each entry has two
    // points, as generate makes a bar only of those.
    const int base = group ? int(group->GetChildren().size()) : 0;
    std::set<int> indices;
    for (int i = 0; i < int(bars.size()); ++i)
        indices.insert(base + i);
    for (int id : verticalIds)
        relations.emplace(id, indices);
}

// The map is walked in ascending tree id. For {0: {3, 4}, 1: {3, 4}} bars 3 and 4 each end up with
// the ids 0 and 1, while trees 0 and 1 both gain {3, 4}.
void CrossSupportNode::SetCrossRelations(InstNode *instance, std::map<int, std::set<int>> &relations)
{
    BaseNode *barGroup = namedGroup(instance, kType);
    BaseNode *treeGroup = namedGroup(instance, kTreeType);
    const int barCount = barGroup ? int(barGroup->GetChildren().size()) : 0;
    for (const auto &[verticalId, bars] : relations) {
        // Manual placement names a missing partner tree -1.
        if (verticalId < 0)
            continue;
        std::set<int> known;
        for (int b : bars) {
            if (b < 0 || b >= barCount)
                continue;
            known.insert(b);
            // SetRelatedVid appends without looking for duplicates, so a relation must be applied
            // once: a repeated id would break the count of two that SetSelectedBars asks for.
            if (auto *bar = qobject_cast<CrossSupportNode *>(barGroup->GetChildren()[size_t(b)]))
                bar->SetRelatedVid(verticalId);
        }
        if (!treeGroup || verticalId >= int(treeGroup->GetChildren().size()))
            continue;
        if (auto *tree = qobject_cast<ElementSupportNode *>(treeGroup->GetChildren()[size_t(verticalId)])) {
            // SetCrossBars replaces the whole set, so the bars the tree already had are merged in
            // first.
            std::set<int> united = tree->GetCrossBars();
            united.insert(known.begin(), known.end());
            tree->SetCrossBars(united);
        }
    }
}

ElementSupportNode *CrossSupportNode::GetVerticalId(InstNode *instance, int verticalId)
{
    BaseNode *group = instance ? instance->HasType(kTreeType, false) : nullptr;
    if (!group || verticalId < 0 || verticalId >= int(group->GetChildren().size()))
        return nullptr;
    return qobject_cast<ElementSupportNode *>(group->GetChildren()[size_t(verticalId)]);
}

void CrossSupportNode::SetRelatedVid(int verticalId)
{
    mRelatedVids.push_back(verticalId);
}

bool CrossSupportNode::HasRelatedVid(int verticalId) const
{
    return std::find(mRelatedVids.begin(), mRelatedVids.end(), verticalId) != mRelatedVids.end();
}

const std::vector<int> &CrossSupportNode::GetRelatedVids() const
{
    return mRelatedVids;
}

void CrossSupportNode::SetSelectedBars(bool selected)
{
    // Only a bar with exactly two related trees names a pair; with fewer or more ids nothing is
    // selected.
    if (mRelatedVids.size() != 2)
        return;
    const int va = mRelatedVids[0];
    const int vb = mRelatedVids[1];
    InstNode *instance = BackToMainInstNode();
    ElementSupportNode *ta = GetVerticalId(instance, va);
    ElementSupportNode *tb = GetVerticalId(instance, vb);
    BaseNode *group = instance ? instance->HasType(kType, false) : nullptr;
    if ((!ta && !tb) || !group)
        return;
    const std::vector<BaseNode *> &bars = group->GetChildren();
    // A bar between both trees is listed by either one, so the first tree found is enough. Its set
    // also holds bars to other trees, which the test on both ids leaves out: from a bar joining 0
    // and 1, bar 7 joining 0 and 2 stays as it is.
    for (int b : (ta ? ta : tb)->GetCrossBars()) {
        if (b < 0 || size_t(b) >= bars.size())
            continue;
        auto *bar = qobject_cast<CrossSupportNode *>(bars[size_t(b)]);
        if (bar && bar->HasRelatedVid(va) && bar->HasRelatedVid(vb))
            bar->SetSelected(selected, QStringLiteral("InstAllNode"));
    }
}

void CrossSupportNode::RenumberTrees(InstNode *instance, const std::map<int, int> &positions)
{
    BaseNode *group = instance ? instance->HasType(kType, false) : nullptr;
    if (!group || positions.empty())
        return;
    for (BaseNode *child : group->GetChildren()) {
        auto *bar = qobject_cast<CrossSupportNode *>(child);
        if (!bar)
            continue;
        // With tree 1 of four removed, positions is {1: -1, 2: 1, 3: 2}. A bar related to 1 and 3
        // then keeps only the id 2, and having lost its pair it no longer answers SetSelectedBars.
        std::vector<int> kept;
        for (int v : bar->mRelatedVids) {
            const int moved = movedPosition(v, positions);
            if (moved >= 0)
                kept.push_back(moved);
        }
        bar->mRelatedVids.swap(kept);
    }
}

void CrossSupportNode::CarriersMoved(const std::map<int, int> &moved)
{
    // Runs on the bar group, whose parent is the instance that also holds the trees, so the group
    // must still have its parent when this is called.
    BaseNode *trees = mParent->HasType(kTreeType, false);
    if (!trees)
        return;
    for (BaseNode *child : trees->GetChildren()) {
        if (auto *tree = qobject_cast<ElementSupportNode *>(child)) {
            // GetCrossBars hands out a const reference, so the set is changed as a copy and
            // written back.
            std::set<int> bars = tree->GetCrossBars();
            movePositions(bars, moved);
            tree->SetCrossBars(bars);
        }
    }
}
