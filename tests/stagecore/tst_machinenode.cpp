/*
 * Checks the build plate of a machine, from its geometry to the drawn picture. The first tests
 * work on meshes and matrices that MachineNode computes from an LcdMachine and need no drawing.
 * The later ones make the shared OpenGL context current and cover texture ownership, the box node
 * and a scene that builds its plate nodes while drawing. That last test also shows when the nodes
 * are kept and when they are replaced.
 */
#include "boxnode.h"
#include "cameramodel.h"
#include "machinenode.h"
#include "object3d.h"
#include "orltest.h"
#include "scene.h"

#include <QFile>
#include <QOpenGLFramebufferObject>
#include <QOpenGLTexture>
#include <QtTest>

#include <memory>

namespace {

// A pixel of 47.25 micrometres makes 1440 pixels 68.04 mm and 2560 pixels 120.96 mm. With the
// plate centred on the origin, its edges lie at 34.02 and 60.48, the numbers the tests expect.
LcdMachine machine(int xRes, int yRes, float xBlank = 0, float yBlank = 0)
{
    LcdMachine m;
    m.type = "Orlin Kite";
    m.xRes = xRes;
    m.yRes = yRes;
    m.xyPixel = 47.25f;
    m.xBlank = xBlank;
    m.yBlank = yBlank;
    m.zSize = 150;
    return m;
}

bool near(const QVector3D &a, const QVector3D &b)
{
    return (a - b).length() < 1e-3f;
}

QVector3D at(const OlTriMesh &mesh, int i)
{
    return QVector3D(mesh.vertices[i][0], mesh.vertices[i][1], mesh.vertices[i][2]);
}

} // namespace

class TestMachineNode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void innerPlate();
    void frontPlacement_data();
    void frontPlacement();
    void marginRing();
    void textures();
    void boxNode();
    void plateDrawnAndRebuilt();

private:
    std::unique_ptr<OrlTest::GlContext> m_gl;
};

void TestMachineNode::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.*.debug=false\ndefault.debug=false");
}

void TestMachineNode::cleanupTestCase()
{
    m_gl.reset();
}

void TestMachineNode::innerPlate()
{
    const QSharedPointer<OlTriMesh> inner = MachineNode::PlatInnerMeshData(machine(1440, 2560));
    // Two rectangles of four vertices and two triangles each: vertices 0 to 3 at z = 0 and 4 to 7
    // at z = -0.1.
    QCOMPARE(inner->vertices.size(), size_t(8));
    QCOMPARE(inner->faces.size(), size_t(4));
    QVERIFY(near(at(*inner, 2), QVector3D(34.02f, 60.48f, 0)));
    QVERIFY(near(at(*inner, 4), QVector3D(-34.02f, -60.48f, -0.1f)));
    // Texture coordinates are the position divided by 10, 34.02 giving 3.402, so one tile of the
    // grid spans 10 mm.
    QVERIFY(qAbs(inner->texcoords[2][0] - 3.402f) < 1e-4f && qAbs(inner->texcoords[2][1] - 6.048f) < 1e-4f);
    QCOMPARE(inner->colors[0], (trimesh::Vec<4, float>(0.79f, 0.79f, 0.79f, 1.0f)));
    // The lower rectangle is nearly transparent, unlike the opaque upper one.
    QCOMPARE(inner->colors[7][3], 0.08f);
    // The top faces look up.
    const QVector3D n = QVector3D::crossProduct(at(*inner, 1) - at(*inner, 0), at(*inner, 2) - at(*inner, 0));
    QVERIFY(n.z() > 0);
}

void TestMachineNode::frontPlacement_data()
{
    QTest::addColumn<int>("xRes");
    QTest::addColumn<int>("yRes");
    QTest::addColumn<QVector3D>("centre");
    QTest::addColumn<QVector3D>("panelX");
    // The centre lies 2 mm beyond the plate's edge: 34.02 + 2 = 36.02. In the wide case the short
    // side runs along y, so the same number turns up there, negative for the front.
    QTest::newRow("tall plate: beyond +x, turned") << 1440 << 2560 << QVector3D(36.02f, 0, 0) << QVector3D(0, 1, 0);
    QTest::newRow("wide plate: beyond the front") << 2560 << 1440 << QVector3D(0, -36.02f, 0) << QVector3D(1, 0, 0);
}

void TestMachineNode::frontPlacement()
{
    QFETCH(int, xRes);
    QFETCH(int, yRes);
    QFETCH(QVector3D, centre);
    QFETCH(QVector3D, panelX);
    const QMatrix4x4 place = MachineNode::PlatFrontTransform(machine(xRes, yRes));
    QVERIFY2(near(place.map(QVector3D()), centre), qPrintable(QString::number(place.map(QVector3D()).x())));
    // mapVector leaves the translation out, so this compares the direction of the panel's x axis
    // alone.
    QVERIFY(near(place.mapVector(QVector3D(1, 0, 0)), panelX));
    // Mirrored in y before turning, so the picture reads from the front.
    QCOMPARE(place.determinant() < 0, true);
}

void TestMachineNode::marginRing()
{
    const QSharedPointer<OlTriMesh> ring = MachineNode::PlatOuterMeshData(machine(1440, 2560, 2, 3));
    QCOMPARE(ring->vertices.size(), size_t(16));
    QCOMPARE(ring->faces.size(), size_t(16));
    // The blanks 2 and 3 are totals for both sides, so the ring is 1 wide in x and 1.5 in y.
    QVERIFY(qAbs((at(*ring, 0).x() - at(*ring, 4).x()) - 1.0f) < 1e-4f);
    QVERIFY(qAbs((at(*ring, 0).y() - at(*ring, 4).y()) - 1.5f) < 1e-4f);
    // Every face has its twin of opposite winding.
    for (const auto &f : ring->faces) {
        bool twin = false;
        for (const auto &g : ring->faces) {
            // Reversing (a, b, c) gives (a, c, b), which may also be stored as (b, a, c) or (c, b,
            // a); r runs through these three starting points.
            for (int r = 0; r < 3 && !twin; ++r)
                twin = g[0] == f[(r + 0) % 3] && g[1] == f[(r + 2) % 3] && g[2] == f[(r + 1) % 3];
        }
        QVERIFY2(twin, "a ring face without its reverse");
    }
}

void TestMachineNode::textures()
{
    QVERIFY(m_gl->makeCurrent());
    // Tested apart from the texture, so that a missing resource is not mistaken for a loading
    // failure.
    QVERIFY(QFile::exists(":/Platform/Icon/plat_front_OrlinKite.png"));
    auto *front = new MachineNode(machine(1440, 2560), new Object3D(MachineNode::PlatFrontMeshData({}), nullptr));
    front->CreateTexture(":/Platform/Icon/plat_front_OrlinKite.png");
    QVERIFY(front->GetTexture() && front->GetTexture()->isCreated());
    QCOMPARE(front->GetTexture()->wrapMode(QOpenGLTexture::DirectionS), QOpenGLTexture::ClampToBorder);
    auto *grid = new MachineNode(machine(1440, 2560), new Object3D(MachineNode::PlatInnerMeshData({}), nullptr));
    grid->CreateTexture(":/Platform/Icon/plat_grid.png");
    // The grid has coordinates well above 1 and needs repeating; the front picture must appear
    // only once, hence the clamping above.
    QCOMPARE(grid->GetTexture()->wrapMode(QOpenGLTexture::DirectionS), QOpenGLTexture::Repeat);

    // A copy draws the same texture and the two never free it twice.
    BaseNode *copy = front->clone();
    QCOMPARE(static_cast<MachineNode *>(copy)->GetTexture(), front->GetTexture());
    // The original goes first on purpose: the texture must survive it for the copy and be freed
    // only with the last user.
    delete front;
    QVERIFY(static_cast<MachineNode *>(copy)->GetTexture()->isCreated());
    delete copy;
    // Loading a second texture into the same node has to replace the first before the node is
    // deleted.
    grid->CreateTexture(":/Platform/Icon/plat_huan.png");
    delete grid;
}

void TestMachineNode::boxNode()
{
    QVERIFY(m_gl->makeCurrent());
    BoxNode box(trimesh::Box<3, float>({0, 0, 0}, {1, 2, 3}));
    QCOMPARE(box.GetType(), QString("BoxNode"));
    const QSharedPointer<OlTriMesh> mesh = box.GetObject3D()->GetData();
    QVERIFY(near(at(*mesh, 6), QVector3D(1, 2, 3)));
    const auto &f = mesh->faces[0];
    // In this order the normal points to -z, which the cross product below confirms from the
    // actual vertices.
    QCOMPARE(f, (trimesh::ivec3(0, 2, 1)));
    QVERIFY(QVector3D::crossProduct(at(*mesh, f[1]) - at(*mesh, f[0]), at(*mesh, f[2]) - at(*mesh, f[0])).z() < 0);
    box.SetBox(trimesh::Box<3, float>({-1, -1, -1}, {4, 4, 4}));
    // The mesh is fetched again after SetBox. Both it and the bounding box must follow the new
    // corners.
    QVERIFY(near(at(*box.GetObject3D()->GetData(), 6), QVector3D(4, 4, 4)));
    QCOMPARE(box.GetBBox().maxbound(), QVector3D(4, 4, 4));
}

void TestMachineNode::plateDrawnAndRebuilt()
{
    QVERIFY(m_gl->makeCurrent());
    auto scene = std::make_unique<Scene>();
    scene->setShareContext(m_gl->context());
    scene->setMachine(machine(1440, 2560));
    // The cast is unchecked and relies on the scene's camera being a CameraModel.
    CameraModel *camera = static_cast<CameraModel *>(scene->getCamera());
    camera->setScreenSize(320, 240, 1.0f);
    camera->setPerspective(30, 1, 5500);
    camera->centerView(250, false);

    QOpenGLFramebufferObject fbo(320, 240, QOpenGLFramebufferObject::CombinedDepthStencil);
    QVERIFY(fbo.bind());
    QOpenGLFunctions *f = m_gl->context()->functions();
    f->glViewport(0, 0, 320, 240);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->drawMachine(nullptr);
    const QImage image = fbo.toImage();
    fbo.release();
    // Drawing built the nodes: three children under the machine root.
    QCOMPARE(scene->GetMachineRoot()->GetChildren().size(), size_t(3));
    // The plate covers the middle of the view; its corners stay clear.
    QVERIFY2(qGray(image.pixel(160, 120)) > 60, qPrintable(QString::number(image.pixel(160, 120), 16)));
    QCOMPARE(qGray(image.pixel(2, 2)), 0);
    // Only for looking at; a failed save does not fail the test.
    image.save(QDir::temp().filePath("plate.png"));

    BaseNode *before = scene->GetMachineRoot()->GetChildren().front();
    scene->drawMachine(nullptr);
    // The same node after a second draw: an unchanged machine is not rebuilt.
    QCOMPARE(scene->GetMachineRoot()->GetChildren().front(), before);
    scene->setMachine(machine(2560, 1440));
    scene->drawMachine(nullptr);
    // Still three children, not six, so the new machine's nodes replaced the old ones. The pointer
    // kept in before must not be used any more.
    QCOMPARE(scene->GetMachineRoot()->GetChildren().size(), size_t(3));
    auto *inner = static_cast<MachineNode *>(scene->GetMachineRoot()->GetChildren().front());
    QCOMPARE(inner->GetMachine().xRes, 2560);
    // Destroyed here while the context is still current, since the scene frees its OpenGL objects.
    scene.reset();
}

QTEST_MAIN(TestMachineNode)
#include "tst_machinenode.moc"
