// The three gizmos. Handles are tested against the cursor ray in world units: a handle is a
// candidate when the ray passes within a few pixels of it at the gizmo's depth, and the best
// candidate of the frame is hot. A press on the hot handle makes it active; the drag then
// follows the cursor ray on the handle's line, plane or ring, measured from where it started.

#include "im3d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace Im3d {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Color kAxisColors[3] = {0xE53935FFu, 0x43A047FFu, 0x1E88E5FFu};
constexpr Color kHotColor = 0xFFD54FFFu;
constexpr Color kCentreColor = 0xECECECFFu;
constexpr int kRingSegments = 64;

// An axis seen almost end on cannot be aimed at: it fades out and then takes no clicks.
constexpr float kAxisFadeStart = 0.9f;
// Both limits are cosines: fading starts about 26 degrees from the view direction, and the axis is
// gone at about 11 degrees.
constexpr float kAxisHidden = 0.98f;
// Likewise a plane seen almost edge on.
constexpr float kPlaneHidden = 0.15f;
// These are sines of the tilt from edge on: a plane is hidden below about 9 degrees and at full
// strength from about 17.
constexpr float kPlaneFadeEnd = 0.3f;

// Rounds to the nearest multiple of step: 0.37 with step 0.25 is 1.48 steps and gives 0.25. A step
// of zero or less leaves the value alone.
float snapped(float value, float step)
{
    return step > 0.0f ? std::round(value / step) * step : value;
}

// Two unit vectors completing the unit axis to a right-handed frame.
void perpendiculars(const Vec3 &axis, Vec3 &p1, Vec3 &p2)
{
    // The helper vector changes when the axis is close to X, because the cross product of nearly
    // parallel vectors is too short to normalise reliably.
    const Vec3 other = std::fabs(axis.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    p1 = Normalize(Cross(axis, other));
    // Both factors are unit length and perpendicular, so this needs no normalising. The order
    // makes p1 x p2 equal axis, so angles from p1 towards p2 run counter-clockwise about it.
    p2 = Cross(axis, p1);
}

// The parameter along the line a + s u (u unit) nearest to the ray o + t d (d unit), and the
// distance between the two there; false when they run parallel.
bool lineNearRay(const Vec3 &o, const Vec3 &d, const Vec3 &a, const Vec3 &u, float &s, float &distance)
{
    // At the closest approach the connecting segment is perpendicular to both lines, which gives t
    // = d.w + b s and s = b t - u.w; inserting the first in the second yields s below. With o =
    // (2, 0, 5), d = (0, 0, -1), a at the origin and u along X, b is 0, s is 2, t is 5 and the
    // distance is 0.
    const Vec3 w = a - o;
    const float b = Dot(d, u);
    // The squared sine of the angle between the lines; it goes to zero as they become parallel,
    // and s would blow up.
    const float denominator = 1.0f - b * b;
    if (denominator < 1e-6f)
        return false;
    const float dw = Dot(d, w);
    const float uw = Dot(u, w);
    s = (b * dw - uw) / denominator;
    // The ray has no points behind its start, so for a handle behind it the distance is measured
    // from the start itself.
    const float t = std::max(0.0f, dw + b * s);
    distance = Length(o + d * t - (a + u * s));
    return true;
}

float rayPointDistance(const Vec3 &o, const Vec3 &d, const Vec3 &p)
{
    const float t = std::max(0.0f, Dot(p - o, d));
    return Length(o + d * t - p);
}

// Fails when the ray runs along the plane or the plane lies behind its start. hit is then left
// untouched, so a caller can put a fallback in it beforehand.
bool rayPlane(const Vec3 &o, const Vec3 &d, const Vec3 &point, const Vec3 &normal, Vec3 &hit)
{
    const float along = Dot(d, normal);
    if (std::fabs(along) < 1e-6f)
        return false;
    const float t = Dot(point - o, normal) / along;
    if (t < 0.0f)
        return false;
    hit = o + d * t;
    return true;
}

Color lit(Color base, bool hot, float alpha)
{
    // The highlight replaces the colour but not the opacity, so a fading handle stays faded while
    // lit.
    return (hot ? kHotColor : base).withAlpha(base.getA() * alpha);
}

} // namespace

// What every gizmo of a frame needs: its place and size on screen, the camera, the cursor,
// the handles on offer and the drawing calls (in world space, whatever matrix is current).
struct GizmoFrame {
    GizmoFrame(const char *name, const Vec3 &at) : ctx(GetContext()), ad(ctx.m_appData), gizmo(MakeId(name)), origin(at)
    {
        // The camera looks along its -z column; normalising removes any scale in the matrix.
        const Vec3 forward = Normalize(-TransformDirection(ad.m_cameraToWorld, Vec3(0, 0, 1)));
        const Vec3 eye = ad.m_cameraToWorld.getTranslation();
        const float height = ad.m_viewportSize.y;
        if (ad.m_projOrtho) {
            // World units per pixel are the same at every depth here: a view 10 units high on 500
            // pixels gives 0.02.
            pixel = height > 0.0f ? ad.m_projScaleY / height : 0.0f;
            toCamera = -forward;
        } else {
            const float depth = Dot(origin - eye, forward);
            // The view's height grows with depth, measured along the view direction: scale 1 at
            // depth 8 on 800 pixels gives 0.01 units per pixel, and 96 pixels become a size of
            // 0.96. An origin behind the camera or an empty viewport gives 0, which visible()
            // rejects.
            pixel = height > 0.0f && depth > 0.0f ? ad.m_projScaleY * depth / height : 0.0f;
            toCamera = Normalize(eye - origin);
        }
        size = pixel * ctx.m_gizmoHeightPixels;
        cameraRight = Normalize(TransformDirection(ad.m_cameraToWorld, Vec3(1, 0, 0)));
        cameraUp = Normalize(TransformDirection(ad.m_cameraToWorld, Vec3(0, 1, 0)));
        cameraForward = forward;
        // The drawing calls pass world positions, so the caller's matrix is covered until the
        // destructor pops this one. A gizmo that needs that matrix must read it before creating
        // the frame.
        ctx.pushMatrix(Mat4());
    }
    ~GizmoFrame() { ctx.popMatrix(); }
    GizmoFrame(const GizmoFrame &) = delete;
    GizmoFrame &operator=(const GizmoFrame &) = delete;

    bool visible() const
    {
        // Written as a negation so that NaN is rejected too.
        if (!(pixel > 0.0f))
            return false;
        for (const Vec4 &plane : ad.m_cullFrustum) {
            // Treats the gizmo as a sphere of radius size: it is dropped only when its centre lies
            // further than that outside one of the planes.
            if (plane.x * origin.x + plane.y * origin.y + plane.z * origin.z + plane.w < -size)
                return false;
        }
        return true;
    }
    Id handle(int index) const
    {
        // Adding 1 keeps handle 0 from sharing the gizmo's own id. The multiplier is odd, so
        // different indices give different products and handles of one gizmo do not collide here.
        const Id id = gizmo ^ (U32(index + 1) * 0x9E3779B9u);
        return id == kInvalidId ? 1u : id;
    }
    // Half the handle thickness plus a few pixels, in world units at the gizmo.
    float tolerance() const { return pixel * (ctx.m_gizmoSizePixels * 0.5f + 4.0f); }
    // A handle under the cursor; lower scores win.
    void offer(int index, float score)
    {
        // On a tie the handle offered first stays.
        if (score < bestScore) {
            bestScore = score;
            best = index;
        }
    }
    // Settles the frame's hot handle and starts a drag on a press; true when index became active.
    bool settle()
    {
        // m_hotDepth holds the best score of the gizmos already run this frame, so this gizmo
        // takes over only by beating them. Once a handle is active nothing else can become hot.
        // True comes back only in the frame of the press, which is when the callers record the
        // start of the drag.
        if (ctx.m_activeId != kInvalidId || best < 0 || bestScore >= ctx.m_hotDepth)
            return false;
        ctx.m_hotId = handle(best);
        ctx.m_hotDepth = bestScore;
        if (!WasPressed(Mouse_Left))
            return false;
        ctx.m_activeId = ctx.m_hotId;
        ctx.m_activeGizmo = gizmo;
        return true;
    }
    bool dragging() const { return ctx.m_activeGizmo == gizmo && ctx.m_activeId != kInvalidId; }
    int activeHandle() const
    {
        // The context stores only the hashed id, so the index is found by hashing each candidate
        // again. A gizmo may therefore use indices 0 to 7; the translation gizmo needs seven.
        // Callers ask only after settle() or dragging() returned true, since -1 is no usable
        // index.
        for (int i = 0; i < 8; ++i) {
            if (handle(i) == ctx.m_activeId)
                return i;
        }
        return -1;
    }
    bool isLit(int index) const
    {
        const Id id = handle(index);
        // During a drag settle() leaves the hot id unset, so the active id has to decide.
        return dragging() ? ctx.m_activeId == id : ctx.m_hotId == id;
    }
    // How much of an axis shows: 1 across the view, fading to 0 as it points at the camera.
    float axisShare(const Vec3 &axis) const
    {
        // The absolute value treats an axis pointing at the camera like one pointing away. An
        // along of 0.94 lies halfway between the limits and gives 0.5.
        const float along = std::fabs(Dot(axis, toCamera));
        if (along >= kAxisHidden)
            return 0.0f;
        return along > kAxisFadeStart ? (kAxisHidden - along) / (kAxisHidden - kAxisFadeStart) : 1.0f;
    }
    float planeShare(const Vec3 &normal) const
    {
        // Runs the other way from axisShare(): a plane shows best when its normal points at the
        // camera. A facing of 0.225 gives 0.5.
        const float facing = std::fabs(Dot(normal, toCamera));
        if (facing <= kPlaneHidden)
            return 0.0f;
        return facing < kPlaneFadeEnd ? (facing - kPlaneHidden) / (kPlaneFadeEnd - kPlaneHidden) : 1.0f;
    }

    void line(const Vec3 &a, const Vec3 &b, float width, Color color)
    {
        ctx.begin(DrawPrimitive_Lines);
        ctx.vertex(a, width, color);
        ctx.vertex(b, width, color);
        ctx.end();
    }
    void triangle(const Vec3 &a, const Vec3 &b, const Vec3 &c, Color color)
    {
        // The size is 0 because only points and lines have a width in pixels.
        ctx.begin(DrawPrimitive_Triangles);
        ctx.vertex(a, 0.0f, color);
        ctx.vertex(b, 0.0f, color);
        ctx.vertex(c, 0.0f, color);
        ctx.end();
    }
    void point(const Vec3 &p, float diameter, Color color)
    {
        ctx.begin(DrawPrimitive_Points);
        ctx.vertex(p, diameter, color);
        ctx.end();
    }
    // A fan of twelve sides to the tip plus a disc closing the base. Base and tip must differ,
    // since their difference gives the axis.
    void cone(const Vec3 &base, const Vec3 &tip, float radius, Color color)
    {
        const Vec3 axis = Normalize(tip - base);
        Vec3 p1;
        Vec3 p2;
        perpendiculars(axis, p1, p2);
        const Color shade = Color(color.getR() * 0.7f, color.getG() * 0.7f, color.getB() * 0.7f, color.getA());
        constexpr int kSides = 12;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 2.0f * kPi * float(i) / kSides;
            const float a1 = 2.0f * kPi * float(i + 1) / kSides;
            const Vec3 r0 = base + (p1 * std::cos(a0) + p2 * std::sin(a0)) * radius;
            const Vec3 r1 = base + (p1 * std::cos(a1) + p2 * std::sin(a1)) * radius;
            // Alternating shades make the facets readable without lighting.
            triangle(tip, r0, r1, i % 2 ? color : shade);
            // r1 comes before r0 so that the disc faces away from the tip, as the sides face
            // outward.
            triangle(base, r1, r0, shade);
        }
    }
    void cube(const Vec3 &centre, const Vec3 &axis, float half, Color color)
    {
        Vec3 p1;
        Vec3 p2;
        perpendiculars(axis, p1, p2);
        // Three half edges of the cube. Each takes a turn as the normal of two opposite faces
        // while the other two span them; the pairs are drawn at 1, 0.85 and 0.7 of the brightness
        // to look solid.
        const Vec3 e[3] = {axis * half, p1 * half, p2 * half};
        for (int k = 0; k < 3; ++k) {
            const Vec3 &n = e[k];
            const Vec3 &u = e[(k + 1) % 3];
            const Vec3 &v = e[(k + 2) % 3];
            const float shade = 1.0f - 0.15f * float(k);
            const Color c(color.getR() * shade, color.getG() * shade, color.getB() * shade, color.getA());
            for (float side : {1.0f, -1.0f}) {
                const Vec3 f = centre + n * side;
                triangle(f - u - v, f + u - v, f + u + v, c);
                triangle(f - u - v, f + u + v, f - u + v, c);
            }
        }
    }

    // ctx stays ahead of ad, because members are initialised in the order of declaration and ad
    // refers into ctx.
    Context &ctx;
    AppData &ad;
    Id gizmo;
    Vec3 origin;
    float pixel = 0.0f;
    float size = 0.0f;
    Vec3 toCamera;
    Vec3 cameraRight;
    Vec3 cameraUp;
    Vec3 cameraForward;
    int best = -1;
    float bestScore = FLT_MAX;
};

namespace {

// The direction of a column without its scale; a column collapsed to zero falls back to the world
// axis, so the result is always usable as a direction.
Vec3 columnAxis(const Mat4 &m, int i)
{
    const Vec4 c = m.getCol(i);
    const Vec3 axis(c.x, c.y, c.z);
    const float l = Length(axis);
    return l > 0.0f ? axis / l : Vec3(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
}

Vec3 worldAxis(int i)
{
    return Vec3(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
}

// Handle layout, in gizmo heights.
constexpr float kShaftStart = 0.15f;
// At the default 96 pixels the shaft runs from about 14 to 77 pixels and the arrow head from there
// to 96. The gap at the centre leaves room for the view handle, whose pick radius is 7 pixels.
constexpr float kArrowBase = 0.8f;
constexpr float kPlaneNear = 0.25f;
constexpr float kPlaneFar = 0.45f;
constexpr float kRingRadius = 0.85f;
constexpr float kScaleCube = 0.9f;

// The order carries meaning: axis i is MoveX + i, and the plane whose normal is axis i is MoveYZ +
// i. Values up to MoveZ are lines, the rest are planes.
enum TranslationHandle { MoveX, MoveY, MoveZ, MoveYZ, MoveZX, MoveXY, MoveView };

} // namespace

bool GizmoTranslation(const char *id, float *translation, bool local)
{
    const Vec3 position(translation[0], translation[1], translation[2]);
    // Copied by value, and before the frame exists: the frame pushes a matrix of its own, which
    // may also move the stack's storage.
    const Mat4 placement = GetContext().getMatrix();
    GizmoFrame f(id, position);
    // Out of view nothing is picked, drawn or changed. A drag keeps its state meanwhile and
    // continues if the gizmo comes back with the button still down.
    if (!f.visible())
        return false;
    Context &ctx = f.ctx;
    const AppData &ad = f.ad;
    Vec3 axes[3];
    for (int i = 0; i < 3; ++i)
        axes[i] = local || ctx.m_gizmoLocal ? columnAxis(placement, i) : worldAxis(i);
    const float s = f.size;
    const float tol = f.tolerance();
    const Vec3 &o = ad.m_cursorRayOrigin;
    // The distance formulas expect a unit direction.
    const Vec3 d = Normalize(ad.m_cursorRayDirection);

    if (!f.dragging()) {
        for (int i = 0; i < 3; ++i) {
            float along = 0.0f;
            float distance = 0.0f;
            // The score runs from 0 on the axis to 1 at the edge of the tolerance. The limits on
            // along cover shaft and arrow head but leave out the centre.
            if (f.axisShare(axes[i]) > 0.0f && lineNearRay(o, d, position, axes[i], along, distance) && along >= kShaftStart * s
                && along <= s && distance < tol)
                f.offer(MoveX + i, distance / tol);
            const Vec3 &u = axes[(i + 1) % 3];
            const Vec3 &v = axes[(i + 2) % 3];
            Vec3 hit;
            if (f.planeShare(axes[i]) > 0.0f && rayPlane(o, d, position, axes[i], hit)) {
                const float a = Dot(hit - position, u);
                const float b = Dot(hit - position, v);
                if (a >= kPlaneNear * s && a <= kPlaneFar * s && b >= kPlaneNear * s && b <= kPlaneFar * s)
                    f.offer(MoveYZ + i, 0.7f);
            }
        }
        const float centre = rayPointDistance(o, d, position);
        const float centreRadius = f.pixel * ctx.m_gizmoSizePixels * 1.4f;
        // The score stays below 0.5, so the centre beats every plane, and an axis too unless the
        // ray passes very close to it.
        if (centre < centreRadius)
            f.offer(MoveView, 0.5f * centre / centreRadius);
        if (f.settle()) {
            const int h = f.activeHandle();
            ctx.m_dragStartVec = position;
            if (h <= MoveZ) {
                float along = 0.0f;
                float distance = 0.0f;
                // The result can be ignored: this handle was offered only because the same call
                // succeeded with the same ray. The drag keeps where on the axis it was grabbed,
                // and only x is read back.
                lineNearRay(o, d, position, axes[h], along, distance);
                ctx.m_dragAxis = axes[h];
                ctx.m_dragStart = Vec3(along);
            } else {
                ctx.m_dragAxis = h == MoveView ? f.cameraForward : axes[h - MoveYZ];
                // Falls back to the gizmo's position should the ray miss the plane.
                Vec3 hit = position;
                rayPlane(o, d, position, ctx.m_dragAxis, hit);
                ctx.m_dragStart = hit;
            }
        }
    }

    bool changed = false;
    if (f.dragging()) {
        const int h = f.activeHandle();
        // Each frame measures from the value at the press, not from the last frame, so rounding
        // does not pile up and snapping counts steps from the start. Grabbed at 0.5 and now at 1.3
        // with a step of 0.25, the axis moves 0.75. A ray that gives no answer leaves the position
        // as it is.
        const Vec3 start = ctx.m_dragStartVec;
        Vec3 moved = position;
        if (h <= MoveZ) {
            float along = 0.0f;
            float distance = 0.0f;
            if (lineNearRay(o, d, start, ctx.m_dragAxis, along, distance))
                moved = start + ctx.m_dragAxis * snapped(along - ctx.m_dragStart.x, ad.m_snapTranslation);
        } else {
            Vec3 hit;
            if (rayPlane(o, d, start, ctx.m_dragAxis, hit)) {
                const Vec3 delta = hit - ctx.m_dragStart;
                moved = start;
                for (int i = 0; i < 3; ++i) {
                    // The plane's normal takes no part, so rounding cannot push the value off the
                    // plane. The view handle has no axes of its own and snaps along the three
                    // world axes.
                    if (h != MoveView && i == h - MoveYZ)
                        continue;
                    const Vec3 axis = h == MoveView ? worldAxis(i) : axes[i];
                    moved = moved + axis * snapped(Dot(delta, axis), ad.m_snapTranslation);
                }
            }
        }
        // A drag held still reports no change.
        changed = moved.x != position.x || moved.y != position.y || moved.z != position.z;
        translation[0] = moved.x;
        translation[1] = moved.y;
        translation[2] = moved.z;
    }

    // Read again after the drag, so the gizmo is drawn where the value now is, not one frame
    // behind.
    const Vec3 at(translation[0], translation[1], translation[2]);
    const float width = ctx.m_gizmoSizePixels;
    for (int i = 0; i < 3; ++i) {
        const Vec3 &u = axes[(i + 1) % 3];
        const Vec3 &v = axes[(i + 2) % 3];
        const float plane = f.planeShare(axes[i]);
        if (plane > 0.0f) {
            // The fill gets 0.35 of the opacity so that the model shows through; the edges get all
            // of it.
            const Color fill = lit(kAxisColors[i], f.isLit(MoveYZ + i), 0.35f * plane);
            const Vec3 c0 = at + u * (kPlaneNear * s) + v * (kPlaneNear * s);
            const Vec3 c1 = at + u * (kPlaneFar * s) + v * (kPlaneNear * s);
            const Vec3 c2 = at + u * (kPlaneFar * s) + v * (kPlaneFar * s);
            const Vec3 c3 = at + u * (kPlaneNear * s) + v * (kPlaneFar * s);
            f.triangle(c0, c1, c2, fill);
            f.triangle(c0, c2, c3, fill);
            const Color edge = lit(kAxisColors[i], f.isLit(MoveYZ + i), plane);
            f.line(c0, c1, 2.0f, edge);
            f.line(c1, c2, 2.0f, edge);
            f.line(c2, c3, 2.0f, edge);
            f.line(c3, c0, 2.0f, edge);
        }
        const float share = f.axisShare(axes[i]);
        if (share > 0.0f) {
            const Color color = lit(kAxisColors[i], f.isLit(MoveX + i), share);
            f.line(at + axes[i] * (kShaftStart * s), at + axes[i] * (kArrowBase * s), width, color);
            f.cone(at + axes[i] * (kArrowBase * s), at + axes[i] * s, 0.07f * s, color);
        }
    }
    f.point(at, width * 2.4f, lit(kCentreColor, f.isLit(MoveView), 1.0f));
    return changed;
}

bool GizmoRotation(const char *id, float *rotation, bool local)
{
    Mat3 current;
    for (int i = 0; i < 9; ++i)
        current.m[i] = rotation[i];
    Context &ctx = GetContext();
    const Vec3 centre = ctx.getMatrix().getTranslation();
    GizmoFrame f(id, centre);
    if (!f.visible())
        return false;
    const AppData &ad = f.ad;
    const bool ownAxes = local || ctx.m_gizmoLocal;
    Vec3 axes[3];
    // Own axes come from the rotation being edited, not from the current matrix, which supplies
    // only the centre.
    for (int i = 0; i < 3; ++i)
        axes[i] = ownAxes ? Normalize(current.getCol(i)) : worldAxis(i);
    const float radius = kRingRadius * f.size;
    const float tol = f.tolerance();
    const Vec3 &o = ad.m_cursorRayOrigin;
    const Vec3 d = Normalize(ad.m_cursorRayDirection);

    auto ringPoint = [&](const Vec3 &axis, int k) {
        Vec3 p1;
        Vec3 p2;
        perpendiculars(axis, p1, p2);
        // One step is 5.625 degrees; k equal to kRingSegments lands on the first point again and
        // closes the ring.
        const float a = 2.0f * kPi * float(k) / kRingSegments;
        return centre + (p1 * std::cos(a) + p2 * std::sin(a)) * radius;
    };
    // The slack of 5 percent matters for a ring facing the camera, where the product is about 0
    // all round and rounding would otherwise drop points at random.
    auto front = [&](const Vec3 &p) { return Dot(p - centre, f.toCamera) >= -0.05f * radius; };
    // Where the cursor ray points on the ring's plane, seen from the centre; the nearest point
    // of the ray when the plane is seen edge on.
    auto onPlane = [&](const Vec3 &axis) {
        Vec3 hit;
        // Within about 3 degrees of edge on, a tiny cursor movement would throw the intersection
        // far away.
        if (std::fabs(Dot(d, axis)) < 0.05f || !rayPlane(o, d, centre, axis, hit))
            hit = o + d * std::max(0.0f, Dot(centre - o, d));
        const Vec3 r = hit - centre;
        // Taking out the part along the axis leaves a unit direction within the ring's plane,
        // which is all the angle needs.
        return Normalize(r - axis * Dot(r, axis));
    };

    if (!f.dragging()) {
        for (int i = 0; i < 3; ++i) {
            float nearest = FLT_MAX;
            for (int k = 0; k < kRingSegments; ++k) {
                const Vec3 p = ringPoint(axes[i], k);
                // Only the front half can be grabbed. Testing points instead of segments suffices:
                // at the default size they are about 8 pixels apart, so the cursor on the ring is
                // within about 4 of one, and the tolerance is 6.5.
                if (front(p))
                    nearest = std::min(nearest, rayPointDistance(o, d, p));
            }
            if (nearest < tol)
                f.offer(i, nearest / tol);
        }
        if (f.settle()) {
            // The axis is kept for the whole drag, because own axes are recomputed from the value
            // as it turns.
            ctx.m_dragAxis = axes[f.activeHandle()];
            ctx.m_dragStart = onPlane(ctx.m_dragAxis);
            ctx.m_dragStartMat = current;
        }
    }

    bool changed = false;
    if (f.dragging()) {
        const Vec3 &axis = ctx.m_dragAxis;
        const Vec3 from = ctx.m_dragStart;
        const Vec3 to = onPlane(axis);
        // The cross product along the axis is the sine and the dot product the cosine, so the
        // angle has a sign: from X to Y about Z gives +90 degrees. It wraps at half a turn, so 190
        // degrees reads as -170, which is the same orientation.
        const float angle = snapped(std::atan2(Dot(Cross(from, to), axis), Dot(from, to)), ad.m_snapRotation);
        // Applied to the rotation at the press, so the matrix does not drift over a long drag.
        const Mat3 turned = Rotation(axis, angle) * ctx.m_dragStartMat;
        for (int i = 0; i < 9; ++i) {
            changed = changed || turned.m[i] != rotation[i];
            rotation[i] = turned.m[i];
        }
        f.line(centre, centre + from * radius, 2.0f, kHotColor.withAlpha(0.6f));
        f.line(centre, centre + to * radius, 2.0f, kHotColor);
    }

    const float width = f.ctx.m_gizmoSizePixels;
    for (int i = 0; i < 3; ++i) {
        // The dragged ring keeps the axis it was grabbed with, matching the angle computed above.
        const Vec3 axis = f.dragging() && f.isLit(i) ? ctx.m_dragAxis : axes[i];
        for (int k = 0; k < kRingSegments; ++k) {
            const Vec3 a = ringPoint(axis, k);
            const Vec3 b = ringPoint(axis, k + 1);
            // The far half of each ring stays faint: it lies behind the model's centre.
            const bool near = front((a + b) * 0.5f);
            f.line(a, b, near ? width : width * 0.6f, lit(kAxisColors[i], f.isLit(i), near ? 1.0f : 0.25f));
        }
    }
    // The outline of the sphere the rings lie on, facing the camera.
    for (int k = 0; k < kRingSegments; ++k) {
        const float a0 = 2.0f * kPi * float(k) / kRingSegments;
        const float a1 = 2.0f * kPi * float(k + 1) / kRingSegments;
        const Vec3 p0 = centre + (f.cameraRight * std::cos(a0) + f.cameraUp * std::sin(a0)) * radius;
        const Vec3 p1 = centre + (f.cameraRight * std::cos(a1) + f.cameraUp * std::sin(a1)) * radius;
        f.line(p0, p1, 2.0f, kCentreColor.withAlpha(0.5f));
    }
    return changed;
}

bool GizmoScale(const char *id, float *scale)
{
    Context &ctx = GetContext();
    const Mat4 placement = ctx.getMatrix();
    const Vec3 centre = placement.getTranslation();
    GizmoFrame f(id, centre);
    if (!f.visible())
        return false;
    const AppData &ad = f.ad;
    Vec3 axes[3];
    for (int i = 0; i < 3; ++i)
        axes[i] = columnAxis(placement, i);
    const float s = f.size;
    const float tol = f.tolerance();
    const Vec3 &o = ad.m_cursorRayOrigin;
    const Vec3 d = Normalize(ad.m_cursorRayDirection);
    // The index after the three axes.
    constexpr int kUniform = 3;

    if (!f.dragging()) {
        for (int i = 0; i < 3; ++i) {
            float along = 0.0f;
            float distance = 0.0f;
            if (f.axisShare(axes[i]) > 0.0f && lineNearRay(o, d, centre, axes[i], along, distance)
                && along >= kShaftStart * s && along <= s && distance < tol)
                f.offer(i, distance / tol);
        }
        const float middle = rayPointDistance(o, d, centre);
        const float middleRadius = f.pixel * ctx.m_gizmoSizePixels * 1.6f;
        if (middle < middleRadius)
            f.offer(kUniform, 0.5f * middle / middleRadius);
        if (f.settle()) {
            const int h = f.activeHandle();
            ctx.m_dragStartVec = Vec3(scale[0], scale[1], scale[2]);
            if (h == kUniform) {
                Vec3 hit = centre;
                rayPlane(o, d, centre, f.cameraForward, hit);
                ctx.m_dragStart = hit;
                // A uniform drag has no axis, so this field holds the gizmo's size at the press;
                // the factor then does not depend on later zooming.
                ctx.m_dragAxis = Vec3(s);
            } else {
                float along = 0.0f;
                float distance = 0.0f;
                lineNearRay(o, d, centre, axes[h], along, distance);
                ctx.m_dragStart = Vec3(along);
                ctx.m_dragAxis = axes[h];
            }
        }
    }

    bool changed = false;
    if (f.dragging()) {
        const int h = f.activeHandle();
        // An axis drag replaces one component; the others keep their values from the press.
        Vec3 result = ctx.m_dragStartVec;
        if (h == kUniform) {
            Vec3 hit;
            if (rayPlane(o, d, centre, f.cameraForward, hit)) {
                // Up or right grows the model, down or left shrinks it; one gizmo height doubles it.
                const Vec3 delta = hit - ctx.m_dragStart;
                // With a size of 0.96, moving 0.48 to the right gives 1.5. The floor keeps the
                // factor from reaching zero or turning negative, which would mirror the model.
                const float factor = std::max(0.01f, 1.0f + (Dot(delta, f.cameraUp) + Dot(delta, f.cameraRight)) / ctx.m_dragAxis.x);
                for (int i = 0; i < 3; ++i)
                    result[i] = std::max(1e-4f, snapped(ctx.m_dragStartVec[i] * factor, ad.m_snapScale));
            }
        } else {
            float along = 0.0f;
            float distance = 0.0f;
            if (lineNearRay(o, d, centre, ctx.m_dragAxis, along, distance) && ctx.m_dragStart.x > 0.0f) {
                // The ratio of distances from the centre: grabbed at 0.5 and dragged to 0.75, the
                // scale grows by 1.5. The check on the start rules out a division by zero.
                const float factor = std::max(0.01f, along / ctx.m_dragStart.x);
                // Snapping can round a small scale to 0; the floor keeps the axis from collapsing,
                // so Gizmo() can still recover its direction next time.
                result[h] = std::max(1e-4f, snapped(ctx.m_dragStartVec[h] * factor, ad.m_snapScale));
            }
        }
        for (int i = 0; i < 3; ++i) {
            changed = changed || result[i] != scale[i];
            scale[i] = result[i];
        }
    }

    const float width = ctx.m_gizmoSizePixels;
    for (int i = 0; i < 3; ++i) {
        const float share = f.axisShare(axes[i]);
        if (share <= 0.0f)
            continue;
        const Color color = lit(kAxisColors[i], f.isLit(i), share);
        f.line(centre + axes[i] * (kShaftStart * s), centre + axes[i] * (kScaleCube * s), width, color);
        // The cube spans 0.84 to 0.96 of the size and so lies within the range that picks the
        // axis.
        f.cube(centre + axes[i] * (kScaleCube * s), axes[i], 0.06f * s, color);
    }
    f.point(centre, width * 2.8f, lit(kCentreColor, f.isLit(kUniform), 1.0f));
    return changed;
}

// Splits the matrix into translation, rotation and scale, lets one gizmo edit its part and joins
// them again. A column (0, 2, 0) becomes scale 2 and direction (0, 1, 0). Lengths are never
// negative, so a mirrored axis keeps its sign in the rotation.
bool Gizmo(const char *id, float *transform)
{
    Mat4 m(transform);
    Vec3 translation = m.getTranslation();
    Vec3 scale;
    Mat3 rotation;
    for (int i = 0; i < 3; ++i) {
        const Vec4 c = m.getCol(i);
        const Vec3 column(c.x, c.y, c.z);
        scale[i] = Length(column);
        rotation.setCol(i, scale[i] > 0.0f ? column / scale[i] : worldAxis(i));
    }
    Context &ctx = GetContext();
    // The gizmos take their centre and local axes from the current matrix.
    ctx.pushMatrix(m);
    bool changed = false;
    switch (ctx.m_gizmoMode) {
    case GizmoMode_Translation:
        // Passes the vector as three consecutive floats; the local argument stays false, so the
        // context's flag decides.
        changed = GizmoTranslation(id, &translation.x);
        break;
    case GizmoMode_Rotation:
        changed = GizmoRotation(id, rotation.m);
        break;
    case GizmoMode_Scale:
        changed = GizmoScale(id, &scale.x);
        break;
    }
    ctx.popMatrix();
    // Written back only on a change, so an untouched transform does not pick up rounding from
    // being split and joined.
    if (changed) {
        const Mat4 result(translation, rotation, scale);
        for (int i = 0; i < 16; ++i)
            transform[i] = result.m[i];
    }
    return changed;
}

} // namespace Im3d
