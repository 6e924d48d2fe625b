#include "treegenerator_p.h"

namespace MV_AutoSupport {

TreeGenerator::TreeGenerator() : result_(std::make_unique<TreeResult>()) {}

TreeGenerator::~TreeGenerator()
{
    ClearTreeResult(*result_);
}

void TreeGenerator::LoadTreeParameters()
{
    TreeResult &r = *result_;
    r.topLength = topLength;
    r.midDiameter = midDiameter;
    r.topDiameter = topDiameter;
    r.gridStep = gridStep;
    r.contactDiameter = contactDiameter;
    r.fill = fill;
    r.distance = distance;
    r.bottThickness = bottThickness;
}

void TreeGenerator::ClearTreeResult(TreeResult &result)
{
    TreeInfo &info = result.info;
    info.tinyPins.clear();
    for (TreeInfo::TreeElement &e : info.treeElements) TreeNode::destroyTreeNode(e.root);
    info.treeElements.clear();
    info.crossBars.clear();
    info.relatedBars.clear();
}

} // namespace MV_AutoSupport
