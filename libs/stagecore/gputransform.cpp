/*
 * Runs a node's vertices through a vertex shader, captures the results in a temporary buffer and
 * copies them into memory the node provides. performComputation picks the context, fetches or
 * builds that context's program, and lets the node issue the draw call between the start and end
 * of the capture. If it had to make a context current itself, it releases it again on the way out.
 */
#include "gputransform.h"

#include "basenode.h"
#include "scene.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

Q_LOGGING_CATEGORY(lcGpuTransform, "orl.stagecore.gputransform")

GpuTransform::GpuTransform(Scene *scene, QScreen *screen)
    : QOffscreenSurface(screen), mContext(scene ? scene->getShareContext() : nullptr), mScene(scene)
{
    // The surface takes the context's format because makeCurrent needs the two to be compatible.
    // The pointer is cleared when the context dies, so the fallback then simply does nothing.
    if (mContext) {
        setFormat(mContext->format());
        QObject::connect(mContext, &QObject::destroyed, this, [this] { mContext = nullptr; });
    }
    create();
}

GpuTransform::~GpuTransform()
{
    // Programs whose context is gone were dropped already; the rest go with their context.
    for (auto it = mPrograms.begin(); it != mPrograms.end(); ++it) {
        if (it.key() == QOpenGLContext::currentContext())
            delete it.value();
    }
}

QOpenGLShaderProgram *GpuTransform::programFor(QOpenGLContext *context)
{
    if (QOpenGLShaderProgram *program = mPrograms.value(context))
        return program;
    auto *program = new QOpenGLShaderProgram();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/GLSL/meshpostransf.vert"));
    // Attribute locations and captured varyings take effect only at linking, so both are set
    // before link().
    program->bindAttributeLocation("qt_Vertex", 0);
    program->create();
    const char *varyings[] = {"objectPos"};
    glTransformFeedbackVaryings(program->programId(), 1, varyings, GL_INTERLEAVED_ATTRIBS);
    if (!program->link())
        qCWarning(lcGpuTransform) << "transform feedback program:" << program->log();
    // A program that failed to link is stored too, so the build is not repeated at each pass;
    // performComputation tests isLinked().
    mPrograms.insert(context, program);
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, this, [this, context] {
        // The context is still current enough here for its program to be freed with it.
        delete mPrograms.take(context);
    });
    return program;
}

bool GpuTransform::performComputation(BaseNode *node)
{
    if (!node)
        return true;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    // A null previous surface later means that this call made the context current and has to
    // release it.
    QSurface *previousSurface = context ? context->surface() : nullptr;
    if (!context) {
        if (!mContext || !mContext->makeCurrent(this))
            return true;
        context = mContext;
    }
    // The function table belongs to the current context, which may differ from the one of the last
    // pass.
    initializeOpenGLFunctions();
    QOpenGLShaderProgram *program = programFor(context);
    if (!program->isLinked()) {
        if (!previousSurface)
            context->doneCurrent();
        return true;
    }

    program->bind();
    int bytes = 0;
    void *target = node->TransfedBuffSize(bytes);
    if (bytes > 0) {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_READ);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
        // Only the shader's output is wanted, so primitives are discarded before rasterization and
        // no framebuffer is written.
        glEnable(GL_RASTERIZER_DISCARD);
        glDisable(GL_DEPTH_TEST);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
        // The capture mode has to match the draw mode, hence GL_POINTS in both. Each point yields
        // one record in draw order, so the node must draw in the order its target buffer expects.
        glBeginTransformFeedback(GL_POINTS);
        node->TransformRender(program, GL_POINTS, context->functions());
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        glFlush();
        // The read waits for the GPU to finish, so the target is filled on return and the buffer
        // can be deleted.
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, target);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        glDeleteBuffers(1, &buffer);
    }
    program->release();
    if (!previousSurface)
        context->doneCurrent();
    return true;
}
