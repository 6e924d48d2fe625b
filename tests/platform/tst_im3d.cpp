/*
 * Drives the Im3d gizmos without a window, by feeding a camera, a cursor ray and key states into
 * the shared AppData and running whole frames. A typical test first runs a frame with the cursor
 * off the gizmo, finds a handle by colour among the vertices just drawn, then presses on that
 * point and drags. Results are read from the edited value, the draw lists and the hot and active
 * ids in the context. Context and AppData are global, so init() resets the context and applies the
 * default camera before each test.
 */
#include "im3d.h"

#include <QMatrix4x4>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace Im3d;

namespace {

constexpr float kViewport = 400.0f;
constexpr float kFov = 30.0f;

Vec3 v3(const QVector3D &v)
{
    return Vec3(v.x(), v.y(), v.z());
}

QVector3D q3(const Vec3 &v)
{
    return QVector3D(v.x, v.y, v.z);
}

// constData() lists the 16 elements in column-major order; unifiedGizmoOnAMatrix() compares
// against the same order.
Mat4 m4(const QMatrix4x4 &m)
{
    return Mat4(m.constData());
}

// A perspective camera at eye looking at target, z up unless it looks straight down.
struct Camera {
    QVector3D eye;
    QMatrix4x4 view;
    QMatrix4x4 projection;

    Camera(const QVector3D &from, const QVector3D &target)
        : eye(from)
    {
        const QVector3D direction = (target - from).normalized();
        // A z up vector nearly parallel to the view direction would leave lookAt() without a
        // usable sideways axis. From (60, -80, 70) to the origin the direction's z is about -0.57,
        // so z stays up; from (0, 0, 120) it is -1 and y is used.
        const QVector3D up = std::fabs(direction.z()) > 0.99f ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1);
        view.lookAt(from, target, up);
        projection.perspective(kFov, 1.0f, 1.0f, 5000.0f);
    }
    // Copies the camera into the global AppData. A test that replaces m_camera must call this
    // again, or frame() would cast rays from an eye the gizmos don't know of.
    void apply() const
    {
        AppData &ad = GetAppData();
        ad.m_cameraToWorld = m4(view.inverted());
        ad.m_viewOrigin = v3(eye);
        // What the scene hands in: a constant, not where the camera looks.
        ad.m_viewDirection = Vec3(0, 1, 0);
        ad.m_viewportSize = Vec2(kViewport, kViewport);
        // The height of the view at distance 1: 2 * tan(15 degrees), about 0.54.
        ad.m_projScaleY = 2.0f * std::tan(qDegreesToRadians(kFov) / 2.0f);
        ad.m_projOrtho = false;
        ad.setCullFrustum(m4(projection * view), true);
    }
};

struct Drawn {
    Vec3 position;
    float size;
    Color color;
};

// Gathers the vertices of all draw lists of one type in drawing order, so for lines each two
// consecutive entries form a segment. Position and size share one vector, with the size in w.
std::vector<Drawn> drawn(DrawPrimitiveType type)
{
    std::vector<Drawn> out;
    const Context &ctx = GetContext();
    for (U32 i = 0; i < ctx.getDrawListCount(); ++i) {
        const DrawList &list = ctx.getDrawLists()[i];
        if (list.m_primType != type)
            continue;
        for (U32 k = 0; k < list.m_vertexCount; ++k) {
            const VertexData &v = list.m_vertexData[k];
            out.push_back({Vec3(v.m_positionSize.x, v.m_positionSize.y, v.m_positionSize.z), v.m_positionSize.w,
                           Color(v.m_color)});
        }
    }
    return out;
}

enum Hue { Red, Green, Blue, Gold, Other };

// The ranges don't overlap, so the order of the tests doesn't matter, and colours between them
// fall to Other: (1, 0.5, 0) is too green for Red and not green enough for Gold. Alpha is ignored
// here and left to the callers.
Hue hueOf(Color c)
{
    const float r = c.getR();
    const float g = c.getG();
    const float b = c.getB();
    if (r > 0.95f && g > 0.75f && b < 0.5f)
        return Gold;
    if (r > 0.8f && g < 0.4f && b < 0.4f)
        return Red;
    if (g > 0.55f && r < 0.4f && b < 0.4f)
        return Green;
    if (b > 0.8f && r < 0.3f && g < 0.6f)
        return Blue;
    return Other;
}

// The middle of the widest (shaft) lines of a hue: where that axis's handle is.
bool shaftMiddle(Hue hue, Vec3 &middle)
{
    const std::vector<Drawn> lines = drawn(DrawPrimitive_Lines);
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        // The size test skips thinner lines of the same hue. The first match wins, and middle is
        // left untouched when there is none.
        if (hueOf(lines[i].color) == hue && lines[i].size >= GetContext().m_gizmoSizePixels) {
            middle = (lines[i].position + lines[i + 1].position) * 0.5f;
            return true;
        }
    }
    return false;
}

// The centre of the translucent squares of a hue: a plane handle.
bool planeMiddle(Hue hue, Vec3 &middle)
{
    const std::vector<Drawn> triangles = drawn(DrawPrimitive_Triangles);
    Vec3 sum;
    int n = 0;
    for (const Drawn &d : triangles) {
        // Opaque triangles of the same hue are left out. A square made of two triangles counts two
        // opposite corners twice, which leaves the average at its centre.
        if (hueOf(d.color) == hue && d.color.getA() < 0.5f) {
            sum = sum + d.position;
            ++n;
        }
    }
    if (n == 0)
        return false;
    middle = sum / float(n);
    return true;
}

// Counts vertices, not primitives. With opaqueOnly, those with an alpha of 0.9 or less, such as
// the plane handles, are dropped.
int countHue(DrawPrimitiveType type, Hue hue, bool opaqueOnly = false)
{
    int n = 0;
    for (const Drawn &d : drawn(type))
        n += hueOf(d.color) == hue && (!opaqueOnly || d.color.getA() > 0.9f) ? 1 : 0;
    return n;
}

} // namespace

class TestIm3d : public QObject {
    Q_OBJECT

private slots:
    void init();
    void hoverLightsTheHandle();
    void translationDrag_data();
    void translationDrag();
    void translationSnaps();
    void rotationDrag_data();
    void rotationDrag();
    void scaleDrag();
    void uniformScale();
    void axisAtTheCameraIsHidden();
    void gizmoBehindTheCamera();
    void keysSwitchModeAndAxes();
    void matrixStackAndDrawLists();
    void unifiedGizmoOnAMatrix();

private:
    // One frame: the cursor ray from the eye towards aim, the button as given.
    bool frame(const std::function<bool()> &gizmos, const Vec3 &aim, bool down);

    Camera m_camera{QVector3D(60, -80, 70), QVector3D(0, 0, 0)};
};

// Qt Test runs this before each test function and each data row, which also undoes the camera
// change made by axisAtTheCameraIsHidden().
void TestIm3d::init()
{
    GetContext().reset();
    m_camera = Camera(QVector3D(60, -80, 70), QVector3D(0, 0, 0));
    m_camera.apply();
}

// Input has to be in AppData before NewFrame(), and the gizmos must run between NewFrame() and
// EndFrame(). The result is the gizmo's own report of whether it changed its value in this frame.
bool TestIm3d::frame(const std::function<bool()> &gizmos, const Vec3 &aim, bool down)
{
    AppData &ad = GetAppData();
    ad.m_keyDown[Mouse_Left] = down;
    ad.m_cursorRayOrigin = v3(m_camera.eye);
    ad.m_cursorRayDirection = Normalize(aim - v3(m_camera.eye));
    NewFrame();
    const bool changed = gizmos();
    EndFrame();
    return changed;
}

void TestIm3d::hoverLightsTheHandle()
{
    float position[3] = {0, 0, 0};
    auto gizmo = [&] { return GizmoTranslation("GizmoTranslation", position); };
    // A point whose ray from the eye passes the gizmo without touching a handle.
    const Vec3 nowhere(40, 40, -30);
    frame(gizmo, nowhere, false);
    QCOMPARE(GetContext().m_appHotId, kInvalidId);
    QCOMPARE(countHue(DrawPrimitive_Lines, Gold), 0);
    QVERIFY(countHue(DrawPrimitive_Lines, Red) > 0);
    Vec3 x;
    QVERIFY(shaftMiddle(Red, x));

    // Hovering without the button makes the handle hot and turns it gold, but must not make it
    // active.
    frame(gizmo, x, false);
    QVERIFY(GetContext().m_appHotId != kInvalidId);
    Vec3 lit;
    QVERIFY2(shaftMiddle(Gold, lit), "the handle under the cursor is not lit");
    QVERIFY(Length(lit - x) < 1e-4f);
    QVERIFY(!shaftMiddle(Red, lit));
    QCOMPARE(GetContext().m_activeId, kInvalidId);

    frame(gizmo, nowhere, false);
    QCOMPARE(GetContext().m_appHotId, kInvalidId);
}

void TestIm3d::translationDrag_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<bool>("plane");
    QTest::addColumn<QVector3D>("cursorMove");
    QTest::addColumn<QVector3D>("moved");

    // The hue names the handle to grab. A plane handle carries the colour of the axis it is
    // perpendicular to: blue for xy, red for yz.
    QTest::newRow("x axis, along") << int(Red) << false << QVector3D(3, 0, 0) << QVector3D(3, 0, 0);
    QTest::newRow("y axis, back") << int(Green) << false << QVector3D(0, -2, 0) << QVector3D(0, -2, 0);
    QTest::newRow("z axis, up") << int(Blue) << false << QVector3D(0, 0, 4) << QVector3D(0, 0, 4);
    QTest::newRow("xy plane") << int(Blue) << true << QVector3D(2, -3, 0) << QVector3D(2, -3, 0);
    QTest::newRow("yz plane") << int(Red) << true << QVector3D(0, 1, 2) << QVector3D(0, 1, 2);
}

void TestIm3d::translationDrag()
{
    QFETCH(int, hue);
    QFETCH(bool, plane);
    QFETCH(QVector3D, cursorMove);
    QFETCH(QVector3D, moved);

    float position[3] = {5, 6, 7};
    const QVector3D start(5, 6, 7);
    auto gizmo = [&] { return GizmoTranslation("GizmoTranslation", position); };
    frame(gizmo, Vec3(100, 100, 100), false);
    Vec3 handle;
    QVERIFY(plane ? planeMiddle(Hue(hue), handle) : shaftMiddle(Hue(hue), handle));

    QVERIFY(!frame(gizmo, handle, false));
    // Pressing alone must not change the value, although the handle's middle lies away from the
    // gizmo's origin: the drag counts from the grabbed point.
    QVERIFY(!frame(gizmo, handle, true));
    QVERIFY(GetContext().m_activeId != kInvalidId);
    QVERIFY(frame(gizmo, handle + v3(cursorMove), true));
    // For the first row, (5, 6, 7) plus (3, 0, 0) gives (8, 6, 7). The tolerance absorbs the float
    // error of the ray arithmetic.
    QVERIFY2((q3(Vec3(position[0], position[1], position[2])) - (start + moved)).length() < 1e-3f,
             qPrintable(QString("at (%1, %2, %3)").arg(position[0]).arg(position[1]).arg(position[2])));
    // Released: the value stays where the drag left it.
    QVERIFY(!frame(gizmo, handle + v3(cursorMove) * 2.0f, false));
    QVERIFY(!frame(gizmo, handle, false));
    QVERIFY((q3(Vec3(position[0], position[1], position[2])) - (start + moved)).length() < 1e-3f);
    QCOMPARE(GetContext().m_activeId, kInvalidId);
}

void TestIm3d::translationSnaps()
{
    GetAppData().m_snapTranslation = 0.5f;
    float position[3] = {0, 0, 0};
    auto gizmo = [&] { return GizmoTranslation("GizmoTranslation", position); };
    frame(gizmo, Vec3(100, 100, 100), false);
    Vec3 handle;
    QVERIFY(shaftMiddle(Red, handle));
    frame(gizmo, handle, true);
    frame(gizmo, handle + Vec3(1.3f, 0, 0), true);
    // 1.3 is 2.6 steps of 0.5, which rounds to 3 steps, or 1.5; cutting off the fraction would
    // give 1.0.
    QCOMPARE(position[0], 1.5f);
    QCOMPARE(position[1], 0.0f);
    QCOMPARE(position[2], 0.0f);
}

void TestIm3d::rotationDrag_data()
{
    QTest::addColumn<float>("snap");
    QTest::addColumn<float>("turn");
    QTest::addColumn<float>("expected");
    QTest::newRow("free") << 0.0f << 40.0f << 40.0f;
    // The snap is in radians (pi / 6), while turn and expected are in degrees. 40 degrees is 1.33
    // steps, so the ring settles at one step, 30.
    QTest::newRow("30 degree steps") << 0.5235988f << 40.0f << 30.0f;
    QTest::newRow("backwards") << 0.0f << -25.0f << -25.0f;
}

// The z ring grabbed at its point nearest the camera and dragged round turns about z.
void TestIm3d::rotationDrag()
{
    QFETCH(float, snap);
    QFETCH(float, turn);
    QFETCH(float, expected);
    GetAppData().m_snapRotation = snap;
    const Vec3 centre(2, 3, 1);
    Mat3 rotation;
    auto gizmo = [&] {
        // The pushed matrix places the ring at centre, since GizmoRotation() is handed only the
        // rotation. It is rebuilt from the current rotation in each frame, and the pop keeps
        // pushes from piling up.
        PushMatrix(Mat4(centre, rotation, Vec3(1.0f)));
        const bool changed = GizmoRotation("GizmoRotation", rotation.m);
        PopMatrix();
        return changed;
    };
    frame(gizmo, Vec3(100, 100, -100), false);
    Vec3 grip;
    float nearest = 1e9f;
    // Takes the opaque blue vertex closest to the eye as the grip. If none was drawn, nearest
    // keeps its starting value and the check after the loop fails.
    for (const Drawn &d : drawn(DrawPrimitive_Lines)) {
        const float distance = Length(d.position - v3(m_camera.eye));
        if (hueOf(d.color) == Blue && d.color.getA() > 0.9f && distance < nearest) {
            nearest = distance;
            grip = d.position;
        }
    }
    QVERIFY(nearest < 1e9f);
    frame(gizmo, grip, false);
    QVERIFY(GetContext().m_appHotId != kInvalidId);
    frame(gizmo, grip, true);
    const QVector3D arm = q3(grip - centre);
    // Turning the arm about z keeps its length, so the cursor target stays on the ring while
    // moving by exactly turn degrees.
    const QVector3D turned = QQuaternion::fromAxisAndAngle(0, 0, 1, turn).rotatedVector(arm);
    QVERIFY(frame(gizmo, centre + v3(turned), true));

    QMatrix3x3 m;
    for (int i = 0; i < 9; ++i)
        m.data()[i] = rotation.m[i];
    const QQuaternion q = QQuaternion::fromRotationMatrix(m);
    float angle = 0.0f;
    QVector3D axis;
    q.getAxisAndAngle(&axis, &angle);
    // A turn of -25 degrees about z can come back as +25 about -z. Flipping both signs describes
    // the same rotation and makes the angle comparable with expected.
    if (axis.z() < 0) {
        axis = -axis;
        angle = -angle;
    }
    QVERIFY2(std::fabs(angle - expected) < 0.2f, qPrintable(QString("turned %1 degrees").arg(angle)));
    QVERIFY((axis - QVector3D(0, 0, 1)).length() < 1e-3f);
    // Dragging must not creep scale into the matrix, so each column keeps length 1.
    for (int c = 0; c < 3; ++c)
        QVERIFY(std::fabs(Length(rotation.getCol(c)) - 1.0f) < 1e-5f);
}

void TestIm3d::scaleDrag()
{
    float scale[3] = {2, 3, 4};
    const Vec3 centre(-4, 0, 2);
    auto gizmo = [&] {
        PushMatrix(Mat4(centre, Mat3(), Vec3(scale[0], scale[1], scale[2])));
        const bool changed = GizmoScale("GizmoScale", scale);
        PopMatrix();
        return changed;
    };
    frame(gizmo, Vec3(100, 100, -100), false);
    Vec3 handle;
    QVERIFY(shaftMiddle(Red, handle));
    frame(gizmo, handle, true);
    // Moving the grip to 1.5 times its distance from the centre multiplies the x scale by 1.5,
    // from 2 to 3, and leaves y and z alone.
    QVERIFY(frame(gizmo, centre + (handle - centre) * 1.5f, true));
    QVERIFY2(std::fabs(scale[0] - 3.0f) < 1e-3f, qPrintable(QString("x scale %1").arg(scale[0])));
    QCOMPARE(scale[1], 3.0f);
    QCOMPARE(scale[2], 4.0f);
    // The factor applies to the scale at the moment of the press: 2 * 0.5 is 1, even though the
    // previous frame had left it at 3.
    QVERIFY(frame(gizmo, centre + (handle - centre) * 0.5f, true));
    QVERIFY(std::fabs(scale[0] - 1.0f) < 1e-3f);
}

void TestIm3d::uniformScale()
{
    float scale[3] = {1, 2, 3};
    auto gizmo = [&] {
        PushMatrix(Mat4(Vec3(), Mat3(), Vec3(1.0f)));
        const bool changed = GizmoScale("GizmoScale", scale);
        PopMatrix();
        return changed;
    };
    frame(gizmo, Vec3(0, 0, 0), false);
    QVERIFY(GetContext().m_appHotId != kInvalidId);
    frame(gizmo, Vec3(0, 0, 0), true);
    // The second column of the inverted view matrix is the camera's up direction in world space,
    // so the drag runs straight up the screen.
    const QVector3D up = m_camera.view.inverted().column(1).toVector3D();
    QVERIFY(frame(gizmo, v3(up * 2.0f), true));
    QVERIFY(scale[0] > 1.05f);
    // Uniform scaling has to keep the proportions 1 : 2 : 3 whatever the factor.
    QVERIFY(std::fabs(scale[1] / scale[0] - 2.0f) < 1e-4f && std::fabs(scale[2] / scale[0] - 3.0f) < 1e-4f);
    frame(gizmo, v3(up * -2.0f), true);
    QVERIFY(scale[0] < 0.95f);
}

// Looking straight down, the z axis points at the camera: it is not drawn and takes no
// clicks, though the view direction handed in is a constant that says nothing of the camera.
void TestIm3d::axisAtTheCameraIsHidden()
{
    m_camera = Camera(QVector3D(0, 0, 120), QVector3D(0, 0, 0));
    m_camera.apply();
    float position[3] = {0, 0, 0};
    auto gizmo = [&] { return GizmoTranslation("GizmoTranslation", position); };
    frame(gizmo, Vec3(0.5f, 0.5f, 5), false);
    // Blue also marks the xy plane handle, whose triangles are translucent, so only opaque ones
    // are counted.
    QCOMPARE(countHue(DrawPrimitive_Triangles, Blue, true), 0);
    QVERIFY(countHue(DrawPrimitive_Triangles, Red, true) > 0);
    QVERIFY(countHue(DrawPrimitive_Triangles, Green, true) > 0);
    // The view-plane handle sits where z would be.
    frame(gizmo, Vec3(0, 0, 0), true);
    frame(gizmo, Vec3(2, -1, 0), true);
    // The drag runs in the plane facing the camera, here z = 0, so x and y follow the cursor and z
    // must stay exactly 0.
    QVERIFY(std::fabs(position[0] - 2.0f) < 1e-3f && std::fabs(position[1] + 1.0f) < 1e-3f && position[2] == 0.0f);
}

void TestIm3d::gizmoBehindTheCamera()
{
    // Twice the eye position, which puts the gizmo behind a camera that looks at the origin. The
    // cursor ray points straight at it with the button down, and still nothing may be drawn or
    // become hot.
    float position[3] = {120, -160, 140};
    auto gizmo = [&] { return GizmoTranslation("GizmoTranslation", position); };
    frame(gizmo, Vec3(120, -160, 140), true);
    QCOMPARE(GetContext().getDrawListCount(), U32(0));
    QCOMPARE(GetContext().m_appHotId, kInvalidId);
}

void TestIm3d::keysSwitchModeAndAxes()
{
    Context &ctx = GetContext();
    AppData &ad = GetAppData();
    // Runs an empty frame, since key states take effect only when a frame is processed.
    auto press = [&](Key key, bool down) {
        ad.m_keyDown[key] = down;
        NewFrame();
        EndFrame();
    };
    press(Key_R, true);
    QCOMPARE(ctx.m_gizmoMode, GizmoMode_Rotation);
    // The mode is changed by hand while R is still held. The next frame must leave it alone, which
    // shows that a key acts when it goes down and not for as long as it is held.
    ctx.m_gizmoMode = GizmoMode_Translation;
    press(Key_R, true);
    QCOMPARE(ctx.m_gizmoMode, GizmoMode_Translation);
    press(Key_R, false);
    press(Key_S, true);
    QCOMPARE(ctx.m_gizmoMode, GizmoMode_Scale);
    press(Key_S, false);
    press(Key_T, true);
    QCOMPARE(ctx.m_gizmoMode, GizmoMode_Translation);
    QVERIFY(!ctx.m_gizmoLocal);
    // Two frames with L held count as one toggle; only a release and a new press switch back.
    press(Key_L, true);
    press(Key_L, true);
    QVERIFY(ctx.m_gizmoLocal);
    press(Key_L, false);
    press(Key_L, true);
    QVERIFY(!ctx.m_gizmoLocal);
}

void TestIm3d::matrixStackAndDrawLists()
{
    Context &ctx = GetContext();
    NewFrame();
    QMatrix4x4 moved;
    moved.translate(1, 2, 3);
    PushMatrix(m4(moved));
    ctx.begin(DrawPrimitive_Lines);
    ctx.vertex(Vec3(0, 0, 0), 3.0f, Color(0xff0000ffu));
    ctx.vertex(Vec3(1, 0, 0), 3.0f, Color(0xff0000ffu));
    // A third vertex has no partner to form a line with, so it must be dropped: two line vertices
    // are expected below.
    ctx.vertex(Vec3(9, 9, 9), 3.0f, Color(0xff0000ffu));
    ctx.end();
    PopMatrix();
    // One pop more than there were pushes. It must leave the base matrix in place, so the point
    // that follows comes out unmoved at (4, 5, 6).
    PopMatrix();
    ctx.begin(DrawPrimitive_Points);
    ctx.vertex(Vec3(4, 5, 6), 8.0f, Color(1.0f, 0.5f, 0.0f, 1.0f));
    ctx.end();
    EndFrame();

    QCOMPARE(ctx.getDrawListCount(), U32(2));
    QCOMPARE(ctx.getDrawLists()[0].m_primType, DrawPrimitive_Lines);
    QCOMPARE(ctx.getDrawLists()[1].m_primType, DrawPrimitive_Points);
    const std::vector<Drawn> lines = drawn(DrawPrimitive_Lines);
    QCOMPARE(int(lines.size()), 2);
    // The matrix is applied as vertices are added: the translation (1, 2, 3) takes (0, 0, 0) to
    // (1, 2, 3) and (1, 0, 0) to (2, 2, 3).
    QCOMPARE(q3(lines[0].position), QVector3D(1, 2, 3));
    QCOMPARE(q3(lines[1].position), QVector3D(2, 2, 3));
    const std::vector<Drawn> points = drawn(DrawPrimitive_Points);
    QCOMPARE(q3(points[0].position), QVector3D(4, 5, 6));
    // Red sits in the top byte and alpha in the lowest. 0.5 * 255 is 127.5, which rounds up to
    // 0x80.
    QCOMPARE(points[0].color.v, U32(0xff8000ffu));
    QCOMPARE(points[0].size, 8.0f);
}

void TestIm3d::unifiedGizmoOnAMatrix()
{
    QMatrix4x4 transform;
    transform.translate(1, 2, 3);
    transform.rotate(30, 0, 0, 1);
    transform.scale(2);
    Mat4 m = m4(transform);
    auto gizmo = [&] { return Gizmo("GizmoUnified", m.m); };
    frame(gizmo, Vec3(100, 100, -100), false);
    Vec3 handle;
    QVERIFY(shaftMiddle(Red, handle));
    frame(gizmo, handle, true);
    // The object is turned by 30 degrees, but the handles are expected along the world axes. Along
    // the object's own x axis this drag would count for only 2 * cos(30 degrees), about 1.73.
    QVERIFY(frame(gizmo, handle + Vec3(2, 0, 0), true));
    QMatrix4x4 expected = transform;
    // Row 0, column 3 holds the x translation, which goes from 1 to 3. The other elements must
    // survive, so rotation and scale are checked too.
    expected(0, 3) += 2.0f;
    for (int i = 0; i < 16; ++i)
        QVERIFY2(std::fabs(m.m[i] - expected.constData()[i]) < 1e-4f, qPrintable(QString("element %1").arg(i)));
}

// No application object is created, as the tests need neither a window nor an event loop.
QTEST_APPLESS_MAIN(TestIm3d)
#include "tst_im3d.moc"
