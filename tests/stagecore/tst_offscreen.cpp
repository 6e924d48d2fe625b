#include "boxmesh.h"
#include "instnode.h"
#include "orltest.h"
#include "previewrender.h"
#include "rasterslicer.h"
#include "scene.h"

#include <QDir>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QtTest>

#include <memory>

namespace {

// 20 x 10 mm at 0.1 mm per pixel, 50 mm tall.
LcdMachine smallPrinter()
{
    LcdMachine machine;
    machine.type = "Test";
    machine.xRes = 200;
    machine.yRes = 100;
    machine.xyPixel = 100.0f;
    machine.zSize = 50.0f;
    return machine;
}

int litPixels(const QImage &image, QRect *bounds = nullptr)
{
    int lit = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(row[x]) > 127) {
                ++lit;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (bounds)
        *bounds = box;
    return lit;
}

bool onlyBlackAndWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != qRgba(0, 0, 0, 255) && row[x] != qRgba(255, 255, 255, 255))
                return false;
        }
    }
    return true;
}

} // namespace

class TestOffscreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void cubeLayers_data();
    void cubeLayers();
    void hollowGivesRing();
    void overlapGivesUnion();
    void orientation();
    void mirroredCountsLikeUnmirrored();
    void filledInAnyDisplayMode();
    void multisampledEdges();
    void withoutContext();
    void preview();

private:
    QImage layer(float height, int samples = 1, bool *ok = nullptr);

    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

void TestOffscreen::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.stagecore.scene.debug=false\ndefault.debug=false");
}

void TestOffscreen::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    for (const char *name : {"raster_slice", "preview", "mesh_solid", "mesh_wire", "mesh_point", "meshcolorsolid",
                             "machine", "mesh_picking", "lines", "plane", "mesh_outline", "mesh_base"}) {
        QOpenGLShaderProgram *program = m_scene->getShader(name);
        QVERIFY2(program && program->isLinked(), name);
    }
    QVERIFY(!m_scene->getShader("no such program"));
    m_scene->setMachine(smallPrinter());
}

void TestOffscreen::cleanup()
{
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestOffscreen::cleanupTestCase()
{
    m_gl.reset();
}

QImage TestOffscreen::layer(float height, int samples, bool *ok)
{
    RasterSlicer slicer(m_scene.get(), nullptr);
    slicer.createFbo(QSize(200, 100), samples);
    const QImage image = slicer.renderLayerImage(height, ok);
    m_gl->makeCurrent();
    return image;
}

void TestOffscreen::cubeLayers_data()
{
    QTest::addColumn<float>("height");
    QTest::addColumn<int>("lit");
    QTest::newRow("middle of the cube") << 5.0f << 40 * 40;
    QTest::newRow("just above its top") << 10.01f << 0;
    QTest::newRow("just below its bottom") << -0.01f << 0;
    QTest::newRow("first layer") << 0.025f << 40 * 40;
}

void TestOffscreen::cubeLayers()
{
    QFETCH(float, height);
    QFETCH(int, lit);
    m_scene->AddTriMesh(boxMesh({-2, -2, 0}, {2, 2, 10}), "InstNode", 3, nullptr);
    bool ok = false;
    const QImage image = layer(height, 1, &ok);
    QVERIFY(ok);
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(onlyBlackAndWhite(image), "one sample gives only opaque black and white");
    QRect bounds;
    QCOMPARE(litPixels(image, &bounds), lit);
    if (lit)
        QCOMPARE(bounds, QRect(80, 30, 40, 40));
    if (height == 5.0f)
        image.save(QDir::temp().filePath("layer_cube.png"));
}

void TestOffscreen::hollowGivesRing()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, {-4, -4, 0}, {4, 4, 10});
    appendBox(*mesh, {-2, -2, 3}, {2, 2, 7}, true);
    m_scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
    const QImage wall = layer(5.0f);
    QCOMPARE(litPixels(wall), 80 * 80 - 40 * 40);
    QCOMPARE(qRed(wall.pixel(100, 50)), 0);
    QCOMPARE(qRed(wall.pixel(65, 50)), 255);
    QCOMPARE(litPixels(layer(8.0f)), 80 * 80);
    wall.save(QDir::temp().filePath("layer_ring.png"));
}

void TestOffscreen::overlapGivesUnion()
{
    m_scene->AddTriMesh(boxMesh({0, -2, 0}, {4, 2, 10}), "InstNode", 0, nullptr);
    m_scene->AddTriMesh(boxMesh({2, -1, 0}, {6, 3, 10}), "InstNode", 0, nullptr);
    QCOMPARE(litPixels(layer(5.0f)), 2 * 40 * 40 - 20 * 30);
}

void TestOffscreen::orientation()
{
    // Seen from above and mirrored left to right: +x to the left, +y to the top.
    m_scene->AddTriMesh(boxMesh({5, 2, 0}, {7, 4, 10}), "InstNode", 0, nullptr);
    QRect bounds;
    QCOMPARE(litPixels(layer(5.0f), &bounds), 20 * 20);
    QCOMPARE(bounds, QRect(30, 10, 20, 20));
}

void TestOffscreen::mirroredCountsLikeUnmirrored()
{
    InstNode *node = m_scene->AddTriMesh(boxMesh({-2, -2, 0}, {2, 2, 10}), "InstNode", 3, nullptr);
    node->SetMirror(QVector4D(1, 0, 0, 0), false);
    QCOMPARE(litPixels(layer(5.0f)), 40 * 40);
    node->SetMirror(QVector4D(1, 1, 1, 0), false);
    QCOMPARE(litPixels(layer(5.0f)), 40 * 40);
}

void TestOffscreen::filledInAnyDisplayMode()
{
    m_scene->AddTriMesh(boxMesh({-2, -2, 0}, {2, 2, 10}), "InstNode", 3, nullptr);
    for (int mode : {1, 2}) {
        m_scene->mDisplayMode = mode;
        QVERIFY2(litPixels(layer(5.0f)) == 40 * 40, qPrintable(QString("display mode %1").arg(mode)));
    }
}

void TestOffscreen::multisampledEdges()
{
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        QSKIP("no multisample resolve on this driver");
    m_scene->AddTriMesh(boxMesh({-2.05f, -2.05f, 0}, {2.05f, 2.05f, 10}), "InstNode", 0, nullptr);
    const QImage image = layer(5.0f, 4);
    QVERIFY(!onlyBlackAndWhite(image));
    QCOMPARE(qRed(image.pixel(100, 50)), 255);
    const int edge = qRed(image.pixel(79, 50));
    QVERIFY2(edge > 0 && edge < 255, qPrintable(QString("edge pixel %1").arg(edge)));
}

void TestOffscreen::withoutContext()
{
    Scene bare;
    bare.setMachine(smallPrinter());
    bool ok = true;
    RasterSlicer slicer(&bare, nullptr);
    const QImage image = slicer.renderLayerImage(5.0f, &ok);
    QVERIFY(!ok);
    QCOMPARE(image.size(), QSize(1440, 2560));
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 255));
    QCOMPARE(image.pixel(1439, 2559), qRgba(0, 0, 0, 255));
    PreviewRender preview(&bare, nullptr);
    ok = true;
    QCOMPARE(preview.renderPreviewImage(&ok).size(), QSize(800, 600));
    QVERIFY(!ok);
    QVERIFY(m_gl->makeCurrent());
}

void TestOffscreen::preview()
{
    m_scene->AddTriMesh(boxMesh({-3, -2, 0}, {3, 2, 8}), "InstNode", 3, nullptr);
    PreviewRender render(m_scene.get(), nullptr);
    render.createFbo(QSize(800, 600), 8);
    bool ok = false;
    const QImage image = render.renderPreviewImage(&ok);
    QVERIFY(m_gl->makeCurrent());
    QVERIFY(ok);
    QCOMPARE(image.size(), QSize(800, 600));
    const QRgb background = image.pixel(5, 5);
    QVERIFY2(qAbs(qRed(background) - 2) <= 1 && qAbs(qGreen(background) - 72) <= 1 && qAbs(qBlue(background) - 100) <= 1,
             qPrintable(QString::number(background, 16)));
    // The model fills the middle of the picture, framed three half-diagonals away.
    QVERIFY(image.pixel(400, 300) != background);
    int model = 0;
    for (int y = 0; y < 600; y += 4) {
        for (int x = 0; x < 800; x += 4)
            model += image.pixel(x, y) != background;
    }
    QVERIFY2(model > 2000, qPrintable(QString("%1 model samples").arg(model)));
    image.save(QDir::temp().filePath("preview.png"));
}

QTEST_MAIN(TestOffscreen)
#include "tst_offscreen.moc"
