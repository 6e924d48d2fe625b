/*
 * Carries a tree's set of bar indices through copying and selection, and swaps its trunk. The
 * indices are looked up in the instance's bar group at each use, so they must follow that group's
 * order.
 */
#include "elementsupportnode.h"

namespace {
const QString kSupports = QStringLiteral("SupportNode");
}

ElementSupportNode::ElementSupportNode() = default;

ElementSupportNode::ElementSupportNode(const ElementSupportNode &other)
    : SupportNode(other), mCrossBars(other.mCrossBars)
{
}

ElementSupportNode::~ElementSupportNode() = default;

BaseNode *ElementSupportNode::clone() const
{
    return FinishClone(new ElementSupportNode(*this));
}

void ElementSupportNode::SetSelected(bool selected, const QString &filter)
{
    InstNode::SetSelected(selected, filter);
    // This is a substring test: the filter CrossSupportNode passes as well, while InstAllNode
    // leaves the bars alone.
    if (filter.contains(kSupports))
        SetSelectedBars(selected);
}

void ElementSupportNode::SetSelectedBars(bool selected)
{
    InstNode *instance = BackToMainInstNode();
    BaseNode *group = instance ? instance->HasType(QStringLiteral("CrossSupportNode"), false) : nullptr;
    if (!group)
        return;
    const std::vector<BaseNode *> &bars = group->GetChildren();
    for (int b : mCrossBars) {
        if (b >= 0 && size_t(b) < bars.size() && bars[size_t(b)])
            bars[size_t(b)]->SetSelected(selected, kSupports);
    }
}

void ElementSupportNode::ChangeMidPara(const MidSupportShape &shape, SupportNode *&made)
{
    // Without a trunk made keeps the caller's value, so it should be initialised before the call.
    SupportNode *old = ChildNamed(QStringLiteral("mid"));
    if (!old)
        return;
    QVector3D from;
    QVector3D to;
    // The ends come from the old trunk, so they are read before SetMidPara builds its successor.
    TakePlaced(old, from, to);
    made = SetMidPara(this, to, from, shape);
    if (made)
        made->SetSelected(true, kSupports);
}

const std::set<int> &ElementSupportNode::GetCrossBars() const
{
    return mCrossBars;
}

void ElementSupportNode::SetCrossBars(const std::set<int> &bars)
{
    mCrossBars = bars;
}
