/*
 * Checks poly2tri on closed outlines, with and without a hole. Each data row gives the rings with
 * the expected triangle count and area; the test triangulates them and checks that corners are the
 * caller's own points, that triangles run counter-clockwise and that their areas add up. A second
 * test expects std::runtime_error when edges cross. The library gets pointers into the rings, so a
 * ring is complete before its addresses are taken and outlives the CDT.
 */
#include "poly2tri.h"

#include <QtTest>

#include <set>
#include <stdexcept>

namespace {

using Ring = std::vector<p2t::Point>;

// Growing the ring after this call could move its points and leave the pointers dangling.
std::vector<p2t::Point *> pointers(Ring &ring)
{
    std::vector<p2t::Point *> out;
    for (auto &p : ring) out.push_back(&p);
    return out;
}

// Half the cross product of the two edges from a: (0,0), (1,0), (0,1) gives 0.5, and swapping two
// corners gives -0.5.
double signedArea(const p2t::Point &a, const p2t::Point &b, const p2t::Point &c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

Ring square(double lo, double hi) { return {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}; }

} // namespace

class TestPoly2tri : public QObject {
    Q_OBJECT
private slots:
    void outlines_data();
    void outlines();
    void crossingRingsThrow();
};

void TestPoly2tri::outlines_data()
{
    QTest::addColumn<QVector<QPointF>>("outer");
    QTest::addColumn<QVector<QPointF>>("hole");
    QTest::addColumn<int>("triangles");
    QTest::addColumn<double>("area");

    // With n points and h holes there are n + 2h - 2 triangles: 8 + 2 - 2 = 8 here, 6 for the U, 5
    // for the comb.
    QTest::newRow("square with a square hole")
        << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}
        << QVector<QPointF>{{3, 3}, {7, 3}, {7, 7}, {3, 7}} << 8 << 100.0 - 16.0;
    QTest::newRow("concave U, clockwise")
        << QVector<QPointF>{{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}
        << QVector<QPointF>{} << 6 << 7.0;
    QTest::newRow("comb with a deep notch")
        << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 1}, {4, 10}, {0, 10}}
        << QVector<QPointF>{} << 5 << 100.0 - 0.5 * 2 * 9;
}

void TestPoly2tri::outlines()
{
    QFETCH(QVector<QPointF>, outer);
    QFETCH(QVector<QPointF>, hole);
    QFETCH(int, triangles);
    QFETCH(double, area);

    Ring outerRing, holeRing;
    for (const auto &p : outer) outerRing.emplace_back(p.x(), p.y());
    for (const auto &p : hole) holeRing.emplace_back(p.x(), p.y());

    p2t::CDT cdt(pointers(outerRing));
    if (!holeRing.empty()) cdt.AddHole(pointers(holeRing));
    cdt.Triangulate();
    const auto result = cdt.GetTriangles();
    QCOMPARE(int(result.size()), triangles);

    std::set<const p2t::Point *> owned;
    for (auto &p : outerRing) owned.insert(&p);
    for (auto &p : holeRing) owned.insert(&p);

    double total = 0.0;
    for (const auto *t : result) {
        for (int i = 0; i < 3; ++i)
            QVERIFY2(owned.count(t->GetPoint(i)), "a corner must be one of the caller's points");
        const double a = signedArea(*t->GetPoint(0), *t->GetPoint(1), *t->GetPoint(2));
        QVERIFY2(a > 0.0, qPrintable(QString("triangle is not counter-clockwise (area %1)").arg(a)));
        total += a;
    }
    QVERIFY2(qFuzzyCompare(total, area), qPrintable(QString("covered %1, expected %2").arg(total).arg(area)));
}

void TestPoly2tri::crossingRingsThrow()
{
    Ring outer = square(0, 10);
    Ring hole = square(5, 15); // pokes out through the outline
    p2t::CDT cdt(pointers(outer));
    cdt.AddHole(pointers(hole));
    QVERIFY_EXCEPTION_THROWN(cdt.Triangulate(), std::runtime_error);

    // The edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5).
    Ring bowtie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    p2t::CDT crossed(pointers(bowtie));
    QVERIFY_EXCEPTION_THROWN(crossed.Triangulate(), std::runtime_error);
}

QTEST_APPLESS_MAIN(TestPoly2tri)
#include "tst_poly2tri.moc"
