/*
 * Draws the scene's mesh nodes into an offscreen buffer with the "preview" shader and hands back
 * the picture. The constructor sizes the buffer from the machine's resolution. Each successful
 * render reads the machine and the scene's bounds afresh, so the framing follows the current
 * models while the buffer keeps its size. resetCamera has to come before setRenderOptional, which
 * takes its matrices and viewport from the camera.
 */
#include "previewrender.h"

#include "renderoptional.h"
#include "scene.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

namespace {
const QSize kFallbackSize(800, 600);
}

PreviewRender::PreviewRender(Scene *scene, QScreen *screen) : OffscreenRenderer(scene, screen)
{
    createFbo(QSize(mMachine.xRes, mMachine.yRes), 8);
}

void PreviewRender::createFbo(const QSize &size, int samples)
{
    // The blit query below asks the current context, so this one is made current first.
    if (!mContext || !mContext->makeCurrent(this))
        return;
    // Without framebuffer blit a multisampled buffer could not be resolved into an image, so it
    // falls back to no samples.
    makeFbo(size, QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() ? samples : 0);
}

void PreviewRender::resetCamera(int width, int height)
{
    mMachine = mScene->getMachine();
    const float w = float(double(float(mMachine.xRes) * mMachine.xyPixel) * 0.001);
    const float h = float(double(float(mMachine.yRes) * mMachine.xyPixel) * 0.001);
    QVector3D max;
    QVector3D min;
    mScene->GetUpdateBound(&max, &min, true);
    mCamera.centerFactoryView(min, max, w >= h);
    mCamera.setScreenSize(width, height, 1.0f);
    mCamera.setPerspective(30.0f, 1.0f, 5500.0f);
    const QSize viewport = mCamera.getViewPort();
    glViewport(0, 0, viewport.width(), viewport.height());
}

void PreviewRender::setRenderOptional(QOpenGLShaderProgram *program)
{
    const QSize screen = mCamera.getViewPort();
    // The light stands above the plate's front left corner at twice the build height: 1440 x 2560
    // pixels with xyPixel 50 give x = -36 and y = -64.
    const float x = float(mMachine.xRes) * mMachine.xyPixel * -0.001f * 0.5f;
    const float y = float(mMachine.yRes) * mMachine.xyPixel * 0.001f * -0.5f;
    program->bind();
    program->setUniformValue("qt_ViewMatrix", mCamera.getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", mCamera.getProjMatrix());
    program->setUniformValue("viewport", QVector2D(float(screen.width()), float(screen.height())));
    program->setUniformValue("qt_lightPos", QVector3D(x, y, 2.0f * mMachine.zSize));
    program->release();
}

QImage PreviewRender::renderPreviewImage(bool *ok)
{
    if (ok)
        *ok = false;
    QOpenGLShaderProgram *program = mScene->getShader("preview");
    if (!program || !program->isLinked() || !beginRender())
        return blankImage(mFbo ? mFbo->size() : kFallbackSize);

    resetCamera(mFbo->width(), mFbo->height());
    glClearColor(2.0f / 256.0f, 72.0f / 256.0f, 100.0f / 256.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    setRenderOptional(program);

    ShaderSpace::RenderOptional opt;
    opt.sceneUniforms = false;
    opt.depthTest = true;
    opt.primitive = GL_TRIANGLES;
    opt.shaderName = "preview";
    opt.context = mContext;
    mScene->drawMeshNodes(opt);

    return finishRender(ok);
}
