/*
 * Moves a cursor over a cube seen in perspective and checks what the scene reports under it: the
 * node, the face, the point hit, the ray and the point on the plate. A test sets the mouse
 * position, runs the picking pass and reads the result, then confirms it on a separate way, by
 * projecting the point back to the screen or casting a ray from the eye. Camera and picking buffer
 * have to be sized together before a pick. The same pass also turns a finished cut line into a
 * plane, which the last tests follow through to its signal.
 */
#include "boxmesh.h"
#include "bvhspatial.h"
#include "cameramodel.h"
#include "instnode.h"
#include "orltest.h"
#include "pickframebuffer_p.h"
#include "scene.h"
#include "testplate.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_0>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kSide = 200;

// Where a world point shows in the widget (logical pixels, y down).
QPointF onScreen(CameraInterface *camera, const QVector3D &p, float width, float height)
{
    // Dividing by w applies the perspective and gives -1 to 1 across the view; y is flipped
    // because it points up there and down in the widget. The middle, (0, 0), lands at (100, 100)
    // in a view of 200 x 200.
    const QVector4D clip = camera->getViewProjMatrix() * QVector4D(p, 1.0f);
    const QVector3D ndc = clip.toVector3D() / clip.w();
    return QPointF((ndc.x() + 1.0f) / 2.0f * width, (1.0f - ndc.y()) / 2.0f * height);
}

bool onFace(const Triangle3D &face, const QVector3D &p)
{
    // The point is inside when it lies on the inner side of all three edges, that is when each
    // cross product points along the normal. The normal isn't of unit length, so the tolerance is
    // scaled by its length. The last line then asks for less than 0.001 mm from the plane.
    const QVector3D n = QVector3D::crossProduct(face.v[1] - face.v[0], face.v[2] - face.v[0]);
    for (int i = 0; i < 3; ++i) {
        const QVector3D edge = face.v[(i + 1) % 3] - face.v[i];
        if (QVector3D::dotProduct(QVector3D::crossProduct(edge, p - face.v[i]), n) < -1e-3f * n.length())
            return false;
    }
    return std::fabs(QVector3D::dotProduct(p - face.v[0], n.normalized())) < 1e-3f;
}

bool isBackground(const PickedMeshInfo &pick)
{
    return !pick.node && pick.face.faceId == -1 && pick.rayDir == QVector3D(0, 0, -1)
           && pick.platformPoint == QVector3D(0, 0, -1) && pick.hitPoint == QVector3D(0, 0, 0);
}

} // namespace

class TestPicking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void picksMeetTheSurfaceUnderTheCursor();
    void outsideTheBufferIsBackground_data();
    void outsideTheBufferIsBackground();
    void devicePixels_data();
    void devicePixels();
    void deviceRatioTwo();
    void clipRangeAndFacesFromBehind();
    void unpickableParentPickableChild();
    void passLeavesTheViewAlone();
    void platePoint();
    void cutLine_data();
    void cutLine();
    void cutLineOnlyInTheCutTool();

private:
    PickedMeshInfo pickAt(const QPoint &pos);
    void resize(float ratio);

    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
    // Set anew by init. The node lives in the scene, so the pointer is stale once cleanup has
    // dropped the scene.
    InstNode *m_cube = nullptr;
};

void TestPicking::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.*.debug=false");
}

void TestPicking::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    m_scene->setMachine(testPlate(120, 68, 150));
    m_scene->UpdateClipValue(nullptr, nullptr);
    CameraInterface *camera = m_scene->getCamera();
    camera->setPerspective(30, 1, 5500);
    // From 120 mm a view of 30 degrees is 2 x 120 x tan 15 = 64 mm across. Over 200 pixels that is
    // about 0.32 mm each, the source of the 0.3 mm tolerances below.
    camera->setDistance(120);
    // Seen from the front, above and a little from the side: top and two sides show.
    camera->addRotate(QVector3D(0, 0, 1), 25);
    camera->addRotate(QVector3D(1, 0, 0), -60);
    resize(1.0f);
    m_cube = m_scene->AddTriMesh(boxMesh({-10, -10, 0}, {10, 10, 20}), "InstNode", 3, nullptr);
}

void TestPicking::cleanup()
{
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestPicking::cleanupTestCase()
{
    m_gl.reset();
}

// Camera and picking buffer must get the same size and ratio, otherwise the pixel read and the ray
// through it would belong to different places.
void TestPicking::resize(float ratio)
{
    m_scene->getCamera()->setScreenSize(kSide, kSide, ratio);
    m_scene->createPickingRender(kSide, kSide, ratio);
}

// The result is returned as a copy, so a test can hold on to one pick while the next overwrites
// the scene's own record.
PickedMeshInfo TestPicking::pickAt(const QPoint &pos)
{
    m_scene->mMousePos = pos;
    m_scene->processPicking();
    return *m_scene->GetPickingMeshInfo();
}

// Every pick on the cube reports a point of its face that shows where the cursor is and that
// nothing lies in front of; background picks are background.
void TestPicking::picksMeetTheSurfaceUnderTheCursor()
{
    CameraInterface *camera = m_scene->getCamera();
    // Builds the cube's spatial tree, which the ray test further down asks for the nearest hit.
    m_cube->SpaceSpatial(nullptr);
    const QVector3D eye = camera->getPosition();
    int onCube = 0;
    int background = 0;
    for (int y = 2; y < kSide; y += 7) {
        for (int x = 2; x < kSide; x += 7) {
            const PickedMeshInfo pick = pickAt(QPoint(x, y));
            if (!pick.node) {
                QVERIFY2(isBackground(pick), qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                ++background;
                continue;
            }
            ++onCube;
            QCOMPARE(pick.node, static_cast<BaseNode *>(m_cube));
            const QString where = QString("(%1, %2): face %3").arg(x).arg(y).arg(pick.face.faceId);
            QVERIFY2(pick.face.faceId >= 0 && pick.face.faceId < 12, qPrintable(where));
            QVERIFY2(onFace(pick.face, pick.hitPoint), qPrintable(where + " point off the face"));
            const QPointF shown = onScreen(camera, pick.hitPoint, kSide, kSide);
            // The half stands for the pixel's centre: a pick at (100, 100) has to project back to
            // (100.5, 100.5).
            QVERIFY2(std::fabs(shown.x() - x - 0.5) < 0.01 && std::fabs(shown.y() - y - 0.5) < 0.01,
                     qPrintable(where + QString(" shows at (%1, %2)").arg(shown.x()).arg(shown.y())));
            QVERIFY2(std::fabs(pick.rayDir.length() - 1.0f) < 1e-4f, qPrintable(where));
            HitRecord first;
            const QVector3D toPoint = pick.hitPoint - eye;
            // The direction is brought to unit length so that the hit's t is a distance in
            // millimetres. If the first hit is as far away as the picked point, nothing stands in
            // front of it.
            const Ray ray(trimesh::vec3(eye.x(), eye.y(), eye.z()),
                          trimesh::vec3(toPoint.x(), toPoint.y(), toPoint.z()) * (1.0f / toPoint.length()));
            QVERIFY(m_cube->GetSpatialSpace()->hit(ray, 0.001f, 1e30f, first));
            QVERIFY2(std::fabs(first.t - toPoint.length()) < 0.05f, qPrintable(where + " is not the nearest surface"));
            QVERIFY2(std::fabs(pick.platformPoint.z()) < 1e-3f, qPrintable(where));
            const QVector3D alongRay = (pick.platformPoint - eye).normalized();
            QVERIFY2((alongRay - pick.rayDir).length() < 1e-3f, qPrintable(where + " plate point off the ray"));
        }
    }
    // The grid has 29 x 29 = 841 positions. Both kinds must turn up often, or one branch of the
    // loop could pass without being tried.
    QVERIFY2(onCube > 80 && background > 80, qPrintable(QString("%1 on the cube, %2 beside").arg(onCube).arg(background)));
}

void TestPicking::outsideTheBufferIsBackground_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("the cursor's start") << QPoint(-999, -999);
    QTest::newRow("left of the view") << QPoint(-1, 100);
    QTest::newRow("right of the view") << QPoint(kSide, 100);
    QTest::newRow("below the view") << QPoint(100, kSide);
}

void TestPicking::outsideTheBufferIsBackground()
{
    QFETCH(QPoint, pos);
    // A hit on the cube comes first, so a result left over from the previous pick would show up as
    // a failure in the next line.
    QVERIFY(pickAt(QPoint(kSide / 2, kSide / 2)).node);
    QVERIFY(isBackground(pickAt(pos)));
}

void TestPicking::devicePixels_data()
{
    QTest::addColumn<float>("ratio");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    // A widget of 100 x 80: rows count from the bottom.
    QTest::newRow("ratio 1, top left") << 1.0f << QPoint(0, 0) << true << 0 << 79;
    QTest::newRow("ratio 1, bottom right") << 1.0f << QPoint(99, 79) << true << 99 << 0;
    // The rows fit a flip in widget pixels before scaling: (80 - 1 - 10) x 2 = 138, where flipping
    // device pixels would give 159 - 20 = 139. At ratio 1.5 the same sum is 103.5, cut to 103.
    QTest::newRow("ratio 2, (10, 10)") << 2.0f << QPoint(10, 10) << true << 20 << 138;
    QTest::newRow("ratio 1.5, (10, 10)") << 1.5f << QPoint(10, 10) << true << 15 << 103;
    QTest::newRow("the cursor's start") << 1.0f << QPoint(-999, -999) << false << 0 << 0;
    QTest::newRow("right of the view") << 2.0f << QPoint(100, 10) << false << 0 << 0;
    QTest::newRow("below the view") << 2.0f << QPoint(10, 80) << false << 0 << 0;
    QTest::newRow("above the view") << 1.0f << QPoint(10, -1) << false << 0 << 0;
}

void TestPicking::devicePixels()
{
    QFETCH(float, ratio);
    QFETCH(QPoint, pos);
    QFETCH(bool, inside);
    QFETCH(int, column);
    QFETCH(int, row);
    auto *gl = m_gl->context()->versionFunctions<QOpenGLFunctions_3_0>();
    QVERIFY(gl && gl->initializeOpenGLFunctions());
    PickFrameBuffer buffer(gl);
    QVERIFY(buffer.create(100, 80, ratio));
    QCOMPARE(buffer.deviceSize(), QSize(int(100 * ratio), int(80 * ratio)));
    // Starting at -1, which no row expects, shows whether devicePixel really filled in both
    // values.
    int c = -1;
    int r = -1;
    QCOMPARE(buffer.devicePixel(pos, c, r), inside);
    if (!inside)
        return;
    QCOMPARE(c, column);
    QCOMPARE(r, row);
}

// With two device pixels to a widget pixel the same widget positions pick the same faces.
void TestPicking::deviceRatioTwo()
{
    std::vector<int> single;
    for (int y = 1; y < kSide; y += 7) {
        for (int x = 1; x < kSide; x += 7)
            single.push_back(pickAt(QPoint(x, y)).face.faceId);
    }
    resize(2.0f);
    int same = 0;
    int onCube = 0;
    // Walks through the first list, so this loop must visit the positions in the same order as the
    // one above.
    size_t i = 0;
    for (int y = 1; y < kSide; y += 7) {
        for (int x = 1; x < kSide; x += 7) {
            const int face = pickAt(QPoint(x, y)).face.faceId;
            same += face == single[i] ? 1 : 0;
            onCube += face >= 0 ? 1 : 0;
            ++i;
        }
    }
    QVERIFY(onCube > 80);
    // Of 841 positions more than 815 must agree, so up to 25 may differ. Some do because a finer
    // buffer samples other spots, which matters along the edges between faces.
    QVERIFY2(same > int(single.size() * 97 / 100), qPrintable(QString("%1 of %2 agree").arg(same).arg(single.size())));
}

// Above the clip height nothing is picked; the cube's inside then shows, and a face seen from
// behind reports its centroid.
void TestPicking::clipRangeAndFacesFromBehind()
{
    // The cube is 20 mm high, so this takes off its top quarter and opens a view of the inner
    // walls.
    float upper = 15.0f;
    m_scene->UpdateClipValue(&upper, nullptr);
    int inside = 0;
    for (int y = 2; y < kSide; y += 7) {
        for (int x = 2; x < kSide; x += 7) {
            const PickedMeshInfo pick = pickAt(QPoint(x, y));
            if (!pick.node)
                continue;
            // A pixel is about 0.3 mm across there.
            QVERIFY2(pick.hitPoint.z() <= upper + 0.3f, qPrintable(QString("picked at z %1").arg(pick.hitPoint.z())));
            const QVector3D normal = pick.face.normal;
            // A normal pointing the same way as the ray means the face is seen from behind.
            if (QVector3D::dotProduct(normal, pick.rayDir) > 0.0f) {
                ++inside;
                const QVector3D centroid = (pick.face.v[0] + pick.face.v[1] + pick.face.v[2]) / 3.0f;
                QVERIFY((pick.hitPoint - centroid).length() < 1e-4f);
            }
        }
    }
    QVERIFY2(inside > 20, qPrintable(QString("%1 picks of the inside").arg(inside)));
}

void TestPicking::unpickableParentPickableChild()
{
    m_scene->AddTriMeshToNode(boxMesh({-4, -4, 20}, {4, 4, 28}), "InstNode", m_cube);
    BaseNode *cap = m_cube->GetChildren().back();
    m_cube->SetPickable(false, "InstAllNode");
    QVERIFY(!cap->IsPickable());
    // Switching off the cube has switched off its child too, as the line before checks. The child
    // is then switched on by itself, and must be found although its parent still can't be.
    cap->SetPickable(true, "InstAllNode");
    int capPicks = 0;
    for (int y = 2; y < kSide; y += 7) {
        for (int x = 2; x < kSide; x += 7) {
            BaseNode *node = pickAt(QPoint(x, y)).node;
            QVERIFY(node != m_cube);
            capPicks += node == cap ? 1 : 0;
        }
    }
    QVERIFY2(capPicks > 5, qPrintable(QString("%1 picks of the child").arg(capPicks)));
}

// The view's frame buffer, viewport and clear colour are the same after the pass.
void TestPicking::passLeavesTheViewAlone()
{
    QOpenGLFramebufferObject target(64, 48);
    QVERIFY(target.bind());
    QOpenGLFunctions *f = m_gl->context()->functions();
    f->glViewport(3, 4, 50, 40);
    // These values, like the viewport above, differ from OpenGL's defaults, so a pass that merely
    // reset the state would be noticed. Quarters are exact in floating point, which allows an
    // exact comparison.
    f->glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    QVERIFY(pickAt(QPoint(kSide / 2, kSide / 2)).node);
    GLint binding = 0;
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    QCOMPARE(GLuint(binding), target.handle());
    GLint viewport[4];
    f->glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(QRect(viewport[0], viewport[1], viewport[2], viewport[3]), QRect(3, 4, 50, 40));
    GLfloat clear[4];
    f->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    QCOMPARE(QVector4D(clear[0], clear[1], clear[2], clear[3]), QVector4D(0.25f, 0.5f, 0.75f, 1.0f));
    target.release();
}

void TestPicking::platePoint()
{
    CameraInterface *camera = m_scene->getCamera();
    QPoint pos(30, 170);
    QVector3D ref(5, 6, 7);
    QVector3D unused;
    const PickedMeshInfo info = m_scene->GetPickInfo(pos, ref, unused);
    QVERIFY(!info.node);
    // This call looks for the plate point alone: ray and hit point stay zero, unlike a background
    // pick from processPicking, whose ray is (0, 0, -1).
    QCOMPARE(info.rayDir, QVector3D(0, 0, 0));
    QCOMPARE(info.hitPoint, QVector3D(0, 0, 0));
    QVERIFY(std::fabs(info.platformPoint.z()) < 1e-4f);
    const QPointF shown = onScreen(camera, info.platformPoint, kSide, kSide);
    QVERIFY2(std::fabs(shown.x() - pos.x() - 0.5) < 0.01 && std::fabs(shown.y() - pos.y() - 0.5) < 0.01,
             qPrintable(QString("shows at (%1, %2)").arg(shown.x()).arg(shown.y())));
}

void TestPicking::cutLine_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<bool>("plane");

    QTest::newRow("both ends beside the model, across it") << QPoint(5, 100) << QPoint(195, 110) << true;
    QTest::newRow("drawn right to left") << QPoint(195, 110) << QPoint(5, 100) << true;
    QTest::newRow("one end on the model") << QPoint(100, 100) << QPoint(195, 60) << true;
    QTest::newRow("past the model") << QPoint(5, 5) << QPoint(195, 8) << false;
}

void TestPicking::cutLine()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(bool, plane);

    m_scene->SetMouseMode("SplitMesh");
    QSignalSpy announced(m_scene.get(), &Scene::updateSplitPlane);
    m_scene->mSplitLine.start = start;
    m_scene->mSplitLine.end = end;
    // Marks the line as ready; the next picking pass takes it up and clears the mark, whether or
    // not a plane came of it. The spy has to exist before that pass to catch the signal.
    m_scene->mSplitLine.finished = true;
    m_scene->processPicking();
    QVERIFY(!m_scene->mSplitLine.finished);
    QCOMPARE(announced.count(), plane ? 1 : 0);
    if (!plane) {
        QVERIFY(m_scene->mSplitLine.points.isEmpty());
        QVERIFY(!m_scene->mSplitPlane.valid);
        return;
    }
    const QList<QVector3D> &points = m_scene->mSplitLine.points;
    QCOMPARE(points.size(), 2);
    for (const QVector3D &p : points) {
        // The largest of the three distances from the cube's centre (0, 0, 10), less half its
        // side, is 0 on the surface. For (10, 3, 5) it is max(10, 3, 5) - 10 = 0; a point inside
        // gives a negative value.
        const float fromSurface = std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z() - 10.0f)}) - 10.0f;
        QVERIFY2(std::fabs(fromSurface) < 1e-3f, qPrintable(QString("point %1 mm off the cube").arg(fromSurface)));
    }
    const SplitMeshPlane &cut = m_scene->mSplitPlane;
    QVERIFY(cut.valid);
    QVERIFY((cut.point - (points.first() + points.last()) / 2.0f).length() < 1e-4f);
    QVERIFY(std::fabs(cut.normal.length() - 1.0f) < 1e-4f);
    // The plane holds the eye: it is spanned by the rays at the line's two ends.
    const QVector3D eye = m_scene->getCamera()->getPosition();
    // Samples of the line are whole pixels, about 0.3 mm across there.
    QVERIFY2(std::fabs(QVector3D::dotProduct(eye - cut.point, cut.normal)) < 0.3f, "the eye is off the plane");
    QCOMPARE(announced.at(0).at(0).value<QVector3D>(), cut.point);
    QCOMPARE(announced.at(0).at(1).value<QVector3D>(), cut.normal);

    // A line of one point spans no plane: it stands upright.
    m_scene->mSplitLine.start = m_scene->mSplitLine.end = QPoint(100, 100);
    m_scene->mSplitLine.finished = true;
    m_scene->processPicking();
    // Two equal rays have a cross product of zero, which gives no direction, so a fixed normal
    // along z is expected in its place.
    QCOMPARE(m_scene->mSplitPlane.normal, QVector3D(0, 0, 1));
}

void TestPicking::cutLineOnlyInTheCutTool()
{
    m_scene->SetMouseMode("Normal");
    QSignalSpy announced(m_scene.get(), &Scene::updateSplitPlane);
    // The same line as the first row of cutLine_data, which does give a plane in the cut tool.
    // Here the mark stays set and no signal comes, so the mouse mode alone makes the difference.
    m_scene->mSplitLine.start = QPoint(5, 100);
    m_scene->mSplitLine.end = QPoint(195, 110);
    m_scene->mSplitLine.finished = true;
    m_scene->processPicking();
    QCOMPARE(announced.count(), 0);
    QVERIFY(m_scene->mSplitLine.finished);
}

QTEST_MAIN(TestPicking)
#include "tst_picking.moc"
