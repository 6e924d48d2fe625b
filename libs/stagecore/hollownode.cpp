/*
 * Applies the cavity's fixed colours in each constructor, copying included, so a clone starts out
 * in the selected colour even if its source had been deselected.
 */
#include "hollownode.h"

#include "editnodecolors_p.h"

HollowNode::HollowNode()
{
    ResetColors(QString());
}

HollowNode::HollowNode(Object3D *meshdata, unsigned post) : InstNode(meshdata, post)
{
    ResetColors(QString());
}

HollowNode::HollowNode(const HollowNode &other) : InstNode(other)
{
    ResetColors(QString());
}

void HollowNode::ResetColors(const QString &)
{
    mNormalColor = EditNodeColors::kNormal;
    mSelectedColor = EditNodeColors::kSelected;
    setColor(mSelectedColor);
}

BaseNode *HollowNode::clone() const
{
    auto *copy = new HollowNode(*this);
    if (mObject)
        copy->mNodeState = 0;
    return copy;
}
