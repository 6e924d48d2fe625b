// The element library of the supports: the meshes the build generates, how shapes are found
// by file name, that the library is read once, and that it lives exactly as long as scenes
// use it, its GL objects freed in the context that made them.

#include "boxmesh.h"
#include "logcapture.h"
#include "maininstfilter.h"
#include "modelfile.h"
#include "object3d.h"
#include "orltest.h"
#include "pluginhost.h"
#include "scene.h"
#include "supportnode.h"
#include "tinysupportnode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLExtraFunctions>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <utility>

namespace {

// The folder of generated STL files beside the test program. It is read directly for the mesh
// checks and serves as the source of the copies in makeFolder().
QString buildElementFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/supports");
}

// A scene with its own context, as each 3D view has.
struct View {
    // The context is made current and handed to the scene before any model is added. Making a View
    // is also enough to load the library, as the end of the last test relies on.
    View() : scene(std::make_unique<Scene>())
    {
        gl.makeCurrent();
        scene->setShareContext(gl.context());
    }
    // Another view's context may be current at this point, so the view switches to its own before
    // the scene goes. After close() the scene is already null and the reset does nothing.
    ~View()
    {
        gl.makeCurrent();
        scene.reset();
    }
    // Tests with two views switch between them through this call, which leaves this view's context
    // current for the supports generated next.
    InstNode *addModel()
    {
        gl.makeCurrent();
        return scene->AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), QStringLiteral("InstNode"), 3, nullptr);
    }
    // Ends the scene but keeps the context, so a test can still ask that context whether GL names
    // exist.
    void close()
    {
        gl.makeCurrent();
        scene.reset();
    }
    // Declared before the scene, because members are destroyed in reverse order and the context
    // has to outlive the scene.
    OrlTest::GlContext gl;
    std::unique_ptr<Scene> scene;
};

} // namespace

// The library and its folder are static state of SupportNode, shared by all the tests here. Each
// test sets its folder before anything loads the library, and cleanup() drops both again.
class TestSupportLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void generatedMeshes_data();
    void generatedMeshes();
    void shapesByFileName_data();
    void shapesByFileName();
    void readOnce();
    void missingShapeLeavesOnlyThatElementOut();
    void libraryOutlivesAllButTheLastScene_data();
    void libraryOutlivesAllButTheLastScene();

private:
    // A folder of element files copied from the build's, under the names given.
    void makeFolder(const QList<QPair<QString, QString>> &copies);

    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    // Has to stay alive while the library may read from it, since QTemporaryDir deletes its folder
    // when destroyed. The next makeFolder() replaces it.
    std::unique_ptr<QTemporaryDir> m_elements;
};

void TestSupportLibrary::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    registerOlTriMeshMetaType();
    QLoggingCategory::setFilterRules(QStringLiteral("orl.stagecore.scene.debug=false"));
}

void TestSupportLibrary::cleanup()
{
    // No scene is alive between the tests: this frees a library a test read by hand.
    SupportNode::Destroy();
    // Drops the folder set by makeFolder(). readOnce() sets none and expects the full set of seven
    // shapes, so a leftover folder would break it.
    SupportNode::SetElementFolder(QString());
    // Looking up a shape must not load the library by itself, so after Destroy() the answer is
    // null.
    QVERIFY(!SupportNode::FindModelData(QStringLiteral("Sphere")));
}

// Each pair holds the file name in the build's folder and the name of the copy. An empty source
// writes a file that holds no mesh. A failing QVERIFY returns from this helper only, so the
// calling test still runs on, already marked as failed.
void TestSupportLibrary::makeFolder(const QList<QPair<QString, QString>> &copies)
{
    m_elements = std::make_unique<QTemporaryDir>();
    for (const auto &copy : copies) {
        const QString target = m_elements->filePath(copy.second);
        if (copy.first.isEmpty()) {
            // The file is closed when it goes out of scope, so its content is on disk before the
            // library reads the folder.
            QFile junk(target);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a mesh");
        } else {
            QVERIFY2(QFile::copy(buildElementFolder() + QLatin1Char('/') + copy.first, target), qPrintable(target));
        }
    }
    SupportNode::SetElementFolder(m_elements->path());
}

void TestSupportLibrary::generatedMeshes_data()
{
    QTest::addColumn<QString>("shape");
    // The same seven shapes that readOnce() counts in the log; a new element has to be added in
    // both places.
    for (const char *shape : {"Sphere", "Cylinder", "Prism", "Cone", "Pyramid", "Cube", "Skate"})
        QTest::newRow(shape) << shape;
}

// Each generated element reads back through the STL plugin closed, facing outward, one unit
// across in X and Y and one long in Z.
void TestSupportLibrary::generatedMeshes()
{
    QFETCH(QString, shape);
    const QString path = buildElementFolder() + QStringLiteral("/SUPPORT_") + shape + QStringLiteral(".stl");
    QSharedPointer<ModelFile> reader = PluginHost::createFile<ModelFileInterface>(QStringLiteral("stl"));
    QVERIFY2(reader, "no STL plugin");
    QVERIFY2(reader->Open(path, QIODevice::ReadOnly), qPrintable(path));
    const QSharedPointer<OlTriMesh> mesh = reader->Read();
    reader->Close();
    QVERIFY(mesh && !mesh->faces.empty());

    // Closed and consistently wound: every directed edge once, and its reverse once.
    std::map<std::pair<int, int>, int> edges;
    // Triangle (0, 1, 2) enters the edges 0-1, 1-2 and 2-0, and its neighbour across the first
    // must enter 1-0. STL stores separate corners for each triangle, so this works only if the
    // reader merges equal corners into one vertex.
    for (const auto &f : mesh->faces) {
        for (int i = 0; i < 3; ++i)
            ++edges[{f[i], f[(i + 1) % 3]}];
    }
    for (const auto &edge : edges) {
        QVERIFY2(edge.second == 1, qPrintable(QStringLiteral("edge %1-%2 used %3 times")
                                                  .arg(edge.first.first)
                                                  .arg(edge.first.second)
                                                  .arg(edge.second)));
        QVERIFY2(edges.count({edge.first.second, edge.first.first}) == 1,
                 qPrintable(QStringLiteral("edge %1-%2 is open").arg(edge.first.first).arg(edge.first.second)));
    }
    // Sums a · (b × c) over the triangles, which is six times the signed volume. Only the sign
    // matters, so nothing is divided; a unit cube gives 6. The result is independent of the origin
    // only for a closed mesh, hence the edge checks first.
    double volume = 0;
    for (const auto &f : mesh->faces) {
        const auto &a = mesh->vertices[size_t(f[0])];
        const auto &b = mesh->vertices[size_t(f[1])];
        const auto &c = mesh->vertices[size_t(f[2])];
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1])
                  - double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0])
                  + double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    QVERIFY2(volume > 0, "the triangles face inward");

    ObjectBBox box;
    for (size_t i = 0; i < mesh->vertices.size(); ++i)
        box.addPoint(mesh->vertices[i], int(i));
    // Only the extents are checked, not where the mesh lies. Unit size is what lets a support's
    // diameter and length be used directly as the scale of its element.
    const QVector3D size = box.maxbound() - box.minbound();
    QVERIFY2(qFuzzyCompare(size.x(), 1.0f) && qFuzzyCompare(size.y(), 1.0f) && qFuzzyCompare(size.z(), 1.0f),
             qPrintable(QStringLiteral("%1 x %2 x %3").arg(size.x()).arg(size.y()).arg(size.z())));
}

void TestSupportLibrary::shapesByFileName_data()
{
    QTest::addColumn<QString>("shape");
    // An empty file name means that the shape must not be found.
    QTest::addColumn<QString>("file");
    QTest::newRow("plain name") << "Sphere" << "SUPPORT_Sphere.stl";
    QTest::newRow("base name ends at the first dot") << "Cone" << "SUPPORT_Cone.old.stl";
    QTest::newRow("names are case-sensitive") << "sphere" << "";
    QTest::newRow("the prefix is not part of the name") << "SUPPORT_Sphere" << "";
    QTest::newRow("only files with the prefix are read") << "Cylinder" << "";
    QTest::newRow("a file without a mesh adds nothing") << "Broken" << "";
}

void TestSupportLibrary::shapesByFileName()
{
    QFETCH(QString, shape);
    QFETCH(QString, file);
    // Every row uses the same four files: a plain one, one with a second dot, a good mesh without
    // the prefix, and a prefixed file without a mesh.
    makeFolder({{"SUPPORT_Sphere.stl", "SUPPORT_Sphere.stl"},
                {"SUPPORT_Cone.stl", "SUPPORT_Cone.old.stl"},
                {"SUPPORT_Cylinder.stl", "Cylinder.stl"},
                {QString(), "SUPPORT_Broken.stl"}});
    SupportNode::ImportStructureFromStls();
    Object3D *mesh = SupportNode::FindModelData(shape);
    if (file.isEmpty()) {
        QCOMPARE(mesh, nullptr);
    } else {
        QVERIFY(mesh);
        // The mesh remembers the path it was read from, which shows that the shape came from the
        // expected file.
        QCOMPARE(QFileInfo(mesh->getFilePath()).fileName(), file);
    }
}

void TestSupportLibrary::readOnce()
{
    {
        OrlTest::LogCapture log(QStringLiteral("orl.stagecore.supports"));
        SupportNode::ImportStructureFromStls();
        // One line is logged for each shape read. The block ends this capture before the second
        // one starts.
        QCOMPARE(log.count(QStringLiteral("Loaded supports stl:")), 7);
    }
    Object3D *sphere = SupportNode::FindModelData(QStringLiteral("Sphere"));
    QVERIFY(sphere);
    OrlTest::LogCapture log(QStringLiteral("orl.stagecore.supports"));
    SupportNode::ImportStructureFromStls();
    // The second import must log nothing and leave the same object in place, so pointers to
    // library meshes stay valid.
    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(SupportNode::FindModelData(QStringLiteral("Sphere")), sphere);
}

void TestSupportLibrary::missingShapeLeavesOnlyThatElementOut()
{
    // The folder is set before the View is made, because making a view loads the library. Prism is
    // left out, the shape of a pin's base.
    makeFolder({{"SUPPORT_Sphere.stl", "SUPPORT_Sphere.stl"}, {"SUPPORT_Cylinder.stl", "SUPPORT_Cylinder.stl"}});
    View view;
    InstNode *model = view.addModel();
    TinySupportNode::GenerateTinyPins(model, {{MV_AutoSupport::Vec3f(0, 0, 0), MV_AutoSupport::Vec3f(0, 0, 4)}});
    BaseNode *pin = model->HasType(QStringLiteral("TinySupportNode"), false)->GetChildren().at(0);
    QStringList names;
    for (BaseNode *child : pin->GetChildren())
        names << qobject_cast<SupportNode *>(child)->GetName();
    // This pin stands on the plate and would normally have three elements. Without Prism only
    // "tinyground" is absent, while the body and the upper ball are still made.
    QCOMPARE(names, QStringList({"mid", "pivot"}));
}

void TestSupportLibrary::libraryOutlivesAllButTheLastScene_data()
{
    // Both orders matter because the GL objects belong to the drawing view's context. If that view
    // closes first, the library is later freed while the other context is current.
    QTest::addColumn<bool>("drawingSceneFirst");
    QTest::newRow("the scene that drew supports goes first") << true;
    QTest::newRow("the scene that drew supports goes last") << false;
}

void TestSupportLibrary::libraryOutlivesAllButTheLastScene()
{
    QFETCH(bool, drawingSceneFirst);
    auto drawing = std::make_unique<View>();
    auto other = std::make_unique<View>();
    InstNode *model = drawing->addModel();
    TinySupportNode::GenerateTinyPins(model, {{MV_AutoSupport::Vec3f(0, 0, 0), MV_AutoSupport::Vec3f(0, 0, 4)}});
    // The world box needs a transform pass, which makes the meshes' GL objects.
    MainInstFilter::GetBBox(model, model->GetBBox());
    Object3D *sphere = SupportNode::FindModelData(QStringLiteral("Sphere"));
    QVERIFY(sphere);
    // The meshes remember the context their GL objects were made in, which is the one to free them
    // in.
    QCOMPARE(sphere->resourceContext(), drawing->gl.context());
    // Copied now because the mesh is gone once the library is freed. The first name is the vertex
    // array, the other two are buffers.
    const std::array<GLuint, 3> names = sphere->glObjectNames();
    QVERIFY(names[0] && names[1] && names[2]);

    // References rather than moved pointers, so "drawing" still names the view that owns the GL
    // objects whichever closes first.
    std::unique_ptr<View> &first = drawingSceneFirst ? drawing : other;
    std::unique_ptr<View> &last = drawingSceneFirst ? other : drawing;
    first->close();
    // Comparing with the old pointer shows that the library was kept, not freed and read again.
    QVERIFY2(SupportNode::FindModelData(QStringLiteral("Sphere")) == sphere, "a scene that lives on lost its library");
    InstNode *survivor = last->addModel();
    TinySupportNode::GenerateTinyPins(survivor, {{MV_AutoSupport::Vec3f(0, 0, 0), MV_AutoSupport::Vec3f(0, 0, 1)}});
    BaseNode *pin = survivor->HasType(QStringLiteral("TinySupportNode"), false)->GetChildren().at(0);
    // Body, upper ball and base: the shapes can still be used for new supports in the remaining
    // scene.
    QCOMPARE(int(pin->GetChildren().size()), 3);

    last->close();
    QVERIFY(!SupportNode::FindModelData(QStringLiteral("Sphere")));
    // Freeing may have to switch to the drawing view's context; the context that was current
    // before must be current again afterwards.
    QCOMPARE(QOpenGLContext::currentContext(), last->gl.context());
    // Vertex arrays are not shared between contexts, so the names have to be looked up in the
    // context that made them. It still exists because close() ends only the scene.
    drawing->gl.makeCurrent();
    QOpenGLExtraFunctions *gl = drawing->gl.context()->extraFunctions();
    QVERIFY2(!gl->glIsVertexArray(names[0]), "the vertex array was not freed");
    QVERIFY2(!gl->glIsBuffer(names[1]) && !gl->glIsBuffer(names[2]), "the buffers were not freed");

    // The next scene reads the library again.
    View next;
    QVERIFY(SupportNode::FindModelData(QStringLiteral("Sphere")));
}

QTEST_MAIN(TestSupportLibrary)
#include "tst_supportlibrary.moc"
