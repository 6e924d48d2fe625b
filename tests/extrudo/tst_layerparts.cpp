/*
 * Checks how the outlines of a layer become parts with nested shells, and how fill and support
 * regions are then attached to those parts. Shapes are built from rectangles in millimetres and
 * results are mostly compared by area and number of paths, so the expected figures can be worked
 * out by hand. The distribution and support tests start from the same layer of two separate
 * squares, built anew for each run. The last tests cover the choice of shells by index and the
 * conversion of a fill density into a line spacing.
 */
#include "extrudotest.h"
#include "layerparts.h"
#include "regions.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace ExtrudoTest;
using namespace ClipperLib;

// Lets Paths travel in a QVariant, which addColumn and QFETCH rely on. It must stand at global
// scope, ahead of the first use in a data table.
Q_DECLARE_METATYPE(ClipperLib::Paths)

namespace {

// -1 in a list of areas stands for a shell that is empty or not stored.
constexpr double kEmpty = -1;

// Reports exactly count entries, giving the same marker for a shell that is missing and for one
// that is stored empty. A part with one 10 mm square shell and a count of 2 gives 100 and -1.
QVector<double> shellAreas(const LayerPart &part, int count)
{
    QVector<double> areas;
    for (int k = 0; k < count; ++k)
        areas << (k < part.shells.size() && !part.shells.at(k).empty() ? areaMm2(part.shells.at(k)) : kEmpty);
    return areas;
}

QString listed(const QVector<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'f', 4);
    return parts.join(' ');
}

// Parts A (0..10) and B (20..30) along x, both 10 mm high.
SlicedLayer twoParts()
{
    SlicedLayer layer;
    // The debug message expected in regionMeetingNoPartIsDropped() contains this height and the
    // number of parts, so a change here must be made there too.
    layer.height = 0.3f;
    for (double x : {0.0, 20.0}) {
        auto *part = new LayerPart;
        part->shells << Paths{rectPath(x, 0, 10, 10)};
        layer.layerParts << part;
    }
    return layer;
}

} // namespace

class TestLayerParts : public QObject {
    Q_OBJECT
private slots:
    void shellsOfAPart_data();
    void shellsOfAPart();
    void islandInsideAHoleIsAPartOfItsOwn();
    void distributeRegion_data();
    void distributeRegion();
    void regionMeetingNoPartIsDropped();
    void supportIslandsKeepTheirHoles();
    void innermostShellsAndOutlines();
    void fillSpacing_data();
    void fillSpacing();
};

void TestLayerParts::shellsOfAPart_data()
{
    QTest::addColumn<Paths>("outline");
    QTest::addColumn<int>("shellsSize");
    QTest::addColumn<QVector<double>>("areas");

    // Each loop moves in by 0.4 mm on every side, so the square shrinks by 0.8 mm each time: 10 x
    // 10 = 100, 9.2 x 9.2 = 84.64, 8.4 x 8.4 = 70.56.
    const Path square = rectPath(0, 0, 10, 10);
    QTest::newRow("10 mm square, three loops 0.4 mm apart") << Paths{square} << 3 << QVector<double>{100, 84.64, 70.56};
    // A second loop would be 0.9 - 0.8 = 0.1 mm wide. That is more than nothing, yet it is
    // expected to be dropped.
    QTest::newRow("strip 0.9 mm wide: the next loop is too thin, and every later one")
        << Paths{rectPath(0, 0, 20, 0.9)} << 3 << QVector<double>{18, kEmpty, kEmpty};
    // The loops measure 20 x 2, 19.2 x 1.2 and 18.4 x 0.4 mm, so a loop 0.4 mm wide is still kept.
    QTest::newRow("strip 2 mm wide keeps its second loop")
        << Paths{rectPath(0, 0, 20, 2)} << 3 << QVector<double>{40, 23.04, 7.36};
    // The table lists one area more than the loops asked for, so a surplus loop would show up as a
    // mismatch.
    QTest::newRow("one loop asked") << Paths{square} << 1 << QVector<double>{100, kEmpty};
    QTest::newRow("no loop asked: still the outline") << Paths{square} << 0 << QVector<double>{100, kEmpty};
    // The outer ring shrinks to 9.2 mm while the hole grows from 4 to 4.8 mm, hence 84.64 - 23.04
    // for the second loop.
    QTest::newRow("a hole moves outward as the outer ring moves inward")
        << Paths{square, reversed(rectPath(3, 3, 4, 4))} << 2 << QVector<double>{84, 84.64 - 23.04};
}

void TestLayerParts::shellsOfAPart()
{
    QFETCH(Paths, outline);
    QFETCH(int, shellsSize);
    QFETCH(QVector<double>, areas);
    const QList<LayerPart> parts = modelParts(outline, 0.4f, shellsSize);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().isSupport, 0);
    const QVector<double> got = shellAreas(parts.first(), areas.size());
    // Areas such as 84.64 have no exact binary form, so they are compared within a small
    // tolerance.
    for (int k = 0; k < areas.size(); ++k)
        QVERIFY2(std::abs(got[k] - areas[k]) < 1e-6,
                 qPrintable("areas " + listed(got) + ", expected " + listed(areas)));
}

void TestLayerParts::islandInsideAHoleIsAPartOfItsOwn()
{
    // The outlines nest three deep: a ring from 0 to 20, its hole from 5 to 15, and a solid square
    // from 8 to 12 inside that hole. The hole stays with the ring, and the square starts a second
    // part.
    const Paths outlines{rectPath(0, 0, 20, 20), reversed(rectPath(5, 5, 10, 10)), rectPath(8, 8, 4, 4)};
    const QList<LayerPart> parts = modelParts(outlines, 0.4f, 1);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(int(parts[0].shells[0].size()), 2);
    QCOMPARE(areaMm2(parts[0].shells[0]), 400.0 - 100.0);
    QCOMPARE(int(parts[1].shells[0].size()), 1);
    QCOMPARE(areaMm2(parts[1].shells[0]), 16.0);
}

void TestLayerParts::distributeRegion_data()
{
    QTest::addColumn<Paths>("region");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiver");
    QTest::addColumn<int>("paths");

    // The columns after the region are the kind, 0 for solid and 1 for infill, the index of the
    // part that receives it, and the number of paths it ends up with.
    QTest::newRow("solid inside the second part") << Paths{rectPath(22, 2, 4, 4)} << 0 << 1 << 1;
    QTest::newRow("infill inside the second part") << Paths{rectPath(22, 2, 4, 4)} << 1 << 1 << 1;
    // The strip runs from x = 5 to 25 and so overlaps both squares, but it is neither split nor
    // given out twice.
    QTest::newRow("touching both parts: all of it to the first") << Paths{rectPath(5, 2, 20, 2)} << 0 << 0 << 1;
    QTest::newRow("a ring goes with its hole")
        << Paths{rectPath(1, 1, 8, 8), reversed(rectPath(3, 3, 4, 4))} << 1 << 0 << 2;
}

void TestLayerParts::distributeRegion()
{
    QFETCH(Paths, region);
    QFETCH(int, kind);
    QFETCH(int, receiver);
    QFETCH(int, paths);
    // The call below needs the leading colons, because this slot has the same name and hides the
    // free function.
    SlicedLayer layer = twoParts();
    ::distributeRegion(layer, region, kind);
    for (int i = 0; i < layer.layerParts.size(); ++i) {
        const LayerPart &part = *layer.layerParts[i];
        const Paths &received = kind == 0 ? part.solidArea : part.infillArea;
        const Paths &other = kind == 0 ? part.infillArea : part.solidArea;
        // Checked for every part, so a region filed under the wrong kind fails even when it
        // reached the right part.
        QVERIFY(other.empty());
        QCOMPARE(int(received.size()), i == receiver ? paths : 0);
    }
    const LayerPart &got = *layer.layerParts[receiver];
    // The region arrives uncut. In the row touching both parts the first one gets all 40 mm²,
    // although only 10 mm² lie within it.
    QCOMPARE(areaMm2(kind == 0 ? got.solidArea : got.infillArea), areaMm2(region));
}

void TestLayerParts::regionMeetingNoPartIsDropped()
{
    SlicedLayer layer = twoParts();
    // The category has to be enabled first: ignoreMessage() fails the test if the announced
    // message does not appear.
    QLoggingCategory::setFilterRules(QStringLiteral("orl.extrudo.debug=true"));
    // The area is in squared integer units with 1,000,000 units to a millimetre, so 2 mm x 2 mm
    // gives 4e12.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("height 0.3 not Find part, area 4e\\+12 layerParts.size\\(\\) 2 "
                                            "groupPath.size\\(\\) 1"));
    ::distributeRegion(layer, Paths{rectPath(12, 2, 2, 2)}, 0);
    QLoggingCategory::setFilterRules(QString());
    for (const LayerPart *part : qAsConst(layer.layerParts))
        QVERIFY(part->solidArea.empty() && part->infillArea.empty());
}

void TestLayerParts::supportIslandsKeepTheirHoles()
{
    SlicedLayer layer = twoParts();
    addSupportParts(layer, Paths{rectPath(40, 0, 10, 10), reversed(rectPath(43, 3, 4, 4)), rectPath(60, 0, 2, 2)});
    QCOMPARE(layer.layerParts.size(), 4);
    // The support parts are appended behind the two model parts, so existing indices stay valid.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(layer.layerParts[i]->isSupport, i < 2 ? 0 : 1);
    const LayerPart &ring = *layer.layerParts[2];
    QCOMPARE(ring.shells.size(), 1);
    QCOMPARE(int(ring.shells[0].size()), 2);
    QCOMPARE(areaMm2(ring.shells[0]), 84.0);
    QCOMPARE(areaMm2(layer.layerParts[3]->shells[0]), 4.0);
}

void TestLayerParts::innermostShellsAndOutlines()
{
    LayerPart threeLoops;
    // The last shell is empty on purpose: the innermost shell is the last one with paths in it,
    // here the 8 mm square.
    threeLoops.shells << Paths{rectPath(0, 0, 10, 10)} << Paths{rectPath(1, 1, 8, 8)} << Paths();
    LayerPart oneLoop;
    oneLoop.shells << Paths{rectPath(20, 0, 2, 2)};
    LayerPart noLoops;
    const QList<LayerPart *> parts{&threeLoops, &noLoops, &oneLoop};
    // The part without shells adds nothing, and the order of the list is kept. The extra
    // parentheses stop the macro from splitting its arguments at the commas inside the braces.
    QCOMPARE(innermostShellPaths(parts), (Paths{rectPath(1, 1, 8, 8), rectPath(20, 0, 2, 2)}));
    QCOMPARE(shellPaths(parts, 0), (Paths{rectPath(0, 0, 10, 10), rectPath(20, 0, 2, 2)}));
    QCOMPARE(shellPaths(parts, 1), (Paths{rectPath(1, 1, 8, 8)}));
    QVERIFY(shellPaths(parts, 3).empty());
}

void TestLayerParts::fillSpacing_data()
{
    QTest::addColumn<float>("lineWidth");
    QTest::addColumn<float>("density");
    QTest::addColumn<qint64>("spacing");
    // Spacing is line width divided by density, in units of a millionth of a millimetre: 0.4 /
    // 0.08 = 5 mm = 5,000,000. The casts are needed because a table cell must have exactly the
    // type of its column.
    QTest::newRow("default infill, 8 %: 5 mm") << 0.4f << 0.08f << qint64(5000000);
    QTest::newRow("default support, 10 %: 4 mm") << 0.4f << 0.1f << qint64(4000000);
    QTest::newRow("full density: one line width") << 0.4f << 1.0f << qint64(400000);
    QTest::newRow("a percentage typed as a fraction prints as full density") << 0.4f << 100.0f << qint64(400000);
    QTest::newRow("density 0: no lines") << 0.4f << 0.0f << qint64(0);
    QTest::newRow("negative density: no lines") << 0.4f << -0.5f << qint64(0);
    // Comparisons with NaN are false, so a check for density <= 0 alone would let it through.
    QTest::newRow("density not a number: no lines") << 0.4f << std::numeric_limits<float>::quiet_NaN() << qint64(0);
    // 0.4 / 1e-20 is 4e19 mm, or 4e25 units, far above the 9.2e18 that a qint64 can hold.
    // Converting such a value to an integer is undefined, so the result must be 0.
    QTest::newRow("a density so small the spacing is beyond any number of units") << 0.4f << 1e-20f << qint64(0);
    // 0.4 / 1e-38 is 4e37 mm, and multiplied by 1,000,000 it also exceeds the largest float, about
    // 3.4e38.
    QTest::newRow("a density so small the spacing overflows") << 0.4f << 1e-38f << qint64(0);
}

void TestLayerParts::fillSpacing()
{
    QFETCH(float, lineWidth);
    QFETCH(float, density);
    QFETCH(qint64, spacing);
    QCOMPARE(::fillSpacing(lineWidth, density), spacing);
}

// Returns a new object without a parent, so the caller has to delete it.
QObject *makeLayerPartsTest()
{
    return new TestLayerParts;
}

#include "tst_layerparts.moc"
