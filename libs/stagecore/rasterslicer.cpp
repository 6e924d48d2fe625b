#include "rasterslicer.h"

#include "renderoptional.h"
#include "scene.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

namespace {
// What a render without a context gives: the size of the most common screen.
const QSize kFallbackSize(1440, 2560);
}

RasterSlicer::RasterSlicer(Scene *scene, QScreen *screen) : OffscreenRenderer(scene, screen)
{
    createFbo(QSize(mMachine.xRes, mMachine.yRes), 16);
}

void RasterSlicer::createFbo(const QSize &size, int samples)
{
    // The blit query asks the current context, so ours must be current first.
    if (!mContext || !mContext->makeCurrent(this))
        return;
    const bool multisample = QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() && samples >= 2;
    makeFbo(size, multisample ? samples : 0);
}

void RasterSlicer::resetCamera(int width, int height)
{
    mMachine = mScene->getMachine();
    const float w = float(double(float(mMachine.xRes) * mMachine.xyPixel) * 0.001);
    const float h = float(double(float(mMachine.yRes) * mMachine.xyPixel) * 0.001);
    mCamera.setScreenSize(width, height, 1.0f);
    mCamera.setOrtho(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, -mMachine.zSize, mMachine.zSize);
    mCamera.setDistance(0.0f);
    mCamera.setMirror(-1.0f, 1.0f, 1.0f);
    glViewport(0, 0, width, height);
}

void RasterSlicer::setRenderOptional(QOpenGLShaderProgram *program, float layermm)
{
    const QSize screen = mCamera.getViewPort();
    program->bind();
    program->setUniformValue("qt_ViewMatrix", mCamera.getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", mCamera.getProjMatrix());
    program->setUniformValue("viewport", QVector2D(float(screen.width()), float(screen.height())));
    program->setUniformValue("layermm", layermm);
    program->release();
}

QImage RasterSlicer::renderLayerImage(float layermm, bool *ok)
{
    if (ok)
        *ok = false;
    QOpenGLShaderProgram *program = mScene->getShader("raster_slice");
    if (!program || !program->isLinked() || !beginRender())
        return blankImage(mFbo ? mFbo->size() : kFallbackSize);

    resetCamera(mFbo->width(), mFbo->height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);

    ShaderSpace::RenderOptional opt;
    opt.sceneUniforms = false;
    opt.depthTest = false;
    opt.primitive = GL_TRIANGLES;
    opt.shaderName = "raster_slice";
    opt.context = mContext;

    // The view is mirrored, so surfaces facing the camera arrive as back faces.
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INCR);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    setRenderOptional(program, layermm);
    mScene->drawMeshNodes(opt);

    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_DECR);
    setRenderOptional(program, layermm);
    mScene->drawMeshNodes(opt);

    glClear(GL_COLOR_BUFFER_BIT);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
    setRenderOptional(program, layermm);
    mScene->drawMeshNodes(opt);
    glDisable(GL_STENCIL_TEST);

    return finishRender(ok);
}
