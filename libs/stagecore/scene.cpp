#include "scene.h"

#include "gputransform.h"

#include <QOpenGLContext>

int Scene::pickId = 0;
GpuTransform *Scene::mGpuTransfPtr = nullptr;

Scene::Scene(QObject *parent) : QObject(parent) {}

Scene::~Scene() = default;

void Scene::setShareContext(QOpenGLContext *context)
{
    mShareContext = context;
    if (!mGpuTransfPtr && context)
        mGpuTransfPtr = new GpuTransform(this, context->screen());
}

QOpenGLContext *Scene::getShareContext() const
{
    return mShareContext;
}
