/*
 * Draws the scene's gizmo into an offscreen framebuffer and checks it twice over: by counting
 * pixels of each axis colour and by reading the vertices Im3d recorded. Every test gets a new
 * scene, camera and box model, while the OpenGL context lasts for the whole run and the Im3d
 * context and the gizmo's visibility, position and rotation are shared state. The drag tests bind
 * a mode, draw, find a grip among the drawn vertices, then hover, press and move. Each of these
 * steps needs a frame of its own, because the scene takes up the cursor and button state while
 * drawing the gizmo.
 */
#include "boxmesh.h"
#include "camerainterface.h"
#include "instnode.h"
#include "kelgizmos.h"
#include "orltest.h"
#include "scene.h"

#include <QMatrix3x3>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Camera, framebuffer, viewport and onScreen() all use this size; if one differed, the computed
// cursor positions would miss the gizmo.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

enum Hue { Red, Green, Blue, Gold };

// The four ranges do not overlap, so a pixel counts for one hue at most, and the black background
// for none. They leave room for blended edges, which rarely reach the full colour.
bool isHue(QRgb p, Hue hue)
{
    const int r = qRed(p);
    const int g = qGreen(p);
    const int b = qBlue(p);
    switch (hue) {
    case Red:
        return r > 150 && g < 90 && b < 90;
    case Green:
        return g > 110 && r < 100 && b < 100;
    case Blue:
        return b > 150 && r < 90 && g < 170;
    case Gold:
        return r > 180 && g > 140 && b < 110;
    }
    return false;
}

int count(const QImage &image, Hue hue)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += isHue(image.pixel(x, y), hue) ? 1 : 0;
    }
    return n;
}

QMatrix3x3 rotationPart(const QMatrix4x4 &m)
{
    QMatrix3x3 r;
    for (int c = 0; c < 3; ++c) {
        // Normalising takes the scale out and leaves the direction, so a mirrored matrix stays
        // mirrored here.
        const QVector3D column = m.column(c).toVector3D().normalized();
        for (int row = 0; row < 3; ++row)
            r(row, c) = column[row];
    }
    return r;
}

} // namespace

class TestGizmos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void shaderHeader_data();
    void shaderHeader();
    void shutdownReleasesOnce();
    void drawsTheGizmoOfTheMode_data();
    void drawsTheGizmoOfTheMode();
    void hiddenGizmoDrawsNothing();
    void linesKeepHalfTheirOpacityAtTheEdges();
    void rotationDragTurnsTheModel_data();
    void rotationDragTurnsTheModel();
    void scaleDragScalesTheModel();
    void translationDragOnlyReports();

private:
    QImage frame(const std::function<void()> &paint);
    QPoint onScreen(const QVector3D &p);
    // The drawn vertex of the gizmo's last frame that best matches.
    bool findDrawn(Im3d::DrawPrimitiveType type, const std::function<bool(const Im3d::VertexData &)> &wanted,
                   const std::function<float(const QVector3D &)> &score, QVector3D &found);
    void drawGizmoFrame();
    // On the x shaft of the last frame, at that share of its far end's distance from the centre.
    QVector3D alongShaft(float share);
    // The opaque ring vertex of a hue nearest the camera.
    QVector3D nearestRingPoint(Hue hue);

    // Declared before the scene and the framebuffer so that it is destroyed after them; both may
    // hold OpenGL objects that need the context to be freed.
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    // Belongs to the scene built by init(), so it is usable only until cleanup().
    InstNode *m_model = nullptr;
};

void TestGizmos::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    // A failure here makes QTest skip all the tests, so none of them has to check for a context
    // again.
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.*.debug=false");
}

void TestGizmos::init()
{
    // Must come first: the framebuffer object below creates its OpenGL resources on construction,
    // in whatever context is current.
    QVERIFY(m_gl->makeCurrent());
    // The Im3d context is global and outlives the scenes, so it is reset for every test.
    Im3d::GetContext().reset();
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    CameraInterface *camera = m_scene->getCamera();
    camera->setScreenSize(kWidth, kHeight, 1.0f);
    camera->setPerspective(30, 1, 5500);
    camera->setDistance(120);
    // The tilt matters: seen straight along an axis, its shaft would shrink to a point, while
    // drawsTheGizmoOfTheMode wants more than 60 pixels of each hue.
    camera->addRotate(QVector3D(0, 0, 1), 30);
    camera->addRotate(QVector3D(1, 0, 0), -60);
    m_model = m_scene->AddTriMesh(boxMesh({-10, -10, 0}, {10, 10, 20}), "InstNode", 3, nullptr);
    m_target = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    Scene::SetGizmoVisiable(true);
}

void TestGizmos::cleanup()
{
    // Deleting the framebuffer and the scene frees OpenGL objects, which needs the context
    // current. The static visibility flag is put back too, so it does not carry over.
    m_gl->makeCurrent();
    Scene::SetGizmoVisiable(false);
    m_target.reset();
    m_scene.reset();
}

void TestGizmos::cleanupTestCase()
{
    m_gl.reset();
}

QImage TestGizmos::frame(const std::function<void()> &paint)
{
    // The painting has to happen between the clear and toImage(), with the target bound and the
    // viewport set to its size; the callback therefore need not care about either.
    m_target->bind();
    QOpenGLFunctions *f = m_gl->context()->functions();
    f->glViewport(0, 0, kWidth, kHeight);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glDisable(GL_DEPTH_TEST);
    paint();
    const QImage image = m_target->toImage().convertToFormat(QImage::Format_RGB32);
    m_target->release();
    return image;
}

void TestGizmos::drawGizmoFrame()
{
    // The picture is dropped: what counts is that one more gizmo frame runs, which takes in
    // mMousePos and mGizmoPressed and refills the draw lists that findDrawn() reads.
    frame([this] { m_scene->drawGizmo(); });
}

QPoint TestGizmos::onScreen(const QVector3D &p)
{
    // World point to clip space, then divided by w, then to pixels. The point must lie in front of
    // the camera, or w is not positive and the result is meaningless.
    const QVector4D clip = m_scene->getCamera()->getViewProjMatrix() * QVector4D(p, 1.0f);
    const QVector3D ndc = clip.toVector3D() / clip.w();
    // Normalised y points up and pixel rows run down, hence the flip: (0, 0) lands on pixel (160,
    // 120) and (-1, 1) on (0, 0).
    return QPoint(int(std::lround((ndc.x() + 1.0f) / 2.0f * kWidth)), int(std::lround((1.0f - ndc.y()) / 2.0f * kHeight)));
}

bool TestGizmos::findDrawn(Im3d::DrawPrimitiveType type, const std::function<bool(const Im3d::VertexData &)> &wanted,
                           const std::function<float(const QVector3D &)> &score, QVector3D &found)
{
    const Im3d::Context &ctx = Im3d::GetContext();
    // The lowest score wins. Scores have to stay below 1e30, which doubles as the mark for nothing
    // found; in that case the caller's point is left untouched.
    float best = 1e30f;
    for (Im3d::U32 i = 0; i < ctx.getDrawListCount(); ++i) {
        const Im3d::DrawList &list = ctx.getDrawLists()[i];
        if (list.m_primType != type)
            continue;
        for (Im3d::U32 k = 0; k < list.m_vertexCount; ++k) {
            const Im3d::VertexData &v = list.m_vertexData[k];
            // Position and size share one vector: x, y, z are the place and w is the line width or
            // point size.
            const QVector3D p(v.m_positionSize.x, v.m_positionSize.y, v.m_positionSize.z);
            if (wanted(v) && score(p) < best) {
                best = score(p);
                found = p;
            }
        }
    }
    return best < 1e30f;
}

QVector3D TestGizmos::alongShaft(float share)
{
    const QVector3D centre(Scene::gizmo_translation.x, Scene::gizmo_translation.y, Scene::gizmo_translation.z);
    QVector3D end;
    const bool found = findDrawn(
        Im3d::DrawPrimitive_Lines,
        [](const Im3d::VertexData &v) {
            // Red alone is not enough: the width of at least 4 leaves out thinner red lines.
            const Im3d::Color c(v.m_color);
            return c.getR() > 0.8f && c.getG() < 0.4f && v.m_positionSize.w >= 4.0f;
        },
        [&centre](const QVector3D &p) { return -(p - centre).length(); }, end);
    // With the end 20 units from the centre, a share of 0.6 gives a point 12 units out. Without a
    // match the centre itself comes back.
    return found ? centre + (end - centre) * share : centre;
}

QVector3D TestGizmos::nearestRingPoint(Hue hue)
{
    const QVector3D eye = m_scene->getCamera()->getPosition();
    QVector3D grip;
    findDrawn(
        Im3d::DrawPrimitive_Lines,
        [hue](const Im3d::VertexData &v) {
            const Im3d::Color c(v.m_color);
            const bool red = c.getR() > 0.8f && c.getG() < 0.4f && c.getB() < 0.4f;
            const bool blue = c.getB() > 0.8f && c.getR() < 0.3f;
            // Any hue other than Red is searched as blue. The alpha limit drops the faded parts of
            // a ring; if nothing matches, the origin is returned.
            return (hue == Red ? red : blue) && c.getA() > 0.9f;
        },
        [&eye](const QVector3D &p) { return (p - eye).length(); }, grip);
    return grip;
}

void TestGizmos::shaderHeader_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("header");
    // From OpenGL 3.3 on the GLSL number follows the version, 4.5 giving 450. Older versions have
    // numbers of their own, so 3.2 and 3.0 need the special cases below.
    QTest::newRow("3.3") << 3 << 3 << QByteArray("#version 330\n#define VERTEX_SHADER\n#define POINTS\n");
    QTest::newRow("4.5") << 4 << 5 << QByteArray("#version 450\n#define VERTEX_SHADER\n#define POINTS\n");
    QTest::newRow("3.2 speaks 150") << 3 << 2 << QByteArray("#version 150\n#define VERTEX_SHADER\n#define POINTS\n");
    QTest::newRow("3.0 speaks 130") << 3 << 0 << QByteArray("#version 130\n#define VERTEX_SHADER\n#define POINTS\n");
}

void TestGizmos::shaderHeader()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QByteArray, header);
    QCOMPARE(KelGizmos::shaderHeader(major, minor, "VERTEX_SHADER", "POINTS"), header);
}

void TestGizmos::shutdownReleasesOnce()
{
    auto gizmos = std::make_unique<KelGizmos>();
    QVERIFY(gizmos->Im3d_Init());
    QVERIFY(gizmos->isInitialised());
    gizmos->Im3d_Shutdown();
    QVERIFY(!gizmos->isInitialised());
    // A second shutdown on an object already shut down must do nothing, since init state is the
    // only guard against freeing the same OpenGL names again.
    gizmos->Im3d_Shutdown();
    // The destructor shuts down once more; nothing is released twice.
    gizmos.reset();
}

void TestGizmos::drawsTheGizmoOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("translation") << int(Im3d::GizmoMode_Translation);
    QTest::newRow("rotation") << int(Im3d::GizmoMode_Rotation);
    QTest::newRow("scale") << int(Im3d::GizmoMode_Scale);
}

// The three axes show in their colours; the one under the cursor lights up.
void TestGizmos::drawsTheGizmoOfTheMode()
{
    QFETCH(int, mode);
    Scene::InstBindGizmo(m_model, Im3d::GizmoMode(mode));
    // Binding writes the mode straight into the Im3d context, before any frame is drawn.
    QCOMPARE(Im3d::GetContext().m_gizmoMode, Im3d::GizmoMode(mode));
    const QImage plain = frame([this] { m_scene->drawGizmo(); });
    for (Hue hue : {Red, Green, Blue})
        QVERIFY2(count(plain, hue) > 60, qPrintable(QString("%1 pixels of hue %2").arg(count(plain, hue)).arg(int(hue))));
    // Only where a red and a green ring cross does the blend come near the lit colour.
    QVERIFY(count(plain, Gold) < 15);
    // The cursor has not been put on the gizmo yet, so no handle may be hot; the hover below is
    // then the only cause of a change.
    QCOMPARE(Im3d::GetContext().m_appHotId, Im3d::kInvalidId);

    // The rotation gizmo has rings and no shafts, so its grip is found differently. Both ways give
    // a point on the red x handle.
    const QVector3D grip = mode == Im3d::GizmoMode_Rotation ? nearestRingPoint(Red) : alongShaft(0.6f);
    m_scene->mMousePos = onScreen(grip);
    // The first frame with the new cursor establishes the hot handle; the picture to compare is
    // taken from the frame after it.
    drawGizmoFrame();
    QVERIFY(Im3d::GetContext().m_appHotId != Im3d::kInvalidId);
    const QImage hot = frame([this] { m_scene->drawGizmo(); });
    QVERIFY2(count(hot, Gold) > count(plain, Gold) + 30, qPrintable(QString("%1 lit pixels").arg(count(hot, Gold))));
    // The lit handle changes from red to gold, so gold must rise while more than half of the red
    // disappears.
    QVERIFY(count(hot, Red) < count(plain, Red) / 2);
}

void TestGizmos::hiddenGizmoDrawsNothing()
{
    Scene::InstBindGizmo(m_model, Im3d::GizmoMode_Translation);
    // The gizmo stays bound to the model, so the visibility flag alone must keep it from being
    // drawn.
    Scene::SetGizmoVisiable(false);
    const QImage image = frame([this] { m_scene->drawGizmo(); });
    QCOMPARE(count(image, Red) + count(image, Green) + count(image, Blue), 0);
}

void TestGizmos::linesKeepHalfTheirOpacityAtTheEdges()
{
    KelGizmos gizmos;
    QVERIFY(gizmos.Im3d_Init());
    QMatrix4x4 projection;
    // One unit is one pixel in this projection, so the line of width 12 below covers about 12 rows
    // around y = 120.
    projection.ortho(0, kWidth, 0, kHeight, -1, 1);
    const QImage image = frame([&] {
        // The cursor at (-1, -1) lies outside the view. The vertices have to be issued between
        // this call and Im3d_EndFrame, which draws them.
        gizmos.Im3d_NewFrame(projection, QMatrix4x4(), projection, QVector2D(kWidth, kHeight), QPointF(-1, -1),
                             QVector3D(), QVector3D(0, 1, 0), 0.5f, true, false, false, 0);
        Im3d::Context &ctx = Im3d::GetContext();
        ctx.begin(Im3d::DrawPrimitive_Lines);
        ctx.vertex(Im3d::Vec3(40, 120, 0), 12.0f, Im3d::Color(0xffffffffu));
        ctx.vertex(Im3d::Vec3(280, 120, 0), 12.0f, Im3d::Color(0xffffffffu));
        ctx.end();
        gizmos.Im3d_EndFrame(projection);
    });
    int lit = 0;
    for (int y = 100; y < 140; ++y) {
        // Column 160 crosses the line midway between its ends at 40 and 280. White over black
        // makes the red value a measure of opacity.
        const int value = qRed(image.pixel(160, y));
        if (value == 0)
            continue;
        ++lit;
        // 120 of 255 is 0.47, a little under half to allow for rounding. A line that faded to zero
        // would have dimmer rows at its edges and fail here.
        QVERIFY2(value >= 120, qPrintable(QString("row %1 at %2 of 255").arg(y).arg(value)));
    }
    QVERIFY2(lit >= 10 && lit <= 14, qPrintable(QString("%1 rows lit").arg(lit)));
}

void TestGizmos::rotationDragTurnsTheModel_data()
{
    QTest::addColumn<QVector4D>("mirror");
    QTest::newRow("plain") << QVector4D(0, 0, 0, 0);
    QTest::newRow("mirrored in x") << QVector4D(1, 0, 0, 0);
}

// The blue ring, grabbed and dragged round by 30 degrees, turns the model as shown: its frame
// stays that of the gizmo, mirrored or not.
void TestGizmos::rotationDragTurnsTheModel()
{
    QFETCH(QVector4D, mirror);
    m_model->SetMirror(mirror, false);
    Scene::InstBindGizmo(m_model, Im3d::GizmoMode_Rotation);
    // Fills the draw lists, without which there would be no ring vertex to grab.
    drawGizmoFrame();
    const QVector3D centre(Scene::gizmo_translation.x, Scene::gizmo_translation.y, Scene::gizmo_translation.z);
    const QVector3D grip = nearestRingPoint(Blue);
    m_scene->mMousePos = onScreen(grip);
    drawGizmoFrame();
    m_scene->mGizmoPressed = true;
    drawGizmoFrame();
    // Pressing without moving the cursor must not count as a change.
    QVERIFY(!m_scene->mGizmoChanged);
    // Turning the grip about the z axis through the centre keeps it on the blue ring, so the
    // cursor is dragged along the ring itself.
    const QVector3D turned = centre + QQuaternion::fromAxisAndAngle(0, 0, 1, 30).rotatedVector(grip - centre);
    m_scene->mMousePos = onScreen(turned);
    drawGizmoFrame();
    QVERIFY(m_scene->mGizmoChanged);

    float angle = 0.0f;
    QVector3D axis;
    m_model->GetWQuaternion().getAxisAndAngle(&axis, &angle);
    // An angle about z equals its negative about -z, so the signs are left open here and the
    // matrix comparison below settles the direction. The 2 degrees allow for cursor positions in
    // whole pixels.
    QVERIFY2(std::fabs(std::fabs(angle) - 30.0f) < 2.0f, qPrintable(QString("turned %1 degrees").arg(angle)));
    QVERIFY(std::fabs(std::fabs(axis.z()) - 1.0f) < 1e-3f);
    const QMatrix3x3 shown = rotationPart(m_model->GetGizmoBindMatrix());
    // QMatrix3x3 stores its elements column by column, and comparing by index relies on
    // gizmo_rotation.m doing the same.
    for (int i = 0; i < 9; ++i)
        QVERIFY2(std::fabs(shown.constData()[i] - Scene::gizmo_rotation.m[i]) < 1e-3f,
                 qPrintable(QString("element %1: model %2, gizmo %3").arg(i).arg(shown.constData()[i]).arg(Scene::gizmo_rotation.m[i])));
    m_scene->mGizmoPressed = false;
    // Letting go takes effect in the next frame, which must also clear the active handle.
    drawGizmoFrame();
    QCOMPARE(Im3d::GetContext().m_activeId, Im3d::kInvalidId);
}

void TestGizmos::scaleDragScalesTheModel()
{
    Scene::InstBindGizmo(m_model, Im3d::GizmoMode_Scale);
    drawGizmoFrame();
    const QVector3D centre(Scene::gizmo_translation.x, Scene::gizmo_translation.y, Scene::gizmo_translation.z);
    const QVector3D grip = alongShaft(0.6f);
    m_scene->mMousePos = onScreen(grip);
    drawGizmoFrame();
    m_scene->mGizmoPressed = true;
    drawGizmoFrame();
    // The cursor goes from 0.6 to 1.2 of the shaft's length, twice as far from the centre, so the
    // x scale must come out near 2 while y and z stay at 1.
    m_scene->mMousePos = onScreen(centre + (grip - centre) * 2.0f);
    drawGizmoFrame();
    QVERIFY(m_scene->mGizmoChanged);
    const QVector3D scale = m_model->GetWScaleBound(nullptr);
    QVERIFY2(std::fabs(scale.x() - 2.0f) < 0.1f, qPrintable(QString("x scale %1").arg(scale.x())));
    QCOMPARE(scale.y(), 1.0f);
    QCOMPARE(scale.z(), 1.0f);
}

void TestGizmos::translationDragOnlyReports()
{
    Scene::InstBindGizmo(m_model, Im3d::GizmoMode_Translation);
    drawGizmoFrame();
    const QVector3D centre(Scene::gizmo_translation.x, Scene::gizmo_translation.y, Scene::gizmo_translation.z);
    QCOMPARE(centre, m_model->GetWPos());
    const QVector3D shaft = alongShaft(0.6f);
    m_scene->mMousePos = onScreen(shaft);
    drawGizmoFrame();
    m_scene->mGizmoPressed = true;
    drawGizmoFrame();
    // Moves 8 units along x from the grip, not from the centre; the gizmo must move by this
    // difference and not jump to the cursor.
    m_scene->mMousePos = onScreen(shaft + QVector3D(8, 0, 0));
    drawGizmoFrame();
    QVERIFY(m_scene->mGizmoChanged);
    QVERIFY2(std::fabs(Scene::gizmo_translation.x - centre.x() - 8.0f) < 0.3f,
             qPrintable(QString("gizmo at x %1").arg(Scene::gizmo_translation.x)));
    QCOMPARE(Scene::gizmo_translation.y, centre.y());
    // Unlike rotation and scale, a translation is not applied to the model: the gizmo moves and
    // mGizmoChanged is raised, but the model keeps its place.
    QCOMPARE(m_model->GetWPos(), centre);
}

QTEST_MAIN(TestGizmos)
#include "tst_gizmos.moc"
