// The scene's share of the supports: their node classes in the type registry, the support
// shape, which lives with the support nodes, and the manual placement's preview.

#include "scene.h"

#include "bottomsupportnode.h"
#include "constraintsupportdetect.h"
#include "contextscope.h"
#include "crosssupportnode.h"
#include "raftsupportnode.h"
#include "tinysupportnode.h"
#include "topsupportnode.h"
#include "treeelementsupportnode.h"

void Scene::registerSupportTypes()
{
    metaMap.insert(QStringLiteral("SupportNode"), SupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("TinySupportNode"), TinySupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("CrossSupportNode"), CrossSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("TopSupportNode"), TopSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("BottomSupportNode"), BottomSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("ElementSupportNode"), ElementSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("ArborNode"), TreeElementSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("TreeBranchSupportNode"), TreeBranchSupportNode::staticMetaObject);
    metaMap.insert(QStringLiteral("RaftSupportNode"), RaftSupportNode::staticMetaObject);
}

void Scene::setSupportShape(const SupportShapePara &shape)
{
    SupportNode::SetSupportShape(shape);
    if (mMouseMode != QLatin1String("SupportEdit"))
        return;
    ContextScope current(mShareContext);
    if (!ConstraintSupportDetect::ChangeEditedSupportShape(mSupportEdit, shape))
        return;
    // The reshaped part was rebuilt: the pick may name the old one until the next frame.
    mPickedInfo.node = nullptr;
    GetUpdateBound(nullptr, nullptr, false);
}

void Scene::drawSupportStruct()
{
    if (mSupportDetect)
        mSupportDetect->DrawPreview(this);
}

SupportShapePara Scene::getSupportShape()
{
    return SupportNode::GetSupportShape();
}
