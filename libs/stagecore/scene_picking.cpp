// The scene's side of picking: the pick buffer follows the view's size, and every frame starts
// with the picking pass.

#include "pickingrender.h"
#include "scene.h"

void Scene::createPickingRender(int width, int height, float deviceRatio)
{
    delete mPickingRender;
    mPickingRender = new PickingRender(this);
    mPickingRender->createTexture(width, height, deviceRatio);
}

void Scene::processPicking()
{
    if (!mPickingRender)
        return;
    mPickingRender->drawScene();
    mPickedInfo = mPickingRender->GetMousePickingInfo(mMousePos);
    mPickingRender->ScreenLineToModelLine(mSplitLine);
}

PickedMeshInfo Scene::GetPickInfo(QPoint &screenPos, QVector3D &planeRef, QVector3D &)
{
    PickedMeshInfo info;
    info.rayDir = QVector3D(0, 0, 0);
    info.platformPoint = QVector3D(planeRef.x(), planeRef.y(), 0.0f);
    if (mPickingRender)
        mPickingRender->ScreenToPlanePoint(screenPos, info.platformPoint, QVector3D(0, 0, 1));
    return info;
}
