#pragma once
// The OpenGL widget under every 3D view. Each widget has a context and a Scene of its own:
// the scene is made with the widget, receives the context when OpenGL starts and is deleted
// with that context current, so its GPU objects go with the context they were made in.
// GUI thread only.

#include "renderoptional.h"
#include "viewcraft_global.h"

#include <QOpenGLFunctions_3_0>
#include <QOpenGLWidget>

class Scene;

class VIEWCRAFT_EXPORT RenderBaseWindow : public QOpenGLWidget, public QOpenGLFunctions_3_0 {
    Q_OBJECT

public:
    explicit RenderBaseWindow(QWidget *parent = nullptr);
    ~RenderBaseWindow() override;

    Scene *getScene();
    // Fits the scene's camera to a widget of width x height logical pixels (the camera keeps
    // the device pixels) with the standard perspective, and the viewport to the device pixels
    // while this widget's context is current.
    void resetCamera(int width, int height);

protected:
    void changeEvent(QEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // What every frame draws the mesh nodes with: filled triangles of "mesh_solid" with the
    // depth test, the scene setting the common uniforms, in the current context.
    static ShaderSpace::RenderOptional meshRenderOptions();
    // False until initializeGL found the OpenGL 3.0 functions; no GL call is made before.
    bool glFunctionsReady() const { return mGlReady; }

    Scene *scene = nullptr;

private:
    bool mGlReady = false;
};
