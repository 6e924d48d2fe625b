/*
 * Keeps the one gizmo context of the process and runs its frame cycle. The application fills
 * AppData, then calls NewFrame(), which drops the last frame's vertices and acts on key presses,
 * then its gizmos, then EndFrame(), which publishes one draw list per primitive type in use.
 * Vertices gather in one array per type, placed by the top of the matrix stack. A press is found
 * by comparing the keys with those EndFrame() stored.
 */
#include "im3d.h"

#include <cfloat>

namespace Im3d {

namespace {

Context &context()
{
    static Context instance;
    return instance;
}

Vec4 normalisedPlane(const Vec4 &p)
{
    // Dividing w as well makes the plane's value a true distance, which GizmoFrame::visible()
    // compares with the gizmo's size.
    const float l = Length(Vec3(p.x, p.y, p.z));
    return l > 0.0f ? Vec4(p.x / l, p.y / l, p.z / l, p.w / l) : p;
}

Vec4 row(const Mat4 &m, int r)
{
    return Vec4(m(r, 0), m(r, 1), m(r, 2), m(r, 3));
}

Vec4 add(const Vec4 &a, const Vec4 &b, float sign)
{
    return Vec4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

} // namespace

void AppData::setCullFrustum(const Mat4 &viewProj, bool ndcZNegativeOneToOne)
{
    const Vec4 r0 = row(viewProj, 0);
    const Vec4 r1 = row(viewProj, 1);
    const Vec4 r2 = row(viewProj, 2);
    const Vec4 r3 = row(viewProj, 3);
    m_cullFrustum[0] = normalisedPlane(add(r3, r0, 1.0f));
    m_cullFrustum[1] = normalisedPlane(add(r3, r0, -1.0f));
    m_cullFrustum[2] = normalisedPlane(add(r3, r1, 1.0f));
    m_cullFrustum[3] = normalisedPlane(add(r3, r1, -1.0f));
    // The near limit is -w <= z, which gives r3 + r2, or 0 <= z, which gives r2 alone.
    m_cullFrustum[4] = normalisedPlane(ndcZNegativeOneToOne ? add(r3, r2, 1.0f) : r2);
    m_cullFrustum[5] = normalisedPlane(add(r3, r2, -1.0f));
}

void Context::reset()
{
    *this = Context();
}

void Context::begin(DrawPrimitiveType type)
{
    m_primType = type;
    m_inPrimitive = true;
}

void Context::vertex(const Vec3 &position, float size, Color color)
{
    if (!m_inPrimitive)
        return;
    m_vertices[m_primType].emplace_back(TransformPosition(getMatrix(), position), size, color);
}

void Context::end()
{
    // A primitive left incomplete would pair or group the next one's vertices wrongly.
    const size_t group = m_primType == DrawPrimitive_Triangles ? 3 : m_primType == DrawPrimitive_Lines ? 2 : 1;
    std::vector<VertexData> &list = m_vertices[m_primType];
    // Five triangle vertices, for example, shrink to three.
    list.resize(list.size() - list.size() % group);
    m_inPrimitive = false;
}

void Context::pushMatrix(const Mat4 &m)
{
    // The matrix replaces the current one and is not multiplied with it, so callers pass the whole
    // placement.
    m_matrixStack.push_back(m);
}

void Context::popMatrix()
{
    // The bottom entry stays, since getMatrix() reads back() without a check.
    if (m_matrixStack.size() > 1)
        m_matrixStack.pop_back();
}

Context &GetContext()
{
    return context();
}

AppData &GetAppData()
{
    return context().m_appData;
}

bool WasPressed(Key key)
{
    const Context &ctx = context();
    return ctx.m_appData.m_keyDown[key] && !ctx.m_keyDownPrev[key];
}

void NewFrame()
{
    Context &ctx = context();
    for (std::vector<VertexData> &list : ctx.m_vertices)
        list.clear();
    ctx.m_drawLists.clear();
    ctx.m_matrixStack.assign(1, Mat4());
    ctx.m_inPrimitive = false;
    ctx.m_hotId = kInvalidId;
    ctx.m_hotDepth = FLT_MAX;
    // While the button is down the active handle survives from frame to frame, which is what
    // carries a drag.
    if (!ctx.m_appData.m_keyDown[Mouse_Left]) {
        ctx.m_activeId = kInvalidId;
        ctx.m_activeGizmo = kInvalidId;
    }
    if (WasPressed(Action_GizmoLocal))
        ctx.m_gizmoLocal = !ctx.m_gizmoLocal;
    if (WasPressed(Action_GizmoTranslation))
        ctx.m_gizmoMode = GizmoMode_Translation;
    if (WasPressed(Action_GizmoRotation))
        ctx.m_gizmoMode = GizmoMode_Rotation;
    if (WasPressed(Action_GizmoScale))
        ctx.m_gizmoMode = GizmoMode_Scale;
}

void EndFrame()
{
    Context &ctx = context();
    if (ctx.m_inPrimitive)
        ctx.end();
    for (int type = 0; type < DrawPrimitive_Count; ++type) {
        const std::vector<VertexData> &list = ctx.m_vertices[type];
        if (list.empty())
            continue;
        DrawList drawList;
        drawList.m_primType = DrawPrimitiveType(type);
        drawList.m_vertexData = list.data();
        drawList.m_vertexCount = U32(list.size());
        ctx.m_drawLists.push_back(drawList);
    }
    ctx.m_appHotId = ctx.m_activeId != kInvalidId ? ctx.m_activeId : ctx.m_hotId;
    // Stored last, so a key that stays down counts as pressed in its first frame only.
    for (int key = 0; key < Key_Count; ++key)
        ctx.m_keyDownPrev[key] = ctx.m_appData.m_keyDown[key];
}

void PushMatrix(const Mat4 &m)
{
    context().pushMatrix(m);
}

void PushMatrix()
{
    context().pushMatrix(context().getMatrix());
}

void PopMatrix()
{
    context().popMatrix();
}

Id MakeId(const char *name)
{
    // FNV-1a.
    U32 hash = 2166136261u;
    for (const char *c = name; c && *c; ++c) {
        // Without the unsigned cast a byte above 127 would sign-extend where char is signed and
        // disturb the upper bits.
        hash ^= U32(static_cast<unsigned char>(*c));
        hash *= 16777619u;
    }
    return hash == kInvalidId ? 1u : hash;
}

} // namespace Im3d
