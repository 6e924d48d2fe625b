#pragma once
// World-space positions of a node's vertices, computed on the GPU by transform feedback. One
// per process (Scene::mGpuTransfPtr), made by the first scene whose OpenGL is initialised.
//
// Vertex arrays are not shared between contexts, so a pass runs in the context that is
// current when it is asked for (a scene's own, whenever it works on its nodes) and falls back
// to the first scene's context, on this surface, when none is. The capture program is built
// once per context and dropped with it, so the object outlives any one scene.

#include <QHash>
#include <QOffscreenSurface>
#include <QOpenGLFunctions_3_0>

class BaseNode;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QScreen;
class Scene;

class GpuTransform : public QOffscreenSurface, protected QOpenGLFunctions_3_0 {
public:
    GpuTransform(Scene *scene, QScreen *screen);
    ~GpuTransform() override;

    // Fills the node's transformed-vertex buffer; nothing without a context or node. Always true.
    bool performComputation(BaseNode *node);

private:
    QOpenGLShaderProgram *programFor(QOpenGLContext *context);

    QOpenGLContext *mContext = nullptr;
    Scene *mScene = nullptr;
    QHash<QOpenGLContext *, QOpenGLShaderProgram *> mPrograms;
};
