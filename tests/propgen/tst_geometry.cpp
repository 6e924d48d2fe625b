/*
 * Tests the geometric building blocks on their own: rotation, distances and crossings, point
 * ordering, nearest point search and curve points. Answers worked out by hand are compared within
 * a small tolerance, while the search tree is compared with a full sort of the same points.
 * Degenerate input such as zero axes, flat triangles and identical points must still give finite,
 * defined results.
 */
#include "geometry.h"
#include "pointkdtree.h"
#include "pointkey.h"

#include <QtTest>

#include <algorithm>
#include <random>

using namespace MV_AutoSupport;

Q_DECLARE_METATYPE(MV_AutoSupport::Vec3f)

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void rotation_data();
    void rotation();
    void pointTriangle();
    void pointKeys_data();
    void pointKeys();
    void parallelEdgeStaysFinite();
    void axisLineThroughVertexMisses();
    void kdTreeMatchesBruteForce();
    void kdTreeShape();
    void kdTreeFewerPointsThanAsked();
    void bezier();
};

// Rows give the image of the +x direction. The axis need not have unit length: a third of a turn
// about (2, 2, 2) moves x to y. A zero axis has no direction and falls back to +z.
void GeometryTest::rotation_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<Vec3f>("axis");
    QTest::addColumn<Vec3f>("expected");
    QTest::newRow("quarter turn about +z") << M_PI / 2 << Vec3f(0, 0, 1) << Vec3f(0, 1, 0);
    QTest::newRow("quarter turn about -z") << M_PI / 2 << Vec3f(0, 0, -1) << Vec3f(0, -1, 0);
    QTest::newRow("tiny angle is the identity") << 5e-7 << Vec3f(0, 0, 1) << Vec3f(1, 0, 0);
    QTest::newRow("zero axis counts as +z") << M_PI / 2 << Vec3f(0, 0, 0) << Vec3f(0, 1, 0);
    QTest::newRow("third turn about the diagonal") << 2 * M_PI / 3 << Vec3f(2, 2, 2) << Vec3f(0, 1, 0);
}

void GeometryTest::rotation()
{
    QFETCH(double, angle);
    QFETCH(Vec3f, axis);
    QFETCH(Vec3f, expected);
    const Vec3f got = rotateDirection(Vec3f(1, 0, 0), angle, axis);
    QVERIFY2(dist(got, expected) < 1e-5f,
             qPrintable(QString("got (%1, %2, %3)").arg(got[0]).arg(got[1]).arg(got[2])));
}

void GeometryTest::pointTriangle()
{
    const Vec3f a(0, 0, 0), b(3, 0, 0), c(0, 3, 0);
    Vec3f closest;
    float d = pointTriangleDistance(a, b, c, Vec3f(1, 1, 2), closest);
    QCOMPARE(d, 2.0f);
    QVERIFY(dist(closest, Vec3f(1, 1, 0)) < 1e-6f);
    // The point projects outside the triangle, so the nearest point lies on the edge from a to b,
    // at (1, 0, 0).
    d = pointTriangleDistance(a, b, c, Vec3f(1, -2, 0), closest);
    QVERIFY2(std::fabs(d - 2.0f) < 1e-5f, qPrintable(QString("beside the triangle got %1").arg(d)));
    QVERIFY(dist(closest, Vec3f(1, 0, 0)) < 1e-5f);
    // A degenerate triangle still answers with a finite distance.
    d = pointTriangleDistance(a, a, b, Vec3f(1, 1, 0), closest);
    QVERIFY(std::isfinite(d));
}

// Keys are coordinates in thousandths, cut towards zero: 0.0004 and 0.0009 both give 0, and so
// does -0.0009. The key 0 therefore covers twice the width of the others.
void GeometryTest::pointKeys_data()
{
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("x2");
    QTest::addColumn<bool>("same");
    QTest::newRow("both below a thousandth") << 0.0004f << 0.0009f << true;
    QTest::newRow("either side of zero truncate to zero") << -0.0009f << 0.0009f << true;
    QTest::newRow("a whole thousandth is another key") << 0.0f << 0.001f << false;
}

void GeometryTest::pointKeys()
{
    QFETCH(float, x1);
    QFETCH(float, x2);
    QFETCH(bool, same);
    PointKeyLess less;
    const Vec3f a(x1, 0, 0), b(x2, 0, 0);
    // Two points share a key when neither sorts before the other, which is how an ordered map
    // decides equality.
    QCOMPARE(!less(a, b) && !less(b, a), same);
    // Keys compare by z first: a lower z wins even with a larger x.
    QVERIFY(less(Vec3f(5, 0, 0), Vec3f(0, 0, 1)));
    QVERIFY(GridKey3i(9, 9, 0) < GridKey3i(0, 0, 1));
    QVERIFY(GridKey3i(0, 9, 1) < GridKey3i(1, 0, 1));
}

void GeometryTest::parallelEdgeStaysFinite()
{
    Vec3f hit;
    // The segment lies in the plane x = 1, so its ends do not differ in x and an interpolation
    // would divide by zero. It still counts as a crossing; at x = 2 it does not.
    QVERIFY(segmentPlaneCross(Vec3f(1, 0, 0), Vec3f(1, 5, 0), Vec3f(1, 0, 0), 0, hit));
    QVERIFY(std::isfinite(hit[0]) && std::isfinite(hit[1]) && std::isfinite(hit[2]));
    QVERIFY(!segmentPlaneCross(Vec3f(2, 0, 0), Vec3f(2, 5, 0), Vec3f(1, 0, 0), 0, hit));
}

void GeometryTest::axisLineThroughVertexMisses()
{
    const Vec3f a(0, 0, 1), b(2, 0, 1), c(0, 2, 1);
    Vec3f hit;
    QVERIFY(axisLineHit(Vec3f(0.5f, 0.5f, 0), a, b, c, 0, hit));
    QVERIFY(std::fabs(hit[2] - 1.0f) < 1e-6f);
    QVERIFY(!axisLineHit(Vec3f(3, 3, 0), a, b, c, 0, hit));
    // Through a corner the plane meets all three edges, which counts as a miss.
    QVERIFY(!axisLineHit(Vec3f(0, 1, 0), a, b, c, 0, hit));
}

void GeometryTest::kdTreeMatchesBruteForce()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-20.0f, 20.0f);
    std::vector<Vec3f> pts(3000);
    for (Vec3f &p : pts) p = Vec3f(u(rng), u(rng), u(rng) * 0.2f);
    PointKdTree tree(pts.data(), int(pts.size()));
    for (int q = 0; q < 300; ++q) {
        const Vec3f p(u(rng) * 1.5f, u(rng) * 1.5f, u(rng));
        std::vector<int> order(pts.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return dist2(pts[size_t(a)], p) < dist2(pts[size_t(b)], p); });
        const Vec3f *nearest = tree.closestToPoint(p);
        QVERIFY(nearest);
        // Distances are compared, not pointers, since two points at equal distance would both be
        // right.
        QCOMPARE(dist2(*nearest, p), dist2(pts[size_t(order[0])], p));
        std::vector<const Vec3f *> k;
        tree.kClosestToPoint(k, 10, p);
        QCOMPARE(int(k.size()), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY2(dist2(*k[size_t(i)], p) == dist2(pts[size_t(order[size_t(i)])], p),
                     qPrintable(QString("query %1, rank %2 differs from brute force").arg(q).arg(i)));
        // A predicate skips the nearest point.
        const Vec3f *skipNearest = tree.closestToPoint(p, 0.0f, [&](const Vec3f *c) { return c != nearest; });
        // The second in sorted order must be found. A radius of 0 means no limit here, or the
        // search would return nothing.
        QCOMPARE(dist2(*skipNearest, p), dist2(pts[size_t(order[1])], p));
    }
    // A radius shorter than every distance finds nothing.
    QVERIFY(!tree.closestToPoint(Vec3f(500, 500, 500), 1.0f));
    QVERIFY(tree.closestToPoint(Vec3f(500, 500, 500)));
}

// Nine identical points cannot be separated by any plane, yet the tree must stop dividing: one
// split, two leaves. The search must still find a point although its distance is 0.
void GeometryTest::kdTreeShape()
{
    std::vector<Vec3f> same(9, Vec3f(1, 2, 3));
    PointKdTree tree(same.data(), 9);
    QCOMPARE(tree.innerNodeCount(), 1);
    QCOMPARE(tree.leafCount(), 2);
    const Vec3f *p = tree.closestToPoint(Vec3f(1, 2, 3));
    QVERIFY2(p, "identical points must still be found");
    QCOMPARE(tree.indexOf(p) >= 0 && tree.indexOf(p) < 9, true);
}

void GeometryTest::kdTreeFewerPointsThanAsked()
{
    std::vector<Vec3f> pts = {Vec3f(4, 0, 0), Vec3f(1, 0, 0), Vec3f(3, 0, 0), Vec3f(0, 0, 0), Vec3f(2, 0, 0)};
    PointKdTree tree(pts.data(), 5);
    std::vector<const Vec3f *> out;
    tree.kClosestToPoint(out, 10, Vec3f(0, 0, 0));
    // Asking for more points than exist gives all of them, nearest first; here x equals the
    // distance.
    QCOMPARE(int(out.size()), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE((*out[size_t(i)])[0], float(i));
}

void GeometryTest::bezier()
{
    std::vector<Vec2f> out;
    bezierPoints(Vec2f(0, 0), Vec2f(1, 1), Vec2f(2, 0), 5, out);
    QCOMPARE(int(out.size()), 5);
    // Five points step the parameter by 1/5, not 1/4. At 0.2, x = 2 x 0.8 x 0.2 x 1 + 0.04 x 2 =
    // 0.4 and y = 0.32.
    QVERIFY(dist(out[1], Vec2f(0.4f, 0.32f)) < 1e-5f);
    out.clear();
    bezierPoints(Vec2f(1, 1), Vec2f(2, 2), Vec2f(1, 1), 5, out);
    // Start and end coincide, so the curve shrinks to one point even though the control point lies
    // elsewhere.
    QCOMPARE(int(out.size()), 1);
}

QObject *makeGeometryTest() { return new GeometryTest; }

#include "tst_geometry.moc"
