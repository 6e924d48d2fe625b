/*
 * Ties the lifetime of a Scene to an OpenGL widget and draws its mesh nodes on each paint. The
 * constructor makes the scene, initializeGL hands it the context, and the destructor deletes it
 * with that context current. A scene's update signal schedules a repaint. Sizes go to the camera
 * first, and the GL viewport is then read back from it. mGlReady holds back drawing and viewport
 * calls until the GL functions are resolved.
 */
#include "renderbasewindow.h"

#include "camerainterface.h"
#include "scene.h"
#include "viewcraftlog_p.h"

#include <QEvent>
#include <QOpenGLContext>

namespace {
constexpr float kFieldOfView = 30.0f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 5500.0f;
}

RenderBaseWindow::RenderBaseWindow(QWidget *parent) : QOpenGLWidget(parent, Qt::WindowFlags())
{
    scene = new Scene();
    // QWidget::update has several overloads; QOverload<>::of picks the one without arguments,
    // which a pointer to member needs to be unambiguous.
    connect(scene, &Scene::update, this, QOverload<>::of(&QWidget::update));
}

RenderBaseWindow::~RenderBaseWindow()
{
    if (scene) {
        // Does nothing for a widget that never had a context; the scene then holds no GPU
        // objects of its own.
        makeCurrent();
        delete scene;
        scene = nullptr;
        doneCurrent();
    }
}

Scene *RenderBaseWindow::getScene()
{
    return scene;
}

void RenderBaseWindow::resetCamera(int width, int height)
{
    CameraInterface *camera = scene ? scene->getCamera() : nullptr;
    if (!camera)
        return;
    camera->setScreenSize(width, height, float(devicePixelRatioF()));
    camera->setPerspective(kFieldOfView, kNearPlane, kFarPlane);
    // resetCamera is public and can be called outside painting, when another context or none is
    // current. The camera is updated in either case, but glViewport would then act on the wrong
    // context, so it is skipped.
    if (mGlReady && QOpenGLContext::currentContext() == context()) {
        const QSize viewport = camera->getViewPort();
        glViewport(0, 0, viewport.width(), viewport.height());
    }
}

void RenderBaseWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        qCDebug(lcViewcraft) << "RenderBaseWindow::changeEvent";
}

void RenderBaseWindow::initializeGL()
{
    mGlReady = initializeOpenGLFunctions();
    if (!mGlReady)
        qCWarning(lcViewcraft) << "The 3D view needs OpenGL 3.0 with the compatibility profile; got"
                               << context()->format();
    if (scene)
        scene->setShareContext(context());
}

void RenderBaseWindow::resizeGL(int w, int h)
{
    resetCamera(w, h);
}

void RenderBaseWindow::paintGL()
{
    if (!mGlReady)
        return;
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene)
        return;
    ShaderSpace::RenderOptional options = meshRenderOptions();
    scene->drawMeshNodes(options);
}

ShaderSpace::RenderOptional RenderBaseWindow::meshRenderOptions()
{
    ShaderSpace::RenderOptional options;
    options.sceneUniforms = false;
    options.depthTest = true;
    options.primitive = GL_TRIANGLES;
    options.shaderName = "mesh_solid";
    options.context = QOpenGLContext::currentContext();
    return options;
}
