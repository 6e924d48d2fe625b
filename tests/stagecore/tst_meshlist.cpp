// Mesh list processing: MergeVerts on its own, and runs of ProcessMeshList over a node's
// subtree with their chunks, filters, progress and one result per run. No OpenGL.

#include "instnode.h"
#include "meshlistprocess.h"
#include "object3d.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

// QTest keeps row values in a QVariant, so the element type must be declared before
// QList<OlTriMesh> can be a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OlTriMesh)

namespace {

using Mesh = QSharedPointer<OlTriMesh>;

// A triangle in z = 0 with its right-angle corner at (x, 0).
OlTriMesh triangleAt(float x, float z = 0)
{
    OlTriMesh mesh;
    // With x = 0 the corners are (0, 0), (1, 0) and (0, 1). Corner 1 of triangleAt(x) is therefore
    // corner 0 of triangleAt(x + 1), the one shared point the merge tests count on.
    mesh.vertices = {{x, 0, z}, {x + 1, 0, z}, {x, 1, z}};
    mesh.faces = {{0, 1, 2}};
    return mesh;
}

InstNode *nodeOver(const OlTriMesh &mesh)
{
    auto *node = new InstNode(new Object3D(Mesh::create(mesh), nullptr), 0);
    node->SetType(QStringLiteral("InstNode"));
    return node;
}

// A resource-less root with one node per mesh, each mesh i a triangle whose corner at x = i + 1
// coincides with the next one's corner at x = i + 1.
std::unique_ptr<InstNode> chainOf(int count)
{
    auto root = std::make_unique<InstNode>();
    root->SetType(QStringLiteral("root"));
    for (int i = 0; i < count; ++i)
        root->AddChildNode(nodeOver(triangleAt(float(i))));
    return root;
}

Mesh merged(QList<OlTriMesh> meshes)
{
    // MergeVerts is called directly with the worker that emits the signal, so the spy must exist
    // before the call. No event loop runs here; no report, or more than one, gives a null pointer
    // that the callers' QVERIFY catches.
    MeshListProcess worker;
    QSignalSpy done(&worker, &MeshListProcess::processCompleted);
    MeshListProcess::MergeVerts(&worker, meshes);
    return done.count() == 1 ? done.first().first().value<Mesh>() : Mesh();
}

// Every face names three distinct, existing vertices, each (x, y, z) as listed.
bool sameTriangles(const OlTriMesh &mesh, const QList<OlTriMesh> &parts)
{
    // The counter runs through the merged faces while the loops run through the parts in list
    // order, so a merged mesh with its faces in another order fails.
    size_t face = 0;
    for (const OlTriMesh &part : parts) {
        for (const auto &f : part.faces) {
            if (face >= mesh.faces.size())
                return false;
            for (int i = 0; i < 3; ++i) {
                const int index = mesh.faces[face][i];
                if (index < 0 || size_t(index) >= mesh.vertices.size())
                    return false;
                for (int axis = 0; axis < 3; ++axis) {
                    // A merged corner may sit where an earlier mesh had it: 1.005 becoming 1
                    // differs by 0.005. The limit lies just above the largest offset that the rows
                    // expect to merge, 0.009.
                    if (std::fabs(mesh.vertices[size_t(index)][axis] - part.vertices[size_t(f[i])][axis]) > 0.011f)
                        return false;
                }
            }
            ++face;
        }
    }
    return face == mesh.faces.size();
}

// The chunk sizes a run over m meshes makes.
QList<int> chunks(int m)
{
    const int n = std::min(QThread::idealThreadCount(), m);
    QList<int> sizes;
    int left = m;
    for (int c = 0; c < n; ++c) {
        // Sizes are rounded up and the last chunk takes the rest, which can be zero: 9 meshes on 4
        // threads give (9 + 3) / 4 = 3, so 3, 3, 3, 0, while 7 give 2, 2, 2, 1.
        const int size = c == n - 1 ? left : std::min((m + n - 1) / n, left);
        sizes << size;
        left -= size;
    }
    return sizes;
}

} // namespace

class TestMeshList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void mergeVerts_data();
    void mergeVerts();
    void mergeKeepsFacesOfEveryMesh();
    void emptySubtreeReportsAtOnce();
    void runOverChunks_data();
    void runOverChunks();
    void filters_data();
    void filters();
    void runsKeepTheirOwnState();
};

void TestMeshList::initTestCase()
{
    // QSignalSpy can record the mesh argument only once its type is registered, so this runs
    // before any spy is created.
    registerOlTriMeshMetaType();
}

void TestMeshList::mergeVerts_data()
{
    QTest::addColumn<QList<OlTriMesh>>("meshes");
    QTest::addColumn<int>("vertices");

    // Corner 0 lies 0.005 from corner 1 of the first triangle: 3 + 3 - 1 = 5 vertices.
    OlTriMesh near = triangleAt(1.005f);
    QTest::newRow("corner 0.005 mm apart is shared") << QList<OlTriMesh>{triangleAt(0), near} << 5;
    QTest::newRow("corner 0.02 mm apart stays") << QList<OlTriMesh>{triangleAt(0), triangleAt(1.02f)} << 6;
    OlTriMesh twice = triangleAt(0);
    // Vertex 3 repeats vertex 1 and the second face uses it. The expected 4 shows that points are
    // compared only against earlier meshes, not within one.
    twice.vertices.push_back(twice.vertices[1]);
    twice.faces.push_back({0, 3, 2});
    QTest::newRow("a vertex twice in one mesh stays twice") << QList<OlTriMesh>{twice} << 4;
    QTest::newRow("the first earlier mesh that has the point wins")
        << QList<OlTriMesh>{triangleAt(0), triangleAt(0), triangleAt(0)} << 3;
    OlTriMesh above = triangleAt(0, 0.009f);
    QTest::newRow("merged across z within the distance") << QList<OlTriMesh>{triangleAt(0), above} << 3;
    // An empty list still yields a mesh, only without vertices, since mergeVerts requires a
    // non-null result.
    QTest::newRow("no meshes") << QList<OlTriMesh>{} << 0;
}

void TestMeshList::mergeVerts()
{
    QFETCH(QList<OlTriMesh>, meshes);
    QFETCH(int, vertices);
    const Mesh result = merged(meshes);
    QVERIFY(result);
    QCOMPARE(int(result->vertices.size()), vertices);
    QVERIFY2(sameTriangles(*result, meshes), "a face lost its corners");
    QVERIFY(result->colors.empty() && result->texcoords.empty());
}

void TestMeshList::mergeKeepsFacesOfEveryMesh()
{
    // Shared corners map every later face onto the earlier vertex.
    QList<OlTriMesh> meshes{triangleAt(0), triangleAt(1), triangleAt(2)};
    const Mesh result = merged(meshes);
    QVERIFY(result);
    // Nine corners less the two shared ones at x = 1 and x = 2.
    QCOMPARE(result->vertices.size(), size_t(7));
    QCOMPARE(result->faces.size(), size_t(3));
    QCOMPARE(result->faces[1][0], result->faces[0][1]);
    QCOMPARE(result->faces[2][0], result->faces[1][1]);
}

void TestMeshList::emptySubtreeReportsAtOnce()
{
    InstNode root;
    root.SetType(QStringLiteral("root"));
    root.AddChildNode(new InstNode());
    QSignalSpy done(&root, &MeshNode::processCompleted);
    QVERIFY(root.ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts")));
    // Checked without waiting: with no mesh in the subtree the signal must come from within the
    // call, and the mesh it carries is null.
    QCOMPARE(done.count(), 1);
    QVERIFY(!done.first().first().value<Mesh>());
}

void TestMeshList::runOverChunks_data()
{
    QTest::addColumn<int>("meshes");
    const int threads = QThread::idealThreadCount();
    QTest::newRow("one mesh") << 1;
    QTest::newRow("one mesh per thread") << threads;
    QTest::newRow("two per chunk and one more") << 2 * threads + 1;
    QTest::newRow("many per chunk") << 5 * threads + 3;
}

void TestMeshList::runOverChunks()
{
    QFETCH(int, meshes);
    std::unique_ptr<InstNode> root = chainOf(meshes);
    QSignalSpy progress(root.get(), &MeshNode::setProgress);
    QSignalSpy done(root.get(), &MeshNode::processCompleted);
    QVERIFY(root->ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts")));
    // wait only counts signals that arrive from now on, so the result has to be delivered through
    // the event loop, after the call has returned.
    QVERIFY(done.wait(10000));
    QCOMPARE(done.count(), 1);
    const Mesh result = done.first().first().value<Mesh>();
    QVERIFY(result);

    // Meshes are merged into earlier meshes of their own chunk only.
    int shared = 0;
    // A chunk of k chained triangles shares k - 1 corners and an empty chunk none, hence the max.
    // For 9 meshes in 3, 3, 3, 0 that is 6, leaving 27 - 6 = 21 vertices.
    for (int size : chunks(meshes))
        shared += std::max(0, size - 1);
    QCOMPARE(int(result->vertices.size()), 3 * meshes - shared);
    QCOMPARE(int(result->faces.size()), meshes);
    // Chunks may arrive in any order; each face still names its own corners.
    for (const auto &f : result->faces) {
        const float x = result->vertices[size_t(f[0])][0];
        QVERIFY(std::fabs(result->vertices[size_t(f[1])][0] - (x + 1)) < 1e-5f);
        QVERIFY(std::fabs(result->vertices[size_t(f[2])][1] - 1) < 1e-5f);
    }

    QCOMPARE(progress.count(), meshes);
    for (int i = 0; i < progress.count(); ++i) {
        QCOMPARE(progress.at(i).at(0).toLongLong(), qint64(i + 1));
        QCOMPARE(progress.at(i).at(1).toLongLong(), qint64(meshes));
    }
}

void TestMeshList::filters_data()
{
    QTest::addColumn<QString>("filter");
    // Each node has a different power of two of faces, so the total tells which nodes took part:
    // 31 is all five, 17 is 1 + 16, a and c.
    QTest::addColumn<int>("faces");
    // root (no mesh) -> a (selected, 1 face) -> a1 (not selected, 2 faces)
    //                -> b (not selected, 4 faces) -> b1 (selected, 8 faces)
    //                -> group (no mesh) -> c (selected, 16 faces)
    QTest::newRow("Merge takes everything") << "Merge" << 31;
    // b1 is selected but hangs below the unselected b, so its 8 faces drop out. The group has no
    // mesh and does not stop the way down to c.
    QTest::newRow("Selected skips unselected models with all below them") << "Selected" << 17;
    QTest::newRow("an unknown filter filters nothing") << "NoSuchFilter" << 31;
}

void TestMeshList::filters()
{
    QFETCH(QString, filter);
    QFETCH(int, faces);
    auto withFaces = [](int count, bool selected) {
        OlTriMesh mesh = triangleAt(0);
        for (int i = 1; i < count; ++i)
            mesh.faces.push_back({0, 1, 2});
        InstNode *node = nodeOver(mesh);
        // Set while the node has no children, so the flag cannot spread to nodes added later.
        node->SetSelected(selected, QStringLiteral("InstNode"));
        return node;
    };
    InstNode root;
    root.SetType(QStringLiteral("root"));
    InstNode *a = withFaces(1, true);
    a->AddChildNode(withFaces(2, false));
    InstNode *b = withFaces(4, false);
    b->AddChildNode(withFaces(8, true));
    auto *group = new InstNode();
    group->SetType(QStringLiteral("InstNode"));
    group->AddChildNode(withFaces(16, true));
    root.AddChildNode(a);
    root.AddChildNode(b);
    root.AddChildNode(nullptr);
    root.AddChildNode(group);

    QSignalSpy done(&root, &MeshNode::processCompleted);
    QVERIFY(root.ProcessMeshList(filter, QStringLiteral("MergeVerts")));
    // Accepts a report made within the call as well as a later one; wait alone would miss the
    // first kind.
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(int(done.first().first().value<Mesh>()->faces.size()), faces);
}

void TestMeshList::runsKeepTheirOwnState()
{
    const int meshes = 2 * QThread::idealThreadCount() + 1;
    std::unique_ptr<InstNode> root = chainOf(meshes);
    QSignalSpy progress(root.get(), &MeshNode::setProgress);
    QSignalSpy done(root.get(), &MeshNode::processCompleted);
    // Two runs started before either reports, then a third after both.
    QVERIFY(root->ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts")));
    QVERIFY(root->ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts")));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    const Mesh first = done.at(0).first().value<Mesh>();
    const Mesh second = done.at(1).first().value<Mesh>();
    QVERIFY(first && second && first != second);
    QCOMPARE(first->vertices.size(), second->vertices.size());
    QCOMPARE(int(first->faces.size()), meshes);
    QCOMPARE(int(second->faces.size()), meshes);
    // Each run counts its own progress up to the number of meshes.
    QList<qint64> counts;
    for (const QList<QVariant> &args : qAsConst(progress))
        counts << args.first().toLongLong();
    // The signals of the two runs can interleave. Sorted they read 1, 1, 2, 2, 3, 3, so index i
    // holds i / 2 + 1; a counter shared by both runs would break this pattern.
    std::sort(counts.begin(), counts.end());
    for (int i = 0; i < counts.size(); ++i)
        QCOMPARE(counts[i], qint64(i / 2 + 1));

    // Only the progress spy is cleared; done keeps its two entries, so the third result is at
    // index 2.
    progress.clear();
    QVERIFY(root->ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts")));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 3, 10000);
    QCOMPARE(progress.first().first().toLongLong(), qint64(1));
    QCOMPARE(done.at(2).first().value<Mesh>()->vertices.size(), first->vertices.size());
}

QTEST_MAIN(TestMeshList)
#include "tst_meshlist.moc"
