/*
 * Checks how layers are filled with parallel lines, from the raw pattern to finished layers.
 * fillLines lays scan lines in alternating directions over a square around the bounds, rotatePaths
 * turns them, clipToRegion cuts them to a region shrunk by half a line width, and joinScanSegments
 * strings pieces into zig-zag runs. clipFillLines applies such patterns to the parts of a whole
 * map of layers and moves the angles on from layer to layer. The helpers at the top reduce runs to
 * directions and line counts, so that results can be compared as short lists.
 */
#include "bbox3d.h"
#include "extrudotest.h"
#include "filllines.h"

#include <QLine>
#include <QtTest>

#include <cmath>

using namespace ExtrudoTest;
using namespace ClipperLib;

using Pieces = QVector<QLine>;
using Runs = QVector<QVector<int>>;
Q_DECLARE_METATYPE(Pieces)
Q_DECLARE_METATYPE(Runs)
Q_DECLARE_METATYPE(KEL::Bbox3D)

namespace {

// One millimetre in the integer coordinates used with Clipper, so a spacing of 0.4 mm is 400000.
constexpr cInt kMm = 1000000;

// The direction of a line in whole degrees, 0 to 179.
int direction(const Path &line)
{
    const double a = std::atan2(double(line.back().Y - line.front().Y), double(line.back().X - line.front().X));
    // atan2 gives -180 to 180 and % keeps the sign, so 180 is added before the second %. A line
    // drawn right to left, 180, becomes 0 and one at -90 becomes 90: both ways along a zig-zag
    // count as one direction.
    return (int(std::lround(a * 180 / M_PI)) % 180 + 180) % 180;
}

// The directions of all lines of the runs in order, repeats folded: {0, 90} for a pass of
// horizontal lines followed by a pass of vertical ones.
QVector<int> directions(const QList<Paths> &runs)
{
    QVector<int> seen;
    for (const Paths &run : runs) {
        for (const Path &line : run) {
            const int d = direction(line);
            // Compares with the last entry only, so a direction that comes back after another one
            // is listed again.
            if (seen.isEmpty() || seen.last() != d)
                seen << d;
        }
    }
    return seen;
}

int lineCount(const QList<Paths> &runs)
{
    int n = 0;
    for (const Paths &run : runs)
        n += int(run.size());
    return n;
}

} // namespace

class TestFillLines : public QObject {
    Q_OBJECT
private slots:
    void fillLines_data();
    void fillLines();
    void joinScanSegments_data();
    void joinScanSegments();
    void rotation_data();
    void rotation();
    void rotationOfEveryForm();
    void clipToRegion_data();
    void clipToRegion();
    void regionsTooNarrowOrSplit();
    void clipFillLinesTurnsFromLayerToLayer();
};

void TestFillLines::fillLines_data()
{
    QTest::addColumn<KEL::Bbox3D>("bounds");
    QTest::addColumn<qint64>("spacing");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("halfSide");

    // The square's side is twice the larger extent: 2 x 30 = 60 mm, and 60 / 0.4 gives 150 lines.
    QTest::newRow("30 x 20 box at 0.4 mm: a 60 mm square")
        << KEL::Bbox3D(0, 0, 0, 30, 20, 5) << qint64(400000) << 150 << 30;
    // The x extent is 10.2 mm, rounded up to 11. That makes a 22 mm square with 22 lines at 1 mm.
    QTest::newRow("off the origin, fractional extent rounds up")
        << KEL::Bbox3D(-3.5f, 7.25f, 0, 6.7f, 12.25f, 1) << qint64(kMm) << 22 << 11;
    QTest::newRow("spacing wider than the square: one line on the centre")
        << KEL::Bbox3D(0, 0, 0, 1, 1, 1) << qint64(3 * kMm) << 1 << 1;
    QTest::newRow("zero spacing: none") << KEL::Bbox3D(0, 0, 0, 10, 10, 1) << qint64(0) << 0 << 10;
    QTest::newRow("negative spacing: none") << KEL::Bbox3D(0, 0, 0, 10, 10, 1) << qint64(-400000) << 0 << 10;
    QTest::newRow("box of one point: none") << KEL::Bbox3D(2, 2, 2, 2, 2, 2) << qint64(400000) << 0 << 0;
    QTest::newRow("empty box: none") << KEL::Bbox3D() << qint64(400000) << 0 << 0;
}

void TestFillLines::fillLines()
{
    QFETCH(KEL::Bbox3D, bounds);
    QFETCH(qint64, spacing);
    QFETCH(int, count);
    QFETCH(int, halfSide);

    // The leading :: is needed because the test slot has the same name as the function it tests;
    // without it the call would resolve to the slot.
    const Paths lines = ::fillLines(bounds, spacing);
    QCOMPARE(int(lines.size()), count);
    if (count == 0)
        return;
    const cInt left = cInt((bounds.xcenter() - halfSide) * 1e6f);
    const cInt right = cInt((bounds.xcenter() + halfSide) * 1e6f);
    const cInt centreY = cInt(bounds.ycenter() * 1e6f);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Path &line = lines[i];
        QCOMPARE(int(line.size()), 2);
        QCOMPARE(line[0].Y, line[1].Y);
        // Even lines run left to right and odd ones right to left, so the end of each line lies
        // beside the start of the next.
        const cInt from = i % 2 == 0 ? left : right;
        const cInt to = i % 2 == 0 ? right : left;
        QVERIFY2(line[0].X == from && line[1].X == to, qPrintable(QString("line %1 runs the wrong way").arg(i)));
        if (i > 0)
            QCOMPARE(line[0].Y - lines[i - 1][0].Y, cInt(spacing));
        // The bound includes the edge itself. With 150 lines, 75 lie below the centre, and the
        // lowest is 75 x 0.4 = 30 mm down, right on the edge of the square.
        QVERIFY2(qAbs(line[0].Y - centreY) <= cInt(halfSide) * kMm,
                 qPrintable(QString("line %1 off the square").arg(i)));
    }
    // The middle line passes through the centre whatever the count: index 75 of 150, or index 0
    // when there is a single line.
    QCOMPARE(lines[lines.size() / 2][0].Y, centreY);
}

// Coordinates here are bare units. Each expected run lists indices into the row's pieces, in the
// order in which they must be joined.
void TestFillLines::joinScanSegments_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<qint64>("spacing");
    QTest::addColumn<Runs>("expected");

    const Pieces zigzag{{0, 0, 100, 0}, {100, 10, 0, 10}, {0, 20, 100, 20}};
    QTest::newRow("one zig-zag") << zigzag << qint64(10) << Runs{{0, 1, 2}};
    QTest::newRow("negative spacing counts by its size") << zigzag << qint64(-10) << Runs{{0, 1, 2}};
    QTest::newRow("zero spacing: every line a run of its own") << zigzag << qint64(0) << Runs{{0}, {1}, {2}};
    // Piece 0 ends at x = 100. On the next scan line piece 2 starts at 100 and piece 1 at 40, so
    // piece 2 joins though it comes later in the list, and piece 1 opens a run of its own.
    QTest::newRow("the start nearest to the run's end joins, the other waits")
        << Pieces{{0, 0, 100, 0}, {40, 10, 0, 10}, {100, 10, 60, 10}} << qint64(10) << Runs{{0, 2}, {1}};
    // The run ends at x = 50 and the two candidates start at 60 and 40, both 10 away.
    QTest::newRow("ties go to the earlier piece")
        << Pieces{{0, 0, 50, 0}, {60, 10, 40, 10}, {40, 10, 20, 10}} << qint64(10) << Runs{{0, 1}, {2}};
    // The x ranges are 0 to 10 and 40 to 50. Joining them would draw a line across the space
    // between.
    QTest::newRow("no overlap in x ends the run") << Pieces{{0, 0, 10, 0}, {50, 10, 40, 10}} << qint64(10)
                                                  << Runs{{0}, {1}};
    // The ranges 0 to 10 and 10 to 20 share just the value 10, and that is enough.
    QTest::newRow("touching x ranges overlap") << Pieces{{0, 0, 10, 0}, {20, 10, 10, 10}} << qint64(10)
                                               << Runs{{0, 1}};
    QTest::newRow("a gap wider than the spacing ends the run") << Pieces{{0, 0, 100, 0}, {100, 25, 0, 25}}
                                                               << qint64(10) << Runs{{0}, {1}};
    // Piece 1 lies at the same y as the run's end, so it can't continue the run. The search must
    // go on past it to piece 2, which starts at x = 40 where piece 0 ended.
    QTest::newRow("a piece on the run's own scan line is passed over")
        << Pieces{{0, 0, 40, 0}, {60, 0, 100, 0}, {40, 10, 0, 10}} << qint64(10) << Runs{{0, 2}, {1}};
    // The pieces come in scan line by scan line, with the islands mixed; the runs must come out
    // island by island.
    QTest::newRow("two islands give two runs")
        << Pieces{{0, 0, 10, 0}, {50, 0, 60, 0}, {10, 10, 0, 10}, {60, 10, 50, 10}} << qint64(10)
        << Runs{{0, 2}, {1, 3}};
    QTest::newRow("nothing") << Pieces() << qint64(10) << Runs();
}

void TestFillLines::joinScanSegments()
{
    QFETCH(Pieces, pieces);
    QFETCH(qint64, spacing);
    QFETCH(Runs, expected);

    Paths segments;
    // QLine serves as a pair of points with a direction. Start and end must not be swapped here,
    // since joining depends on which end comes first.
    for (const QLine &l : pieces)
        segments.push_back({IntPoint(l.x1(), l.y1()), IntPoint(l.x2(), l.y2())});
    const QList<Paths> runs = ::joinScanSegments(segments, spacing);
    QCOMPARE(runs.size(), expected.size());
    for (int r = 0; r < runs.size(); ++r) {
        Paths want;
        for (int i : expected[r])
            want.push_back(segments[size_t(i)]);
        // Compares points as well as order, so a piece that was turned round while being joined
        // would fail too.
        QVERIFY2(runs[r] == want, qPrintable(QString("run %1 differs").arg(r)));
    }
}

void TestFillLines::rotation_data()
{
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<qint64>("cx");
    QTest::addColumn<qint64>("cy");
    QTest::addColumn<float>("degrees");
    QTest::addColumn<qint64>("ex");
    QTest::addColumn<qint64>("ey");

    // The last digits differ from zero so that a change of a single unit shows up.
    QTest::newRow("0 degrees keeps the point") << qint64(1000001) << qint64(-2000003) << qint64(5000000)
                                               << qint64(5000000) << 0.0f << qint64(1000001) << qint64(-2000003);
    QTest::newRow("90 degrees about the origin") << qint64(kMm) << qint64(0) << qint64(0) << qint64(0) << 90.0f
                                                 << qint64(0) << qint64(kMm);
    // The point lies 1 mm to the right of the centre (5, 5); a quarter turn puts it 1 mm above, at
    // (5, 6). Positive angles therefore turn x towards y.
    QTest::newRow("90 degrees about a centre") << qint64(6 * kMm) << qint64(5 * kMm) << qint64(5 * kMm)
                                               << qint64(5 * kMm) << 90.0f << qint64(5 * kMm) << qint64(6 * kMm);
    QTest::newRow("180 degrees") << qint64(kMm) << qint64(0) << qint64(0) << qint64(0) << 180.0f << qint64(-kMm)
                                 << qint64(0);
    // cos 90 degrees in single precision is slightly below zero: trunc gives 0, not -1.
    QTest::newRow("rounding goes toward zero") << qint64(0) << qint64(kMm) << qint64(0) << qint64(0) << 90.0f
                                               << qint64(-kMm) << qint64(0);
}

void TestFillLines::rotation()
{
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(qint64, cx);
    QFETCH(qint64, cy);
    QFETCH(float, degrees);
    QFETCH(qint64, ex);
    QFETCH(qint64, ey);
    Path path{IntPoint(x, y)};
    rotatePaths(path, IntPoint(cx, cy), degrees);
    QCOMPARE(qint64(path[0].X), ex);
    QCOMPARE(qint64(path[0].Y), ey);
}

// rotatePaths also takes Paths and a list of runs. Both forms must give the same points, including
// for a run that holds more than one path.
void TestFillLines::rotationOfEveryForm()
{
    const Path square = squarePath(1, 1, 2);
    QList<Paths> runs{Paths{square}, Paths{square, square}};
    rotatePaths(runs, IntPoint(0, 0), 90);
    Paths turned{square};
    rotatePaths(turned, IntPoint(0, 0), 90);
    QCOMPARE(runs[0], turned);
    QCOMPARE(runs[1], (Paths{turned[0], turned[0]}));
    // Guards the comparisons above: if turning did nothing, they would still agree with each
    // other.
    QVERIFY(turned[0] != square);
}

// Successive passes lie 90 degrees apart, starting from the base angle. From 270 the second pass
// is at 360, and folded into 0 to 179 the two read as 90 and 0.
void TestFillLines::clipToRegion_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("baseAngle");
    QTest::addColumn<QVector<int>>("directions");

    QTest::newRow("one pass at 0 degrees") << 1 << 0 << QVector<int>{0};
    QTest::newRow("one pass at 90 degrees") << 1 << 90 << QVector<int>{90};
    QTest::newRow("one pass at 45 degrees") << 1 << 45 << QVector<int>{45};
    QTest::newRow("two passes cross") << 2 << 0 << QVector<int>{0, 90};
    QTest::newRow("two passes from 270 wrap past 360") << 2 << 270 << QVector<int>{90, 0};
}

void TestFillLines::clipToRegion()
{
    QFETCH(int, passes);
    QFETCH(int, baseAngle);
    QFETCH(QVector<int>, directions);

    // Shrunk by half of 0.4 mm the region spans 0.3 .. 9.9 mm, where no scan line lies.
    const Paths region{squarePath(0.1, 0.1, 10)};
    const KEL::Bbox3D bounds(0, 0, 0, 10, 10, 10);
    const IntPoint centre(5 * kMm, 5 * kMm);
    const Paths lines = ::fillLines(bounds, 400000);
    // A run that is already in the list must survive, because the function appends. It is taken
    // out again before the new runs are counted.
    QList<Paths> runs{Paths{squarePath(0, 0, 1)}};
    ::clipToRegion(runs, lines, region, centre, 0.4f, passes, baseAngle);
    QCOMPARE(runs.takeFirst(), Paths{squarePath(0, 0, 1)});
    // The :: reaches the helper function; the fetched column of the same name hides it in this
    // scope.
    QCOMPARE(::directions(runs), directions);
    const int perPass = lineCount(runs) / passes;
    // Scan lines lie at 5 mm plus multiples of 0.4. Between 0.3 and 9.9 mm that gives 0.6 up to
    // 9.8, which is 24 lines, the same for both axes. At 45 degrees the count differs, so it is
    // left unchecked.
    if (baseAngle % 90 == 0)
        QCOMPARE(perPass, 24);
    for (const Paths &run : runs) {
        for (size_t i = 0; i < run.size(); ++i) {
            for (const IntPoint &p : run[i]) {
                // The 2 units of slack allow for whole-number rounding when lines are turned and
                // cut.
                QVERIFY2(p.X >= 300000 - 2 && p.X <= 9900000 + 2 && p.Y >= 300000 - 2 && p.Y <= 9900000 + 2,
                         qPrintable(QString("point %1, %2 outside the shrunk region").arg(p.X).arg(p.Y)));
            }
            // A run zig-zags: each line starts where the one before it ended, one spacing away.
            if (i > 0) {
                const double gap = std::hypot(double(run[i].front().X - run[i - 1].back().X),
                                              double(run[i].front().Y - run[i - 1].back().Y));
                // The limit is 0.6 mm. At 45 degrees the line ends lie 0.4 x 1.414 = 0.57 mm apart
                // along the region's edge, which still passes, while skipping a scan line would
                // give at least 0.8 mm.
                QVERIFY2(gap < 0.4 * kMm * 1.5,
                         qPrintable(QString("line %1 starts %2 units from the last end").arg(i).arg(gap)));
            }
        }
    }
}

void TestFillLines::regionsTooNarrowOrSplit()
{
    const KEL::Bbox3D bounds(0, 0, 0, 20, 10, 10);
    const IntPoint centre(10 * kMm, 5 * kMm);
    const Paths lines = ::fillLines(bounds, 400000);

    // The strip is 0.3 mm high and loses 0.2 mm on each side, so nothing of it is left to fill.
    QList<Paths> none;
    ::clipToRegion(none, lines, Paths{{{0, 0}, {10 * kMm, 0}, {10 * kMm, 300000}, {0, 300000}}}, centre, 0.4f, 2, 0);
    QVERIFY2(none.isEmpty(), "a strip narrower than a line width gets no lines");

    QList<Paths> split;
    ::clipToRegion(split, lines, Paths{squarePath(1.1, 1.1, 7), squarePath(11.1, 1.1, 7)}, centre, 0.4f, 1, 0);
    // Two is the minimum, not the exact number: an island may be filled in more than one run.
    QVERIFY2(split.size() >= 2, qPrintable(QString("two islands gave %1 runs").arg(split.size())));
    for (const Paths &run : split) {
        // The islands span 1.1 to 8.1 mm and 11.1 to 18.1 mm, so a run that stays within one
        // island lies wholly on one side of x = 10 mm.
        const BBox b = GetPathsBound(run);
        QVERIFY2(b.maxPt.X < 10 * kMm || b.minPt.X > 10 * kMm, "a run must not jump from one island to the other");
    }
}

// Walks four layers through clipFillLines. The three pattern sets, steps and angles share one
// index order: solid, infill, support.
void TestFillLines::clipFillLinesTurnsFromLayerToLayer()
{
    const KEL::Bbox3D bounds(0, 0, 0, 10, 10, 1);
    const IntPoint centre(5 * kMm, 5 * kMm);
    const Paths area{squarePath(0.1, 0.1, 10)};
    // A support part gets an outline and no areas, so its fill region has to come from its shells.
    // A model part gets a solid area and, on request, an infill area.
    const auto part = [&](bool support, bool withInfill) {
        auto *p = new LayerPart;
        p->shells << area;
        p->isSupport = support ? 1 : 0;
        if (!support) {
            p->solidArea = area;
            if (withInfill)
                p->infillArea = area;
        }
        return p;
    };
    QMap<int, SlicedLayer> layers;
    layers[10].layerParts << part(false, true) << part(true, false);
    // Reading a missing key with [] inserts an empty layer. It has no parts to fill but still
    // counts as a position, so the angles must move on past it.
    layers[30];
    layers[50].layerParts << part(false, false);
    layers[70].layerParts << part(false, true);
    const Paths lineSets[3] = {::fillLines(bounds, 400000), ::fillLines(bounds, 2 * kMm), ::fillLines(bounds, 2 * kMm)};
    const int steps[3] = {45, 90, 90};
    int angles[3] = {0, 0, 0};
    ::clipFillLines(layers, centre, 0.4f, lineSets, steps, angles);

    // The angles are updated in place, one step per layer: 4 x 45 = 180 and 4 x 90 = 360. They are
    // not brought back to 0 at 360.
    QCOMPARE(joined(QVector<int>{angles[0], angles[1], angles[2]}), QString("180 360 360"));
    const LayerPart &first = *layers[10].layerParts[0];
    const LayerPart &support = *layers[10].layerParts[1];
    QCOMPARE(joined(directions(first.solidLines)), QString("0"));
    QCOMPARE(joined(directions(first.infillLines)), QString("0 90"));
    QVERIFY2(support.solidLines.isEmpty(), "a support part has no solid area");
    QCOMPARE(joined(directions(support.infillLines)), QString("0 90"));
    // Position 2: solid at 90, infill at 180 then 270; a model part never gets support lines.
    const LayerPart &third = *layers[50].layerParts[0];
    QCOMPARE(joined(directions(third.solidLines)), QString("90"));
    QVERIFY2(third.infillLines.isEmpty(), "the outline of a model part is no support region");
    // Position 3: solid at 3 x 45 = 135, infill at 3 x 90 = 270 and then 360, which fold to 90 and
    // 0.
    const LayerPart &fourth = *layers[70].layerParts[0];
    QCOMPARE(joined(directions(fourth.solidLines)), QString("135"));
    QCOMPARE(joined(directions(fourth.infillLines)), QString("90 0"));

    // An empty third set stands for support without a pattern. The same kind of part that was
    // filled above must now stay without lines.
    const Paths noSupportLines[3] = {lineSets[0], lineSets[1], Paths()};
    int restart[3] = {0, 0, 0};
    QMap<int, SlicedLayer> again;
    again[10].layerParts << part(true, false);
    ::clipFillLines(again, centre, 0.4f, noSupportLines, steps, restart);
    QVERIFY2(again[10].layerParts[0]->infillLines.isEmpty(), "no support pattern, no support lines");
}

// Gives code outside this file an instance of the test class, which is defined only here.
QObject *makeFillLinesTest()
{
    return new TestFillLines;
}

#include "tst_filllines.moc"
