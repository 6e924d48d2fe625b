/*
 * Checks what the scene paints for its tools by drawing into an offscreen 200 x 200 image and
 * counting coloured pixels. Each test sets a picked mesh or a split plane and a mouse mode, passes
 * one paint call to draw, and hands the image to count. Thresholds are used instead of exact
 * images, so small differences in rasterising do not matter, while a tool that is off must leave
 * the image fully black. The camera is set to the same size as the image.
 */
#include "boxmesh.h"
#include "cameramodel.h"
#include "instnode.h"
#include "orltest.h"
#include "scene.h"

#include <QOpenGLFramebufferObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The colour counts are subsets of drawn; a pixel of another colour raises drawn alone.
struct Counts {
    int red = 0;
    int green = 0;
    int drawn = 0;
};

Counts count(const QImage &image)
{
    Counts c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Black is the clear colour, so whatever differs counts as drawn. Something painted in
            // pure black would go unnoticed.
            if (p == qRgb(0, 0, 0))
                continue;
            ++c.drawn;
            if (qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50)
                ++c.red;
            if (qGreen(p) > 100 && qRed(p) < 50 && qBlue(p) < 50)
                ++c.green;
        }
    }
    return c;
}

} // namespace

class TestSceneDrawing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void rotateFace();
    void supportPoint_data();
    void supportPoint();
    void supportOutline();
    void splitPlane();
    void deletingForgetsThePick();

private:
    QImage draw(const std::function<void()> &paint);

    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

void TestSceneDrawing::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.*.debug=false\ndefault.debug=false");
}

// Prepares a fresh scene and a fixed view for each test. The screen size must match the
// framebuffer and viewport in draw, since the pixel thresholds depend on it.
void TestSceneDrawing::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    CameraInterface *camera = m_scene->getCamera();
    camera->setScreenSize(200, 200, 1.0f);
    camera->setPerspective(30, 1, 5500);
    camera->setDistance(100);
}

void TestSceneDrawing::cleanup()
{
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestSceneDrawing::cleanupTestCase()
{
    m_gl.reset();
}

// Runs one paint call against a cleared framebuffer and returns the result. The scene's context
// must be current. The image is a copy, so it outlives the framebuffer.
QImage TestSceneDrawing::draw(const std::function<void()> &paint)
{
    QOpenGLFramebufferObject fbo(200, 200, QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();
    QOpenGLFunctions *f = m_gl->context()->functions();
    f->glViewport(0, 0, 200, 200);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    paint();
    // RGB32 makes each pixel opaque, so the comparison with qRgb in count depends on colour alone
    // and not on the alpha that was drawn.
    const QImage image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
    fbo.release();
    return image;
}

void TestSceneDrawing::rotateFace()
{
    PickedMeshInfo pick;
    pick.face.normal = QVector3D(1, 0, 0);
    pick.hitPoint = QVector3D(-3, 0, 0);
    m_scene->SetMouseMode("Rotate");
    // The pick is filled in but not yet handed to the scene, so even the right mode draws nothing.
    QCOMPARE(count(draw([&] { m_scene->drawRotateFace(); })).drawn, 0);
    InstNode *node = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "InstNode", 0, nullptr);
    pick.node = node;
    m_scene->SetPickingMeshInfo(pick);
    QCOMPARE(m_scene->GetPickingMeshInfo()->node, static_cast<BaseNode *>(node));
    QVERIFY(count(draw([&] { m_scene->drawRotateFace(); })).red > 20);
    // The pick stays as it was set by the test; leaving the mode is enough to stop the drawing.
    m_scene->SetMouseMode("Normal");
    QCOMPARE(count(draw([&] { m_scene->drawRotateFace(); })).drawn, 0);
}

void TestSceneDrawing::supportPoint_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<bool>("red");
    // Both normals have length 1 (0.36 + 0.64) and differ only in the sign of z, which alone
    // decides the colour: red for up, green for down.
    QTest::newRow("face looking up") << QVector3D(0.6f, 0, 0.8f) << true;
    QTest::newRow("face looking down") << QVector3D(0.6f, 0, -0.8f) << false;
}

void TestSceneDrawing::supportPoint()
{
    QFETCH(QVector3D, normal);
    QFETCH(bool, red);
    PickedMeshInfo pick;
    pick.node = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "InstNode", 0, nullptr);
    pick.face.normal = normal;
    pick.hitPoint = QVector3D(-1, 0, 0);
    m_scene->SetPickingMeshInfo(pick);
    m_scene->SetMouseMode("SupportAdd");
    const Counts c = count(draw([&] { m_scene->drawSupportPoint(); }));
    QVERIFY2(red ? c.red > 5 : c.green > 5, qPrintable(QString("red %1 green %2").arg(c.red).arg(c.green)));
}

void TestSceneDrawing::supportOutline()
{
    PickedMeshInfo pick;
    pick.node = m_scene->AddTriMesh(boxMesh({-10, -10, -10}, {10, 10, 10}), "InstNode", 0, nullptr);
    pick.hitPoint = QVector3D(0, 0, 0);
    m_scene->SetPickingMeshInfo(pick);
    m_scene->SetMouseMode("SupportEdit");
    // Seen from above, the outline at z = 0 is the square's border.
    const QImage image = draw([&] { m_scene->drawSupportOutLine(); });
    const int drawn = count(image).drawn;
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
    // The middle of the image lies inside the square and must stay black: the outline is a line,
    // not a filled area.
    QCOMPARE(image.pixel(100, 100), qRgb(0, 0, 0));
    m_scene->SetMouseMode("Normal");
    QCOMPARE(count(draw([&] { m_scene->drawSupportOutLine(); })).drawn, 0);
}

void TestSceneDrawing::splitPlane()
{
    QSignalSpy announced(m_scene.get(), &Scene::updateSplitPlane);
    SplitMeshPlane plane;
    plane.valid = true;
    plane.normal = QVector3D(0, 0, 1);
    // The plane is set before the tool is switched on and must still be there once it is. This
    // call announces the change, unlike SplitPlaneChanged below.
    m_scene->ChangeSplitPlane(plane);
    QCOMPARE(announced.count(), 1);
    m_scene->SetMouseMode("SplitMesh");
    // The image has 200 x 200 = 40000 pixels, so the plane has to cover more than three quarters
    // of it.
    QVERIFY(count(draw([&] { m_scene->drawSplitPlane(); })).drawn > 30000);
    QVERIFY(m_scene->mSplitPlane.valid);
    // Leaving the tool forgets the plane, also after coming back.
    m_scene->SetMouseMode("Normal");
    QCOMPARE(count(draw([&] { m_scene->drawSplitPlane(); })).drawn, 0);
    m_scene->SetMouseMode("SplitMesh");
    QCOMPARE(count(draw([&] { m_scene->drawSplitPlane(); })).drawn, 0);
    // This call stores the point without emitting the signal, so the count stays at 1.
    m_scene->SplitPlaneChanged(QVector3D(1, 2, 3), QVector3D(1, 0, 0));
    QCOMPARE(m_scene->mSplitPlane.point, QVector3D(1, 2, 3));
    QCOMPARE(announced.count(), 1);
}

// After a model is deleted the stored pick must no longer name it, since the drawing calls above
// work from that pick.
void TestSceneDrawing::deletingForgetsThePick()
{
    PickedMeshInfo pick;
    pick.node = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "InstNode", 0, nullptr);
    m_scene->SetPickingMeshInfo(pick);
    m_scene->SetMouseMode("Normal");
    m_scene->DeleteSelectedNodes();
    QVERIFY(!m_scene->GetPickingMeshInfo()->node);
}

QTEST_MAIN(TestSceneDrawing)
#include "tst_scenedrawing.moc"
