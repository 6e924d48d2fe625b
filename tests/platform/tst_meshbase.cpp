/*
 * Exercises the mesh base layer: the byte layout of the small vectors, mesh construction, the
 * bounding box, the k-d tree and the Qt meta type. The tree slots share kCloud, and the trees
 * return pointers into its storage, so a hit is identified by address or by its offset from the
 * first point. The rows of kdtree_data pass one by one through kdtree, while the other slots build
 * their own data.
 */
#include "KDtree.h"
#include "TriMesh.h"
#include "oltrimesh.h"

#include <QtTest>

#include <cstring>

using trimesh::Vec;
using Vec3f = trimesh::Vec<3, float>;
// The macro splits its argument at commas, so Vec<3, float> has to go through the alias.
Q_DECLARE_METATYPE(Vec3f)

class TestMeshbase : public QObject {
    Q_OBJECT
private slots:
    void packedLayout();
    void constructors();
    void box();
    void kdtree_data();
    void kdtree();
    void kdtreeCompatibility();
    void metaType();
};

void TestMeshbase::packedLayout()
{
    // Three 4-byte floats without padding; padding to 16 bytes would shift every element after the
    // first in a byte copy.
    QCOMPARE(sizeof(Vec<3, float>), size_t(12));
    QCOMPARE(sizeof(Vec<3, int>), size_t(12));
    QCOMPARE(sizeof(Vec<4, float>), size_t(16));
    QCOMPARE(sizeof(Vec<2, float>), size_t(8));

    // Faces are filled from flat int arrays by byte copies and uploaded the same way.
    const std::vector<int> flat{0, 1, 2, 2, 3, 0};
    trimesh::TriMesh mesh;
    mesh.faces.resize(2);
    // The copy does not grow the list, so the resize has to come first. Ints 3 to 5 (2, 3, 0)
    // become the second face.
    std::memcpy(mesh.faces.data(), flat.data(), flat.size() * sizeof(int));
    QCOMPARE(mesh.faces[1][0], 2);
    QCOMPARE(mesh.faces[1][2], 0);
    const auto *bytes = reinterpret_cast<const char *>(mesh.faces.data());
    QCOMPARE(reinterpret_cast<const char *>(&mesh.faces[1]) - bytes, std::ptrdiff_t(12));
}

void TestMeshbase::constructors()
{
    const std::vector<Vec<3, float>> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<trimesh::TriMesh::Face> faces{{0, 1, 2}};
    const std::vector<trimesh::TriMesh::Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

    trimesh::TriMesh mesh(&vertices, &faces, &colors, nullptr);
    QCOMPARE(mesh.vertices.size(), size_t(3));
    QCOMPARE(mesh.faces.size(), size_t(1));
    QCOMPARE(mesh.colors.size(), size_t(3));
    QVERIFY2(mesh.texcoords.empty(), "a null list pointer must leave that list empty");
    // The extra parentheses keep the commas of the braces from splitting the macro's arguments.
    QCOMPARE(mesh.vertices[1], (Vec<3, float>{1, 0, 0}));

    trimesh::TriMesh copy(mesh);
    // The 5 must stay out of the source mesh, and it marks the value that the move below has to
    // carry over.
    copy.vertices[0][0] = 5.0f;
    QCOMPARE(mesh.vertices[0][0], 0.0f);

    trimesh::TriMesh moved(std::move(copy));
    QCOMPARE(moved.vertices[0][0], 5.0f);
    QVERIFY(trimesh::TriMesh().vertices.empty());
}

void TestMeshbase::box()
{
    trimesh::Box<3, float> box;
    QVERIFY(!box.valid);
    QCOMPARE(box.min, (Vec<3, float>{0, 0, 0}));
    QCOMPARE(box.max, (Vec<3, float>{0, 0, 0}));

    // The first point replaces the zero corners; merging with them would leave min at (0, 0, 0).
    box += Vec<3, float>{2, 3, 4};
    QVERIFY(box.valid);
    QCOMPARE(box.min, (Vec<3, float>{2, 3, 4}));
    QCOMPARE(box.max, (Vec<3, float>{2, 3, 4}));

    box += Vec<3, float>{-1, 5, 4};
    QCOMPARE(box.min, (Vec<3, float>{-1, 3, 4}));
    QCOMPARE(box.max, (Vec<3, float>{2, 5, 4}));
}

namespace {
// Points 1 and 2 coincide, and point 5 lies only 0.001 from point 0.
const std::vector<Vec<3, float>> kCloud{
    {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {0.001f, 0, 0},
};
}

void TestMeshbase::kdtree_data()
{
    QTest::addColumn<Vec3f>("query");
    // A squared distance: 1e-4 reaches 0.01 far.
    QTest::addColumn<float>("maxdist2");
    QTest::addColumn<int>("expected"); // index into kCloud, -1 for none; duplicates accept either

    QTest::newRow("exact hit") << Vec<3, float>{5, 5, 5} << 1e-4f << 4;
    // Both points are in reach, 0.0001 and 0.0009 away, so only the comparison decides.
    QTest::newRow("nearest of two close points") << Vec<3, float>{0.0009f, 0, 0} << 1e-4f << 5;
    QTest::newRow("coincident duplicates") << Vec<3, float>{1, 0, 0} << 1e-4f << 1;
    QTest::newRow("nothing within the limit") << Vec<3, float>{3, 3, 3} << 1e-4f << -1;
    // 0.02 away from point 3, which is 4e-4 squared.
    QTest::newRow("just outside the limit") << Vec<3, float>{0, 1.02f, 0} << 1e-4f << -1;
    QTest::newRow("large limit finds the nearest") << Vec<3, float>{0, 0.9f, 0} << 100.0f << 3;
}

void TestMeshbase::kdtree()
{
    QFETCH(Vec3f, query);
    QFETCH(float, maxdist2);
    QFETCH(int, expected);

    const auto *base = kCloud.front().data();
    trimesh::KDtree tree(base, kCloud.size());
    const float *hit = tree.closest_to_pt(query.data(), maxdist2);
    if (expected < 0) {
        QVERIFY2(!hit, "a point outside the limit must not be returned");
        return;
    }
    QVERIFY(hit);
    const auto index = (hit - base) / 3;
    // Compares coordinates, not indices, so either duplicate passes.
    QVERIFY2(kCloud[index] == kCloud[expected], qPrintable(QString("got point %1").arg(index)));
}

void TestMeshbase::kdtreeCompatibility()
{
    std::vector<const float *> points;
    for (const auto &v : kCloud) points.push_back(v.data());
    trimesh::KDtree tree(points);

    const Vec<3, float> query{0, 0, 0};
    // Refuses by address, so the origin drops out although it is the closest; point 5 follows at
    // 1e-6 squared.
    const trimesh::KDtree::CompatFunc notOrigin = [&](const float *p) { return p != points[0]; };
    QCOMPARE(tree.closest_to_pt(query.data(), 1e-4f, &notOrigin), points[5]);

    // The limit takes in the whole cloud, the farthest point being 75 squared, so only the filter
    // can cause the null result.
    const trimesh::KDtree::CompatFunc none = [](const float *) { return false; };
    QVERIFY(!tree.closest_to_pt(query.data(), 100.0f, &none));

    // Braces, since empty parentheses would declare a function here.
    trimesh::KDtree empty(std::vector<const float *>{});
    QVERIFY(!empty.closest_to_pt(query.data(), 100.0f));
}

void TestMeshbase::metaType()
{
    const int id = registerOlTriMeshMetaType();
    QCOMPARE(registerOlTriMeshMetaType(), id);
    QCOMPARE(QMetaType::type("QSharedPointer<OlTriMesh>"), id);
}


QTEST_APPLESS_MAIN(TestMeshbase)
#include "tst_meshbase.moc"
