#pragma once
// A small immediate-mode gizmo kit: every frame the application hands in its camera, cursor
// ray and keys (AppData), runs its gizmos between NewFrame() and EndFrame(), and draws the
// vertex lists the frame produced. A gizmo is a set of handles drawn around a transform;
// the handle under the cursor ray is hot (lit), a press on it makes it active, and while the
// button stays down the drag changes the value the gizmo was given and the call returns true.
//
// All state lives in one context per process, so views that share it share gizmo mode and
// local flag. Plain C++; one thread.

#include "im3d_math.h"

#include <vector>

namespace Im3d {

using Id = U32;
constexpr Id kInvalidId = 0;

enum GizmoMode { GizmoMode_Translation = 0, GizmoMode_Rotation = 1, GizmoMode_Scale = 2 };

enum Key {
    Mouse_Left,
    Key_L,
    Key_R,
    Key_S,
    Key_T,
    Key_Count,
    // Shortcuts: toggle local axes, select the rotation, scale or translation gizmo.
    Action_GizmoLocal = Key_L,
    Action_GizmoRotation = Key_R,
    Action_GizmoScale = Key_S,
    Action_GizmoTranslation = Key_T,
};

enum DrawPrimitiveType { DrawPrimitive_Triangles, DrawPrimitive_Lines, DrawPrimitive_Points, DrawPrimitive_Count };

// 20 bytes: position and size (pixels: point diameter, line width) as four floats, then the
// colour as 0xRRGGBBAA.
struct VertexData {
    Vec4 m_positionSize;
    U32 m_color = 0;
    VertexData() = default;
    VertexData(const Vec3 &position, float size, Color color) : m_positionSize(position, size), m_color(color) {}
};
static_assert(sizeof(VertexData) == 20, "the renderer uploads 20 bytes per vertex");

struct DrawList {
    DrawPrimitiveType m_primType = DrawPrimitive_Triangles;
    const VertexData *m_vertexData = nullptr;
    U32 m_vertexCount = 0;
};

struct AppData {
    bool m_keyDown[Key_Count] = {};
    Vec3 m_cursorRayOrigin;
    Vec3 m_cursorRayDirection{0.0f, 0.0f, -1.0f};
    Vec3 m_worldUp{0.0f, 1.0f, 0.0f};
    Vec3 m_viewOrigin;
    Vec3 m_viewDirection{0.0f, 0.0f, -1.0f};
    // The camera's placement in the world; the gizmos face the camera by it (its -z column is
    // where the camera looks, its x and y columns span the screen).
    Mat4 m_cameraToWorld;
    // Logical pixels.
    Vec2 m_viewportSize;
    // Height of the view volume at distance 1 (perspective) or in all (orthographic).
    float m_projScaleY = 1.0f;
    bool m_projOrtho = false;
    // 0 turns snapping off; radians for rotation.
    float m_snapTranslation = 0.0f;
    float m_snapRotation = 0.0f;
    float m_snapScale = 0.0f;
    // Planes (a, b, c, d) with inside where a x + b y + c z + d >= 0: left, right, bottom,
    // top, near, far.
    Vec4 m_cullFrustum[6];

    // Clip space z from -1 to 1 when ndcZNegativeOneToOne, else from 0 to 1.
    void setCullFrustum(const Mat4 &viewProj, bool ndcZNegativeOneToOne);
};

class Context {
public:
    // Reset to defaults: translation, world axes, nothing hot or active.
    void reset();

    void begin(DrawPrimitiveType type);
    // A vertex of the current primitive, placed by the current matrix.
    void vertex(const Vec3 &position, float size, Color color);
    void end();

    void pushMatrix(const Mat4 &m);
    void popMatrix();
    const Mat4 &getMatrix() const { return m_matrixStack.back(); }

    U32 getDrawListCount() const { return U32(m_drawLists.size()); }
    const DrawList *getDrawLists() const { return m_drawLists.data(); }

    // The handle under the cursor in the current frame, and the one being dragged.
    Id m_hotId = kInvalidId;
    Id m_activeId = kInvalidId;
    // What the application sees between frames: the handle the last frame found hot or active,
    // kInvalidId when the cursor is over no gizmo.
    Id m_appHotId = kInvalidId;
    GizmoMode m_gizmoMode = GizmoMode_Translation;
    bool m_gizmoLocal = false;
    // Gizmo size on screen and handle thickness, pixels.
    float m_gizmoHeightPixels = 96.0f;
    float m_gizmoSizePixels = 5.0f;
    AppData m_appData;

private:
    friend void NewFrame();
    friend void EndFrame();
    friend struct GizmoFrame;
    friend bool GizmoTranslation(const char *, float *, bool);
    friend bool GizmoRotation(const char *, float *, bool);
    friend bool GizmoScale(const char *, float *);
    friend bool WasPressed(Key);

    std::vector<Mat4> m_matrixStack{Mat4()};
    std::vector<VertexData> m_vertices[DrawPrimitive_Count];
    std::vector<DrawList> m_drawLists;
    DrawPrimitiveType m_primType = DrawPrimitive_Triangles;
    bool m_inPrimitive = false;
    bool m_keyDownPrev[Key_Count] = {};
    float m_hotDepth = 0.0f;
    // The active drag: where it started and what the value was then.
    Id m_activeGizmo = kInvalidId;
    Vec3 m_dragStart;
    Vec3 m_dragStartVec;
    Mat3 m_dragStartMat;
    Vec3 m_dragAxis;
};

Context &GetContext();
AppData &GetAppData();

void NewFrame();
// Closes the frame's draw lists, which stay valid until the next NewFrame().
void EndFrame();

void PushMatrix(const Mat4 &m);
void PushMatrix();
void PopMatrix();

// A hashed name; never kInvalidId.
Id MakeId(const char *name);
// Whether the key went down since the last frame.
bool WasPressed(Key key);

// Move handles along the axes (world axes, or the current matrix's when local), in their
// planes and facing the camera; translation is a Vec3 (3 floats).
bool GizmoTranslation(const char *id, float *translation, bool local = false);
// Rings about the axes, centred at the current matrix's origin; rotation is a Mat3 (9 floats).
bool GizmoRotation(const char *id, float *rotation, bool local = false);
// Scale handles along the current matrix's axes and one at its origin for all three; scale is
// a Vec3 (3 floats).
bool GizmoScale(const char *id, float *scale);
// The gizmo of the context's mode on a whole Mat4 (16 floats).
bool Gizmo(const char *id, float *transform);

} // namespace Im3d
