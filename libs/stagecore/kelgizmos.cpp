/*
 * Runs the gizmo kit's frame on OpenGL. Im3d_Init must succeed first, since it makes the programs
 * and the one vertex array and buffer that every draw list goes through. Each frame then runs in a
 * fixed order: Im3d_NewFrame turns camera and cursor into the kit's application data, Gizmo calls
 * follow, and Im3d_EndFrame closes the kit's frame and uploads and draws its lists one after
 * another. Im3d_Shutdown frees the GL objects and is also what the destructor calls, so the
 * context has to be current there too.
 */
#include "kelgizmos.h"

#include <QFile>
#include <QLoggingCategory>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <cmath>

// Debug messages are off by default at this level; only info and above are printed.
Q_LOGGING_CATEGORY(lcGizmos, "orl.stagecore.gizmos", QtInfoMsg)

#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

namespace {

// constData hands over the floats column by column; nothing is transposed here.
Im3d::Mat4 toMat4(const QMatrix4x4 &m)
{
    return Im3d::Mat4(m.constData());
}

Im3d::Vec3 toVec3(const QVector3D &v)
{
    return Im3d::Vec3(v.x(), v.y(), v.z());
}

// Null when no context is current, which both callers check before they touch GL.
QOpenGLFunctions *currentFunctions()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

} // namespace

KelGizmos::~KelGizmos()
{
    Im3d_Shutdown();
}

// The #version line has to come before any other GLSL code, so this text goes in front of the
// source. A 4.1 context gives 410, while 3.2 gives 130 + 20 = 150.
QByteArray KelGizmos::shaderHeader(int major, int minor, const char *stage, const char *primitive)
{
    int version = major * 100 + minor * 10;
    if (major == 3 && minor < 3)
        version = 130 + 10 * minor;
    return "#version " + QByteArray::number(version) + "\n#define " + stage + "\n#define " + primitive + "\n";
}

// Compiles the same source once per stage, told apart only by the defines in its header. The
// caller owns the result and gets a program even after a failure, so it must test isLinked()
// before drawing, as Im3d_EndFrame does.
QOpenGLShaderProgram *KelGizmos::buildProgram(const QByteArray &source, const char *primitive, bool geometry,
                                              int major, int minor)
{
    auto *program = new QOpenGLShaderProgram();
    struct Stage {
        QOpenGLShader::ShaderTypeBit type;
        const char *define;
    };
    const Stage stages[] = {{QOpenGLShader::Vertex, "VERTEX_SHADER"},
                            {QOpenGLShader::Geometry, "GEOMETRY_SHADER"},
                            {QOpenGLShader::Fragment, "FRAGMENT_SHADER"}};
    bool built = true;
    // A failed stage does not end the loop, so the log shows the errors of the remaining stages as
    // well.
    for (const Stage &stage : stages) {
        if (stage.type == QOpenGLShader::Geometry && !geometry)
            continue;
        const QByteArray code = shaderHeader(major, minor, stage.define, primitive) + source;
        if (!program->addShaderFromSourceCode(stage.type, code)) {
            qCWarning(lcGizmos) << primitive << stage.define << "failed:" << program->log();
            built = false;
        }
    }
    // Locations take effect only at link time, so they are bound before it. They match attributes
    // 0 and 1 in Im3d_Init, which lets one vertex array serve all three programs.
    program->bindAttributeLocation("aPositionSize", 0);
    program->bindAttributeLocation("aColor", 1);
    if (built && !program->link())
        qCWarning(lcGizmos) << primitive << "program failed to link:" << program->log();
    return program;
}

bool KelGizmos::Im3d_Init()
{
    // Set before anything can fail, so that Im3d_Shutdown also cleans up after a partial start;
    // isInitialised() therefore does not mean that the programs work.
    mInitialised = true;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    qCDebug(lcGizmos) << "KelGizmos::Im3d_Init" << context;
    QOpenGLFunctions *f = currentFunctions();
    if (!f) {
        qCWarning(lcGizmos) << "Could not obtain required OpenGL context version";
        return false;
    }
    QFile file(QStringLiteral(":/src/im3d.glsl"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray source = file.readAll();
    const int major = context->format().majorVersion();
    const int minor = context->format().minorVersion();
    mPoints = buildProgram(source, "POINTS", false, major, minor);
    mLines = buildProgram(source, "LINES", true, major, minor);
    mTriangles = buildProgram(source, "TRIANGLES", false, major, minor);
    qCDebug(lcGizmos) << "LoadCompileShader Ok";

    mVertexArray = new QOpenGLVertexArrayObject();
    mVertexArray->create();
    mVertexBuffer = new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
    mVertexBuffer->create();
    mVertexArray->bind();
    mVertexBuffer->bind();
    // The pointers refer to the buffer bound at this moment, and stay valid because Im3d_EndFrame
    // refills that same buffer object. Attribute 0 is four floats at the start of a vertex;
    // attribute 1 is four bytes normalised to 0..1, so 255 arrives as 1.0.
    f->glEnableVertexAttribArray(0);
    f->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Im3d::VertexData), nullptr);
    f->glEnableVertexAttribArray(1);
    f->glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Im3d::VertexData),
                             reinterpret_cast<const void *>(quintptr(offsetof(Im3d::VertexData, m_color))));
    mVertexArray->release();
    mVertexBuffer->release();
    qCDebug(lcGizmos) << "VAO release Ok";
    return true;
}

void KelGizmos::Im3d_NewFrame(const QMatrix4x4 &viewProj, const QMatrix4x4 &cameraToWorld, const QMatrix4x4 &projection,
                              const QVector2D &viewport, QPointF cursor, const QVector3D &viewOrigin,
                              const QVector3D &viewDirection, float fovRadians, bool ortho, bool mouseDown,
                              bool keysAndSnapping, int key)
{
    Im3d::AppData &ad = Im3d::GetAppData();
    ad.m_viewportSize = Im3d::Vec2(viewport.x(), viewport.y());
    ad.m_viewOrigin = toVec3(viewOrigin);
    ad.m_viewDirection = toVec3(viewDirection);
    ad.m_cameraToWorld = toMat4(cameraToWorld);
    ad.m_worldUp = Im3d::Vec3(0.0f, 1.0f, 0.0f);
    ad.m_projOrtho = ortho;
    // The height of the view in world units: for an orthographic view the whole height (a
    // projection(1, 1) of 0.02 gives 100), for perspective the height at distance 1 (90 degrees
    // gives 2).
    ad.m_projScaleY = ortho ? 2.0f / projection(1, 1) : 2.0f * std::tan(fovRadians * 0.5f);

    // Maps the cursor to -1..1 and undoes the projection's scale: x = 200 of 800 gives -0.5, and
    // with projection(0, 0) = 2 this becomes -0.25. y is negated because window rows run
    // downwards. Off-centre terms of the projection are not considered, so it must be symmetric.
    const float sx = (float(cursor.x()) / viewport.x() * 2.0f - 1.0f) / projection(0, 0);
    const float sy = -(float(cursor.y()) / viewport.y() * 2.0f - 1.0f) / projection(1, 1);
    // Orthographic rays are parallel, so the cursor moves the origin; in perspective they share
    // the eye and the cursor turns the direction. mapVector leaves out the camera's translation,
    // as a direction needs.
    if (ortho) {
        ad.m_cursorRayOrigin = toVec3(cameraToWorld.map(QVector3D(sx, sy, 0.0f)));
        ad.m_cursorRayDirection = toVec3(cameraToWorld.mapVector(QVector3D(0.0f, 0.0f, -1.0f)).normalized());
    } else {
        ad.m_cursorRayOrigin = ad.m_viewOrigin;
        ad.m_cursorRayDirection = toVec3(cameraToWorld.mapVector(QVector3D(sx, sy, -1.0f)).normalized());
    }
    // The flag tells the kit that clip depth runs from -1 to 1, as in OpenGL.
    ad.setCullFrustum(toMat4(viewProj), true);

    ad.m_keyDown[Im3d::Mouse_Left] = mouseDown;
    // Without keysAndSnapping the four letter keys read as released and the snap steps are 0,
    // which turns snapping off. The rotation step is in radians, 30 degrees.
    ad.m_keyDown[Im3d::Key_L] = keysAndSnapping && key == 'L';
    ad.m_keyDown[Im3d::Key_T] = keysAndSnapping && key == 'T';
    ad.m_keyDown[Im3d::Key_R] = keysAndSnapping && key == 'R';
    ad.m_keyDown[Im3d::Key_S] = keysAndSnapping && key == 'S';
    ad.m_snapTranslation = keysAndSnapping ? 0.1f : 0.0f;
    ad.m_snapRotation = keysAndSnapping ? 0.5235988f : 0.0f;
    ad.m_snapScale = keysAndSnapping ? 0.5f : 0.0f;
    // Comes last, because the kit starts its frame from the data filled in above.
    Im3d::NewFrame();
}

void KelGizmos::Im3d_EndFrame(const QMatrix4x4 &viewProj)
{
    // Called before the checks below, so a frame that was begun is also ended when nothing can be
    // drawn.
    Im3d::EndFrame();
    QOpenGLFunctions *f = currentFunctions();
    if (!f) {
        qCWarning(lcGizmos) << "Could not obtain required OpenGL context version";
        return;
    }
    if (!mVertexArray || !mVertexBuffer)
        return;
    // Blending stays on after this method, and line and point lists leave face culling off; code
    // that draws later must set its own state.
    f->glEnable(GL_BLEND);
    f->glBlendEquation(GL_FUNC_ADD);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const Im3d::Context &ctx = Im3d::GetContext();
    const Im3d::AppData &ad = ctx.m_appData;
    for (Im3d::U32 i = 0; i < ctx.getDrawListCount(); ++i) {
        const Im3d::DrawList &list = ctx.getDrawLists()[i];
        QOpenGLShaderProgram *program = nullptr;
        GLenum primitive = GL_TRIANGLES;
        switch (list.m_primType) {
        case Im3d::DrawPrimitive_Triangles:
            program = mTriangles;
            break;
        case Im3d::DrawPrimitive_Lines:
            program = mLines;
            primitive = GL_LINES;
            f->glDisable(GL_CULL_FACE);
            break;
        case Im3d::DrawPrimitive_Points:
            program = mPoints;
            primitive = GL_POINTS;
            f->glDisable(GL_CULL_FACE);
            break;
        default:
            return;
        }
        // A program that failed to build costs only its own kind of primitive; the other lists are
        // still drawn.
        if (!program || !program->isLinked())
            continue;
        // Enabled for each list: a list drawn before the points would leave it off.
        f->glEnable(GL_PROGRAM_POINT_SIZE);
        mVertexArray->bind();
        mVertexBuffer->bind();
        mVertexBuffer->setUsagePattern(QOpenGLBuffer::StreamDraw);
        // Replaces the previous list's vertices, which is why each draw call starts at vertex 0.
        mVertexBuffer->allocate(list.m_vertexData, int(list.m_vertexCount * sizeof(Im3d::VertexData)));
        program->bind();
        program->setUniformValue("uViewport", QVector2D(ad.m_viewportSize.x, ad.m_viewportSize.y));
        program->setUniformValue("uViewProjMatrix", viewProj);
        f->glDrawArrays(primitive, 0, GLsizei(list.m_vertexCount));
        program->release();
        f->glDisable(GL_PROGRAM_POINT_SIZE);
        mVertexBuffer->release();
        mVertexArray->release();
    }
}

void KelGizmos::Im3d_Shutdown()
{
    // Makes a second call harmless, such as the destructor's after an explicit shutdown.
    if (!mInitialised)
        return;
    mInitialised = false;
    if (mVertexBuffer)
        mVertexBuffer->destroy();
    delete mVertexBuffer;
    mVertexBuffer = nullptr;
    if (mVertexArray)
        mVertexArray->destroy();
    delete mVertexArray;
    mVertexArray = nullptr;
    delete mPoints;
    delete mLines;
    delete mTriangles;
    mPoints = mLines = mTriangles = nullptr;
}

void KelGizmos::setGizmoLocal(bool local)
{
    Im3d::GetContext().m_gizmoLocal = local;
}

void KelGizmos::setGizmoMode(Im3d::GizmoMode mode)
{
    Im3d::GetContext().m_gizmoMode = mode;
}

// The name is ignored, so two calls in one frame would share an id. The kit writes the user's
// change back into matrix and returns true when it did. Call it between Im3d_NewFrame and
// Im3d_EndFrame.
bool KelGizmos::Gizmo(const char *, float *matrix)
{
    return Im3d::Gizmo("GizmoUnified", matrix);
}
