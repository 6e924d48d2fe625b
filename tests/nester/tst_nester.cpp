/*
 * Runs the Nester on small sets of outlines and judges the answer by integer geometry. The layout
 * test rebuilds each placed outline from the returned index, angle and rectangle, then checks that
 * it lies on the plate and touches no other outline. The remaining tests pin exact rectangles, the
 * lowest height found, or which parts are left out. Direct runs go through nest(), which expects
 * start() to emit finished() once before it returns; the last test queues start() into a worker
 * thread instead.
 */
#include "nester.h"
#include "nestfixtures.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>

namespace {

// Extremes of the vertices themselves, so a width is maxX - minX with no extra one, as in QRectF.
struct Bounds {
    int minX, maxX, minY, maxY;
};

// Needs at least one vertex, because the first one seeds all four extremes.
Bounds boundsOf(const QPolygon &p)
{
    Bounds b{p.at(0).x(), p.at(0).x(), p.at(0).y(), p.at(0).y()};
    for (const QPoint &v : p) {
        b.minX = qMin(b.minX, v.x());
        b.maxX = qMax(b.maxX, v.x());
        b.minY = qMin(b.minY, v.y());
        b.maxY = qMax(b.maxY, v.y());
    }
    return b;
}

// A quarter turn is (x, y) -> (y, -x), exactly.
QPolygon turned(QPolygon p, int angle)
{
    // p is a copy, so the caller's outline stays as it was. An angle of 270 makes three passes.
    // One pass takes a 20 x 100 bar from (20, 100) to (100, -20), which is why callers work with
    // extents and not with raw coordinates.
    for (int t = 0; t < angle / 90; ++t) {
        for (QPoint &v : p)
            v = QPoint(v.y(), -v.x());
    }
    return p;
}

// The input outline where the result says it lies: turned, its bounding box moved to the rectangle.
QPolygon placedOutline(const QPolygon &input, const PolygonInfo &info)
{
    const QPolygon t = turned(input, info.angle);
    const Bounds b = boundsOf(t);
    // A turn leaves negative coordinates. For the bar above minY is -20, so a rectangle with top 0
    // shifts it up by 20.
    return t.translated(int(info.rect.left()) - b.minX, int(info.rect.top()) - b.minY);
}

// Gives the side of the line from o to a on which b lies: 1 for left with y up, -1 for right, 0
// for collinear. Returning only the sign keeps products of two results within -1 to 1.
qint64 orientation(const QPoint &o, const QPoint &a, const QPoint &b)
{
    // Widened before multiplying, since two differences of 50000 already exceed 32 bits.
    const qint64 c = qint64(a.x() - o.x()) * (b.y() - o.y()) - qint64(a.y() - o.y()) * (b.x() - o.x());
    return (c > 0) - (c < 0);
}

// When a equals b the orientation is 0 for every p, and the range tests alone demand that p is
// that point. Single-point parts rely on this.
bool onSegment(const QPoint &p, const QPoint &a, const QPoint &b)
{
    return orientation(a, b, p) == 0 && qMin(a.x(), b.x()) <= p.x() && p.x() <= qMax(a.x(), b.x())
        && qMin(a.y(), b.y()) <= p.y() && p.y() <= qMax(a.y(), b.y());
}

// Closed segments: touching counts.
bool segmentsMeet(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d)
{
    const qint64 o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const qint64 o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    // A true crossing has both ends of each segment strictly on opposite sides of the other. A
    // touch or a collinear overlap has a zero among the four signs and is found through an end
    // point below.
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return onSegment(c, a, b) || onSegment(d, a, b) || onSegment(a, c, d) || onSegment(b, c, d);
}

// Even-odd rule: counts the edges crossed by a ray from p towards larger x. A point on the
// boundary may go either way, so outlinesMeet() asks only after the edges have been compared.
bool inside(const QPoint &p, const QPolygon &poly)
{
    bool in = false;
    for (int k = 0, n = poly.size(); k < n; ++k) {
        const QPoint &a = poly.at(k), &b = poly.at((k + 1) % n);
        // Counting only one end as above the ray makes a vertex on it count once where the outline
        // passes through. It also skips horizontal edges, so the division below never has a zero
        // divisor.
        if ((a.y() > p.y()) == (b.y() > p.y()))
            continue;
        const double x = a.x() + double(p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (x > p.x())
            in = !in;
    }
    return in;
}

// Two simple outlines overlap or touch: their edges meet, or one lies inside the other.
bool outlinesMeet(const QPolygon &p, const QPolygon &q)
{
    // The modulo closes each outline. A single point becomes an edge from itself to itself, and
    // two points become the same segment walked both ways.
    for (int i = 0; i < p.size(); ++i) {
        for (int j = 0; j < q.size(); ++j) {
            if (segmentsMeet(p.at(i), p.at((i + 1) % p.size()), q.at(j), q.at((j + 1) % q.size())))
                return true;
        }
    }
    // With no edges meeting, an outline is wholly inside or wholly outside the other, so one
    // vertex of each decides.
    return inside(p.at(0), q) || inside(q.at(0), p);
}

// Uses qFail() rather than QCOMPARE, whose bare return does not compile in a function with a
// result. The failure is recorded and the caller still gets the list.
QList<PolygonInfo> nest(Nester &nester, const QList<QPolygon> &parts)
{
    // Must exist before start(), which emits during the call; the count is read straight
    // afterwards with no event loop in between.
    QSignalSpy finished(&nester, &Nester::finished);
    nester.start(parts);
    if (finished.count() != 1)
        QTest::qFail(qPrintable(QString("finished() emitted %1 times").arg(finished.count())), __FILE__, __LINE__);
    return nester.getBestInfo();
}

// Corners go up, right and down, which is clockwise with y up, like the generated outlines.
QPolygon rectangle(int x, int y, int w, int h)
{
    return QPolygon({QPoint(x, y), QPoint(x, y + h), QPoint(x + w, y + h), QPoint(x + w, y)});
}

QString describe(const PolygonInfo &info)
{
    return QString("part %1 at %2° in (%3, %4)-(%5, %6)")
        .arg(info.index)
        .arg(info.angle)
        .arg(info.rect.left())
        .arg(info.rect.top())
        .arg(info.rect.right())
        .arg(info.rect.bottom());
}

} // namespace

class TestNester : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void twoSquaresKeepAGap();
    void keepsTheLowestOrderFound();
    void singlePart_data();
    void singlePart();
    void partsThatFitNowhere_data();
    void partsThatFitNowhere();
    void emptyOrOversizedInputEnds_data();
    void emptyOrOversizedInputEnds();
    void startsByNameInAnotherThread();
};

void TestNester::layout_data()
{
    QTest::addColumn<QList<QPolygon>>("parts");
    QTest::addColumn<int>("expectPlaced"); // -1: all

    QTest::newRow("50 convex outlines") << NestFixtures::randomConvexOutlines(50, 7) << -1;

    QList<QPolygon> mixed = NestFixtures::randomConvexOutlines(30, 11);
    // Reverses parts 0, 2, 4 and so on, so both directions meet in one run.
    for (int i = 0; i < mixed.size(); i += 2)
        std::reverse(mixed[i].begin(), mixed[i].end());
    QTest::newRow("counter-clockwise outlines among clockwise ones") << mixed << -1;

    QList<QPolygon> far = NestFixtures::randomConvexOutlines(12, 13);
    // Part 0 moves by (1500000, -40000) and part 1 by (-2000000, 900000). Products of such
    // coordinates no longer fit 32 bits, while the shapes stay small.
    for (int i = 0; i < far.size(); ++i)
        far[i].translate(i % 2 ? -2000000 : 1500000, i % 3 ? 900000 : -40000);
    QTest::newRow("outlines far from the origin") << far << -1;

    // Each small square would fit in an L's notch, inside its convex hull.
    QList<QPolygon> notched;
    // A square at (31, 31) ends at (71, 71). Since 71 + 71 = 142 is below 150, it lies within the
    // hull edge x + y = 150 and yet clear of the L.
    for (int i = 0; i < 8; ++i) {
        notched << QPolygon({QPoint(0, 0), QPoint(0, 120), QPoint(30, 120), QPoint(30, 30), QPoint(120, 30), QPoint(120, 0)});
        notched << rectangle(0, 0, 40, 40);
    }
    QTest::newRow("L shapes and squares that fit their notches") << notched << -1;

    QList<QPolygon> thin;
    for (int i = 0; i < 6; ++i) {
        // The last outline has three collinear points, (0, 0), (90, 2) and (180, 4). The explicit
        // QVector keeps two points in braces from being read as the corners of a QRect.
        thin << QPolygon(QVector<QPoint>{QPoint(0, 0), QPoint(200, 1)}) << QPolygon(QVector<QPoint>{QPoint(5, 5)})
             << rectangle(0, 0, 1, 300) << QPolygon({QPoint(0, 0), QPoint(90, 2), QPoint(180, 4), QPoint(0, 1)});
    }
    QTest::newRow("segments, points and slivers") << thin << -1;

    QList<QPolygon> bars;
    for (int i = 0; i < 6; ++i)
        bars << rectangle(0, 0, 900 + 100 * i, 30) << rectangle(0, 0, 50, 50);
    QTest::newRow("bars that only fit standing") << bars << -1;

    // Three squares of 150 to a row with their gaps, 19 rows below the plate's top.
    QList<QPolygon> crowd;
    // Row 19 ends at 18 * 151 + 150 = 2868. A fourth square in a row would end at 603 and a
    // twentieth row at 3019, so 3 * 19 = 57 are placed.
    for (int i = 0; i < 100; ++i)
        crowd << rectangle(0, 0, 150, 150);
    QTest::newRow("more parts than the plate holds") << crowd << 57;
}

void TestNester::layout()
{
    QFETCH(QList<QPolygon>, parts);
    QFETCH(int, expectPlaced);

    Nester nester;
    const QList<PolygonInfo> result = nest(nester, parts);
    QCOMPARE(result.size(), expectPlaced < 0 ? parts.size() : expectPlaced);

    QVector<bool> seen(parts.size(), false);
    QList<QPolygon> placed;
    for (const PolygonInfo &info : result) {
        // The range tests come first, so seen is not indexed with a bad value. A part reported
        // twice fails here too.
        QVERIFY2(info.index >= 0 && info.index < parts.size() && !seen[info.index], qPrintable(describe(info)));
        seen[info.index] = true;
        QVERIFY2(info.angle % 90 == 0 && info.angle >= 0 && info.angle < 360, qPrintable(describe(info)));
        const QRectF &r = info.rect;
        QVERIFY2(r.left() >= 0 && r.top() >= 0 && r.right() <= Nester::kPlateWidth && r.bottom() <= Nester::kPlateHeight,
                 qPrintable(describe(info) + " leaves the strip"));
        // The rectangle is the exactly turned outline's: a turn with an inexact pi shears long parts.
        const Bounds b = boundsOf(turned(parts.at(info.index), info.angle));
        QVERIFY2(r.width() == b.maxX - b.minX && r.height() == b.maxY - b.minY,
                 qPrintable(describe(info) + QString(" for a turned extent of %1 x %2").arg(b.maxX - b.minX).arg(b.maxY - b.minY)));
        // Appended in result order, so i and j below also name the right entries in the message.
        placed << placedOutline(parts.at(info.index), info);
    }
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!outlinesMeet(placed.at(i), placed.at(j)),
                     qPrintable(describe(result.at(i)) + " meets " + describe(result.at(j))));
    }
}

void TestNester::twoSquaresKeepAGap()
{
    // Row 0 is covered from x 0 to 10 and x 10 lies on the no-fit outline: the second square
    // starts one unit right of the first.
    Nester nester;
    const QList<PolygonInfo> result = nest(nester, {rectangle(0, 0, 10, 10), rectangle(0, 0, 10, 10)});
    QCOMPARE(result.size(), 2);
    QCOMPARE(result.at(0).angle, 0);
    QCOMPARE(result.at(0).rect, QRectF(QPointF(0, 0), QPointF(10, 10)));
    QCOMPARE(result.at(1).angle, 0);
    QCOMPARE(result.at(1).rect, QRectF(QPointF(11, 0), QPointF(21, 10)));
    // The two parts are identical, so either may come first; the indices 0 and 1 add up to 1 both
    // ways.
    QCOMPARE(result.at(0).index + result.at(1).index, 1);
}

void TestNester::keepsTheLowestOrderFound()
{
    // In input order the small squares fill the first row and push the big one up to 401; by
    // decreasing area, one of the orders the search starts from, they stand beside it in three
    // rows up to 302, which no order beats.
    QList<QPolygon> parts;
    for (int i = 0; i < 6; ++i)
        parts << rectangle(0, 0, 100, 100);
    // Beside the big square, the small ones stand in two columns of three: 3 * 100 plus two gaps
    // of one gives 302.
    parts << rectangle(0, 0, 300, 300);

    Nester nester;
    const QList<PolygonInfo> result = nest(nester, parts);
    QCOMPARE(result.size(), parts.size());
    qreal height = 0;
    for (const PolygonInfo &info : result)
        height = qMax(height, info.rect.bottom());
    QCOMPARE(height, qreal(302));
}

// The expected angle is the one with the lowest height that still fits, and the smallest angle
// among equals: the triangle is 40 high at 0 and 180, and gets 0.
void TestNester::singlePart_data()
{
    QTest::addColumn<QPolygon>("part");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("a square stays as it is") << rectangle(0, 0, 10, 10) << 0 << QRectF(0, 0, 10, 10);
    QTest::newRow("a standing bar lies down") << rectangle(0, 0, 20, 100) << 90 << QRectF(0, 0, 100, 20);
    QTest::newRow("a bar longer than the strip's width stands up") << rectangle(0, 0, 2000, 20) << 90 << QRectF(0, 0, 20, 2000);
    QTest::newRow("far from the origin") << rectangle(5000, -7000, 30, 10) << 0 << QRectF(0, 0, 30, 10);
    QTest::newRow("a counter-clockwise triangle") << QPolygon({QPoint(0, 0), QPoint(60, 0), QPoint(0, 40)}) << 0
                                                  << QRectF(0, 0, 60, 40);
}

void TestNester::singlePart()
{
    QFETCH(QPolygon, part);
    QFETCH(int, angle);
    QFETCH(QRectF, rect);

    Nester nester;
    const QList<PolygonInfo> result = nest(nester, {part});
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).index, 0);
    QCOMPARE(result.at(0).angle, angle);
    QCOMPARE(result.at(0).rect, rect);
}

void TestNester::partsThatFitNowhere_data()
{
    QTest::addColumn<QList<QPolygon>>("parts");
    QTest::addColumn<QList<int>>("placedIndices");

    QTest::newRow("wider than the strip in every turn, first") << QList<QPolygon>{rectangle(0, 0, 700, 700), rectangle(0, 0, 10, 10)}
                                                               << QList<int>{1};
    // Standing, the bar is too tall, and lying it is too wide. The parts after it keep their input
    // indices, hence 0 and 2.
    QTest::newRow("taller than the plate, later")
        << QList<QPolygon>{rectangle(0, 0, 50, 50), rectangle(0, 0, 10, 3000), rectangle(0, 0, 40, 40)} << QList<int>{0, 2};
    QTest::newRow("an empty outline") << QList<QPolygon>{QPolygon(), rectangle(0, 0, 10, 10)} << QList<int>{1};
    QTest::newRow("nothing fits") << QList<QPolygon>{rectangle(0, 0, 601, 601)} << QList<int>{};
}

void TestNester::partsThatFitNowhere()
{
    QFETCH(QList<QPolygon>, parts);
    QFETCH(QList<int>, placedIndices);

    Nester nester;
    const QList<PolygonInfo> result = nest(nester, parts);
    QList<int> indices;
    for (const PolygonInfo &info : result)
        indices << info.index;
    // Placement order is left open, so the indices are sorted to match the ascending lists in the
    // rows.
    std::sort(indices.begin(), indices.end());
    QCOMPARE(indices, placedIndices);
    // What is left out neither blocks the strip nor raises the height: the rest starts at the bottom.
    for (const PolygonInfo &info : result)
        QVERIFY2(info.rect.top() == 0, qPrintable(describe(info)));
}

void TestNester::emptyOrOversizedInputEnds_data()
{
    QTest::addColumn<QList<QPolygon>>("parts");

    QTest::newRow("no parts") << QList<QPolygon>{};
    QList<QPolygon> many;
    for (int i = 0; i < Nester::kMaxParts + 1; ++i)
        many << rectangle(0, 0, 5, 5);
    QTest::newRow("501 parts") << many;
    QPolygon round;
    // The negative angle makes the outline clockwise, leaving the vertex count as the odd thing
    // about it.
    for (int k = 0; k < Nester::kMaxVertices + 1; ++k)
        round << QPoint(int(50 + 40 * std::cos(-k * 2 * M_PI / 21)), int(50 + 40 * std::sin(-k * 2 * M_PI / 21)));
    // One part over the limit empties the whole result, including the small rectangle that would
    // fit.
    QTest::newRow("a part of 21 vertices") << QList<QPolygon>{rectangle(0, 0, 10, 10), round};
}

void TestNester::emptyOrOversizedInputEnds()
{
    QFETCH(QList<QPolygon>, parts);

    Nester nester;
    // Fills the result first, so that the empty list afterwards shows it was cleared.
    QCOMPARE(nest(nester, {rectangle(0, 0, 10, 10)}).size(), 1);
    // The earlier result goes too.
    QVERIFY(nest(nester, parts).isEmpty());
}

void TestNester::startsByNameInAnotherThread()
{
    const QList<QPolygon> parts = NestFixtures::randomConvexOutlines(6, 3);
    QThread worker;
    Nester nester;
    // fromValue() also registers the list type, which the queued call needs in order to copy its
    // argument.
    QVERIFY(QVariant::fromValue(parts).canConvert<QVariantList>());
    nester.moveToThread(&worker);
    worker.start();
    QSignalSpy finished(&nester, &Nester::finished);
    QVERIFY(QMetaObject::invokeMethod(&nester, "start", Qt::QueuedConnection, Q_ARG(QList<QPolygon>, parts)));
    QVERIFY(finished.wait(60000));
    // The thread is joined before the result is read, so the worker can no longer be writing it,
    // and before the QThread is destroyed.
    worker.quit();
    worker.wait();
    QCOMPARE(nester.getBestInfo().size(), parts.size());
}

QTEST_GUILESS_MAIN(TestNester)
#include "tst_nester.moc"
