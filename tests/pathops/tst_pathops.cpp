/*
 * Checks the helpers built on Clipper's integer points and paths: point arithmetic, bounding
 * boxes, the set operators, polygon trees, moving and rotating, and point containment. Small
 * axis-parallel squares serve as input, so that expected areas and coordinates can be worked out
 * by hand. Direction matters throughout: a counter-clockwise path has positive area, a clockwise
 * one negative. The test functions share no state, and the two with a _data partner run once for
 * each of its rows.
 */
#include "pathops.h"

#include <QtTest>

#include <limits>

using namespace ClipperLib;

// Qt Test stores table values in QVariant, so the tables with Paths columns need the type declared
// to the meta-type system.
Q_DECLARE_METATYPE(ClipperLib::Paths)
Q_DECLARE_METATYPE(ClipperLib::IntPoint)

namespace {

// The corners run counter-clockwise with y pointing up, so the area is +size * size. square(2, 3,
// 5) reaches from (2, 3) to (7, 8).
Path square(cInt x, cInt y, cInt size)
{
    return Path{IntPoint(x, y), IntPoint(x + size, y), IntPoint(x + size, y + size), IntPoint(x, y + size)};
}

// Works on its own copy, as ReversePath changes the path in place. The same outline comes back
// with the sign of its area turned.
Path reversed(Path p)
{
    ReversePath(p);
    return p;
}

QString text(const IntPoint &p)
{
    return QString("(%1, %2)").arg(p.X).arg(p.Y);
}

} // namespace

class TestPathops : public QObject {
    Q_OBJECT
private slots:
    void pointHelpers();
    void boxes();
    void bounds();
    void emptyOperands_data();
    void emptyOperands();
    void overlappingSquares_data();
    void overlappingSquares();
    void selfOverlapIsEvenOdd();
    void outOfRangeCoordinatesFailCleanly();
    void polyTree();
    void treeNodeLists();
    void moveAndRotate();
    void pointInPolygons();
};

void TestPathops::pointHelpers()
{
    const IntPoint p(3, 4);
    QCOMPARE(x(p), cInt(3));
    QCOMPARE(y(p), cInt(4));
    QCOMPARE(component(p, 0), cInt(3));
    // An index other than 0 or 1 is tolerated: 7 reads Y just as 1 does.
    QCOMPARE(component(p, 7), cInt(4));
    IntPoint q = p;
    component(q, 1) = 9;
    QCOMPARE(q.Y, cInt(9));
    QCOMPARE(length(p), 5.0);
    QCOMPARE(lengthSquared(p), cInt(25));
    // The length is 5, so each coordinate is multiplied by 10 / 5.
    QVERIFY2(normalized(p, 10) == IntPoint(6, 8), qPrintable(text(normalized(p, 10))));
    // The length is not truncated before dividing: (1, 1) scaled to 10 is (7, 7), not (10, 10).
    QVERIFY2(normalized(IntPoint(1, 1), 10) == IntPoint(7, 7), qPrintable(text(normalized(IntPoint(1, 1), 10))));
    QVERIFY2(normalized(IntPoint(-3, 4), 10) == IntPoint(-6, 8), qPrintable(text(normalized(IntPoint(-3, 4), 10))));
    // A zero vector has no direction. It must come back as zero instead of causing a division by
    // zero.
    QVERIFY(normalized(IntPoint(0, 0), 10) == IntPoint(0, 0));
    QCOMPARE(dotProduct(IntPoint(1, 2), IntPoint(-3, 1)), cInt(-1));
    // With coordinates around 2^42 the squares reach about 2^83, beyond 64 bits, so length()
    // cannot add them up as integers.
    const cInt big = cInt(1) << 40;
    QCOMPARE(length(IntPoint(3 * big, 4 * big)), 5.0 * double(big));
    QCOMPARE(toQVector2D(IntPoint(1000, -250), 0.001f), QVector2D(1, -0.25f));
}

void TestPathops::boxes()
{
    const BBox empty;
    QVERIFY(empty.center() == IntPoint(0, 0));
    const BBox a(IntPoint(0, 0), IntPoint(10, 10));
    QVERIFY(!empty.overlap(a));
    QVERIFY(!a.overlap(empty));
    QVERIFY2(a.overlap(BBox(IntPoint(10, 0), IntPoint(20, 10))), "touching boxes overlap");
    // Boxes that share an edge at 10 overlap, but a gap of one unit, from 10 to 11, already
    // separates them.
    QVERIFY(!a.overlap(BBox(IntPoint(11, 0), IntPoint(20, 10))));
    QVERIFY(!a.overlap(BBox(IntPoint(0, 11), IntPoint(10, 20))));

    const BBox b(IntPoint(-5, 3), IntPoint(4, 30));
    const BBox u = a.united(b);
    QVERIFY(u.minPt == IntPoint(-5, 0) && u.maxPt == IntPoint(10, 30));
    QVERIFY2(a.maxPt == IntPoint(10, 10), "united must leave the box unchanged");
    // An empty box must add nothing of its own: if it counted as the point (0, 0), the minimum
    // here would be (-5, 0) instead of (-5, 3).
    BBox grown = empty;
    grown.unite(b);
    QVERIFY(grown.minPt == b.minPt && grown.maxPt == b.maxPt);
    // The halves -2.5 and -1.5 become -2 and -1, not -3 and -2 as rounding down would give.
    QVERIFY(BBox(IntPoint(-5, -4), IntPoint(0, 1)).center() == IntPoint(-2, -1));
    QVERIFY(b.size() == IntPoint(9, 27));
    const cInt top = std::numeric_limits<cInt>::max() - 1;
    QVERIFY2(BBox(IntPoint(top, top), IntPoint(top, top)).center() == IntPoint(top, top),
             "the centre of a box near the limits must not overflow");
}

void TestPathops::bounds()
{
    const BBox none = GetPathBound(Path());
    QVERIFY(none.minPt == BBox().minPt && none.maxPt == BBox().maxPt);
    const BBox noPaths = GetPathsBound(Paths());
    QVERIFY(noPaths.minPt == BBox().minPt);
    const BBox one = GetPathBound(square(2, 3, 5));
    QVERIFY(one.minPt == IntPoint(2, 3) && one.maxPt == IntPoint(7, 8));
    // The empty path in the middle must not pull the result anywhere. The two squares span x from
    // -10 to 7 and y from 0 to 8.
    const BBox two = GetPathsBound(Paths{square(2, 3, 5), Path(), square(-10, 0, 1)});
    QVERIFY(two.minPt == IntPoint(-10, 0) && two.maxPt == IntPoint(7, 8));

    QCOMPARE(Area(Paths()), 0.0);
    // The clockwise square counts negative: 100 - 4 = 96.
    QCOMPARE(Area(Paths{square(0, 0, 10), reversed(square(2, 2, 2))}), 96.0);
}

void TestPathops::emptyOperands_data()
{
    QTest::addColumn<Paths>("left");
    QTest::addColumn<Paths>("right");
    QTest::addColumn<char>("op");
    QTest::addColumn<Paths>("expected");
    // Clockwise and with a repeated point, so that a Clipper run would visibly change it.
    const Paths a{Path{IntPoint(0, 0), IntPoint(0, 10), IntPoint(0, 10), IntPoint(10, 10), IntPoint(10, 0)}};
    QTest::newRow("A - {} is A as given") << a << Paths() << '-' << a;
    QTest::newRow("{} - A is empty") << Paths() << a << '-' << Paths();
    QTest::newRow("A | {} is A as given") << a << Paths() << '|' << a;
    QTest::newRow("{} | A is A as given") << Paths() << a << '|' << a;
    QTest::newRow("A & {} is empty") << a << Paths() << '&' << Paths();
    QTest::newRow("{} & A is empty") << Paths() << a << '&' << Paths();
}

void TestPathops::emptyOperands()
{
    QFETCH(Paths, left);
    QFETCH(Paths, right);
    QFETCH(char, op);
    QFETCH(Paths, expected);
    const Paths result = op == '-' ? left - right : op == '|' ? (left | right) : (left & right);
    // Compares point by point, so direction, starting point and the repeated point must all have
    // survived.
    QVERIFY(result == expected);
}

// The squares share the corner from 5 to 10, an area of 25. Hence 100 - 25 = 75, 100 + 100 - 25 =
// 175, and 75 + 75 = 150 in two separate pieces.
void TestPathops::overlappingSquares_data()
{
    QTest::addColumn<char>("op");
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("count");
    QTest::newRow("difference") << '-' << 75.0 << 1;
    QTest::newRow("intersection") << '&' << 25.0 << 1;
    QTest::newRow("union") << '|' << 175.0 << 1;
    QTest::newRow("symmetric difference") << '^' << 150.0 << 2;
}

void TestPathops::overlappingSquares()
{
    QFETCH(char, op);
    QFETCH(double, area);
    QFETCH(int, count);
    const Paths a{square(0, 0, 10)};
    const Paths b{square(5, 5, 10)};
    const Paths r = op == '-' ? a - b : op == '&' ? (a & b) : op == '|' ? (a | b) : (a ^ b);
    QCOMPARE(int(r.size()), count);
    QCOMPARE(std::fabs(Area(r)), area);

    // Xor with nothing still runs Clipper: the clockwise input comes back counter-clockwise.
    const Paths cw{reversed(square(0, 0, 10))};
    const Paths normalised = cw ^ Paths();
    QCOMPARE(int(normalised.size()), 1);
    QCOMPARE(Area(normalised), 100.0);
}

void TestPathops::selfOverlapIsEvenOdd()
{
    // One path around the same square twice: even-odd leaves nothing of it.
    Path twice = square(0, 0, 10);
    const Path again = square(0, 0, 10);
    twice.insert(twice.end(), again.begin(), again.end());
    // The union with a distant unit square forces a real Clipper run, and only that square's area
    // of 1 remains.
    const Paths cut = Paths{twice} | Paths{square(20, 0, 1)};
    QCOMPARE(std::fabs(Area(cut)), 1.0);
    // Nested squares in one set: the inner one is a hole by even-odd, whatever its winding.
    const Paths nested{square(0, 0, 10), square(2, 2, 2)};
    QCOMPARE(std::fabs(Area(nested & Paths{square(0, 0, 10)})), 96.0);
}

void TestPathops::outOfRangeCoordinatesFailCleanly()
{
    // This is 2^62, one more than the largest coordinate Clipper accepts. Clipper throws on it,
    // and the wrappers must turn that into a warning with an empty result or false.
    const cInt huge = std::numeric_limits<cInt>::max() / 2 + 1;
    const Paths far{Path{IntPoint(0, 0), IntPoint(huge, 0), IntPoint(huge, huge)}};
    // Has to be registered before the call. The test also fails if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("polygon operation failed"));
    QVERIFY((far ^ Paths{square(0, 0, 1)}).empty());
    PolyTree tree;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("polygon union failed"));
    QVERIFY(!toPolyTree(far, tree));
}

void TestPathops::polyTree()
{
    PolyTree tree;
    QVERIFY(toPolyTree(Paths{square(0, 0, 10), square(2, 2, 4)}, tree));
    QCOMPARE(tree.ChildCount(), 1);
    const PolyNode *outer = tree.Childs[0];
    QVERIFY(!outer->IsHole());
    QCOMPARE(outer->ChildCount(), 1);
    QVERIFY(outer->Childs[0]->IsHole());

    QVERIFY2(toPolyTree(Paths(), tree), "an empty list succeeds");
    // The call with the empty list left the earlier tree as it was, so the outer path and its hole
    // are still counted.
    QCOMPARE(tree.Total(), 2);
    QCOMPARE(int(toPaths(tree).size()), 2);
    // 100 - 16 = 84: the hole keeps its opposite direction when the tree is turned back into
    // paths.
    QCOMPARE(Area(toPaths(tree)), 84.0);
}

void TestPathops::treeNodeLists()
{
    PolyTree tree;
    QVERIFY(toPolyTree(Paths{square(0, 0, 10), square(2, 2, 4), square(20, 0, 5)}, tree));
    QCOMPARE(tree.ChildCount(), 2);
    QVector<PolyNode *> expected;
    for (PolyNode *outer : tree.Childs) {
        expected << outer;
        expected += QVector<PolyNode *>(outer->Childs.cbegin(), outer->Childs.cend());
    }
    const QVector<PolyNode *> walk = GetAllTreeNodes(tree);
    QCOMPARE(walk.size(), 3);
    QVERIFY2(walk == expected, "each outer must come before its hole, outers in tree order");
    QVERIFY(walk[0]->IsHole() == false);

    const QVector<PolyNode *> all = GetAllNodes(tree);
    QCOMPARE(all.size(), tree.Total());
    // GetAllNodes() is compared as a set, because only GetAllTreeNodes() is held to an order here.
    QCOMPARE(QSet<PolyNode *>(all.cbegin(), all.cend()), QSet<PolyNode *>(walk.cbegin(), walk.cend()));
}

void TestPathops::moveAndRotate()
{
    Path p{IntPoint(1, 2), IntPoint(-3, 4)};
    Path moved;
    TranslatePath(p, moved, IntPoint(10, -10));
    QVERIFY(moved == (Path{IntPoint(11, -8), IntPoint(7, -6)}));
    TranslatePath(p, p, IntPoint(1, 1));
    QVERIFY2(p == (Path{IntPoint(2, 3), IntPoint(-2, 5)}), "translating in place");
    Paths many;
    // The empty path stays in the list, so the indexes of source and result still match.
    TranslatePaths(Paths{p, Path()}, many, IntPoint(0, 5));
    QCOMPARE(int(many.size()), 2);
    QVERIFY(many[0] == (Path{IntPoint(2, 8), IntPoint(-2, 10)}));

    Path turned;
    RotatePath(Path{IntPoint(10, 0)}, turned, IntPoint(0, 0), float(M_PI / 2));
    QVERIFY2(turned == Path{IntPoint(0, 10)}, qPrintable(text(turned[0])));
    // Rotation works in single precision. Above 2^24 a float cannot hold every integer, so
    // 20000001 becomes 20000000 even at angle 0.
    RotatePath(Path{IntPoint(20000001, 0)}, turned, IntPoint(0, 0), 0);
    QVERIFY2(turned == Path{IntPoint(20000000, 0)}, qPrintable(text(turned[0])));
    RotatePath(Path{IntPoint(15, 10), IntPoint(10, 10)}, turned, IntPoint(10, 10), float(M_PI));
    QVERIFY2(turned[0] == IntPoint(5, 10), qPrintable(text(turned[0])));
    QVERIFY(turned[1] == IntPoint(10, 10));
}

void TestPathops::pointInPolygons()
{
    const Paths withHole{square(0, 0, 10), reversed(square(3, 3, 4))};
    // The point lies in the hole, which covers 3 to 7, and the answer is still 1: lying inside one
    // path is enough, and holes are not subtracted.
    QCOMPARE(PointInPolygons(IntPoint(5, 5), withHole), 1);
    // A point on an edge gives -1, distinct from inside and outside, so the result must not be
    // used as a plain true or false.
    QCOMPARE(PointInPolygons(IntPoint(0, 5), withHole), -1);
    QCOMPARE(PointInPolygons(IntPoint(50, 5), withHole), 0);
    QCOMPARE(PointInPolygons(IntPoint(5, 5), Paths()), 0);
    // The first path misses the point and the second contains it, so the search has to go on after
    // a miss.
    QCOMPARE(PointInPolygons(IntPoint(4, 5), Paths{square(20, 20, 1), square(3, 3, 4)}), 1);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestPathops)
#include "tst_pathops.moc"
