/*
 * Table-driven Qt Test checks of PolygonBounds, which places footprints against an outline and
 * grows that outline around them. A closed counter-clockwise outline serves the centre layout, an
 * open line serves rows along X and columns along Y. Fit tests leave their anchor vertex in the
 * object, and centre fits also the quadrant and the candidate box. The update calls take only the
 * footprint and rely on that state, so each update test here first runs a fit that must succeed.
 * Expected outlines are compared vertex by vertex, so start vertex, direction and repeated
 * vertices count as much as shape.
 */
#include "polygonbounds.h"

#include <QtTest>

using Points = QVector<QPointF>;


namespace {

// The 10 x 10 footprint of the first model of a centre layout, counter-clockwise.
const Points kSquare = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};

// Turns an outline into text so that a failed QCOMPARE prints both vertex lists in full. Numbers
// use the default formatting of six significant digits, so smaller differences between coordinates
// compare as equal.
QString describe(const QPolygonF &outline)
{
    QStringList parts;
    for (const QPointF &p : outline)
        parts << QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

PolygonBounds boundsOf(const Points &points)
{
    QPolygonF outline(points);
    return PolygonBounds(outline);
}

// Exchanges x and y of each vertex and keeps the list order, which turns a row along X into the
// matching column along Y. The exchange is a reflection, so a closed counter-clockwise outline
// would come out clockwise; it is used here for open lines and for the two corners of a footprint.
QPolygonF transposed(const Points &points)
{
    QPolygonF out;
    for (const QPointF &p : points)
        out << QPointF(p.y(), p.x());
    return out;
}

// Rotates the vertex list so that index `to` holds what was at index `from`.
Points rotated(const Points &points, int from, int to)
{
    Points out(points.size());
    // Adding the size before the modulo keeps the operand from going negative, as % would then
    // give a negative index. With 3 points, from 1 and to 0, the first point goes to (0 - 1 + 0 +
    // 3) % 3 = 2, the end of the list, and the anchor goes to 0.
    for (int i = 0; i < points.size(); ++i)
        out[(i - from + to + points.size()) % points.size()] = points[i];
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, that one
// fills the table first and the test runs once per row. QFETCH looks a column up by the name of
// the variable it declares, so column names and variable names must stay the same. Slots without
// such a partner run once.
class TestPolygonBounds : public QObject {
    Q_OBJECT

private slots:
    void sortedPoints_data();
    void sortedPoints();
    void freeQuadrants_data();
    void freeQuadrants();
    void quadrantFits_data();
    void quadrantFits();
    void centreFitTriesQuadrantsInOrder_data();
    void centreFitTriesQuadrantsInOrder();
    void collision_data();
    void collision();
    void outlineUpdates_data();
    void outlineUpdates();
    void firstFootprint();
    void updateFollowsTheFit();
    void simplifications_data();
    void simplifications();
    void sideFits_data();
    void sideFits();
    void sideUpdates_data();
    void sideUpdates();
};

void TestPolygonBounds::sortedPoints_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<int>>("indices");
    // Outline vertices: 0 (3, 4), 1 (-6, -1), 2 (1, 9), 3 (0.5, -2).
    QTest::newRow("0: by y") << 0 << QVector<int>{3, 1, 0, 2};
    QTest::newRow("1: by x") << 1 << QVector<int>{1, 3, 2, 0};
    // Distance is taken from the origin, not from the middle of the outline: the squared distances
    // of vertices 0 to 3 are 25, 37, 82 and 4.25, hence 3, 0, 1, 2. No two vertices share a key in
    // any mode, so the table says nothing about the order of ties.
    QTest::newRow("2: nearest the centre first") << 2 << QVector<int>{3, 0, 1, 2};
}

void TestPolygonBounds::sortedPoints()
{
    QFETCH(int, mode);
    QFETCH(QVector<int>, indices);
    const Points outline = {{3, 4}, {-6, -1}, {1, 9}, {0.5, -2}};
    PolygonBounds bounds = boundsOf(outline);
    const PointIndexArray sorted = bounds.sortedPoints(mode);
    // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
    // can't read past the end of the expected indices.
    QCOMPARE(sorted.size(), indices.size());
    for (int k = 0; k < sorted.size(); ++k) {
        // The index in a sorted entry is the position in the original outline, not in the sorted
        // list. Fit tests take such a pair of point and index as their anchor, so both parts must
        // still agree after sorting.
        QCOMPARE(sorted[k].index, indices[k]);
        QCOMPARE(sorted[k].point, outline[indices[k]]);
    }
}

void TestPolygonBounds::freeQuadrants_data()
{
    QTest::addColumn<QPointF>("before");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("after");
    // The code is a sum of bits: 1 right-top, 2 left-top, 4 right-bottom, 8 left-bottom. A convex
    // corner leaves three quadrants free, a straight run two, an inner corner one. In the first
    // row the way goes north and then west, so left-bottom is filled and 1 + 2 + 4 = 7 remains.
    QTest::addColumn<unsigned>("code");
    // Counter-clockwise outlines: the free quadrants lie to the right of the way round.
    QTest::newRow("convex, up then west") << QPointF(0, 0) << QPointF(0, 10) << QPointF(-10, 10) << 7u;
    QTest::newRow("convex, west then down") << QPointF(10, 10) << QPointF(0, 10) << QPointF(0, 0) << 11u;
    QTest::newRow("convex, down then east") << QPointF(0, 10) << QPointF(0, 0) << QPointF(10, 0) << 14u;
    QTest::newRow("convex, east then up") << QPointF(0, 0) << QPointF(10, 0) << QPointF(10, 10) << 13u;
    QTest::newRow("straight run east") << QPointF(0, 0) << QPointF(5, 0) << QPointF(10, 0) << 12u;
    QTest::newRow("straight run west") << QPointF(10, 0) << QPointF(5, 0) << QPointF(0, 0) << 3u;
    QTest::newRow("straight run north") << QPointF(0, 0) << QPointF(0, 5) << QPointF(0, 10) << 5u;
    QTest::newRow("straight run south") << QPointF(0, 10) << QPointF(0, 5) << QPointF(0, 0) << 10u;
    QTest::newRow("inner corner, west then up") << QPointF(10, 0) << QPointF(0, 0) << QPointF(0, 10) << 1u;
    QTest::newRow("inner corner, down then west") << QPointF(0, 10) << QPointF(0, 0) << QPointF(-10, 0) << 2u;
    QTest::newRow("inner corner, east then down") << QPointF(-10, 0) << QPointF(0, 0) << QPointF(0, -10) << 8u;
    QTest::newRow("inner corner, up then east") << QPointF(0, -10) << QPointF(0, 0) << QPointF(10, 0) << 4u;
    // Two equal points give the incoming edge no direction, and the code is then 0: no quadrant is
    // offered at this vertex.
    QTest::newRow("repeated vertex before a slant") << QPointF(0, 0) << QPointF(0, 0) << QPointF(5, -5) << 0u;
}

void TestPolygonBounds::freeQuadrants()
{
    QFETCH(QPointF, before);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, after);
    QFETCH(unsigned, code);
    // The same corner at every position of the list, so the neighbours wrap at both ends.
    const Points corner = {before, anchor, after};
    // At index 0 the preceding vertex is found at the end of the list, and at index 2 the
    // following one is found at its start. The failure message carries the index because the row
    // name doesn't show it.
    for (int at = 0; at < 3; ++at) {
        PolygonBounds bounds = boundsOf(rotated(corner, 1, at));
        QVERIFY2(bounds.checkCenterTowards({anchor, at}) == code,
                 qPrintable(QStringLiteral("anchor at index %1 gave %2")
                                .arg(at)
                                .arg(bounds.checkCenterTowards({anchor, at}))));
    }
}

void TestPolygonBounds::quadrantFits_data()
{
    QTest::addColumn<Points>("outline");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<unsigned>("quadrant");
    QTest::addColumn<QSizeF>("size");
    // Values streamed into a row must have exactly the type of their column, hence the f on the
    // spacings and the u on the quadrants; a plain 2 or 2.0 would abort the test run.
    QTest::addColumn<float>("spacing");
    QTest::addColumn<bool>("fits");
    // QRectF calls the corner with the smallest x and y its top left, while "top" in the quadrant
    // names means larger y. So topLeft() is the minimum corner of a footprint here and
    // bottomRight() the maximum.
    QTest::addColumn<QRectF>("place");

    const Points ell = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};  // inner corner at 3
    const Points cup = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // In the first row below, the anchor (-5, -5) with spacing 2 puts the right side of the
    // footprint at x = -7 and its left side at -17, while its lower side stays level with the
    // corner at y = -5.
    const QSizeF ten(10, 10);
    // Against an edge the spacing is kept from that edge; at a convex corner the footprint
    // lines up with the corner.
    QTest::newRow("left-top of a bottom-left corner (14)")
        << kSquare << 0 << 2u << ten << 2.0f << true << QRectF(QPointF(-17, -5), QPointF(-7, 5));
    QTest::newRow("right-bottom of a bottom-left corner (14)")
        << kSquare << 0 << 4u << ten << 2.0f << true << QRectF(QPointF(-5, -17), QPointF(5, -7));
    QTest::newRow("right-top of a bottom-right corner (13)")
        << kSquare << 1 << 1u << ten << 2.0f << true << QRectF(QPointF(7, -5), QPointF(17, 5));
    QTest::newRow("left-bottom of a bottom-right corner (13)")
        << kSquare << 1 << 8u << ten << 2.0f << true << QRectF(QPointF(-5, -17), QPointF(5, -7));
    QTest::newRow("left-top of a top-right corner (7)")
        << kSquare << 2 << 2u << ten << 2.0f << true << QRectF(QPointF(-5, 7), QPointF(5, 17));
    QTest::newRow("right-bottom of a top-right corner (7)")
        << kSquare << 2 << 4u << ten << 2.0f << true << QRectF(QPointF(7, -5), QPointF(17, 5));
    QTest::newRow("right-top of a top-left corner (11)")
        << kSquare << 3 << 1u << ten << 2.0f << true << QRectF(QPointF(-5, 7), QPointF(5, 17));
    QTest::newRow("quadrant the code does not list") << kSquare << 0 << 1u << ten << 2.0f << false << QRectF();
    QTest::newRow("touching the outline at spacing 0")
        << kSquare << 0 << 2u << ten << 0.0f << true << QRectF(QPointF(-15, -5), QPointF(-5, 5));
    QTest::newRow("inner corner keeps the spacing from both edges (1)")
        << ell << 3 << 1u << QSizeF(5, 5) << 2.0f << true << QRectF(QPointF(12, 12), QPointF(17, 17));
    // The cup is open between x = 10 and x = 20. With spacing 2 the footprint starts at 12, so a
    // width of 6 ends at 18, exactly 2 from the far wall, and still fits. A width of 7 ends at 19
    // and is refused.
    QTest::newRow("a spacing from the far wall of a cup")
        << cup << 5 << 1u << QSizeF(6, 6) << 2.0f << true << QRectF(QPointF(12, 12), QPointF(18, 18));
    QTest::newRow("closer than the spacing to the far wall of a cup")
        << cup << 5 << 1u << QSizeF(7, 7) << 2.0f << false << QRectF(QPointF(12, 12), QPointF(19, 19));
    QTest::newRow("across the far wall of a cup")
        << cup << 5 << 1u << QSizeF(20, 20) << 2.0f << false << QRectF(QPointF(12, 12), QPointF(32, 32));
}

void TestPolygonBounds::quadrantFits()
{
    QFETCH(Points, outline);
    QFETCH(int, anchor);
    QFETCH(unsigned, quadrant);
    QFETCH(QSizeF, size);
    QFETCH(float, spacing);
    QFETCH(bool, fits);
    QFETCH(QRectF, place);

    PolygonBounds bounds = boundsOf(outline);
    const PointIndex p{outline[anchor], anchor};
    // This point serves to pass the size, as its distance from the anchor. For the left and bottom
    // quadrants the footprint ends up on another side of the anchor than this point.
    const QPointF far = p.point + QPointF(size.width(), size.height());
    bool result = false;
    switch (quadrant) {
    case PolygonBounds::RightTop:
        result = bounds.centerCanLayoutRightTop(p, far, spacing);
        break;
    case PolygonBounds::LeftTop:
        result = bounds.centerCanLayoutLeftTop(p, far, spacing);
        break;
    case PolygonBounds::RightBottom:
        result = bounds.centerCanLayoutRightBottom(p, far, spacing);
        break;
    // Takes the remaining quadrant, left-bottom (8).
    default:
        result = bounds.centerCanLayoutLeftBottom(p, far, spacing);
        break;
    }
    QCOMPARE(result, fits);
    // Rows that give no place skip the box. Refused rows that do give one still check it, because
    // a fit test stores the box it tried even when the footprint doesn't fit there.
    if (place.isNull())
        return;
    QPointF min, max;
    bounds.getCenterLayoutVector(min, max);
    QCOMPARE(min, place.topLeft());
    QCOMPARE(max, place.bottomRight());
}

void TestPolygonBounds::centreFitTriesQuadrantsInOrder_data()
{
    QTest::addColumn<Points>("outline");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<unsigned>("corner");
    QTest::addColumn<QRectF>("place");

    const Points cup = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // Code 7: right-top is free but the code places nothing there, so left-top is next.
    QTest::newRow("top-right corner goes left-top")
        << kSquare << 2 << QSizeF(10, 10) << true << 2u << QRectF(QPointF(-5, 7), QPointF(5, 17));
    QTest::newRow("inner corner of a cup") << cup << 5 << QSizeF(5, 5) << true << 1u
                                           << QRectF(QPointF(12, 12), QPointF(17, 17));
    // When no quadrant fits, the recorded corner is 0, which is none of the quadrant bits.
    QTest::newRow("nothing fits the cup") << cup << 5 << QSizeF(20, 20) << false << 0u << QRectF();
}

void TestPolygonBounds::centreFitTriesQuadrantsInOrder()
{
    QFETCH(Points, outline);
    QFETCH(int, anchor);
    QFETCH(QSizeF, size);
    QFETCH(bool, fits);
    QFETCH(unsigned, corner);
    QFETCH(QRectF, place);

    PolygonBounds bounds = boundsOf(outline);
    const PointIndex p{outline[anchor], anchor};
    QCOMPARE(bounds.centerCanLayout(p, p.point + QPointF(size.width(), size.height()), 2), fits);
    // The corner is checked before the early return, so a refused fit must also have reset or left
    // it at 0.
    QCOMPARE(bounds.getLayoutCorner(), corner);
    if (!fits)
        return;
    QPointF min, max;
    bounds.getCenterLayoutVector(min, max);
    QCOMPARE(QRectF(min, max), place);
}

void TestPolygonBounds::collision_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("collides");
    // Against the outline (0, 0) .. (10, 10).
    QTest::newRow("min corner inside") << QRectF(QPointF(2, 2), QPointF(4, 4)) << true;
    QTest::newRow("outline inside the rectangle") << QRectF(QPointF(-1, -1), QPointF(11, 11)) << true;
    // The outline vertex (10, 0) coincides with a corner of this rectangle, so touching counts as
    // a collision.
    QTest::newRow("vertex on the rectangle's edge") << QRectF(QPointF(10, -5), QPointF(20, 0)) << true;
    QTest::newRow("vertical edge across") << QRectF(QPointF(-2, 2), QPointF(2, 4)) << true;
    QTest::newRow("horizontal edge across") << QRectF(QPointF(2, -2), QPointF(4, 2)) << true;
    QTest::newRow("a spacing apart") << QRectF(QPointF(12, 2), QPointF(20, 8)) << false;
    // The rectangle covers the whole x range of the outline but starts at y = 12, above its top at
    // 10. Overlap along one axis alone must not count.
    QTest::newRow("beside an edge, overlapping none") << QRectF(QPointF(-8, 12), QPointF(18, 20)) << false;
}

void TestPolygonBounds::collision()
{
    QFETCH(QRectF, rect);
    QFETCH(bool, collides);
    PolygonBounds bounds = boundsOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    QCOMPARE(bounds.checkCenterCollision(rect.topLeft(), rect.bottomRight()), collides);
}

void TestPolygonBounds::outlineUpdates_data()
{
    QTest::addColumn<Points>("outline");
    QTest::addColumn<int>("anchor");
    // The name of the update under test travels as text, which Qt Test can store in a column
    // directly; the test turns it into a member pointer.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<Points>("expected");

    // Each anchor is found with the quadrant fit of the row, which also gives the rectangle.
    QTest::newRow("left-top edge of the first vertex: appended after the last")
        << kSquare << 0 << "LeftTopEdge" << QRectF(QPointF(-17, -5), QPointF(-7, 5))
        << Points{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, 5}, {-7, 5}, {-17, 5}, {-17, -5}, {-7, -5}};
    // The new vertices follow the anchor (5, -5): round the footprint from (7, -5) to (7, 5), then
    // back to the old edge at (5, 5). That point equals the next vertex of the square and is kept,
    // so (5, 5) appears twice; a single update doesn't remove repeats.
    QTest::newRow("right-top edge")
        << kSquare << 1 << "RightTopEdge" << QRectF(QPointF(7, -5), QPointF(17, 5))
        << Points{{-5, -5}, {5, -5}, {7, -5}, {17, -5}, {17, 5}, {7, 5}, {5, 5}, {5, 5}, {-5, 5}};
    QTest::newRow("right-top edge of the last vertex: appended at the end")
        << kSquare << 3 << "RightTopEdge" << QRectF(QPointF(-5, 7), QPointF(5, 17))
        << Points{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, 7}, {5, 7}, {5, 17}, {-5, 17}, {-5, -5}};
    QTest::newRow("right-bottom edge")
        << kSquare << 0 << "RightBottomEdge" << QRectF(QPointF(-5, -17), QPointF(5, -7))
        << Points{{-5, -5}, {-5, -7}, {-5, -17}, {5, -17}, {5, -7}, {5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    QTest::newRow("left-bottom edge")
        << kSquare << 1 << "LeftBottomEdge" << QRectF(QPointF(-5, -17), QPointF(5, -7))
        << Points{{-5, -5}, {-5, -5}, {-5, -7}, {-5, -17}, {5, -17}, {5, -7}, {5, -5}, {5, 5}, {-5, 5}};
    // The inner corner (10, 10) itself disappears. The footprint is joined to the arm before it at
    // (17, 10) and to the arm after it at (10, 17), which closes the spacing on both sides.
    QTest::newRow("right-top corner")
        << Points{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}} << 3 << "RightTopCorner"
        << QRectF(QPointF(12, 12), QPointF(17, 17))
        << Points{{0, 0}, {20, 0}, {20, 10}, {17, 10}, {17, 12}, {17, 17}, {12, 17}, {10, 17}, {10, 20}, {0, 20}};
    // Here the arm before the corner ends at x = 14, short of the footprint's right side at 17.
    // The join therefore goes up from the end of the arm, (14, 10), to the footprint's lower side
    // at (14, 12) instead of dropping from (17, 12) onto the arm.
    QTest::newRow("right-top corner with a short arm before it")
        << Points{{0, 0}, {14, 0}, {14, 10}, {10, 10}, {10, 20}, {0, 20}} << 3 << "RightTopCorner"
        << QRectF(QPointF(12, 12), QPointF(17, 17))
        << Points{{0, 0}, {14, 0}, {14, 10}, {14, 12}, {17, 12}, {17, 17}, {12, 17}, {10, 17}, {10, 20}, {0, 20}};
    QTest::newRow("left-top corner")
        << Points{{-20, 0}, {0, 0}, {0, 20}, {-10, 20}, {-10, 10}, {-20, 10}} << 4 << "LeftTopCorner"
        << QRectF(QPointF(-17, 12), QPointF(-12, 17))
        << Points{{-20, 0}, {0, 0}, {0, 20}, {-10, 20}, {-10, 17}, {-12, 17}, {-17, 17}, {-17, 12}, {-17, 10},
                  {-20, 10}};
    QTest::newRow("right-bottom corner")
        << Points{{0, -20}, {10, -20}, {10, -10}, {20, -10}, {20, 0}, {0, 0}} << 2 << "RightBottomCorner"
        << QRectF(QPointF(12, -17), QPointF(17, -12))
        << Points{{0, -20}, {10, -20}, {10, -17}, {12, -17}, {17, -17}, {17, -12}, {17, -10}, {20, -10}, {20, 0},
                  {0, 0}};
    // The vertex after the anchor is index 0, so the update has to find it across the end of the
    // list while the new vertices stay at the end.
    QTest::newRow("left-bottom corner at the last vertex")
        << Points{{-10, -20}, {0, -20}, {0, 0}, {-20, 0}, {-20, -10}, {-10, -10}} << 5 << "LeftBottomCorner"
        << QRectF(QPointF(-17, -17), QPointF(-12, -12))
        << Points{{-10, -20}, {0, -20}, {0, 0}, {-20, 0}, {-20, -10}, {-17, -10}, {-17, -12}, {-17, -17},
                  {-12, -17}, {-10, -17}};
}

void TestPolygonBounds::outlineUpdates()
{
    QFETCH(Points, outline);
    QFETCH(int, anchor);
    QFETCH(QString, member);
    QFETCH(QRectF, rect);
    QFETCH(Points, expected);

    using Update = void (PolygonBounds::*)(QPointF, QPointF);
    // QMap::value() gives a null member pointer for a name it doesn't hold, and calling through
    // that is undefined, so each name in the data table needs an entry here.
    const QMap<QString, Update> members = {
        {"LeftBottomCorner", &PolygonBounds::addCenterBBxLeftBottomCorner},
        {"LeftBottomEdge", &PolygonBounds::addCenterBBxLeftBottomEdge},
        {"LeftTopCorner", &PolygonBounds::addCenterBBxLeftTopCorner},
        {"LeftTopEdge", &PolygonBounds::addCenterBBxLeftTopEdge},
        {"RightBottomCorner", &PolygonBounds::addCenterBBxRightBottomCorner},
        {"RightBottomEdge", &PolygonBounds::addCenterBBxRightBottomEdge},
        {"RightTopCorner", &PolygonBounds::addCenterBBxRightTopCorner},
        {"RightTopEdge", &PolygonBounds::addCenterBBxRightTopEdge},
    };
    PolygonBounds bounds = boundsOf(outline);
    // The anchor is set by a successful fit test at that vertex.
    const PointIndex p{outline[anchor], anchor};
    // The fit stops at the first quadrant that works, which needn't be the one of the row: at
    // vertex 0 of the square it takes left-top, also for the right-bottom row. What the update
    // needs from it is the anchor; quadrant and rectangle come from the row.
    QVERIFY(bounds.centerCanLayout(p, p.point + QPointF(rect.width(), rect.height()), 2));
    (bounds.*members.value(member))(rect.topLeft(), rect.bottomRight());
    QCOMPARE(describe(bounds.bound()), describe(QPolygonF(expected)));
}

void TestPolygonBounds::firstFootprint()
{
    QPolygonF empty;
    PolygonBounds bounds(empty);
    // Fewer than four vertices: any place is free and the footprint starts the outline.
    QVERIFY(bounds.centerCanLayout({QPointF(1, 1), 0}, QPointF(2, 2), 2));
    QCOMPARE(bounds.getLayoutCorner(), 2u);
    // The place is chosen by the caller here, not read back from the fit. The outline must start
    // at the minimum corner and run counter-clockwise, the direction the quadrant codes depend on.
    bounds.addCenterBBx(QPointF(-5, -5), QPointF(5, 5), 2);
    QCOMPARE(describe(bounds.bound()), describe(QPolygonF(kSquare)));
}

void TestPolygonBounds::updateFollowsTheFit()
{
    // The second of two 10 x 10 models goes left of the first and the outline wraps both,
    // the slot between them closed.
    PolygonBounds bounds = boundsOf(kSquare);
    const PointIndex corner{QPointF(-5, -5), 0};
    QVERIFY(bounds.centerCanLayout(corner, QPointF(5, 5), 2));
    QPointF min, max;
    bounds.getCenterLayoutVector(min, max);
    QCOMPARE(QRectF(min, max), QRectF(QPointF(-17, -5), QPointF(-7, 5)));
    // Neither the anchor nor the quadrant is passed, so this must follow the successful fit on the
    // same object, with the box that fit returned.
    bounds.addCenterBBx(min, max, 2);
    const QPolygonF outline = bounds.bound();
    // The bounding box alone would also be right with the slot still open. The three points settle
    // it: one in the second model, one in the slot between x = -7 and x = -5, one in the first
    // model. With odd-even filling, an area wound round twice would count as outside and fail too.
    QCOMPARE(outline.boundingRect(), QRectF(QPointF(-17, -5), QPointF(5, 5)));
    for (const QPointF inside : {QPointF(-12, 0), QPointF(-6, 0), QPointF(0, 0)})
        QVERIFY2(outline.containsPoint(inside, Qt::OddEvenFill), qPrintable(describe(outline)));
}

void TestPolygonBounds::simplifications_data()
{
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<Points>("outline");
    QTest::addColumn<float>("spacing");
    QTest::addColumn<Points>("expected");

    // Gaps: slots between footprints no wider than the spacing close.
    const Points up = {{0, 0}, {10, 0}, {10, 8}, {12, 8}, {12, 0}, {22, 0}, {22, 10}, {0, 10}};
    // The numbers in the row names are the quadrant codes of the two vertices at the closed end of
    // the slot: (10, 8) has only right-bottom free, (12, 8) only left-bottom. Both are drawn back
    // to the mouth at y = 0 and one vertex is dropped, so (10, 0) stays twice.
    QTest::newRow("gap: slot open to the front (4, 8)")
        << true << up << 2.0f << Points{{0, 0}, {10, 0}, {10, 0}, {12, 0}, {22, 0}, {22, 10}, {0, 10}};
    QTest::newRow("gap: slot wider than the spacing stays") << true << up << 1.0f << up;
    QTest::newRow("gap: slot open to the right (1, 4)")
        << true << Points{{0, 0}, {10, 0}, {10, 4}, {2, 4}, {2, 6}, {10, 6}, {10, 10}, {0, 10}} << 2.0f
        << Points{{0, 0}, {10, 0}, {10, 4}, {10, 4}, {10, 6}, {10, 10}, {0, 10}};
    QTest::newRow("gap: slot open to the back (2, 1)")
        << true << Points{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}} << 2.0f
        << Points{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 10}, {4, 10}, {0, 10}};
    QTest::newRow("gap: slot open to the left (8, 2)")
        << true << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {8, 6}, {8, 4}, {0, 4}} << 2.0f
        << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {0, 6}, {0, 4}};
    // Moves (10, 8) to index 7 and (12, 8) to index 0. The slot is still 2 wide, but its closed
    // end now spans the end of the list, and the outline must come back unchanged.
    const Points wrapped = rotated(up, 2, 7);
    QTest::newRow("gap: pair across the end of the list is left") << true << wrapped << 2.0f << wrapped;

    // Collinear runs: vertices a spacing or less from a neighbour on a straight run go.
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QTest::newRow("collinear: vertex a spacing from its neighbour")
        << false << Points{{0, 0}, {1, 0}, {10, 0}, {10, 10}, {0, 10}} << 2.0f << square;
    const Points longRun = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    QTest::newRow("collinear: vertex in the middle of a long run stays") << false << longRun << 2.0f << longRun;
    QTest::newRow("collinear: repeated vertex")
        << false << Points{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}} << 2.0f << square;
    // The first vertex (5, 0) lies on a straight run, 5 from either neighbour and so within the
    // spacing of 6. It would go anywhere else in the list but stays at index 0.
    const Points firstOnARun = {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    QTest::newRow("collinear: the first vertex is kept") << false << firstOnARun << 6.0f << firstOnARun;
}

void TestPolygonBounds::simplifications()
{
    QFETCH(bool, gaps);
    QFETCH(Points, outline);
    QFETCH(float, spacing);
    QFETCH(Points, expected);
    PolygonBounds bounds = boundsOf(outline);
    // Each pass is run alone, so the repeated vertices left by closing a gap remain in the
    // expected outlines of the gap rows.
    if (gaps)
        bounds.simplifyPolygonGap(spacing);
    else
        bounds.simplifyPolygonCollinear(spacing);
    QCOMPARE(describe(bounds.bound()), describe(QPolygonF(expected)));
}

void TestPolygonBounds::sideFits_data()
{
    QTest::addColumn<Points>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("fits");

    // A row with one 20 mm model on it: its top edge, the step down, the free front line.
    const Points row = {{0, 10}, {20, 10}, {20, 0}, {50, 0}};
    QTest::newRow("on the front line beside the model") << row << 2 << qreal(20) << true;
    // The anchor is at x = 20 and the line ends at 50: a width of 20 ends at 40 and fits, one of
    // 40 would end at 60.
    QTest::newRow("longer than the rest of the row") << row << 2 << qreal(40) << false;
    QTest::newRow("the last vertex anchors nothing") << row << 3 << qreal(1) << false;
    QTest::newRow("on the model, within its top") << row << 0 << qreal(15) << true;
    QTest::newRow("on the model, past its top") << row << 0 << qreal(30) << false;
    // Same anchor and width as the row before, with the far side at x = 30. There the line drops
    // straight down at x = 20; here the vertex after (20, 10) lies at x = 40, already beyond the
    // far side, and the fit is accepted.
    QTest::newRow("past a lower step that reaches beyond it")
        << Points{{0, 10}, {20, 10}, {40, 5}, {60, 5}} << 0 << qreal(30) << true;
}

// Columns along Y are rows along X with the axes exchanged; both run from one table.
void TestPolygonBounds::sideFits()
{
    QFETCH(Points, line);
    QFETCH(int, index);
    QFETCH(qreal, width);
    QFETCH(bool, fits);

    PolygonBounds rows = boundsOf(line);
    const PointIndex p{line[index], index};
    QCOMPARE(rows.xsideCanLayout(p, p.point + QPointF(width, 5)), fits);

    QPolygonF columnLine = transposed(line);
    PolygonBounds columns(columnLine);
    const PointIndex q{columnLine[index], index};
    QCOMPARE(columns.ysideCanLayout(q, q.point + QPointF(5, width)), fits);
}

void TestPolygonBounds::sideUpdates_data()
{
    QTest::addColumn<Points>("line");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QRectF>("footprint");
    QTest::addColumn<Points>("expected");

    const Points front = {{-29, -55}, {29, -55}};
    QTest::newRow("first model on the front line")
        << front << 0 << QRectF(QPointF(-29, -55), QPointF(-7, -45))
        << Points{{-29, -45}, {-7, -45}, {-7, -55}, {29, -55}};
    // The footprint ends at x = 31, past the end of the line at 29. The result is cut off at 29
    // and no free front line remains.
    QTest::newRow("a model as wide as the row closes it")
        << front << 0 << QRectF(QPointF(-29, -55), QPointF(31, -45)) << Points{{-29, -45}, {29, -45}};
    QTest::newRow("second model beside the first")
        << Points{{-29, -45}, {-7, -45}, {-7, -55}, {29, -55}} << 2 << QRectF(QPointF(-7, -55), QPointF(15, -40))
        << Points{{-29, -45}, {-7, -45}, {-7, -40}, {15, -40}, {15, -55}, {29, -55}};
    // The far side at x = -6 passes the end of the run at -7, so both vertices at -7 are swallowed
    // and the step down moves to -6. The footprint's lower side at y = -43 leaves no trace: the
    // line follows only its far side at -35.
    QTest::newRow("the spacing reaches past the run the model stands on")
        << Points{{-29, -45}, {-7, -45}, {-7, -55}, {29, -55}} << 0 << QRectF(QPointF(-29, -43), QPointF(-6, -35))
        << Points{{-29, -35}, {-6, -35}, {-6, -55}, {29, -55}};
    // The footprint covers x = -7 to 3 of the step at y = -50. The line comes down at x = 3 to
    // that step, not to the front line, and the rest of the step up to x = 5 remains.
    QTest::newRow("a model standing over a lower step")
        << Points{{-29, -45}, {-7, -45}, {-7, -50}, {5, -50}, {5, -55}, {29, -55}} << 1
        << QRectF(QPointF(-7, -43), QPointF(3, -38))
        << Points{{-29, -45}, {-7, -45}, {-7, -38}, {3, -38}, {3, -50}, {5, -50}, {5, -55}, {29, -55}};
}

void TestPolygonBounds::sideUpdates()
{
    QFETCH(Points, line);
    QFETCH(int, anchor);
    QFETCH(QRectF, footprint);
    QFETCH(Points, expected);

    PolygonBounds rows = boundsOf(line);
    const PointIndex p{line[anchor], anchor};
    // A probe of 1 x 1 is enough to set the anchor. The real footprint wouldn't do for every row:
    // one 60 wide is longer than the front line of 58 and would be refused before the update could
    // run.
    QVERIFY(rows.xsideCanLayout(p, p.point + QPointF(1, 1)));
    rows.addXSideBBx(footprint.topLeft(), footprint.bottomRight());
    QCOMPARE(describe(rows.bound()), describe(QPolygonF(expected)));

    QPolygonF columnLine = transposed(line);
    PolygonBounds columns(columnLine);
    const PointIndex q{columnLine[anchor], anchor};
    QVERIFY(columns.ysideCanLayout(q, q.point + QPointF(1, 1)));
    // The corners are transposed together with the line; the minimum corner stays the minimum
    // corner when x and y change places.
    const QPolygonF corners = transposed({footprint.topLeft(), footprint.bottomRight()});
    columns.addYSideBBx(corners[0], corners[1]);
    QCOMPARE(describe(columns.bound()), describe(transposed(expected)));
}

// The tests are pure geometry and need no application object or event loop. The moc include must
// follow because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_APPLESS_MAIN(TestPolygonBounds)
#include "tst_polygonbounds.moc"
