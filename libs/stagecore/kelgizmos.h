#pragma once
// The renderer of the gizmo kit on Qt's OpenGL classes: each frame it hands the kit the
// camera, cursor and buttons, and afterwards draws the kit's point, line and triangle lists
// with three programs built from one GLSL resource. One per scene; the kit's context, and with
// it the gizmo mode and local flag, is shared by all scenes.

#include "im3d.h"

#include <QByteArray>
#include <QMatrix4x4>
#include <QPointF>
#include <QVector2D>
#include <QVector3D>

class QOpenGLBuffer;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

class KelGizmos {
public:
    KelGizmos() = default;
    ~KelGizmos();
    KelGizmos(const KelGizmos &) = delete;
    KelGizmos &operator=(const KelGizmos &) = delete;

    // Builds the programs and buffers in the current context; false without OpenGL functions
    // or the GLSL resource.
    bool Im3d_Init();
    // Fills the kit's application data and starts its frame. The view direction is taken
    // as given (the scene hands in a constant); the gizmos face the camera by cameraToWorld.
    // Cursor and viewport are in logical pixels.
    void Im3d_NewFrame(const QMatrix4x4 &viewProj, const QMatrix4x4 &cameraToWorld, const QMatrix4x4 &projection,
                       const QVector2D &viewport, QPointF cursor, const QVector3D &viewOrigin,
                       const QVector3D &viewDirection, float fovRadians, bool ortho, bool mouseDown,
                       bool keysAndSnapping, int key);
    // Ends the kit's frame and draws its lists.
    void Im3d_EndFrame(const QMatrix4x4 &viewProj);
    // Releases the programs and buffers, once; the context must be current.
    void Im3d_Shutdown();
    void setGizmoLocal(bool local);
    void setGizmoMode(Im3d::GizmoMode mode);
    // The kit's gizmo of the current mode on a 4 x 4 matrix, under the id "GizmoUnified".
    bool Gizmo(const char *name, float *matrix);

    bool isInitialised() const { return mInitialised; }
    // The lines in front of the shared source for one stage and primitive. Contexts before
    // 3.3 have no GLSL version of the same number: 3.0, 3.1 and 3.2 speak 130, 140 and 150.
    static QByteArray shaderHeader(int major, int minor, const char *stage, const char *primitive);

private:
    QOpenGLShaderProgram *buildProgram(const QByteArray &source, const char *primitive, bool geometry, int major,
                                       int minor);

    bool mInitialised = false;
    QOpenGLShaderProgram *mPoints = nullptr;
    QOpenGLShaderProgram *mLines = nullptr;
    QOpenGLShaderProgram *mTriangles = nullptr;
    QOpenGLBuffer *mVertexBuffer = nullptr;
    QOpenGLVertexArrayObject *mVertexArray = nullptr;
};
