/*
 * Checks how a stack of layers is divided into solid, infill and support regions. Small models are
 * described by a function from layer index to paths, stack() turns that into a list with heights,
 * and regions() passes it to computeRegions() with fixed engine values, leaving only a few
 * settings to vary. The results are read by layer index and judged by even-odd area, by bounding
 * box or by probing single points. Layer numbers in the tables therefore depend on the number of
 * layers in each model, and changing a model means working them out again.
 */
#include "extrudotest.h"
#include "kelsettings.h"
#include "regions.h"

#include <QtTest>

#include <functional>

using namespace ExtrudoTest;
using namespace ClipperLib;

namespace {

using Shape = std::function<Paths(int layer)>;

// n layers 0.2 mm apart, the planes in the middle of each.
QList<LayerPaths> stack(int n, const Shape &shape)
{
    // Heights run 0.1, 0.3, 0.5 and so on, so layer 25 lies at 5.1 mm. The shape function is
    // called once for each layer.
    QList<LayerPaths> layers;
    for (int i = 0; i < n; ++i)
        layers << LayerPaths{shape(i), 0.1f + 0.2f * float(i)};
    return layers;
}

// Receives the three lists computeRegions() fills. In each one the position is the layer index of
// the input.
struct Regions {
    QList<LayerPaths> solid;
    QList<LayerPaths> infill;
    QList<LayerPaths> support;
};

// Holds only what the tests vary. The remaining arguments are fixed in regions().
struct Settings {
    int coverShellSize = 4;
    int supportMode = KelSettings::NoSupport;
    float supportConnect = 2;
};

// The defaults of the engine: 0.4 mm lines, 3 square micrometres, 0.35 mm clearance, 2 mm growth.
Regions regions(const QList<LayerPaths> &outlines, const QList<LayerPaths> &fillAreas, const Settings &s)
{
    // The area limit is in squared integer units: a micrometre is 1000 units, so 3 square
    // micrometres are 3e6.
    Regions r;
    computeRegions(outlines, fillAreas, r.solid, r.infill, r.support, s.coverShellSize, 3e6, s.supportMode, 0.4f, 0.35f,
                   s.supportConnect, 2.0f);
    return r;
}

// A 10 mm cube at 0.2 mm: 50 layers, outline 9.6 mm wide, three loops, so an 8 mm fill area.
QList<LayerPaths> cubeOutlines()
{
    // The loops lie at 0.2, 0.6 and 1.0 mm from the wall of the cube. The first is this outline
    // and the last bounds the fill area from 1 to 9 mm.
    return stack(50, [](int) { return Paths{rectPath(0.2, 0.2, 9.6, 9.6)}; });
}

QList<LayerPaths> cubeFillAreas()
{
    return stack(50, [](int) { return Paths{rectPath(1, 1, 8, 8)}; });
}

// A 20 mm block, 10 layers, under a 10 mm block, 10 layers, centred on it.
QList<LayerPaths> stepFillAreas()
{
    // The upper block covers 5 to 15 mm in both directions, which leaves a ring of the lower block
    // open to the top at layer 9.
    return stack(20, [](int i) { return Paths{i < 10 ? rectPath(0, 0, 20, 20) : rectPath(5, 5, 10, 10)}; });
}

// A 20 mm slab from 5 to 6 mm held up by a 2 mm column in its middle.
QList<LayerPaths> slabOnColumn()
{
    // Layers 0 to 24 hold the column from 9 to 11 mm and layers 25 to 29 the slab, so support can
    // be expected only below layer 25.
    return stack(30, [](int i) { return Paths{i < 25 ? rectPath(9, 9, 2, 2) : rectPath(0, 0, 20, 20)}; });
}

// The area of the region as the even-odd rule fills it.
double evenOddArea(const Paths &region)
{
    // Going through the tree matters when loops overlap: two 100 mm² squares sharing 50 mm² would
    // add up to 200 as plain loops, but the even-odd rule leaves 100.
    PolyTree tree;
    toPolyTree(region, tree);
    return areaMm2(toPaths(tree));
}

// Counts the loops around the point, and an odd number means filled. PointInPolygon() gives 0 only
// for outside and -1 on an edge, so a point on an edge counts as within that loop.
bool inside(const Paths &region, double x, double y)
{
    int count = 0;
    for (const Path &loop : region)
        count += PointInPolygon(pointMm(x, y), loop) != 0 ? 1 : 0;
    return count % 2 == 1;
}

} // namespace

class TestRegions : public QObject {
    Q_OBJECT
private slots:
    void solidAndInfillPerLayer_data();
    void solidAndInfillPerLayer();
    void listsHaveOneEntryPerLayer();
    void supportUnderASlabByMode_data();
    void supportUnderASlabByMode();
    void overhangPiecesAreBridged_data();
    void overhangPiecesAreBridged();
    void smallHoleIsFilled();
    void overlappingObjectsCountTheOverlapAsOutside();
    void dropSmallPaths();
};

void TestRegions::solidAndInfillPerLayer_data()
{
    QTest::addColumn<bool>("step");
    QTest::addColumn<int>("cover");
    QTest::addColumn<int>("layer");
    QTest::addColumn<double>("solid");
    QTest::addColumn<double>("infill");

    // With 50 layers and a cover of 4, layers 0 to 3 and 46 to 49 are solid and 4 to 45 are
    // infill. The rows sit on both sides of each change.
    QTest::newRow("cube, cover 4, bottom layer") << false << 4 << 0 << 64.0 << 0.0;
    QTest::newRow("cube, cover 4, last bottom cover layer") << false << 4 << 3 << 64.0 << 0.0;
    QTest::newRow("cube, cover 4, first infill layer") << false << 4 << 4 << 0.0 << 64.0;
    QTest::newRow("cube, cover 4, last infill layer") << false << 4 << 45 << 0.0 << 64.0;
    QTest::newRow("cube, cover 4, first top cover layer") << false << 4 << 46 << 64.0 << 0.0;
    QTest::newRow("cube, cover 4, top layer") << false << 4 << 49 << 64.0 << 0.0;
    QTest::newRow("cube, cover 1, bottom layer") << false << 1 << 0 << 64.0 << 0.0;
    QTest::newRow("cube, cover 1, second layer") << false << 1 << 1 << 0.0 << 64.0;
    // Even with no cover layers asked for, the top layer is expected to be solid.
    QTest::newRow("cube, cover 0, top layer") << false << 0 << 49 << 64.0 << 0.0;
    // The step's top surface, a ring, grown by one line width into the fill area.
    QTest::newRow("step, cover 1, under the step") << true << 1 << 9 << 400 - 9.2 * 9.2 << 9.2 * 9.2;
    // The whole underside of the upper block rests on the lower one, so its first layer needs no
    // solid bottom.
    QTest::newRow("step, cover 1, on the step") << true << 1 << 10 << 0.0 << 100.0;
    QTest::newRow("step, cover 1, between") << true << 1 << 5 << 0.0 << 400.0;
    // The open ring reaches 0.4 mm under the upper block, which leaves a 9.2 mm square of infill:
    // 84.64 of 400 mm². A cover of 3 repeats this in layers 9, 8 and 7, and layer 6 is infill
    // throughout.
    QTest::newRow("step, cover 3, two layers below the step's surface")
        << true << 3 << 7 << 400 - 9.2 * 9.2 << 9.2 * 9.2;
    QTest::newRow("step, cover 3, three layers below the step's surface") << true << 3 << 6 << 0.0 << 400.0;
}

void TestRegions::solidAndInfillPerLayer()
{
    QFETCH(bool, step);
    QFETCH(int, cover);
    QFETCH(int, layer);
    QFETCH(double, solid);
    QFETCH(double, infill);
    const QList<LayerPaths> fill = step ? stepFillAreas() : cubeFillAreas();
    Settings s;
    s.coverShellSize = cover;
    // The fill areas serve as outlines too. Support is off by default here, so only the solid and
    // infill lists matter.
    const Regions r = regions(fill, fill, s);
    QVERIFY2(std::abs(evenOddArea(r.solid[layer].paths) - solid) < 1e-6,
             qPrintable(QString("solid %1 mm²").arg(evenOddArea(r.solid[layer].paths))));
    QVERIFY2(std::abs(evenOddArea(r.infill[layer].paths) - infill) < 1e-6,
             qPrintable(QString("infill %1 mm²").arg(evenOddArea(r.infill[layer].paths))));
}

void TestRegions::listsHaveOneEntryPerLayer()
{
    const QList<LayerPaths> outlines = cubeOutlines();
    QList<LayerPaths> fill = cubeFillAreas();
    // Shifts the fill heights away from the outline heights, so the checks can tell which input
    // each result took its height from: solid and infill follow the fill areas, support follows
    // the outlines.
    for (LayerPaths &l : fill)
        l.height += 0.01f;
    Regions r;
    // A leftover entry that must be replaced. If results were appended, the list would hold 51
    // entries.
    r.solid << LayerPaths{};
    computeRegions(outlines, fill, r.solid, r.infill, r.support, 4, 3e6, KelSettings::AllSupport, 0.4f, 0.35f, 2, 2);
    QCOMPARE(r.solid.size(), 50);
    QCOMPARE(r.infill.size(), 50);
    QCOMPARE(r.support.size(), 50);
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(r.solid[i].height, fill[i].height);
        QCOMPARE(r.infill[i].height, fill[i].height);
        QCOMPARE(r.support[i].height, outlines[i].height);
        QVERIFY2(r.support[i].paths.empty(), "a cube has no overhang");
    }
    // Empty input must also empty the lists still holding the 50 layers of the first call.
    computeRegions({}, {}, r.solid, r.infill, r.support, 4, 3e6, KelSettings::AllSupport, 0.4f, 0.35f, 2, 2);
    QVERIFY(r.solid.isEmpty() && r.infill.isEmpty() && r.support.isEmpty());
}

void TestRegions::supportUnderASlabByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("supported");
    QTest::newRow("no support") << int(KelSettings::NoSupport) << false;
    QTest::newRow("outer support stands on the plate around the column") << int(KelSettings::OuterSupport) << true;
    // Everything under the overhang reaches down to the plate, so this mode is expected to leave
    // all layers without support.
    QTest::newRow("inner support only stands on the model") << int(KelSettings::InnerSupport) << false;
    QTest::newRow("all support") << int(KelSettings::AllSupport) << true;
    QTest::newRow("smart support") << int(KelSettings::SmartSupport) << true;
}

void TestRegions::supportUnderASlabByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, supported);
    const QList<LayerPaths> outlines = slabOnColumn();
    Settings s;
    s.supportMode = mode;
    const Regions r = regions(outlines, outlines, s);
    QCOMPARE(r.support.size(), 30);
    for (int i = 0; i < 30; ++i) {
        const Paths &support = r.support[i].paths;
        if (!supported || i >= 25) {
            QVERIFY2(support.empty(), qPrintable(QString("support in layer %1").arg(i)));
            continue;
        }
        QVERIFY2(!support.empty(), qPrintable(QString("no support in layer %1").arg(i)));
        // Under the slab grown by 2 mm, around the column kept 0.2 + 0.35 mm away.
        const BBox box = GetPathsBound(support);
        // The slab spans 0 to 20 mm and grows by 2 mm on each side, hence -2 to 22.
        QCOMPARE(box.minPt, pointMm(-2, -2));
        QCOMPARE(box.maxPt, pointMm(22, 22));
        QVERIFY(!inside(support, 10, 10));
        // The column ends at 11 mm and the gap puts the edge of the support at 11.55, so 11.5 must
        // be free and 11.6 filled.
        QVERIFY(!inside(support, 11.5, 10));
        QVERIFY(inside(support, 11.6, 10));
        QVERIFY(inside(support, 1, 1));
    }
}

void TestRegions::overhangPiecesAreBridged_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("regions");
    // Growing each piece by 2 mm closes only 4 mm, leaving 2 mm of this gap open, so a single
    // region means the pieces were joined beyond that growth. At 8.5 mm, 4.5 mm stay open and the
    // regions remain apart.
    QTest::newRow("6 mm apart: one region") << 6.0 << 1;
    QTest::newRow("8.5 mm apart: two regions") << 8.5 << 2;
}

void TestRegions::overhangPiecesAreBridged()
{
    QFETCH(double, gap);
    QFETCH(int, regions);
    // Two 4 mm squares floating from layer 5 on; nothing below them.
    const QList<LayerPaths> outlines = stack(7, [gap](int i) {
        return i < 5 ? Paths() : Paths{rectPath(0, 0, 4, 4), rectPath(4 + gap, 0, 4, 4)};
    });
    Settings s;
    s.supportMode = KelSettings::AllSupport;
    s.supportConnect = 0;
    // QFETCH declared a local number named after the column, which hides the helper function, so
    // the call needs the leading colons.
    const Regions r = ::regions(outlines, outlines, s);
    for (int i = 0; i < 5; ++i) {
        // Below layer 5 the model has no paths, so there is nothing to fill and only support may
        // appear.
        QVERIFY(r.solid[i].paths.empty() && r.infill[i].paths.empty());
        QCOMPARE(int(r.support[i].paths.size()), regions);
        const BBox box = GetPathsBound(r.support[i].paths);
        QCOMPARE(box.minPt, pointMm(-2, -2));
        // The second square ends at 4 + gap + 4 mm and grows by 2 more, which gives 16 mm for a
        // gap of 6.
        QCOMPARE(box.maxPt, pointMm(8 + gap + 2, 6));
    }
    QVERIFY2(r.support[6].paths.empty(), "the highest layer never gets support");
}

void TestRegions::smallHoleIsFilled()
{
    // A hole of 1 square micrometre, below the limit of 3.
    const QList<LayerPaths> fill = stack(20, [](int) {
        // The sides are 0.001 mm, or 1000 units, so the hole measures 1e6 squared units against a
        // limit of 3e6.
        return Paths{rectPath(0, 0, 10, 10), reversed(rectPath(5, 5, 0.001, 0.001))};
    });
    const Regions r = regions(fill, fill, Settings());
    // With 20 layers and a cover of 4, layer 10 is infill and layer 0 is solid, so both lists are
    // checked for the missing hole.
    QCOMPARE(int(r.infill[10].paths.size()), 1);
    QCOMPARE(areaMm2(r.infill[10].paths), 100.0);
    QCOMPARE(int(r.solid[0].paths.size()), 1);
}

void TestRegions::overlappingObjectsCountTheOverlapAsOutside()
{
    const QList<LayerPaths> fill = stack(20, [](int) { return Paths{rectPath(0, 0, 10, 10), rectPath(5, 0, 10, 10)}; });
    Settings s;
    s.supportMode = KelSettings::AllSupport;
    const Regions r = regions(fill, fill, s);
    // Layers 0 and 19 are bottom and top cover and are read from the solid list. Layer 10 lies
    // between the covers and is read from the infill list.
    for (int i : {0, 10, 19}) {
        const Paths &region = i == 10 ? r.infill[i].paths : r.solid[i].paths;
        // The squares span 0 to 10 and 5 to 15 mm. Their overlap is surrounded twice and drops
        // out, leaving 100 + 100 - 2 x 50 = 100 mm².
        QCOMPARE(evenOddArea(region), 100.0);
        QVERIFY(!inside(region, 7.5, 5));
        QVERIFY(inside(region, 2.5, 5));
    }
    // The overlap repeats in every layer, so it must not be taken for an overhang.
    for (const LayerPaths &support : r.support)
        QVERIFY(support.paths.empty());
}

void TestRegions::dropSmallPaths()
{
    // The small paths measure 3, 2 and 1 square micrometres. The one exactly at the limit stays,
    // and it is a reversed loop with negative area, so the size is judged regardless of direction.
    const Paths in{rectPath(0, 0, 10, 10), reversed(rectPath(1, 1, 0.001, 0.003)),
                   reversed(rectPath(3, 3, 0.001, 0.002)), rectPath(20, 0, 0.001, 0.001)};
    QCOMPARE(::dropSmallPaths(in, 3e6), (Paths{in[0], in[1]}));
}

// The caller owns the returned object, which has no parent.
QObject *makeRegionsTest()
{
    return new TestRegions;
}

#include "tst_regions.moc"
