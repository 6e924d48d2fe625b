/*
 * Checks how contour rings in millimetres become offset integer paths. Most tests build a layer
 * from given rings, pass it through the offset helper to offsetLayerContours, and compare points
 * or side lengths of the result. Table-driven tests take their rows from the slot with the same
 * name plus _data. One test calls offsetPaths directly, and the last one feeds in layers from a
 * real slicing run of a cube.
 */
#include "contouroffset.h"
#include "extrudotest.h"
#include "kelscene.h"
#include "kelsceneslicer.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace ExtrudoTest;
using namespace ClipperLib;

using Ring = QVector<QVector3D>;
using Points = QVector<QPair<qint64, qint64>>;
// The alias keeps the comma between the template arguments out of the macro, which would otherwise
// read it as a second argument.
Q_DECLARE_METATYPE(Points)

namespace {

// Flattens the paths and sorts their points, so a comparison does not depend on where a ring
// starts, which way it runs or which path comes first. Repeated points stay in the list and would
// show up as a difference.
Points sortedPoints(const Paths &paths)
{
    Points points;
    for (const Path &path : paths) {
        for (const IntPoint &p : path)
            points << qMakePair(qint64(p.X), qint64(p.Y));
    }
    std::sort(points.begin(), points.end());
    return points;
}

// Side lengths (mm) of the outer rings and of the holes of a polygon set.
void sides(const Paths &paths, QVector<double> &outers, QVector<double> &holes)
{
    // The tree gives the nesting of the rings, from which each one is known as an outer ring or a
    // hole.
    PolyTree tree;
    toPolyTree(paths, tree);
    for (const PolyNode *node : GetAllTreeNodes(tree)) {
        // Only squares are expected, so width and height must agree to a thousandth of a
        // millimetre before the width can stand for the side.
        QCOMPARE(qRound(widthMm(node->Contour) * 1000), qRound(heightMm(node->Contour) * 1000));
        (node->IsHole() ? holes : outers) << widthMm(node->Contour);
    }
}

// Starts from an empty list with a single layer, so the first entry of the result belongs to that
// layer.
QList<LayerPaths> offset(const Stratifier::LayerContours &layer, double lineWidth, double inner = 0, double outer = 0)
{
    QList<LayerPaths> out;
    offsetLayerContours({layer}, out, lineWidth, inner, outer);
    return out;
}

} // namespace

class TestContourOffset : public QObject {
    Q_OBJECT
private slots:
    void thinning_data();
    void thinning();
    void offsets_data();
    void offsets();
    void layersKeepTheirOrderAndHeights();
    void slicingDirectionPicksThePlane_data();
    void slicingDirectionPicksThePlane();
    void offsetPathsOfEmptyAndAliasedSets();
    void cubeFromTheSceneSlicer();
};

void TestContourOffset::thinning_data()
{
    QTest::addColumn<Ring>("ring");
    QTest::addColumn<Points>("expected");

    // Expected points are in integer units, a million to the millimetre, so 10 mm is 10000000.
    const Points square{{0, 0}, {0, 10000000}, {10000000, 0}, {10000000, 10000000}};
    QTest::newRow("plain square") << Ring{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}} << square;
    QTest::newRow("closing repeat of the first point")
        << Ring{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {0, 0, 1}} << square;
    QTest::newRow("point 0.00005 mm off an edge goes")
        << Ring{{0, 0, 1}, {5, 0.00005f, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}} << square;
    // The offset of 0.0002 mm is 200 units and the point lies outside the square, hence the fifth
    // point at y = -200.
    QTest::newRow("point 0.0002 mm off an edge stays")
        << Ring{{0, 0, 1}, {5, -0.0002f, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}
        << Points{{0, 0}, {0, 10000000}, {5000000, -200}, {10000000, 0}, {10000000, 10000000}};
    // After a 150 mm edge the repeat spans more than the collinear limit: only its distance,
    // under 0.00001 mm, removes the first copy.
    QTest::newRow("repeat within 0.00001 mm after a long edge")
        << Ring{{-150, 0, 1}, {0.5f, 0, 1}, {0.5f, 0.000009f, 1}, {0.5f, 10, 1}, {-150, 10, 1}}
        << Points{{-150000000, 0}, {500000, 9}, {500000, 10000000}, {-150000000, 10000000}};
    QTest::newRow("three collinear points leave nothing") << Ring{{0, 0, 1}, {1, 1, 1}, {2, 2, 1}} << Points();
    // As a float, 2.0000005 is about 2.000000477. Multiplied by a million in single precision it
    // becomes 2000000.5, which rounds away from zero to 2000001; a product in double precision
    // would stay below the half and give 2000000. The negative corners tell this rounding from one
    // that always rounds halves up.
    QTest::newRow("half units round away from zero")
        << Ring{{-2.0000005f, -2.0000005f, 1}, {2.0000005f, -2.0000005f, 1}, {2.0000005f, 2.0000005f, 1},
                {-2.0000005f, 2.0000005f, 1}}
        << Points{{-2000001, -2000001}, {-2000001, 2000001}, {2000001, -2000001}, {2000001, 2000001}};
}

void TestContourOffset::thinning()
{
    QFETCH(Ring, ring);
    QFETCH(Points, expected);
    // Rows may list their points in ring order, so they get the same sorting as the result.
    std::sort(expected.begin(), expected.end());
    // With no line width the offset keeps the points, so what is missing was thinned.
    const QList<LayerPaths> out = offset(layer({ring}, 1), 0);
    QCOMPARE(out.size(), 1);
    QCOMPARE(sortedPoints(out.first().paths), expected);
}

void TestContourOffset::offsets_data()
{
    QTest::addColumn<bool>("withHole");
    QTest::addColumn<double>("inner");
    QTest::addColumn<double>("outer");
    QTest::addColumn<double>("outerSide");
    QTest::addColumn<double>("holeSide");

    // A 10 mm square, optionally with a 4 mm square hole, shrunk by half of 0.4 mm.
    QTest::newRow("square, mitred to 9.6 mm") << false << 0.0 << 0.0 << 9.6 << 0.0;
    // Half the line width is taken from the material at every edge: the island shrinks from 10 to
    // 10 - 2 * 0.2 = 9.6 mm, while the hole grows from 4 to 4 + 2 * 0.2 = 4.4 mm.
    QTest::newRow("frame without offsets") << true << 0.0 << 0.0 << 9.6 << 4.4;
    QTest::newRow("outer +0.2 restores the surface") << true << 0.0 << 0.2 << 10.0 << 4.4;
    QTest::newRow("outer -0.2 narrows the island") << true << 0.0 << -0.2 << 9.2 << 4.4;
    // A positive inner offset moves each hole edge into the material, so the side becomes 4.4 + 2
    // * 0.2 = 4.8 mm and the island keeps its 9.6 mm.
    QTest::newRow("inner +0.2 widens the hole") << true << 0.2 << 0.0 << 9.6 << 4.8;
    QTest::newRow("inner -0.2 narrows the hole") << true << -0.2 << 0.0 << 9.6 << 4.0;
    QTest::newRow("both widen") << true << 0.2 << 0.2 << 10.0 << 4.8;
    QTest::newRow("both narrow") << true << -0.2 << -0.2 << 9.2 << 4.0;
    QTest::newRow("narrower island, wider hole") << true << 0.2 << -0.2 << 9.2 << 4.8;
    QTest::newRow("wider island, narrower hole") << true << -0.2 << 0.2 << 10.0 << 4.0;
    QTest::newRow("outer offset below 1e-12 counts as none") << true << 0.0 << 1e-13 << 9.6 << 4.4;
    // Taking 6 mm from both sides needs 12 mm, more than the 9.6 mm there are. The hole is
    // expected to vanish together with its island.
    QTest::newRow("outer -6 removes the island") << true << 0.0 << -6.0 << 0.0 << 0.0;
}

void TestContourOffset::offsets()
{
    QFETCH(bool, withHole);
    QFETCH(double, inner);
    QFETCH(double, outer);
    QFETCH(double, outerSide);
    QFETCH(double, holeSide);

    QVector<Ring> rings{square(0, 0, 10, 0.1f)};
    if (withHole) {
        // A hole runs opposite to its outer ring, so the counter-clockwise square is reversed.
        Ring hole = square(3, 3, 4, 0.1f);
        std::reverse(hole.begin(), hole.end());
        rings << hole;
    }
    const QList<LayerPaths> out = offset(layer(rings, 0.1f), 0.4, inner, outer);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().height, 0.1f);
    QVector<double> outers, holes;
    sides(out.first().paths, outers, holes);
    // An expected side of 0 means that no such ring may exist; the length checks below are then
    // skipped, as there is no first element to read.
    QCOMPARE(outers.size(), outerSide > 0 ? 1 : 0);
    QCOMPARE(holes.size(), holeSide > 0 ? 1 : 0);
    if (outerSide > 0)
        QVERIFY2(qAbs(outers.first() - outerSide) < 2e-6,
                 qPrintable(QString("outer side %1").arg(outers.first(), 0, 'f', 7)));
    if (holeSide > 0)
        QVERIFY2(qAbs(holes.first() - holeSide) < 2e-6,
                 qPrintable(QString("hole side %1").arg(holes.first(), 0, 'f', 7)));
    // Mitred corners keep one point each, so every square still has four.
    for (const Path &path : out.first().paths)
        QCOMPARE(int(path.size()), 4);
}

void TestContourOffset::layersKeepTheirOrderAndHeights()
{
    // The third layer holds a 0.3 mm square, narrower than the 0.4 mm line, so it shrinks to
    // nothing. Like the two layers without rings, it must still yield an entry with its height.
    const QVector<Stratifier::LayerContours> layers{layer({}, 0.1f), layer({square(0, 0, 5, 0.3f)}, 0.3f),
                                                    layer({square(0, 0, 0.3, 0.5f)}, 0.5f), layer({}, 0.7f)};
    // The entry already in the list must survive in front, which shows that results are appended;
    // hence five entries and the index shift of one below.
    QList<LayerPaths> out{LayerPaths{{squarePath(0, 0, 1)}, 9}};
    offsetLayerContours(layers, out, 0.4, 0, 0);
    QCOMPARE(out.size(), 5);
    QCOMPARE(out[0].height, 9.0f);
    const QList<float> heights{0.1f, 0.3f, 0.5f, 0.7f};
    const QList<int> counts{0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(out[i + 1].height, heights[i]);
        QVERIFY2(int(out[i + 1].paths.size()) == counts[i],
                 qPrintable(QString("layer %1 has %2 paths").arg(i).arg(out[i + 1].paths.size())));
    }
}

void TestContourOffset::slicingDirectionPicksThePlane_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<Ring>("ring");

    // A 10 x 4 mm rectangle in the cutting plane, at coordinate 2 along the normal.
    QTest::newRow("X cut keeps y and z") << int(Stratifier::DirX)
                                         << Ring{{2, 0, 0}, {2, 10, 0}, {2, 10, 4}, {2, 0, 4}};
    // The two sides differ in length, so swapped axes would show in the bounds.
    QTest::newRow("Y cut keeps x and z") << int(Stratifier::DirY)
                                         << Ring{{0, 2, 0}, {10, 2, 0}, {10, 2, 4}, {0, 2, 4}};
    QTest::newRow("Z cut keeps x and y") << int(Stratifier::DirZ)
                                         << Ring{{0, 0, 2}, {10, 0, 2}, {10, 4, 2}, {0, 4, 2}};
    QTest::newRow("any other direction is Z") << 0 << Ring{{0, 0, 2}, {10, 0, 2}, {10, 4, 2}, {0, 4, 2}};
}

void TestContourOffset::slicingDirectionPicksThePlane()
{
    QFETCH(int, dir);
    QFETCH(Ring, ring);
    const QList<LayerPaths> out = offset(layer({ring}, 2, Stratifier::SlicerDir(dir)), 0.4);
    QCOMPARE(int(out.first().paths.size()), 1);
    const BBox b = GetPathBound(out.first().paths.front());
    // The bounds lie 0.2 mm inside the rectangle: 0.2 to 9.8 mm along the first kept axis and 0.2
    // to 3.8 mm along the second.
    QCOMPARE(b.minPt.X, cInt(200000));
    QCOMPARE(b.maxPt.X, cInt(9800000));
    QCOMPARE(b.minPt.Y, cInt(200000));
    QCOMPARE(b.maxPt.Y, cInt(3800000));
}

void TestContourOffset::offsetPathsOfEmptyAndAliasedSets()
{
    // An empty input leaves the target as it was, so the old square is still there.
    Paths out{squarePath(0, 0, 1)};
    offsetPaths(Paths(), out, 1000000, jtMiter, 3);
    QCOMPARE(out, Paths{squarePath(0, 0, 1)});

    // Source and target are the same object here, and each following call works on the result of
    // the one before.
    Paths same{squarePath(0, 0, 10)};
    offsetPaths(same, same, 500000, jtMiter, 3);
    QCOMPARE(int(same.size()), 1);
    // Half a millimetre on both sides makes 10 + 2 * 0.5 = 11 mm.
    QCOMPARE(widthMm(same.front()), 11.0);

    // A squared corner has two points instead of one, which makes eight for the four corners.
    offsetPaths(same, same, 500000, jtSquare, 3);
    QVERIFY2(same.front().size() == 8, "square joins cut the corners");
    // The two growths left the shape 12 mm across, so 6 mm from each side uses up all of it.
    offsetPaths(same, same, -6000000, jtMiter, 3);
    QVERIFY2(same.empty(), "shrinking past the middle leaves nothing");
}

void TestContourOffset::cubeFromTheSceneSlicer()
{
    // The scene is given a plain pointer while this variable keeps ownership; declared first, the
    // mesh outlives both scene and slicer.
    const auto cube = box({0, 0, 0}, {10, 10, 10});
    KelScene scene;
    scene.insertMeshObject("cube", cube.get(), QMatrix4x4());
    KelSceneSlicer slicer(&scene);
    // The spy must be connected before slicing starts, or an early signal would be missed.
    QSignalSpy finished(&slicer, &KelSceneSlicer::finished);
    slicer.doSlicer(0.2f);
    QVERIFY(finished.wait(60000));
    QList<LayerPaths> out;
    offsetLayerContours(slicer.meshContoursMap().first()[2], out, 0.4, 0, 0);
    // A 10 mm cube cut every 0.2 mm gives 50 layers, with planes at 0.1, 0.3 and so on up to 9.9
    // mm.
    QCOMPARE(out.size(), 50);
    for (int i = 0; i < out.size(); ++i) {
        QVERIFY2(qAbs(out[i].height - (0.1f + 0.2f * i)) < 1e-4f, qPrintable(QString::number(out[i].height)));
        QCOMPARE(int(out[i].paths.size()), 1);
        QVERIFY2(qAbs(widthMm(out[i].paths.front()) - 9.6) < 2e-6 && qAbs(heightMm(out[i].paths.front()) - 9.6) < 2e-6,
                 qPrintable(QString("layer %1: %2 x %3 mm").arg(i).arg(widthMm(out[i].paths.front()))
                                .arg(heightMm(out[i].paths.front()))));
        // The signed area is positive for counter-clockwise paths, so its sign tells the
        // direction.
        QVERIFY2(Area(out[i].paths) > 0, "an outline runs counter-clockwise");
    }
}

QObject *makeContourOffsetTest()
{
    // The class is defined in this source file, so the test runner can create it only through this
    // function, and the caller takes ownership.
    return new TestContourOffset;
}

#include "tst_contouroffset.moc"
