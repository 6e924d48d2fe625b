/*
 * Cuts meshes of known size into layer images offscreen and checks the pixels against worked-out
 * counts, then holds two render paths, one drawn with OpenGL and one computed on the processor, to
 * a separate stencil-counting draw. One OpenGL context lasts for the whole run, while init gives
 * each test or data row a new scene and cleanup drops it. A test fills the scene, has a slicer
 * render it at a height, and measures the image with the helpers at the top. The renderers use a
 * context of their own, so the shared one is made current again afterwards.
 */
#include "boxmesh.h"
#include "instnode.h"
#include "orltest.h"
#include "previewrender.h"
#include "raftsupportnode.h"
#include "rasterslicer.h"
#include "scene.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QDir>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// 20 x 10 mm at 0.1 mm per pixel, 50 mm tall.
LcdMachine smallPrinter()
{
    LcdMachine machine;
    machine.type = "Test";
    machine.xRes = 200;
    machine.yRes = 100;
    // The pitch is in micrometres: 100 is 0.1 mm, so the small tests reckon with ten pixels to the
    // millimetre.
    machine.xyPixel = 100.0f;
    machine.zSize = 50.0f;
    return machine;
}

// Judges by the red channel, which is enough for grey pictures. With nothing lit the box stays a
// null rectangle; the first lit pixel replaces it, since uniting a null QRect with another gives
// the other.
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

// The layer draw as it was before the faster paths, kept as what they must give: every node
// drawn three times through the scene (surfaces facing the camera counted up, those facing away
// counted down, with saturating steps, then painted where the count stayed above zero). Each
// layer gets a buffer of its own: into a reused multisampled buffer Mesa's software renderer
// drew this sequence as if it had one sample, from the second layer on.
class StencilReference : public RasterSlicer {
public:
    explicit StencilReference(Scene *scene) : RasterSlicer(scene, nullptr) {}

    // The cut comes from counting what lies above it. A cube from 0 to 10 mm cut at 5 has its top
    // above: count 1, lit. Cut at -0.01, top and bottom both lie above: 1 - 1 = 0, dark. Without
    // the shader, or when rendering can't begin, the result is a null image.
    QImage render(float layermm, const QSize &size, int samples)
    {
        QOpenGLShaderProgram *program = mScene->getShader("raster_slice");
        // The old buffer belongs to this renderer's context, which has to be current while it is
        // deleted. The null pointer then leaves makeFbo nothing to reuse.
        if (mFbo && mContext->makeCurrent(this)) {
            delete mFbo;
            mFbo = nullptr;
        }
        // A sample count of 0 asks for a plain buffer. It is also used where the driver has no
        // framebuffer blit, because multisampled contents need one to be resolved for reading.
        makeFbo(size, QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() && samples >= 2 ? samples : 0);
        if (!program || !beginRender())
            return QImage();
        resetCamera(mFbo->width(), mFbo->height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);
        ShaderSpace::RenderOptional opt;
        opt.sceneUniforms = false;
        opt.depthTest = false;
        opt.primitive = GL_TRIANGLES;
        opt.shaderName = "raster_slice";
        opt.context = mContext;
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        // All up-steps are drawn before the down-steps. GL_DECR stops at 0, so a down-step
        // arriving first would be lost and its partner would leave 1 where 0 belongs. The surfaces
        // counted up arrive as GL_BACK, in line with a picture mirrored left to right, which
        // reverses winding.
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INCR);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
        setRenderOptional(program, layermm);
        mScene->drawMeshNodes(opt);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_DECR);
        setRenderOptional(program, layermm);
        mScene->drawMeshNodes(opt);
        // The counting draws wrote colour too, so the picture is wiped before the last draw. The
        // stencil bit is left out because that draw needs the counts.
        glClear(GL_COLOR_BUFFER_BIT);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // Counts are unsigned, so not 0 means above 0. Where two solids overlap the count is 2,
        // and they are painted as one.
        glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
        setRenderOptional(program, layermm);
        mScene->drawMeshNodes(opt);
        glDisable(GL_STENCIL_TEST);
        return finishRender(nullptr);
    }
};

// A layer renderer that draws or scan-converts as ORLINDESK_RASTER says while it is made.
std::unique_ptr<RasterSlicer> forcedSlicer(Scene *scene, const char *path)
{
    // A null array means the variable was not set, which is different from set but empty. Keeping
    // the two apart lets slicers made later see the environment unchanged.
    const QByteArray before = qgetenv("ORLINDESK_RASTER");
    qputenv("ORLINDESK_RASTER", path);
    auto slicer = std::make_unique<RasterSlicer>(scene, nullptr);
    if (before.isNull())
        qunsetenv("ORLINDESK_RASTER");
    else
        qputenv("ORLINDESK_RASTER", before);
    return slicer;
}

// Adds up brightness instead of counting pixels, so edges weigh by their coverage: two pixels at
// 255 and one at 51 make 2.2.
double litArea(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qRed(row[x]);
    }
    return sum / 255.0;
}

// Pixels where the images differ, and how many of them lie off the reference's region borders
// (no neighbour of another value in the reference).
QPair<int, int> differences(const QImage &reference, const QImage &image)
{
    // Both images need the same size and pixel format, because rows are first compared as raw
    // bytes to skip the equal ones quickly.
    int differing = 0, inside = 0;
    for (int y = 0; y < reference.height(); ++y) {
        if (std::memcmp(reference.constScanLine(y), image.constScanLine(y), size_t(reference.bytesPerLine())) == 0)
            continue;
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb want = reference.pixel(x, y);
            if (image.pixel(x, y) == want)
                continue;
            ++differing;
            // Searches the 3 x 3 block around the pixel in the reference, passing over places
            // outside the picture. A wrong pixel deep in a filled square finds its own value all
            // round and counts as inside; one at the square's edge finds a dark neighbour and does
            // not.
            bool border = false;
            for (int dy = -1; dy <= 1 && !border; ++dy)
                for (int dx = -1; dx <= 1 && !border; ++dx)
                    border = reference.valid(x + dx, y + dy) && reference.pixel(x + dx, y + dy) != want;
            inside += border ? 0 : 1;
        }
    }
    return {differing, inside};
}

// A box without the faces of the given numbers (two per side, as appendBox makes them).
QSharedPointer<OlTriMesh> openBox(const QVector3D &lo, const QVector3D &hi, std::initializer_list<int> missing)
{
    QSharedPointer<OlTriMesh> mesh = boxMesh(lo, hi);
    // Erases from the back, so the numbers must be in ascending order. With {10, 11} face 11 goes
    // first and 10 still names the right face; going forwards, erasing 10 would shift 11 into its
    // place.
    for (auto it = std::rbegin(missing); it != std::rend(missing); ++it)
        mesh->faces.erase(mesh->faces.begin() + *it);
    return mesh;
}

// The fixtures of the comparison: each fills a scene on the row-0 printer.
using Fixture = std::function<void(Scene *)>;

} // namespace

Q_DECLARE_METATYPE(Fixture)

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
    void pathsGiveTheStencilDraw_data();
    void pathsGiveTheStencilDraw();
    void scanConversionPassesOverBadFaces();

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
    // QtTest calls init before each data row too, so no model or display mode carries over from
    // one row to the next.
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
    // Freeing OpenGL objects needs their context current, and a test that stopped at a failed
    // check may have left another one current.
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestOffscreen::cleanupTestCase()
{
    m_gl.reset();
}

// Uses a slicer made for this one call, so no buffer or sample count is left from an earlier
// layer, and makes the test's context current again before returning.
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
    // The cube is centred on the picture at (100, 50) and reaches 20 pixels each way: columns 80
    // to 119, rows 30 to 69. An empty layer has no box to compare.
    if (lit)
        QCOMPARE(bounds, QRect(80, 30, 40, 40));
    if (height == 5.0f)
        image.save(QDir::temp().filePath("layer_cube.png"));
}

void TestOffscreen::hollowGivesRing()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, {-4, -4, 0}, {4, 4, 10});
    // The last argument turns the box inside out, so its top takes back what the outer top
    // counted: at 5 mm 1 - 1 = 0 in the cavity and 1 in the wall. At 8 mm the cavity lies below
    // the cut and the square is full.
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
    // The boxes share x 2 to 4 and y -1 to 2, or 20 x 30 pixels, which must not count twice: 3200
    // - 600 = 2600.
    QCOMPARE(litPixels(layer(5.0f)), 2 * 40 * 40 - 20 * 30);
}

void TestOffscreen::orientation()
{
    // Seen from above and mirrored left to right: +x to the left, +y to the top.
    m_scene->AddTriMesh(boxMesh({5, 2, 0}, {7, 4, 10}), "InstNode", 0, nullptr);
    QRect bounds;
    QCOMPARE(litPixels(layer(5.0f), &bounds), 20 * 20);
    // x = 7 falls on column 100 - 70 = 30 and y = 4 on row 50 - 40 = 10. Without the left-right
    // mirror the square would start at column 150.
    QCOMPARE(bounds, QRect(30, 10, 20, 20));
}

void TestOffscreen::mirroredCountsLikeUnmirrored()
{
    InstNode *node = m_scene->AddTriMesh(boxMesh({-2, -2, 0}, {2, 2, 10}), "InstNode", 3, nullptr);
    // A mirror on one axis reverses the winding of the triangles. Uncorrected, up-steps and
    // down-steps would trade places and the layer would go dark. The box is symmetrical in x and
    // y, so its area has to stay the same.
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
    // The extra 0.05 mm is half a pixel: the box starts at 79.5, so column 79 is half covered and
    // must come out grey when its samples are averaged.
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
    // createFbo was not called, so this is the slicer's default size and not the machine's 200 x
    // 100. A failed render still hands back an opaque black picture, along with ok set to false.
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

void TestOffscreen::pathsGiveTheStencilDraw_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QVector<float>>("heights");
    QTest::addColumn<int>("level");

    // Layer heights as the layer set makes them: the middle of the layer of index i.
    auto layer = [](int i) { return float(i) * 0.05f + 0.05f * 0.5f; };
    // Each entry has a name, a function that fills the scene, and the heights to cut at: layer(0)
    // is 0.025 mm, layer(100) is 5.025. The cube is cut just above its bottom, halfway, at 19.975
    // just under its top, and at 20.02, where the layer must be empty.
    const QVector<std::tuple<const char *, Fixture, QVector<float>>> fixtures = {
        {"cube",
         [](Scene *scene) { scene->AddTriMesh(boxMesh({-10, -10, 0}, {10, 10, 20}), "InstNode", 3, nullptr); },
         {layer(0), layer(100), layer(399), 20.02f}},
        {"hollow shell",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             appendBox(*mesh, {-12, -12, 0}, {12, 12, 20});
             appendBox(*mesh, {-8, -8, 4}, {8, 8, 16}, true);
             scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
         },
         {layer(40), layer(200), layer(330)}},
        {"two overlapping models",
         [](Scene *scene) {
             scene->AddTriMesh(boxMesh({-14, -9, 0}, {4, 9, 12}), "InstNode", 0, nullptr);
             auto cylinder = QSharedPointer<OlTriMesh>::create();
             appendPrism(*cylinder, 6, 3, 9, 0, 16, 90);
             scene->AddTriMesh(cylinder, "InstNode", 0, nullptr);
         },
         {layer(20), layer(200), layer(300)}},
        {"mirrored instance",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             appendBox(*mesh, {0, 0, 0}, {16, 6, 10});
             appendPrism(*mesh, 3, 12, 5, 0, 14, 40);
             InstNode *node = scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
             node->SetMirror(QVector4D(1, 0, 0, 0), true);
         },
         {layer(50), layer(150), layer(250)}},
        {"rotated instance",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             appendBox(*mesh, {-12, -6, -5}, {12, 6, 5});
             appendPrism(*mesh, 0, 0, 8, -9, 9, 64);
             InstNode *node = scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
             node->AddAxisRotate(31.0f, QVector3D(0, 0, 1));
             node->AddAxisRotate(23.0f, QVector3D(1, 0, 0));
         },
         {layer(10), layer(120), layer(260), layer(390)}},
        {"model on supports with a raft",
         [](Scene *scene) {
             // Trees and pins from the plate into the model's underside, on a raft: bodies that
             // overlap one another and the model, drawn through the supports' own transforms.
             InstNode *model = scene->AddTriMesh(boxMesh({-10, -7, 4}, {10, 7, 14}), "InstNode", 0, nullptr);
             const TreeShapePara trunk{SupportShapeStructArray[SupportShapePara::Medium].top,
                                       SupportShapeStructArray[SupportShapePara::Medium].mid,
                                       SupportShapeStructArray[SupportShapePara::Medium].bott};
             std::vector<MV_AutoSupport::TreeInfo::TreeElement> trees;
             // The raft ends at 1 mm and the model begins at 4, so trunks from 0.5 to 4.5 mm run
             // half a millimetre into both. The heights cut the raft (0.275, 0.775), the supports
             // (1.525, 3.025), the model with support tips inside (4.425) and the model above them
             // (7.525).
             for (float x : {-7.0f, 0.0f, 7.0f}) {
                 MV_AutoSupport::TreeInfo::TreeElement tree;
                 tree.trunkTop = MV_AutoSupport::Vec3f(x, -4, 4.5f);
                 tree.trunkPoints = {MV_AutoSupport::Vec3f(x, -4, 1.5f), MV_AutoSupport::Vec3f(x, -4, 0.5f)};
                 trees.push_back(tree);
             }
             TreeElementSupportNode::GenerateTreeElements(model, trees, trunk);
             TinySupportNode::GenerateTinyPins(
                 model, {{MV_AutoSupport::Vec3f(-5, 4, 0.5f), MV_AutoSupport::Vec3f(-5, 4, 4.5f)},
                         {MV_AutoSupport::Vec3f(5, 4, 0.5f), MV_AutoSupport::Vec3f(5, 4, 4.5f)}},
                 {TinyShapePara{0.8f}, TinyShapePara{0.8f}});
             QSharedPointer<OlTriMesh> raft = boxMesh({-13, -10, 0}, {13, 10, 1});
             RaftSupportShape shape{QStringLiteral("Cell"), 1, 1, 45};
             RaftSupportNode::GenerateRaftSupport(model, raft, shape);
         },
         {layer(5), layer(15), layer(30), layer(60), layer(88), layer(150)}},
        {"layer exactly at a face",
         [layer](Scene *scene) {
             // One box ends exactly at the layer height, another begins there.
             scene->AddTriMesh(boxMesh({-12, -8, 0}, {-2, 8, layer(100)}), "InstNode", 0, nullptr);
             // Both faces take their height from the same function as the layer, so the floats are
             // exactly equal. This makes a true tie, which both paths must settle as the stencil
             // draw does.
             scene->AddTriMesh(boxMesh({2, -8, layer(100)}, {12, 8, 10}), "InstNode", 0, nullptr);
         },
         {layer(99), layer(100), layer(101)}},
        // Meshes with holes: the layer shows what the surfaces above it count, as it always did.
        {"box open at one side",
         [](Scene *scene) { scene->AddTriMesh(openBox({-10, -6, 0}, {10, 6, 12}, {10, 11}), "InstNode", 0, nullptr); },
         {layer(20), layer(150)}},
        {"box open at the top beside a closed one",
         [](Scene *scene) {
             // With its top gone nothing above the cut counts up, so this box comes out dark. The
             // closed one beside it lights the layer, as the test needs at least one lit height.
             scene->AddTriMesh(openBox({-10, -6, 0}, {10, 6, 12}, {2, 3}), "InstNode", 0, nullptr);
             scene->AddTriMesh(boxMesh({14, -6, 0}, {24, 6, 12}), "InstNode", 0, nullptr);
         },
         {layer(20), layer(150)}},
        {"lone sheet above the layers",
         [](Scene *scene) {
             auto sheet = QSharedPointer<OlTriMesh>::create();
             // The corners run counterclockwise seen from above, so the sheet faces up. At 1.025
             // mm it lies above the cut and shows as a filled 16 x 10 mm rectangle; at 10.025 it
             // lies below and the layer is empty.
             sheet->vertices = {{-8, -5, 8}, {8, -5, 8}, {8, 5, 8}, {-8, 5, 8}};
             sheet->faces = {{0, 1, 2}, {0, 2, 3}};
             scene->AddTriMesh(sheet, "InstNode", 0, nullptr);
         },
         {layer(20), layer(200)}},
        {"inside-out box over a solid one",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             // The top of this box counts down. Where the solid one overlaps it, x 0 to 10 and y
             // -6 to 0, 1 - 1 = 0 leaves a dark notch; elsewhere the count would fall below 0 but
             // is held there, so the box stays dark.
             appendBox(*mesh, {-10, -6, 0}, {10, 6, 12}, true);
             scene->AddTriMesh(mesh, "InstNode", 0, nullptr);
             scene->AddTriMesh(boxMesh({0, -10, 0}, {16, 0, 12}), "InstNode", 0, nullptr);
         },
         {layer(20), layer(150)}},
        {"nested shells",
         [](Scene *scene) {
             // A solid in a solid, and a solid in the cavity of a hollow one, all in one mesh.
             auto mesh = QSharedPointer<OlTriMesh>::create();
             // On the left the inner solid counts 2 and is painted like 1. On the right, at 7.525
             // mm, the innermost solid counts 1 - 1 + 1 = 1 and the cavity around it 0; at 11.525
             // the cut is above that solid and the whole cavity is dark.
             appendBox(*mesh, {-20, -10, 0}, {-2, 10, 14});
             appendBox(*mesh, {-15, -5, 2}, {-7, 5, 10});
             appendBox(*mesh, {2, -10, 0}, {20, 10, 14});
             appendBox(*mesh, {4, -8, 2}, {18, 8, 12}, true);
             appendBox(*mesh, {7, -5, 4}, {15, 5, 10});
             scene->AddTriMesh(mesh, "InstNode", 0, nullptr);
         },
         {layer(20), layer(60), layer(150), layer(230)}},
        {"partly off the plate and below it",
         [](Scene *scene) {
             scene->AddTriMesh(boxMesh({25, -70, -5}, {45, -40, 10}), "InstNode", 0, nullptr);
             scene->AddTriMesh(boxMesh({-50, 50, 0}, {-20, 70, 10}), "InstNode", 0, nullptr);
         },
         {layer(0), layer(100)}},
        {"slivers thinner than a pixel",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             // Walls of 0.02 and 0.03 mm, turned by 17 degrees, cover a pixel centre just here and
             // there, so with one sample they break up into scattered pixels that both paths have
             // to place alike.
             appendBox(*mesh, {-10, -10, 0}, {-9.98f, 10, 10});
             appendBox(*mesh, {-5, 3, 0}, {15, 3.03f, 10});
             InstNode *tilted = scene->AddTriMesh(mesh, "InstNode", 0, nullptr);
             tilted->AddAxisRotate(17.0f, QVector3D(0, 0, 1));
         },
         {layer(50), layer(150)}},
        {"corners on pixel centres",
         [](Scene *scene) {
             // The factor turns micrometres into millimetres. With an even number of pixels the
             // plate's centre lies between two of them, so pixel centres sit at half pitches such
             // as 100.5. The box's edges then run exactly through centres, and the rule for edge
             // pixels decides.
             const float pitch = LcdMachineTypes[0].xyPixel * 0.001f;
             scene->AddTriMesh(boxMesh({-100.5f * pitch, -50.5f * pitch, 0}, {100.5f * pitch, 50.5f * pitch, 10}),
                               "InstNode", 0, nullptr);
         },
         {layer(50)}},
        {"huge and tiny models",
         [](Scene *scene) {
             // At 1.025 mm the big box lies wholly above the cut, 1 - 1 = 0, and just the one 0.06
             // mm wide is lit. At 7.525 the cut passes through the big one, which reaches far past
             // the screen.
             scene->AddTriMesh(boxMesh({-500, -500, 6}, {500, 500, 9}), "InstNode", 0, nullptr);
             scene->AddTriMesh(boxMesh({-0.03f, -0.03f, 0}, {0.03f, 0.03f, 3}), "InstNode", 0, nullptr);
         },
         {layer(20), layer(150)}},
        {"mirrored and scaled instance",
         [](Scene *scene) {
             auto mesh = QSharedPointer<OlTriMesh>::create();
             appendBox(*mesh, {0, 0, 0}, {16, 6, 10});
             appendPrism(*mesh, 3, 12, 5, 0, 14, 40);
             InstNode *node = scene->AddTriMesh(mesh, "InstNode", 0, nullptr);
             node->SetWScaleBound(QVector3D(1.5f, 0.7f, 1.2f), false);
             node->SetMirror(QVector4D(0, 1, 0, 0), false);
         },
         {layer(50), layer(250)}},
    };
    for (const auto &f : fixtures)
        for (int level : {1, 4})
            QTest::newRow(qPrintable(QString("%1, level %2").arg(std::get<0>(f)).arg(level)))
                << std::get<1>(f) << std::get<2>(f) << level;
}

// The drawn and the scan-converted layers against the stencil draw they replace: drawn layers
// pixel for pixel; scan-converted ones at one sample only on region borders, at most 0.05 % of
// the lit pixels, and in lit area within 0.1 % at four.
void TestOffscreen::pathsGiveTheStencilDraw()
{
    QFETCH(Fixture, fixture);
    QFETCH(QVector<float>, heights);
    QFETCH(int, level);
    m_scene->setMachine(LcdMachineTypes[0]);
    QVERIFY2(SupportNode::FindModelData("Sphere"), "the build's support element library was not read");
    fixture(m_scene.get());
    const QSize screen(LcdMachineTypes[0].xRes, LcdMachineTypes[0].yRes);
    StencilReference reference(m_scene.get());
    const std::unique_ptr<RasterSlicer> drawn = forcedSlicer(m_scene.get(), "gpu");
    const std::unique_ptr<RasterSlicer> scanned = forcedSlicer(m_scene.get(), "cpu");
    QVERIFY(!drawn->drawsOnCpu());
    QVERIFY(scanned->drawsOnCpu());
    // These two keep one buffer for all heights, while the reference makes a new one each time, so
    // reuse from layer to layer is tested as well.
    drawn->createFbo(screen, level);
    scanned->createFbo(screen, level);
    int litLayers = 0;
    for (float height : heights) {
        const QString at = QString("at %1 mm").arg(double(height), 0, 'f', 4);
        const QImage want = reference.render(height, screen, level);
        bool ok = false;
        const QImage gpu = drawn->renderLayerImage(height, &ok);
        QVERIFY2(ok, qPrintable("the drawn layer failed " + at));
        const QImage cpu = scanned->renderLayerImage(height, &ok);
        QVERIFY2(ok, qPrintable("the scan-converted layer failed " + at));
        QCOMPARE(want.size(), screen);
        QCOMPARE(gpu.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(cpu.format(), QImage::Format_ARGB32_Premultiplied);
        const QPair<int, int> gpuDiff = differences(want, gpu);
        QVERIFY2(gpuDiff.first == 0, qPrintable(QString("%1 drawn pixels differ %2").arg(gpuDiff.first).arg(at)));
        const double area = litArea(want);
        litLayers += area > 0 ? 1 : 0;
        const QPair<int, int> cpuDiff = differences(want, cpu);
        QVERIFY2(cpuDiff.second == 0,
                 qPrintable(QString("%1 scan-converted pixels differ off the borders %2").arg(cpuDiff.second).arg(at)));
        if (level == 1) {
            // With 160000 lit pixels up to 80 may differ. On an empty layer the limit is 0, so a
            // single stray pixel fails.
            QVERIFY2(cpuDiff.first <= 0.0005 * area,
                     qPrintable(QString("%1 of %2 lit pixels differ %3").arg(cpuDiff.first).arg(area).arg(at)));
        } else {
            // At four samples the greys along an edge may differ a little, so the sums are
            // compared: 160000 may be off by 160.
            const double cpuArea = litArea(cpu);
            QVERIFY2(std::abs(cpuArea - area) <= 0.001 * area,
                     qPrintable(QString("lit area %1 instead of %2 %3").arg(cpuArea).arg(area).arg(at)));
        }
    }
    // Two black pictures agree without proving anything, so some height has to cut the model.
    QVERIFY2(litLayers > 0, "no height of the fixture cuts anything");
    QVERIFY(m_gl->makeCurrent());
}

// Faces naming no vertex, and corners not in space, cut nothing; the rest of the model is cut
// as it would be without them.
void TestOffscreen::scanConversionPassesOverBadFaces()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, {-2, -2, 0}, {2, 2, 10});
    mesh->vertices.emplace_back(0.0f, 0.0f, std::nanf(""));
    const int lost = int(mesh->vertices.size()) - 1;
    // Two faces use the corner whose z is not a number, once as the last index and once as the
    // first. The next two name vertex 999, past the end, and -3, before the start; used unchecked,
    // either would read outside the vertex list.
    mesh->faces.emplace_back(0, 1, lost);
    mesh->faces.emplace_back(lost, 4, 7);
    mesh->faces.emplace_back(0, 5, 999);
    mesh->faces.emplace_back(-3, 2, 6);
    m_scene->AddTriMesh(mesh, "InstNode", 0, nullptr);
    const std::unique_ptr<RasterSlicer> scanned = forcedSlicer(m_scene.get(), "cpu");
    scanned->createFbo(QSize(200, 100), 1);
    bool ok = false;
    QRect bounds;
    QCOMPARE(litPixels(scanned->renderLayerImage(5.0f, &ok), &bounds), 40 * 40);
    QVERIFY(ok);
    QCOMPARE(bounds, QRect(80, 30, 40, 40));
    QVERIFY(m_gl->makeCurrent());
}

QTEST_MAIN(TestOffscreen)
#include "tst_offscreen.moc"
