/*
 * Checks the ray index over a triangle mesh against a plain scan of the faces, then against
 * hand-worked rays, and looks at the shape of its tree and at meshes with broken faces or none. A
 * mesh goes through build, rays go through hit, and the HitRecord that comes back must agree with
 * the reference on face and distance. The tree itself is only read, from root() down to its
 * leaves. The last tests leave the index aside and check single Triangle3D records: cutting at a
 * height, ordering, turning, copying and moving.
 */
#include "boxmesh.h"
#include "boxtriangles.h"
#include "bvhspatial.h"
#include "triangle.h"
#include "triangle3d.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using trimesh::vec3;

// With a direction of length 1, the t of a hit is the distance from the origin, so tolerances on t
// are lengths. The vector must not be zero, or the division gives NaN.
vec3 unit(const vec3 &v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return vec3(v[0] / l, v[1] / l, v[2] / l);
}

// Closed boxes of many sizes, and a soup of small triangles facing every way around them:
// faces straddle every split plane and leaves fill to the depth limit.
QSharedPointer<OlTriMesh> clutter(QRandomGenerator &random, int soup)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    for (int i = 0; i < 60; ++i) {
        const QVector3D lo(float(random.bounded(50.0) - 25.0), float(random.bounded(50.0) - 25.0),
                           float(random.bounded(50.0) - 25.0));
        const QVector3D size(float(random.bounded(12.0) + 0.5), float(random.bounded(12.0) + 0.5),
                             float(random.bounded(12.0) + 0.5));
        appendBox(*mesh, lo, lo + size);
    }
    auto coordinate = [&random](double range) { return float(random.bounded(2.0 * range) - range); };
    for (int i = 0; i < soup; ++i) {
        const vec3 centre(coordinate(30), coordinate(30), coordinate(30));
        // Taken before the three corners go in, so base is the index of the first of them. Soup
        // faces share no corners.
        const int base = int(mesh->vertices.size());
        for (int k = 0; k < 3; ++k)
            mesh->vertices.push_back(centre + vec3(coordinate(3), coordinate(3), coordinate(3)));
        mesh->faces.emplace_back(base, base + 1, base + 2);
    }
    return mesh;
}

// The nearest front-face hit by testing every face on its own.
bool bruteForce(const QSharedPointer<OlTriMesh> &mesh, const Ray &ray, float tmin, float tmax, HitRecord &best)
{
    // tmax shrinks to the distance of each accepted hit: after a hit at 7, a face at 9 is refused.
    // The last accepted record is therefore the nearest, whatever the order of the faces. Without
    // a hit, best stays as the caller passed it.
    bool any = false;
    for (int i = 0; i < int(mesh->faces.size()); ++i) {
        HitRecord record;
        if (Triangle(mesh, i).hit(ray, tmin, tmax, record)) {
            tmax = record.t;
            best = record;
            any = true;
        }
    }
    return any;
}

// Walks the tree depth first. A node may have just one child, so both pointers must be null before
// it counts as a leaf.
void visitLeaves(const Surface *surface, const std::function<void(const BoxTriangles *)> &visit)
{
    const auto *node = dynamic_cast<const BoxTriangles *>(surface);
    // Ends the recursion: dynamic_cast of a null child yields null, as it does for a surface of
    // another type.
    if (!node)
        return;
    if (!node->children[0] && !node->children[1])
        visit(node);
    visitLeaves(node->children[0], visit);
    visitLeaves(node->children[1], visit);
}

Triangle3D triangle(const QVector3D &a, const QVector3D &b, const QVector3D &c)
{
    vec3 p(a.x(), a.y(), a.z());
    vec3 q(b.x(), b.y(), b.z());
    vec3 r(c.x(), c.y(), c.z());
    return Triangle3D(p, q, r);
}

} // namespace

class TestBvhSpatial : public QObject {
    Q_OBJECT

private slots:
    void randomRaysFindTheNearestFace();
    void edgeRays_data();
    void edgeRays();
    void faceSizeDoesNotDecide_data();
    void faceSizeDoesNotDecide();
    void treeShape();
    void smallMeshIsOneLeaf();
    void unusableFacesAreLeftOut();
    void emptyIndexNeverHits();
    void sliceByZPlane_data();
    void sliceByZPlane();
    void intersectsXYPlane_data();
    void intersectsXYPlane();
    void triangleRecord();
};

void TestBvhSpatial::randomRaysFindTheNearestFace()
{
    // The fixed seed repeats the same mesh and rays on each run of a build, so the ray number in a
    // failure message leads back to the same ray.
    QRandomGenerator random(2602);
    const QSharedPointer<OlTriMesh> mesh = clutter(random, 3000);
    BVHSpatial index;
    index.build(mesh);
    QVERIFY(!index.isStale());

    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        // Rays from all around and from inside the clutter, some with a window in t.
        const float spread = i % 4 == 0 ? 20.0f : 60.0f;
        const vec3 origin(float(random.bounded(2.0 * spread) - spread), float(random.bounded(2.0 * spread) - spread),
                          float(random.bounded(2.0 * spread) - spread));
        const vec3 target(float(random.bounded(30.0) - 15.0), float(random.bounded(30.0) - 15.0),
                          float(random.bounded(30.0) - 15.0));
        const Ray ray(origin, unit(target - origin));
        // The divisors 4, 3 and 5 share no factor, so all combinations of origin and window occur:
        // ray 0 has the window 5 to 40, ray 7 starts at 0.001 without an upper limit. With tmin at
        // 5, the index has to pass over a nearer face and still find the next one.
        const float tmin = i % 3 == 0 ? 5.0f : 0.001f;
        const float tmax = i % 5 == 0 ? 40.0f : std::numeric_limits<float>::max();

        HitRecord expected;
        HitRecord got;
        const bool wanted = bruteForce(mesh, ray, tmin, tmax, expected);
        const bool found = index.hit(ray, tmin, tmax, got);
        QVERIFY2(found == wanted, qPrintable(QString("ray %1: index %2, scan %3").arg(i).arg(found).arg(wanted)));
        if (!wanted)
            continue;
        ++hits;
        QVERIFY2(std::fabs(got.t - expected.t) < 1e-4f,
                 qPrintable(QString("ray %1: t %2, scan %3").arg(i).arg(got.t).arg(expected.t)));
        // Where two faces lie at the same distance, as on a shared edge, either id is right, since
        // tree and scan may meet them in a different order. From a difference of 1e-6 on, the ids
        // must match.
        QVERIFY2(got.faceId == expected.faceId || std::fabs(got.t - expected.t) < 1e-6f,
                 qPrintable(QString("ray %1: face %2, scan %3").arg(i).arg(got.faceId).arg(expected.faceId)));
        for (int k = 0; k < 3; ++k)
            QVERIFY(std::fabs(got.point[k] - (ray.origin[k] + got.t * ray.direction[k])) < 1e-4f);
    }
    QVERIFY2(hits > 1000, qPrintable(QString("only %1 rays hit; the case tests too little").arg(hits)));
}

void TestBvhSpatial::edgeRays_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<float>("tmin");
    QTest::addColumn<float>("tmax");
    // -1 for a miss; else the face's index (faces 2 and 3 are the top, 0 and 1 the bottom).
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<float>("t");

    // Directions have length 1 and the cube spans 0 to 10, so t is the plain distance: from z = 25
    // down to the top at z = 10 makes 15.
    const float far = std::numeric_limits<float>::max();
    const QVector3D down(0, 0, -1);
    QTest::newRow("down onto the top") << QVector3D(3, 2, 25) << down << 0.001f << far << QList<int>{2} << 15.0f;
    QTest::newRow("down the top's diagonal") << QVector3D(5, 5, 20) << down << 0.001f << far << QList<int>{2, 3}
                                             << 10.0f;
    QTest::newRow("down a cube's edge") << QVector3D(10, 5, 20) << down << 0.001f << far << QList<int>{2, 3}
                                        << 10.0f;
    QTest::newRow("down a cube's corner") << QVector3D(10, 10, 20) << down << 0.001f << far << QList<int>{3}
                                          << 10.0f;
    QTest::newRow("just beside the edge") << QVector3D(10.01f, 5, 20) << down << 0.001f << far << QList<int>{-1}
                                          << 0.0f;
    QTest::newRow("up through the bottom") << QVector3D(4, 6, -10) << QVector3D(0, 0, 1) << 0.001f << far
                                           << QList<int>{0, 1} << 10.0f;
    // Faces count only from the front. From the middle, the ray meets the top from behind and
    // leaves the cube without a hit.
    QTest::newRow("from inside: every face from behind") << QVector3D(5, 5, 5) << QVector3D(0, 0, 1) << 0.001f
                                                         << far << QList<int>{-1} << 0.0f;
    // The start lies on the top at t = 0, below tmin, and farther down the bottom is met from
    // behind, so no hit is left. The next row lowers tmin to 0, which is inclusive, and gets the
    // top at t = 0.
    QTest::newRow("from on the top, tmin 0.001") << QVector3D(3, 2, 10) << down << 0.001f << far << QList<int>{-1}
                                                 << 0.0f;
    QTest::newRow("from on the top, tmin 0") << QVector3D(3, 2, 10) << down << 0.0f << far << QList<int>{2} << 0.0f;
    // A ray in the plane of the top cannot cross it. It meets the side x = 0 at its upper edge, 5
    // from the start.
    QTest::newRow("in the top's plane onto a side's edge") << QVector3D(-5, 5, 10) << QVector3D(1, 0, 0) << 0.001f
                                                           << far << QList<int>{8, 9} << 5.0f;
    // Over 10 in x the ray drops 5, from z = 14 to 9, so it strikes the side x = 0 after sqrt(10 *
    // 10 + 5 * 5) = sqrt(125).
    QTest::newRow("slanted onto a side") << QVector3D(-10, 5, 14) << QVector3D(1, 0, -0.5f).normalized() << 0.001f
                                         << far << QList<int>{8, 9} << std::sqrt(125.0f);
    QTest::newRow("tmax short of the top") << QVector3D(3, 2, 25) << down << 0.001f << 14.9f << QList<int>{-1}
                                           << 0.0f;
    QTest::newRow("pointing away") << QVector3D(3, 2, 25) << QVector3D(0, 0, 1) << 0.001f << far << QList<int>{-1}
                                   << 0.0f;
}

void TestBvhSpatial::edgeRays()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(float, tmin);
    QFETCH(float, tmax);
    QFETCH(QList<int>, faces);
    QFETCH(float, t);

    // A cube split into many leaves would test the same faces; the eight faces of the corner
    // leaf are the ones that matter, so a cube padded with far-away faces forces a real tree.
    QSharedPointer<OlTriMesh> mesh = boxMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10));
    // Appended after the cube, so the cube keeps the low face indices that the rows name, and
    // placed at 100 and beyond, out of the way of the rays.
    for (int i = 0; i < 40; ++i)
        appendBox(*mesh, QVector3D(100 + 3 * i, 100, 100), QVector3D(101 + 3 * i, 101, 101));
    BVHSpatial index;
    index.build(mesh);
    QVERIFY(index.root()->children[0] || index.root()->children[1]);

    const Ray ray(vec3(origin.x(), origin.y(), origin.z()), vec3(direction.x(), direction.y(), direction.z()));
    HitRecord record;
    const bool hit = index.hit(ray, tmin, tmax, record);
    if (faces == QList<int>{-1}) {
        QVERIFY2(!hit, qPrintable(QString("hit face %1 at t %2").arg(record.faceId).arg(record.t)));
        return;
    }
    QVERIFY2(hit, "no hit");
    QVERIFY2(faces.contains(record.faceId), qPrintable(QString("hit face %1").arg(record.faceId)));
    QVERIFY2(std::fabs(record.t - t) < 1e-4f, qPrintable(QString("t = %1").arg(record.t)));
}

void TestBvhSpatial::faceSizeDoesNotDecide_data()
{
    QTest::addColumn<float>("edge");
    QTest::addColumn<float>("degreesFromPlane");
    QTest::addColumn<bool>("hits");

    QTest::newRow("0.01 mm face, head on") << 0.01f << 90.0f << true;
    QTest::newRow("0.01 mm face, slanted") << 0.01f << 20.0f << true;
    QTest::newRow("100 mm face, head on") << 100.0f << 90.0f << true;
    // The sine of 0.01 degrees is about 0.00017, and such a ray counts as parallel at both sizes;
    // at 20 degrees it is 0.34 and the ray must hit.
    QTest::newRow("0.01 mm face, grazing") << 0.01f << 0.01f << false;
    QTest::newRow("100 mm face, grazing") << 100.0f << 0.01f << false;
}

// Whether a ray meets a face depends on its angle to the face, not on the face's size: fine
// meshes of a million faces have faces of hundredths of a millimetre.
void TestBvhSpatial::faceSizeDoesNotDecide()
{
    QFETCH(float, edge);
    QFETCH(float, degreesFromPlane);
    QFETCH(bool, hits);

    auto mesh = QSharedPointer<OlTriMesh>::create();
    // Counter-clockwise seen from +z, so the front faces the descending ray. The cross product of
    // the two edges grows with edge squared, 0.0001 for 0.01 and 10000 for 100, so a fixed limit
    // on an unscaled value would treat the two sizes differently.
    mesh->vertices = {vec3(0, 0, 0), vec3(edge, 0, 0), vec3(0, edge, 0)};
    mesh->faces = {{0, 1, 2}};
    BVHSpatial index;
    index.build(mesh);
    const double angle = qDegreesToRadians(double(degreesFromPlane));
    // Well inside the face, since 1/4 + 1/4 < 1, so a miss comes from the angle and not from
    // passing beside the face. The ray starts 5 back from here, which makes the expected t 5.
    const vec3 target(edge / 4, edge / 4, 0);
    const vec3 direction(float(std::cos(angle)), 0.0f, float(-std::sin(angle)));
    const Ray ray(target - direction * 5.0f, direction);
    HitRecord record;
    QCOMPARE(index.hit(ray, 0.001f, 1e30f, record), hits);
    if (hits)
        QVERIFY2(std::fabs(record.t - 5.0f) < 1e-4f, qPrintable(QString("t = %1").arg(record.t)));
}

void TestBvhSpatial::treeShape()
{
    QRandomGenerator random(7);
    // Depth 11 allows at most 2^11 = 2048 leaves. More than 20000 faces make about 10 per leaf, so
    // some leaves must exceed 8 and the depth limit comes into play.
    const QSharedPointer<OlTriMesh> mesh = clutter(random, 20000);
    BVHSpatial index;
    index.build(mesh);
    QVERIFY(index.threads() >= 1 && index.threads() <= 8);

    std::vector<int> seen(mesh->faces.size(), 0);
    int leaves = 0;
    // A QVERIFY that fails in the lambda returns from the lambda only: the test is marked as
    // failed, but the walk goes on to the next leaf.
    visitLeaves(index.root(), [&](const BoxTriangles *leaf) {
        ++leaves;
        QVERIFY2(leaf->depth <= 11, qPrintable(QString("leaf at depth %1").arg(leaf->depth)));
        QVERIFY2(leaf->faceIds.size() <= 8 || leaf->depth == 11,
                 qPrintable(QString("%1 faces at depth %2").arg(leaf->faceIds.size()).arg(leaf->depth)));
        for (const int id : leaf->faceIds) {
            // A face may stand in more than one leaf, so the check at the end asks for at least
            // one, not exactly one.
            ++seen[size_t(id)];
            // The leaf's box has to hold its faces whole, including parts that reach past a split
            // plane. With a tighter box, a ray could be turned away from a leaf whose face it
            // hits.
            const trimesh::Box<3, float> box = Triangle(mesh, id).boundingBox();
            for (int k = 0; k < 3; ++k)
                QVERIFY(box.min[k] >= leaf->triangleBox.min[k] && box.max[k] <= leaf->triangleBox.max[k]);
        }
    });
    QVERIFY(leaves > 100);
    for (size_t i = 0; i < seen.size(); ++i)
        QVERIFY2(seen[i] > 0, qPrintable(QString("face %1 is in no leaf").arg(i)));
}

void TestBvhSpatial::smallMeshIsOneLeaf()
{
    auto mesh = boxMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10));
    // Eight faces still fit in one leaf, so the root has no children and lists them in mesh order.
    mesh->faces.resize(8);
    BVHSpatial index;
    index.build(mesh);
    const BoxTriangles *root = index.root();
    QVERIFY(root);
    QVERIFY(!root->children[0] && !root->children[1]);
    QCOMPARE(root->faceIds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(root->depth, 0);
}

void TestBvhSpatial::unusableFacesAreLeftOut()
{
    auto mesh = boxMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10));
    // Three kinds of unusable face, ids 12 to 14: a corner index past the end, a negative index,
    // and a corner whose position is not a number. The NaN vertex goes in before its face, which
    // refers to the last index.
    mesh->faces.emplace_back(0, 1, 99);
    mesh->faces.emplace_back(-1, 1, 2);
    mesh->vertices.emplace_back(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    mesh->faces.emplace_back(0, 1, int(mesh->vertices.size()) - 1);
    BVHSpatial index;
    index.build(mesh);
    std::set<int> ids;
    visitLeaves(index.root(), [&](const BoxTriangles *leaf) { ids.insert(leaf->faceIds.begin(), leaf->faceIds.end()); });
    // The set drops repeats from several leaves. Twelve different ids with 11 the largest are
    // exactly 0 to 11, the faces of the cube.
    QCOMPARE(int(ids.size()), 12);
    QVERIFY(*ids.rbegin() == 11);
    HitRecord record;
    QVERIFY(index.hit(Ray(vec3(5, 5, 20), vec3(0, 0, -1)), 0.001f, 1e30f, record));
    QCOMPARE(index.root()->box.max[2], 10.0f);
}

void TestBvhSpatial::emptyIndexNeverHits()
{
    BVHSpatial index;
    HitRecord record;
    const Ray ray(vec3(0, 0, 10), vec3(0, 0, -1));
    // Being stale tells an index not yet built from one built of nothing: after an empty mesh it
    // is up to date, yet hit still returns false.
    QVERIFY(index.isStale());
    QVERIFY(!index.hit(ray, 0.001f, 1e30f, record));
    index.build(QSharedPointer<OlTriMesh>::create());
    QVERIFY(!index.isStale());
    QVERIFY(!index.hit(ray, 0.001f, 1e30f, record));
}

void TestBvhSpatial::sliceByZPlane_data()
{
    QTest::addColumn<QVector3D>("a");
    QTest::addColumn<QVector3D>("b");
    QTest::addColumn<QVector3D>("c");
    QTest::addColumn<float>("z");
    QTest::addColumn<QList<QPointF>>("points");

    // Edge b-c crosses z = 5 halfway at (5, 5) and c-a at (0, 5); a-b stays at z = 0 and gives no
    // point. The points are compared in this order.
    QTest::newRow("two edges crossed") << QVector3D(0, 0, 0) << QVector3D(10, 0, 0) << QVector3D(0, 10, 10) << 5.0f
                                       << QList<QPointF>{{5, 5}, {0, 5}};
    // Corner a lies on the plane but adds no point of its own. Only b-c is crossed, so a true
    // result can come with a single point.
    QTest::newRow("a corner on the plane") << QVector3D(0, 0, 5) << QVector3D(10, 0, 0) << QVector3D(0, 10, 10)
                                           << 5.0f << QList<QPointF>{{5, 5}};
    QTest::newRow("plane below") << QVector3D(0, 0, 0) << QVector3D(10, 0, 0) << QVector3D(0, 10, 10) << -1.0f
                                 << QList<QPointF>{};
    QTest::newRow("flat face in the plane") << QVector3D(0, 0, 5) << QVector3D(10, 0, 5) << QVector3D(0, 10, 5)
                                            << 5.0f << QList<QPointF>{};
}

void TestBvhSpatial::sliceByZPlane()
{
    QFETCH(QVector3D, a);
    QFETCH(QVector3D, b);
    QFETCH(QVector3D, c);
    QFETCH(float, z);
    QFETCH(QList<QPointF>, points);

    Triangle3D face = triangle(a, b, c);
    // The leftover point shows that the call replaces the contents of the list instead of
    // appending, even when it returns false.
    std::vector<vec3> out{vec3(1, 2, 3)};
    QCOMPARE(face.SliceByZPlane(z, out), !points.isEmpty());
    QCOMPARE(int(out.size()), points.size());
    for (int i = 0; i < points.size(); ++i) {
        // The points come back flat: z is exactly 0, not the height of the cut.
        QVERIFY2(std::fabs(out[size_t(i)][0] - points[i].x()) < 1e-5f && std::fabs(out[size_t(i)][1] - points[i].y()) < 1e-5f
                     && out[size_t(i)][2] == 0.0f,
                 qPrintable(QString("point %1 is (%2, %3, %4)").arg(i).arg(out[size_t(i)][0]).arg(out[size_t(i)][1]).arg(out[size_t(i)][2])));
    }
}

void TestBvhSpatial::intersectsXYPlane_data()
{
    QTest::addColumn<QVector3D>("a");
    QTest::addColumn<QVector3D>("b");
    QTest::addColumn<QVector3D>("c");
    QTest::addColumn<double>("z");
    QTest::addColumn<bool>("cuts");

    const QVector3D a(0, 0, 0);
    const QVector3D b(10, 0, 0);
    const QVector3D c(0, 10, 10);
    // The range is half open, 0 <= z < 10: the bottom counts and the top does not. Of two faces
    // that meet at z = 10, one below and one above, only the upper is cut there. A flat face has
    // an empty range.
    QTest::newRow("at the bottom") << a << b << c << 0.0 << true;
    QTest::newRow("in between") << a << b << c << 4.0 << true;
    QTest::newRow("at the top") << a << b << c << 10.0 << false;
    QTest::newRow("flat face") << a << b << QVector3D(0, 10, 0) << 0.0 << false;
    QTest::newRow("degenerate") << a << a << a << 0.0 << false;
}

void TestBvhSpatial::intersectsXYPlane()
{
    QFETCH(QVector3D, a);
    QFETCH(QVector3D, b);
    QFETCH(QVector3D, c);
    QFETCH(double, z);
    QFETCH(bool, cuts);
    Triangle3D face = triangle(a, b, c);
    QCOMPARE(face.IntersectsXYPlane(z), cuts);
}

void TestBvhSpatial::triangleRecord()
{
    // Empty bounds until computed: the first corner sets both.
    Triangle3D empty;
    QCOMPARE(empty.max, QVector3D(-1e8f, -1e8f, -1e8f));
    QCOMPARE(empty.min, QVector3D(1e8f, 1e8f, 1e8f));
    QVERIFY(!empty.IsBad());
    QVERIFY(triangle(QVector3D(1, 1, 1), QVector3D(1, 1, 1), QVector3D(1, 1, 1)).IsBad());

    Triangle3D low = triangle(QVector3D(0, 0, 1), QVector3D(1, 0, 1), QVector3D(0, 1, 9));
    Triangle3D high = triangle(QVector3D(0, 0, 2), QVector3D(1, 0, 2), QVector3D(0, 1, 3));
    // Both comparisons are true when the second argument is the higher one: bottoms 1 and 2 here,
    // tops 3 and 9 below.
    QVERIFY(Triangle3D::GreaterBottomAltitude(&low, &high));
    QVERIFY(!Triangle3D::GreaterBottomAltitude(&high, &low));
    QVERIFY(Triangle3D::GreaterTopAltitude(&high, &low));
    QVERIFY(!Triangle3D::GreaterTopAltitude(&low, &high));
    QVERIFY(!low.ParallelXYPlane());
    QVERIFY(triangle(QVector3D(0, 0, 2), QVector3D(1, 0, 2), QVector3D(0, 1, 2)).ParallelXYPlane());

    // Turning reverses the winding and the normal; a copy drops the face id, assignment keeps it.
    low.setFaceId(17);
    // Saved before the turn, because CCWTri changes low itself: afterwards low.v[1] is (0, 1, 9),
    // which was its third corner.
    const QVector3D normal = low.normal;
    const Triangle3D turned = low.CCWTri(false);
    QCOMPARE(turned.normal, -normal);
    QCOMPARE(low.v[1], QVector3D(0, 1, 9));
    QCOMPARE(Triangle3D(&low).faceId, -1);
    Triangle3D assigned;
    assigned = low;
    QCOMPARE(assigned.faceId, 17);

    // Transform maps the corners as points and leaves the normal to the caller.
    QMatrix4x4 move;
    move.translate(5, 0, 0);
    const Triangle3D moved = Triangle3D::Transform(&high, move, true);
    // Only the corners are filled in: (0, 0, 2) moves by 5 in x, while the bounds keep the empty
    // values of a new record and have to be computed before use.
    QCOMPARE(moved.v[0], QVector3D(5, 0, 2));
    QCOMPARE(moved.normal, QVector3D(0, 0, 0));
    QCOMPARE(moved.max, QVector3D(-1e8f, -1e8f, -1e8f));
}

// Needs only a core application, no display. The .moc include below has to follow the class, since
// Q_OBJECT stands in a source file.
QTEST_GUILESS_MAIN(TestBvhSpatial)
#include "tst_bvhspatial.moc"
