/*
 * Checks the G-code text, the nozzle state and the geometry helpers that feed the writer, mostly
 * as tables of inputs with the exact result expected. Number formatting comes first, because the
 * later tests compare whole lines of text. Tests of the writer then place the nozzle, issue an
 * extrusion, a travel or a whole loop, and read back both the collected lines and the nozzle. The
 * remaining tests call the free functions for shell order, points on loops, run entries and
 * reference parts directly, without a writer. Lengths are given in millimetres and pass through
 * pointMm or kUnits into the integer coordinates of the paths.
 */
#include "extrudotest.h"
#include "gcodeline.h"
#include "gcodewriter.h"
#include "kelsettings.h"
#include "loopgeometry.h"
#include "printorder.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstdio>

using namespace ExtrudoTest;
using namespace ClipperLib;

// Lets QTest carry a Path as a column type, as the loop rows do. The macro specializes a Qt
// template and so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ClipperLib::Path)

namespace {

// The writer on the store's defaults (the test empties the store first), nozzle at the origin.
struct Writer {
    // Read when the Writer object is built, so a test that needs other values changes them here
    // before calling start().
    KelSettings settings;
    // An entry is not always one line of G-code: a travel with a lift puts three lines into a
    // single entry. Tests that count lines therefore split text() instead.
    QStringList lines;
    // Declared last so that it is destroyed first, while the settings and the line list it was
    // built from still exist.
    std::unique_ptr<GCodeWriter> writer;

    void start() { writer = std::make_unique<GCodeWriter>(settings, lines); }
    QString text() const { return lines.join(QString()); }
};

// The numbers after a word letter in every line, e.g. all X values.
QVector<double> values(const QString &text, QChar word)
{
    QVector<double> found;
    for (const QString &line : text.split('\n')) {
        for (const QString &token : line.split(' ')) {
            if (token.startsWith(word))
                found << token.mid(1).toDouble();
        }
    }
    return found;
}

} // namespace

// Qt Test runs init() before each test function and each of its data rows, and pairs a slot with
// the _data slot of the same name. Because the class is declared in a .cpp file, its meta-object
// comes from the .moc include at the end.
class TestGCodeWriter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void numberForms_data();
    void numberForms();
    void fixedFormMatchesPrintf();
    void feedAndExtrusionPerPathKind_data();
    void feedAndExtrusionPerPathKind();
    void shortMovesWriteNothing_data();
    void shortMovesWriteNothing();
    void travels_data();
    void travels();
    void modelLoopStopsShortOfItsSeam_data();
    void modelLoopStopsShortOfItsSeam();
    void supportLoopIsClosed();
    void loopsOfFewerThanThreeVerticesWriteNothing();
    void shellPrintOrder_data();
    void shellPrintOrder();
    void nearestPointAndTurningALoop_data();
    void nearestPointAndTurningALoop();
    void walkingAlongALoop_data();
    void walkingAlongALoop();
    void nearestRunEntry_data();
    void nearestRunEntry();
    void referencePart_data();
    void referencePart();
};

// Empties the store before a test builds its Writer, so neither an earlier test nor settings saved
// on the machine can change the feeds and widths that the expected texts rely on.
void TestGCodeWriter::init()
{
    clearSettingsStore();
}

// The form column picks the GCodeLine call: 3 or 6 is the number of decimals of the fixed form,
// the others name the short and the integer form.
void TestGCodeWriter::numberForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("3 decimals, minus one and a half") << "3" << -1.5 << "-1.500";
    // 1.0625 is exact in binary and lies halfway between 1.062 and 1.063, so this is a true tie
    // and the even last digit wins.
    QTest::newRow("3 decimals, a tie goes to even") << "3" << 1.0625 << "1.062";
    QTest::newRow("3 decimals, rounds up") << "3" << 0.0996 << "0.100";
    // The digits round to zero but the minus sign stays, as printf does it.
    QTest::newRow("3 decimals, a small negative keeps its sign") << "3" << -0.0001 << "-0.000";
    QTest::newRow("3 decimals, carry into the whole part") << "3" << 9.9996 << "10.000";
    QTest::newRow("6 decimals, an extrusion amount") << "6" << 0.33260143 << "0.332601";
    // The value is 2 to the 43rd power, so the conversion to float in the test loses nothing and
    // the expected digits are exact.
    QTest::newRow("6 decimals, beyond the integer path") << "6" << 8796093022208.0 << "8796093022208.000000";
    QTest::newRow("6 decimals, not a number") << "6" << double(std::numeric_limits<float>::quiet_NaN()) << "nan";
    QTest::newRow("short, a temperature") << "short" << 190.0 << "190";
    // The float nearest to 399.6 widens to about 399.600006, which six significant digits bring
    // back to 399.6.
    QTest::newRow("short, the skirt's feed") << "short" << double(399.6f) << "399.6";
    QTest::newRow("short, a whole feed") << "short" << 2400.0 << "2400";
    QTest::newRow("short, six significant digits") << "short" << 1234.5678 << "1234.57";
    QTest::newRow("short, a million in exponent form") << "short" << 1e6 << "1e+06";
    QTest::newRow("short, below 0.0001 in exponent form") << "short" << 0.00005 << "5e-05";
    QTest::newRow("integer") << "integer" << 4800.0 << "4800";
    QTest::newRow("negative integer") << "integer" << -30.0 << "-30";
}

// The fixed form is given a float and the short form a double, so rows for the fixed form are
// first rounded to float precision.
void TestGCodeWriter::numberForms()
{
    QFETCH(QString, form);
    QFETCH(double, value);
    QFETCH(QString, text);
    GCodeLine line;
    if (form == "3" || form == "6")
        line.fixed(float(value), form.toInt());
    else if (form == "short")
        line.shortForm(value);
    else
        line.integer(qint64(value));
    QCOMPARE(line.toString(), text);
}

// Uses the C library as the reference for the fixed form over 20000 values, each with three and
// with six decimals.
void TestGCodeWriter::fixedFormMatchesPrintf()
{
    char expected[64];
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator random(46);
    // Every fourth value is a whole number of 1024ths, which a float holds exactly. Some of these
    // are true ties: 64/1024 is 0.0625, halfway at three decimals, and 8/1024 is 0.0078125,
    // halfway at six. The other values spread over ranges from plus or minus 0.5 up to plus or
    // minus 500000.
    for (int i = 0; i < 20000; ++i) {
        // Coordinates, heights and extrusion totals, and exact ties.
        const float value = i % 4 == 3 ? float(int(random.bounded(2000000)) - 1000000) / 1024.0f
                                       : float((random.generateDouble() - 0.5) * std::pow(10.0, i % 7));
        for (int decimals : {3, 6}) {
            std::snprintf(expected, sizeof expected, "%.*f", decimals, double(value));
            QCOMPARE(GCodeLine().fixed(value, decimals).toString(), QString::fromLatin1(expected));
        }
    }
}

// Shell index 0 is the slow outer wall, and a higher index stands for inner walls and fill alike.
// The skirt has no kind of its own: it is the support wall of layer 0.
void TestGCodeWriter::feedAndExtrusionPerPathKind_data()
{
    QTest::addColumn<int>("layerIndex");
    QTest::addColumn<int>("isSupport");
    QTest::addColumn<int>("shellIndex");
    QTest::addColumn<QString>("feed");
    QTest::addColumn<double>("factor");
    // The feeds combine two factors. Shell 0 runs at 0.3 of the others, 2400 x 0.3 = 720 for the
    // model and 3600 x 0.3 = 1080 for support, and layer 0 runs at 0.37 of the later layers, 720 x
    // 0.37 = 266.4. The extrusion factor is 1.1 on layer 0 for model and support alike, so the
    // 0.35 of support applies from the next layers on.
    QTest::newRow("inner model wall, layer 1") << 1 << 0 << 1 << "2400" << 1.0;
    QTest::newRow("outer model wall, layer 1") << 1 << 0 << 0 << "720" << 1.0;
    QTest::newRow("outer model wall, layer 0") << 0 << 0 << 0 << "266.4" << 1.1;
    QTest::newRow("model fill, layer 0") << 0 << 0 << 1 << "888" << 1.1;
    QTest::newRow("skirt") << 0 << 1 << 0 << "399.6" << 1.1;
    QTest::newRow("support wall, layer 2") << 2 << 1 << 0 << "1080" << 0.35;
    QTest::newRow("support fill, layer 2") << 2 << 1 << 1 << "3600" << 0.35;
    QTest::newRow("support fill, layer 0") << 0 << 1 << 1 << "1332" << 1.1;
}

// Extrudes one 10 mm line and checks its text, its filament amount and the nozzle state it leaves.
void TestGCodeWriter::feedAndExtrusionPerPathKind()
{
    QFETCH(int, layerIndex);
    QFETCH(int, isSupport);
    QFETCH(int, shellIndex);
    QFETCH(QString, feed);
    QFETCH(double, factor);
    Writer w;
    w.start();
    // Starting with 2 mm already extruded shows that E is a running total: an inner wall must
    // write about 2.332601, not 0.332601.
    w.writer->setNozzle(QVector4D(0, 0, 0.3f, 2));
    w.writer->extrudeTo(pointMm(10, 0), layerIndex, isSupport, shellIndex);
    // 0.4 x 10 x 0.2 / (pi x 0.875²) mm of filament for a 10 mm line.
    const double extrusion = 0.8 / (M_PI * 0.875 * 0.875) * factor;
    QCOMPARE(w.lines.size(), 1);
    const QString line = w.lines.first();
    QVERIFY2(line.startsWith(QString("G1 F%1 X10.000 Y0.000 E").arg(feed)) && line.endsWith('\n'), qPrintable(line));
    // Six decimals round by up to half a millionth and the total is kept as a float, so the amount
    // is compared with a tolerance.
    QVERIFY2(std::abs(values(line, 'E').first() - 2 - extrusion) < 2e-6, qPrintable(line));
    // The nozzle's fourth component carries the extrusion total on to the next move, while its
    // height stays as it was.
    QCOMPARE(w.writer->nozzle().w(), float(values(line, 'E').first()));
    QCOMPARE(w.writer->nozzle().toVector3D(), QVector3D(10, 0, 0.3f));
}

void TestGCodeWriter::shortMovesWriteNothing_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("written");
    QTest::newRow("0.009 mm") << 0.009 << false;
    QTest::newRow("0.01 mm") << 0.01 << true;
}

// A move shorter than 0.01 mm must leave both the text and the nozzle alone. Were the nozzle
// advanced without a line, the next move would be measured from a place the printer never reached.
void TestGCodeWriter::shortMovesWriteNothing()
{
    QFETCH(double, length);
    QFETCH(bool, written);
    Writer w;
    w.start();
    w.writer->extrudeTo(pointMm(length, 0), 1, 0, 1);
    // Back to the origin, so that the travel has exactly the length under test and not the
    // diagonal from the end of the extrusion.
    w.writer->setNozzle(QVector4D());
    w.writer->travelTo(pointMm(0, length), true, true, nullptr);
    QCOMPARE(w.lines.size(), written ? 2 : 0);
    QCOMPARE(w.writer->nozzle().y(), written ? float(length) : 0.0f);
}

// A travel retracts when it is longer than 1 mm and is not known to stay inside an outline.
// Retracting pulls 6.5 mm, from E 2 to E -4.5, and the line after the travel restores E 2.
// Coordinates that do not change are left out of the travel line.
void TestGCodeWriter::travels_data()
{
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<bool>("withOutline");
    QTest::addColumn<float>("lift");
    QTest::addColumn<QStringList>("expected");
    const QStringList plain{"G0 F6000 X1.000\n"};
    QTest::newRow("exactly the threshold never retracts") << QPointF(1, 0) << false << 0.0f << plain;
    QTest::newRow("longer without an outline retracts")
        << QPointF(1.5, 0) << false << 0.0f
        << QStringList{"G1 F4800 E-4.500000\n", "G0 F6000 X1.500\n", "G1 F2400 E2.000000\n"};
    QTest::newRow("longer inside the outline does not")
        << QPointF(1.5, 0) << true << 0.0f << QStringList{"G0 F6000 X1.500\n"};
    QTest::newRow("across the outline it does")
        << QPointF(1.5, 3) << true << 0.0f
        << QStringList{"G1 F4800 E-4.500000\n", "G0 F6000 X1.500 Y3.000\n", "G1 F2400 E2.000000\n"};
    // The wipe goes 0.4 mm towards the target, to Y 0.4, while the nozzle rises by 0.5 from 0.3 to
    // 0.8. The travel then names only Y, since X has not moved. These three wipe and lift lines
    // arrive as one entry with six decimals.
    QTest::newRow("with a lift: a short wipe, up, across, down")
        << QPointF(0, 2) << false << 0.5f
        << QStringList{"G1 F4800 E-4.500000\nG0 F6000 X0.000000 Y0.400000\nG1 Z0.800000\n", "G0 F6000 Y2.000\n",
                       "G1 Z0.300\nG1 F2400 E2.000000\n"};
}

void TestGCodeWriter::travels()
{
    QFETCH(QPointF, target);
    QFETCH(bool, withOutline);
    QFETCH(float, lift);
    QFETCH(QStringList, expected);
    Writer w;
    // Has to precede start(), which builds the writer from these settings.
    w.settings.retraZUp = lift;
    w.start();
    w.writer->setNozzle(QVector4D(0, 0, 0.3f, 2));
    // A 4 mm square around the nozzle's path, which the travel up to y = 3 crosses.
    const Paths outline{rectPath(-1, -1, 4, 3)};
    w.writer->travelTo(pointMm(target.x(), target.y()), true, true, withOutline ? &outline : nullptr);
    QCOMPARE(w.lines, expected);
    // Whatever happened in between, height and extrusion total end where they began, so retracting
    // and lifting leave no trace for the next extrusion.
    QCOMPARE(w.writer->nozzle(), QVector4D(float(target.x()), float(target.y()), 0.3f, 2));
}

// A model loop ends 0.2 mm before its seam, half of the 0.4 mm line width. In the square the last
// edge runs from (0,10) to (0,0), so it is cut at (0,0.2).
void TestGCodeWriter::modelLoopStopsShortOfItsSeam_data()
{
    QTest::addColumn<Path>("loop");
    QTest::addColumn<int>("shellIndex");
    QTest::addColumn<QString>("lastPoint");
    QTest::addColumn<bool>("wipes");
    const Path square = rectPath(0, 0, 10, 10);
    QTest::newRow("outer square: half a line width short, then the wipe") << square << 0 << "X0.000 Y0.200" << true;
    QTest::newRow("inner square: no wipe") << square << 1 << "X0.000 Y0.200" << false;
    // The added vertex at (0,0.1) lies inside the 0.2 mm to be cut off. Stopping short has to step
    // back over it onto the edge before, and ends at the same (0,0.2).
    Path shortClosingEdge = square;
    shortClosingEdge.push_back(pointMm(0, 0.1));
    QTest::newRow("a closing edge of 0.1 mm loses its last vertex")
        << shortClosingEdge << 1 << "X0.000 Y0.200" << false;
}

void TestGCodeWriter::modelLoopStopsShortOfItsSeam()
{
    QFETCH(Path, loop);
    QFETCH(int, shellIndex);
    QFETCH(QString, lastPoint);
    QFETCH(bool, wipes);
    Writer w;
    w.start();
    // Far enough away to force a retraction, and with an extrusion total of 0, so that the last E
    // value is the filament of the loop itself.
    w.writer->setNozzle(QVector4D(30, 30, 0.3f, 0));
    w.writer->emitWallLoop(loop, 3, 0, shellIndex, true);
    const QString text = w.text();
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // A retracted travel to the end of the loop, a travel to the seam, the edges.
    QCOMPARE(lines.takeFirst(), QString("G1 F4800 E-6.500000"));
    QCOMPARE(lines.takeFirst(), QString("G0 F6000 X0.000 Y0.200"));
    QCOMPARE(lines.takeFirst(), QString("G1 F2400 E0.000000"));
    QCOMPARE(lines.takeFirst(), QString("G0 F6000 Y0.000"));
    // Layer 3 is past the slower first layer, so the plain wall feeds apply.
    const QString feed = shellIndex == 0 ? "720" : "2400";
    QVERIFY(lines.takeFirst().startsWith("G1 F" + feed + " X10.000 Y0.000 E"));
    QVERIFY(lines.takeFirst().startsWith("G1 F" + feed + " X10.000 Y10.000 E"));
    QVERIFY(lines.takeFirst().startsWith("G1 F" + feed + " X0.000 Y10.000 E"));
    QVERIFY(lines.takeFirst().startsWith("G1 F" + feed + " " + lastPoint + " E"));
    // Onto the material: 0.4 mm from the seam along the inward bisector.
    if (wipes)
        QCOMPARE(lines.takeFirst(), QString("G0 F6000 X0.283 Y0.283"));
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join('|')));
    const QVector<double> e = values(text, 'E');
    // 0.332601 mm of filament goes into 10 mm of line, and the loop prints 40 - 0.2 = 39.8 mm,
    // giving about 1.323752. The tolerance leaves room for rounding on each of the four edges.
    QVERIFY(std::abs(e.last() - 0.332601 * 39.8 / 10) < 1e-5);
}

// Unlike a model loop, a support loop prints right back to its first vertex, without a gap or a
// wipe.
void TestGCodeWriter::supportLoopIsClosed()
{
    Writer w;
    w.start();
    // Already on the first vertex, so no travel is written and the four lines are exactly the four
    // edges.
    w.writer->setNozzle(QVector4D(0, 0, 0.3f, 0));
    w.writer->emitWallLoop(rectPath(0, 0, 10, 10), 2, 1, 0, false);
    const QStringList lines = w.text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("G1 F1080 X10.000 Y0.000 E"));
    QVERIFY(lines[3].startsWith("G1 F1080 X0.000 Y0.000 E"));
    // From far away it travels there first, retracting.
    Writer far;
    far.start();
    far.writer->setNozzle(QVector4D(50, 50, 0.3f, 0));
    far.writer->emitWallLoop(rectPath(0, 0, 10, 10), 2, 1, 0, false);
    QVERIFY(far.lines.first().startsWith("G1 F4800 E-6.5"));
    QCOMPARE(far.lines.at(1), QString("G0 F6000 X0.000 Y0.000\n"));
}

// The nozzle stands away from the loops, so even a stray travel would show up as a line.
void TestGCodeWriter::loopsOfFewerThanThreeVerticesWriteNothing()
{
    Writer w;
    w.start();
    w.writer->setNozzle(QVector4D(5, 5, 0.3f, 0));
    for (int support : {0, 1}) {
        w.writer->emitWallLoop({pointMm(0, 0), pointMm(10, 0)}, 1, support, 0, true);
        w.writer->emitWallLoop({}, 1, support, 0, true);
    }
    // A loop shorter than half a line width is no loop to print.
    w.writer->emitWallLoop({pointMm(0, 0), pointMm(0.05, 0), pointMm(0.05, 0.05)}, 1, 0, 0, true);
    QVERIFY2(w.lines.isEmpty(), qPrintable(w.text()));
}

// Shell 0 is the outer and shell n - 1 the inner one, with the inter shells between them. With two
// shells there is no inter, so what counts is whether inner or outer comes first in the name. With
// four, the two inter shells run outwards, 2 before 1, in orders 0 and 5, and inwards in the rest.
void TestGCodeWriter::shellPrintOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("shells");
    const char *names[] = {"inner, inter, outer", "inner, outer, inter", "inter, inner, outer",
                           "inter, outer, inner", "outer, inter, inner", "outer, inner, inter"};
    const char *one[] = {"0", "0", "0", "0", "0", "0"};
    const char *two[] = {"1 0", "1 0", "1 0", "0 1", "0 1", "0 1"};
    const char *three[] = {"2 1 0", "2 0 1", "1 2 0", "1 0 2", "0 1 2", "0 2 1"};
    const char *four[] = {"3 2 1 0", "3 0 1 2", "1 2 3 0", "1 2 0 3", "0 1 2 3", "0 3 2 1"};
    for (int order = 0; order < 6; ++order) {
        for (int n = 1; n <= 4; ++n) {
            const char *expected = n == 1 ? one[order] : n == 2 ? two[order] : n == 3 ? three[order] : four[order];
            QTest::addRow("%s, %d shells", names[order], n) << order << n << QString(expected);
        }
    }
    QTest::newRow("an unknown order is outer, inter, inner") << 9 << 3 << "0 1 2";
}

void TestGCodeWriter::shellPrintOrder()
{
    QFETCH(int, order);
    QFETCH(int, n);
    QFETCH(QString, shells);
    QVector<int> got;
    // The slot of the same name hides the free function inside this class, so the call needs the
    // leading colons. The same holds for nearestRunEntry and referencePart below.
    for (int j = 0; j < n; ++j)
        got << ::shellPrintOrder(n, j, order);
    QCOMPARE(joined(got), shells);
}

// Edge i starts at vertex i, so edge 3 closes the square. Where two edges are equally near, the
// lower index wins.
void TestGCodeWriter::nearestPointAndTurningALoop_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPointF>("nearest");
    QTest::addColumn<QString>("turned");
    // The square (0,0) (10,0) (10,10) (0,10).
    QTest::newRow("beside the first edge") << QPointF(4, -3) << 0 << QPointF(4, 0) << "4,0 10,0 10,10 0,10 0,0";
    QTest::newRow("beside the closing edge") << QPointF(-2, 7) << 3 << QPointF(0, 7) << "0,7 0,0 10,0 10,10 0,10";
    QTest::newRow("at a corner: the first of two edges")
        << QPointF(12, -1) << 0 << QPointF(10, 0) << "10,0 10,10 0,10 0,0";
    QTest::newRow("at the first vertex: the first edge's start, not the closing edge's end")
        << QPointF(-1, -1) << 0 << QPointF(0, 0) << "0,0 10,0 10,10 0,10";
}

// Turning a loop makes the found point its first vertex. A point inside an edge is inserted, which
// gives five vertices, while an existing corner is reused and the count stays four.
void TestGCodeWriter::nearestPointAndTurningALoop()
{
    QFETCH(QPointF, from);
    QFETCH(int, edge);
    QFETCH(QPointF, nearest);
    QFETCH(QString, turned);
    Path loop = rectPath(0, 0, 10, 10);
    const LoopPoint r = nearestPointOnLoop(pointMm(from.x(), from.y()), loop);
    // The result is checked before startLoopAt changes the loop, because the edge index refers to
    // the old vertex order.
    QCOMPARE(r.edge, edge);
    QCOMPARE(r.point, pointMm(nearest.x(), nearest.y()));
    QCOMPARE(r.loop, &loop);
    startLoopAt(loop, r);
    QStringList points;
    for (const IntPoint &p : loop)
        points << QString("%1,%2").arg(double(p.X) / kUnits).arg(double(p.Y) / kUnits);
    QCOMPARE(points.join(' '), turned);
    // An empty path has no nearest edge and reports -1, which callers must test before using the
    // index.
    QCOMPARE(nearestPointOnLoop(pointMm(1, 1), Path()).edge, -1);
}

// Distances are signed, and the square is 40 mm round. Walking back 12 mm from (0,0) uses 10 mm up
// the closing edge to (0,10) and 2 mm along edge 2, ending at (2,10). One full round still
// succeeds, while anything longer fails and leaves the cursor at the start.
void TestGCodeWriter::walkingAlongALoop_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("walked");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("back from the first vertex") << -0.2 << true << 3 << QPointF(0, 0.2);
    QTest::newRow("back round a corner") << -12.0 << true << 2 << QPointF(2, 10);
    QTest::newRow("forward") << 0.2 << true << 0 << QPointF(0.2, 0);
    QTest::newRow("forward round two corners") << 25.0 << true << 2 << QPointF(5, 10);
    QTest::newRow("once round, back to the start") << -40.0 << true << 0 << QPointF(0, 0);
    QTest::newRow("no further than the loop is long") << -40.5 << false << 0 << QPointF(0, 0);
}

void TestGCodeWriter::walkingAlongALoop()
{
    QFETCH(double, distance);
    QFETCH(bool, walked);
    QFETCH(int, edge);
    QFETCH(QPointF, point);
    const Path loop = rectPath(0, 0, 10, 10);
    LoopCursor cursor{&loop, 0, loop.front()};
    // Rounded rather than truncated: a product such as 0.2 times the unit may fall just below a
    // whole number and lose a unit.
    QCOMPARE(walkAlongLoop(cursor, qint64(std::llround(distance * kUnits))), walked);
    QCOMPARE(cursor.edge, edge);
    QCOMPARE(cursor.point, pointMm(point.x(), point.y()));
}

// The entry number works as two bits. The value 2 means the lines are taken in reverse order and
// the value 1 that each line is reversed, so 3 is the whole run travelled backwards.
void TestGCodeWriter::nearestRunEntry_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("entry");
    QTest::newRow("first point of the first line") << QPointF(-1, 0) << 1 << 0;
    QTest::newRow("last point of the first line") << QPointF(11, 0) << 1 << 1;
    QTest::newRow("first point of the last line: lines backwards") << QPointF(11, 2) << 1 << 2;
    QTest::newRow("last point of the last line: backwards, each reversed") << QPointF(-1, 2.2) << 1 << 3;
    QTest::newRow("the other run") << QPointF(30, 0) << 0 << 0;
}

// Two runs compete, the far one being run 0, and the start point decides both the run and the end
// at which to enter it.
void TestGCodeWriter::nearestRunEntry()
{
    QFETCH(QPointF, from);
    QFETCH(int, run);
    QFETCH(int, entry);
    const Paths far{{pointMm(30, 0), pointMm(40, 0)}};
    // A zig-zag of three lines: left to right, right to left, left to right.
    const Paths zigzag{
        {pointMm(0, 0), pointMm(10, 0)}, {pointMm(10, 1), pointMm(0, 1)}, {pointMm(10, 2), pointMm(0, 2)}};
    const RunEntry got = ::nearestRunEntry({runEnds(far), runEnds(zigzag)}, pointMm(from.x(), from.y()));
    QCOMPARE(got.run, run);
    QCOMPARE(got.entry, entry);
    QCOMPARE(got.reverseOrder(), entry >= 2);
    QCOMPARE(got.reverseEach(), entry == 1 || entry == 3);
}

// The reference column is an index into the parts below, or one of two markers for results that
// are not in that list.
void TestGCodeWriter::referencePart_data()
{
    QTest::addColumn<QVector<QRectF>>("below");
    QTest::addColumn<QRectF>("part");
    QTest::addColumn<int>("reference");
    // -1 the fallback, -2 none.
    QTest::newRow("nothing below: none") << QVector<QRectF>{} << QRectF(0, 0, 10, 10) << -2;
    QTest::newRow("one box meets: that part, whatever it shares")
        << QVector<QRectF>{QRectF(50, 0, 5, 5), QRectF(9, 9, 5, 5)} << QRectF(0, 0, 10, 10) << 1;
    QTest::newRow("no box meets: the fallback") << QVector<QRectF>{QRectF(50, 0, 5, 5)} << QRectF(0, 0, 10, 10) << -1;
    // The shared areas are 1 x 10 = 10, 5 x 10 = 50 and 1 x 1 = 1 square millimetres, so index 1
    // wins although it is not the last.
    QTest::newRow("several: the larger shared area")
        << QVector<QRectF>{QRectF(-5, 0, 6, 10), QRectF(5, 0, 10, 10), QRectF(8, 0, 1, 1)} << QRectF(0, 0, 10, 10) << 1;
    QTest::newRow("several sharing as much: the later")
        << QVector<QRectF>{QRectF(-5, 0, 10, 10), QRectF(5, 0, 10, 10)} << QRectF(0, 0, 10, 10) << 1;
    // Both boxes touch the part along an edge, so their boxes meet with a shared area of 0, and
    // that is not enough to choose either.
    QTest::newRow("several boxes meet but no area is shared: the fallback")
        << QVector<QRectF>{QRectF(10, 0, 5, 5), QRectF(-5, 0, 5, 5)} << QRectF(0, 0, 10, 10) << -1;
}

void TestGCodeWriter::referencePart()
{
    QFETCH(QVector<QRectF>, below);
    QFETCH(QRectF, part);
    QFETCH(int, reference);
    // Builds a part with a single shell made of one rectangle. It returns a raw pointer because
    // the parts below go into a list of pointers, while the part under test is held by a
    // unique_ptr.
    const auto partOf = [](const QRectF &r) {
        auto *p = new LayerPart;
        p->shells << Paths{rectPath(r.x(), r.y(), r.width(), r.height())};
        return p;
    };
    SlicedLayer previous;
    for (const QRectF &r : below)
        previous.layerParts << partOf(r);
    const std::unique_ptr<LayerPart> current(partOf(part));
    const LayerPart fallback;
    const LayerPart *got = ::referencePart(previous.layerParts, *current, &fallback);
    // Pointers are compared, not contents, so the result must be the very part in the list, the
    // fallback itself or null.
    const LayerPart *expected = reference == -2   ? nullptr
                                : reference == -1 ? &fallback
                                                  : previous.layerParts.at(reference);
    QCOMPARE(got, expected);
}

// Gives the test runner a new object without a parent, so ownership passes to the caller.
QObject *makeGCodeWriterTest()
{
    return new TestGCodeWriter;
}

#include "tst_gcodewriter.moc"
