/*
 * A text node that replaces the inherited colours with one fixed pair; every constructor applies
 * it, so a clone also starts in the selected colour.
 */
#include "textstrnode.h"

#include "editnodecolors_p.h"

TextStrNode::TextStrNode()
{
    ResetColors(QString());
}

TextStrNode::TextStrNode(Object3D *meshdata, unsigned post) : InstNode(meshdata, post)
{
    ResetColors(QString());
}

TextStrNode::TextStrNode(const TextStrNode &other) : InstNode(other)
{
    ResetColors(QString());
}

// Called from the constructors, where virtual dispatch reaches this version and not that of a
// further subclass.
void TextStrNode::ResetColors(const QString &)
{
    mNormalColor = EditNodeColors::kNormal;
    mSelectedColor = EditNodeColors::kSelected;
    setColor(mSelectedColor);
}

BaseNode *TextStrNode::clone() const
{
    auto *copy = new TextStrNode(*this);
    if (mObject)
        copy->mNodeState = 0;
    return copy;
}
