// The stages of a hollowing run on their own: lattice pattern, slice images, voxel fill,
// cavity mesher and the memory bound of the voxel size.

#include "hollowerfixtures.h"
#include "latticepattern.h"
#include "logcapture.h"
#include "meshfixtures.h"
#include "pathops.h"
#include "sliceimages.h"
#include "voxelgrid.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <tuple>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using Voxel = std::tuple<int, int, int>;
Q_DECLARE_METATYPE(Voxel)

class TestHollowerStages : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in order of declaration. A slot ending in _data is not run as
    // a test: it fills the table for the slot of the same name, which then runs once for each row.
    void regularPolygon_data();
    void regularPolygon();
    void latticeRowsAndPitches_data();
    void latticeRowsAndPitches();
    void latticeWallsLeaveLineWidth_data();
    void latticeWallsLeaveLineWidth();
    void latticeDegenerateInput_data();
    void latticeDegenerateInput();

    void ringToPath_data();
    void ringToPath();
    void paintPolyTreeNesting();
    void sliceImagesOfCube_data();
    void sliceImagesOfCube();
    void sliceThinnerThanShellIsSolid();
    void failedUnionPaintsSolid();

    void fillVoxelsMarksBoundary();
    void fillVoxelsRefusesMismatchedImages();
    void cavityMesh_data();
    void cavityMesh();
    void cavityMeshStopsOnCancel();
    void cavityMeshWeldsInexactCorners();

    void voxelSizeFitsMemory_data();
    void voxelSizeFitsMemory();
};

namespace {

// Clipper units per voxel edge, so one millimetre is kScale / voxelSize units: 2000000 at 0.5 mm
// voxels and 4000000 at 0.25 mm.
constexpr int kScale = 1000000;


double angleOf(const IntPoint &p)
{
    // atan2 gives -180 to 180, so the lower half plane is moved up by a full turn: -60 becomes
    // 300. The small margin keeps an angle that rounding left a hair below 0 from turning into
    // almost 360.
    double a = std::atan2(double(p.Y), double(p.X)) * 180 / M_PI;
    return a < -1e-9 ? a + 360 : a;
}

// Centre of a cell path from its bounds, in mm.
QPointF cellCentre(const Path &cell, double unitsPerMm)
{
    // The middle of the bounds is the centre only because the tested shapes are symmetric about
    // it: the diamond, the hexagon and the 72-corner circle all are.
    const ClipperLib::BBox b = ClipperLib::GetPathBound(cell);
    return QPointF((double(b.minPt.X) + double(b.maxPt.X)) / 2 / unitsPerMm,
                   (double(b.minPt.Y) + double(b.maxPt.Y)) / 2 / unitsPerMm);
}

// Even-odd inside test over all paths, as the set operations fill them.
bool insideEvenOdd(const IntPoint &p, const Paths &paths)
{
    // PointInPolygon answers 1 inside, 0 outside and -1 on the edge, so a point exactly on an edge
    // counts as outside that ring. Two nested rings give 2 crossings, which is a hole.
    int crossings = 0;
    for (const Path &path : paths)
        crossings += ClipperLib::PointInPolygon(p, path) == 1;
    return crossings % 2 == 1;
}

IntPoint unitsOf(const QPointF &mm, double unitsPerMm)
{
    return IntPoint(cInt(std::llround(mm.x() * unitsPerMm)), cInt(std::llround(mm.y() * unitsPerMm)));
}

bool sliceModel(Stratifier &slicer, const KEL::Mesh3D &mesh, float step)
{
    // The spy has to exist before slicing starts, or a finished emitted from inside doSlicer would
    // be missed.
    QSignalSpy done(&slicer, &Stratifier::finished);
    slicer.doSlicer(&mesh, step, Stratifier::DirX | Stratifier::DirY | Stratifier::DirZ, false);
    // wait() only notices emissions that come after it is called, so a signal already recorded
    // must be looked for first; otherwise a finished run would sit out the full timeout.
    if (done.isEmpty() && !done.wait(30000))
        return false;
    return done.first().first().toBool();
}

// The three image stacks of a grid in which exactly the listed voxels are set in all three
// projections; for one voxel or a face-adjacent pair their cavity is exactly those voxels.
std::array<QList<QImage>, 3> projections(const QList<Voxel> &voxels, int nX, int nY, int nZ)
{
    std::array<QList<QImage>, 3> images;
    const int counts[3] = {nX, nY, nZ};
    const QSize sizes[3] = {QSize(nY, nZ), QSize(nX, nZ), QSize(nX, nY)};
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < counts[axis]; ++i) {
            QImage image(sizes[axis], QImage::Format_Grayscale8);
            image.fill(0);
            images[axis].append(image);
        }
    }
    for (const Voxel &v : voxels) {
        const int x = std::get<0>(v), y = std::get<1>(v), z = std::get<2>(v);
        // Each voxel owns one pixel in every stack, the slice number supplying the coordinate the
        // image lacks. Voxel (1, 2, 3) is row 3, column 2 of X image 1, row 3, column 1 of Y image
        // 2, and row 2, column 1 of Z image 3.
        images[0][x].scanLine(z)[y] = 255;
        images[1][y].scanLine(z)[x] = 255;
        images[2][z].scanLine(y)[x] = 255;
    }
    return images;
}

const VoxelProgress kNoProgress = [](unsigned) {};

} // namespace

// The rows expect corners at whole degrees: the step is 360 / nEdge rounded down, but at least 1,
// and corners are set from 0 until 360 is reached. For 64 sides 5.625 becomes 5, which makes 72
// corners; for 7 sides 51 leaves a short last side from 357 to 360.
void TestHollowerStages::regularPolygon_data()
{
    QTest::addColumn<int>("nEdge");
    QTest::addColumn<int>("corners");
    QTest::addColumn<int>("step");
    QTest::newRow("square: a diamond with corners on the axes") << 4 << 4 << 90;
    QTest::newRow("hexagon: corners at 0, 60, ... degrees") << 6 << 6 << 60;
    QTest::newRow("circle: 72 corners 5 degrees apart") << 64 << 72 << 5;
    QTest::newRow("7 sides: 51-degree steps, 8 corners, the last at 357") << 7 << 8 << 51;
    QTest::newRow("more than 360 sides: 360 corners") << 400 << 360 << 1;
    QTest::newRow("no sides: nothing") << 0 << 0 << 0;
}

void TestHollowerStages::regularPolygon()
{
    QFETCH(int, nEdge);
    QFETCH(int, corners);
    QFETCH(int, step);
    // radius 5 mm at 0.5 mm voxels and scale 1000: 10000 units.
    const double radius = 10000;
    // The point already there must survive, since corners are appended: that is why the size is 1
    // + corners and the loop starts at index 1.
    Path out{IntPoint(7, 7)};
    regularPolygonPath(out, 5, nEdge, 1000, 2, false);
    QCOMPARE(int(out.size()), 1 + corners);
    QCOMPARE(out.front(), IntPoint(7, 7));
    for (int i = 1; i <= corners; ++i) {
        const IntPoint &p = out[size_t(i)];
        const double r = std::hypot(double(p.X), double(p.Y));
        // Coordinates are integers, so a corner can miss the ideal circle by up to a unit. At
        // radius 10000 one unit sideways is 0.0057 degrees, within the 0.01 allowed below.
        QVERIFY2(std::fabs(r - radius) <= 1, qPrintable(QString("corner %1 at radius %2").arg(i).arg(r)));
        QVERIFY2(std::fabs(angleOf(p) - (i - 1) * step) < 0.01,
                 qPrintable(QString("corner %1 at %2 degrees").arg(i).arg(angleOf(p))));
    }

    Path closed;
    regularPolygonPath(closed, 5, nEdge, 1000, 2, true);
    QCOMPARE(int(closed.size()), corners == 0 ? 0 : corners + 1);
    if (corners > 0)
        QCOMPARE(closed.back(), closed.front());
}

// t is half the spacing of cells in a row and u the spacing of rows. They are chosen so that
// diagonal neighbours, whose centres are sqrt(t * t + u * u) apart, leave the wall between their
// edges. For circles that distance is sqrt(90.75 + 30.25) = 11, two radii of 5 and the wall of 1.
void TestHollowerStages::latticeRowsAndPitches_data()
{
    QTest::addColumn<int>("nEdge");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("u");
    // Diameter 10, wall 1.
    QTest::newRow("squares: t = u = w / sqrt 2 + r") << 4 << 5.7071068 << 5.7071068;
    // t = 1.5 r + w cos 30 = 7.5 + 0.8660 and u = r cos 30 + w / 2 = 4.3301 + 0.5.
    QTest::newRow("hexagons (the defaults): t 8.3660, u 4.8301") << 6 << 8.3660254 << 4.8301270;
    QTest::newRow("circles: packed hexagonally") << 64 << 9.5262794 << 5.5;
}

void TestHollowerStages::latticeRowsAndPitches()
{
    QFETCH(int, nEdge);
    QFETCH(double, t);
    QFETCH(double, u);
    const KEL::Bbox3D box(-10, 5, 0, 30, 25, 8);
    const float voxel = 0.25f;
    const double unitsPerMm = kScale / voxel;
    Paths cells;
    latticePaths(cells, box, 2, nEdge, true, 10, 1, kScale, voxel);
    QVERIFY(!cells.empty());

    // Rows start at the top edge and step by u; even rows start at the left edge, odd rows one
    // t further; cells in a row are 2t apart; rows run until they pass the box by up to u, and
    // cells until they pass it by up to 2t.
    int index = 0;
    // For hexagons the loops give 6 rows, at 5 to 29.15, below the limit of 29.83. Even rows hold
    // 4 cells, from -10 to 40.20, and odd rows 3, from -1.63 to 31.83, so 21 cells in all.
    int row = 0;
    for (double top = 5; 25 + u > top; top += u, ++row) {
        for (double x = -10 + (row % 2 ? t : 0); 30 + 2 * t > x; x += 2 * t, ++index) {
            QVERIFY2(index < int(cells.size()), qPrintable(QString("only %1 cells").arg(cells.size())));
            const QPointF c = cellCentre(cells[size_t(index)], unitsPerMm);
            QVERIFY2(std::fabs(c.x() - x) < 1e-3 && std::fabs(c.y() - top) < 1e-3,
                     qPrintable(QString("cell %1 of row %2 at (%3, %4), expected (%5, %6)")
                                    .arg(index).arg(row).arg(c.x()).arg(c.y()).arg(x).arg(top)));
        }
    }
    QCOMPARE(int(cells.size()), index);
}

void TestHollowerStages::latticeWallsLeaveLineWidth_data()
{
    latticeRowsAndPitches_data();
}

void TestHollowerStages::latticeWallsLeaveLineWidth()
{
    QFETCH(int, nEdge);
    QFETCH(double, t);
    QFETCH(double, u);
    const KEL::Bbox3D box(0, 0, 0, 40, 30, 10);
    const float voxel = 0.5f;
    const double unitsPerMm = kScale / voxel;
    const double w = 1;
    Paths cells, walls;
    latticePaths(cells, box, 2, nEdge, true, 10, float(w), kScale, voxel);
    latticePaths(walls, box, 2, nEdge, false, 10, float(w), kScale, voxel);
    QVERIFY(!walls.empty());

    // Across the gap between the cell at (2t, 2u) and its diagonal neighbour at (3t, 3u): wall
    // for half the width on either side of the midpoint, cell beyond.
    const QPointF a(2 * t, 2 * u), b(3 * t, 3 * u);
    // With the box minimum at 0, (2t, 2u) is the second cell of the third row, an even one, and
    // (3t, 3u) the second cell of the odd row after it, shifted by t. The line between them meets
    // the facing edges squarely, so offsets along it measure the wall's true width.
    const QPointF mid = (a + b) / 2;
    const QPointF dir = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    // The wall ends 0.5 mm from its middle; 0.45 and 0.55 test each border from both sides at a
    // distance of 0.05 mm.
    for (double offset : {-0.55, -0.45, -0.2, 0.0, 0.2, 0.45, 0.55}) {
        const IntPoint p = unitsOf(mid + dir * offset, unitsPerMm);
        const bool inWall = std::fabs(offset) < w / 2;
        QVERIFY2(insideEvenOdd(p, walls) == inWall,
                 qPrintable(QString("%1 mm from the middle of the wall: %2").arg(offset).arg(inWall ? "cell" : "wall")));
        QVERIFY2(insideEvenOdd(p, cells) == !inWall, qPrintable(QString("cells disagree at %1 mm").arg(offset)));
    }
    // The walls span the whole face in voxel units.
    const ClipperLib::BBox bounds = ClipperLib::GetPathsBound(walls);
    QCOMPARE(bounds.minPt, IntPoint(0, 0));
    QCOMPARE(bounds.maxPt, IntPoint(cInt(80) * kScale, cInt(60) * kScale));
}

// Counts follow from the loop limits of latticeRowsAndPitches with hexagon pitches, t 8.3660 and u
// 4.8301. A limit is exclusive, so a box without height gets one row: the next would start at
// exactly the limit, one u beyond the top.
void TestHollowerStages::latticeDegenerateInput_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QVector<float>>("box");
    QTest::addColumn<float>("diameter");
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("cells");
    QTest::newRow("a box without extent: one cell") << 2 << QVector<float>{3, 4, 0, 3, 4, 9} << 10.f << 1.f << 1;
    QTest::newRow("a face one row high") << 2 << QVector<float>{0, 4, 0, 40, 4, 9} << 10.f << 1.f << 4;
    // Rows along z every u up to 40 + u (10 rows), cells along y: two in even rows, one in odd.
    QTest::newRow("X face: cells along y, rows along z") << 0 << QVector<float>{0, 0, 0, 9, 1, 40} << 10.f << 1.f << 15;
    // Pitches of 0 would keep the rows and cells at the same place, so no number of steps could
    // cover the box.
    QTest::newRow("diameter and wall both 0: no pattern") << 2 << QVector<float>{0, 0, 0, 10, 10, 10} << 0.f << 0.f << 0;
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("infinite box: no pattern") << 2 << QVector<float>{0, 0, 0, inf, 10, 10} << 10.f << 1.f << 0;
}

void TestHollowerStages::latticeDegenerateInput()
{
    QFETCH(int, axis);
    QFETCH(QVector<float>, box);
    QFETCH(float, diameter);
    QFETCH(float, width);
    QFETCH(int, cells);
    const KEL::Bbox3D b(box[0], box[1], box[2], box[3], box[4], box[5]);
    Paths out;
    latticePaths(out, b, axis, 6, true, diameter, width, kScale, 0.5f);
    QCOMPARE(int(out.size()), cells);
    if (cells == 0) {
        // The walls are what the cells leave of the face, so a missing pattern must not turn into
        // a face that is all wall.
        Paths walls;
        latticePaths(walls, b, axis, 6, false, diameter, width, kScale, 0.5f);
        QVERIFY2(walls.empty(), "no pattern must mean no walls either");
    }
}

// The converter scales by 1000 to integers, so 1 and 1.0000001 both become 1000 and one of them
// goes. A ring that shrinks to one point encloses nothing and gives an empty path.
void TestHollowerStages::ringToPath_data()
{
    QTest::addColumn<QVector<QVector2D>>("ring");
    QTest::addColumn<int>("points");
    QTest::newRow("closed ring: the repeated first point goes")
        << QVector<QVector2D>{{0, 0}, {1, 0}, {1, 1}, {0, 0}} << 3;
    QTest::newRow("repeated consecutive points are dropped")
        << QVector<QVector2D>{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}} << 4;
    QTest::newRow("points closer than a unit merge")
        << QVector<QVector2D>{{0, 0}, {1, 0}, {1.0000001f, 0}, {1, 1}} << 3;
    QTest::newRow("one distinct point: empty") << QVector<QVector2D>{{2, 2}, {2, 2}, {2, 2}} << 0;
}

void TestHollowerStages::ringToPath()
{
    QFETCH(QVector<QVector2D>, ring);
    QFETCH(int, points);
    Path out;
    ::ringToPath(KEL::Polygon3D(ring, KEL::AxisZ, 0), out, scaledPointConverter(1000));
    QCOMPARE(int(out.size()), points);
    for (size_t i = 1; i < out.size(); ++i)
        QVERIFY2(!(out[i] == out[i - 1]), "consecutive points must differ");
    if (!out.empty())
        QVERIFY2(!(out.back() == out.front()) || out.size() == 1, "the path must not repeat its first point");
}

void TestHollowerStages::paintPolyTreeNesting()
{
    // An outer square with a hole holding an island, at scale 10.
    const Paths paths{{{10, 10}, {90, 10}, {90, 90}, {10, 90}},
                      {{30, 30}, {70, 30}, {70, 70}, {30, 70}},
                      {{40, 40}, {60, 40}, {60, 60}, {40, 60}}};
    ClipperLib::PolyTree tree;
    QVERIFY(ClipperLib::toPolyTree(paths, tree));
    QImage image(10, 10, QImage::Format_Grayscale8);
    image.fill(128);
    {
        // Its own scope ends the painter before the pixels are read; a paint device also accepts
        // only one painter at a time, and a second one opens below.
        QPainter painter(&image);
        // Dividing by the scale of 10 puts the outer square on pixels 1 to 8, the hole on 3 to 6
        // and the island on 4 and 5.
        QVERIFY(paintPolyTree(painter, tree, 10, QBrush(Qt::black), QBrush(Qt::white), Qt::NoPen));
    }
    const struct {
        int x, y, value;
        const char *what;
    } probes[] = {{0, 0, 128, "outside everything"}, {2, 2, 255, "outer ring"}, {3, 5, 0, "hole"},
                  {5, 5, 255, "island in the hole"}, {9, 9, 128, "outside, far corner"}};
    for (const auto &probe : probes)
        QVERIFY2(qGray(image.pixel(probe.x, probe.y)) == probe.value,
                 qPrintable(QString("%1: got %2").arg(probe.what).arg(qGray(image.pixel(probe.x, probe.y)))));

    ClipperLib::PolyTree empty;
    QPainter painter(&image);
    QVERIFY2(!paintPolyTree(painter, empty, 10, QBrush(Qt::black), QBrush(Qt::white), Qt::NoPen),
             "an empty tree draws nothing");
}

void TestHollowerStages::sliceImagesOfCube_data()
{
    QTest::addColumn<bool>("filling");
    QTest::newRow("filling on: only Z images show the cells") << true;
    QTest::newRow("filling off: no image shows a lattice") << false;
}

void TestHollowerStages::sliceImagesOfCube()
{
    QFETCH(bool, filling);
    // A 20 mm cube at 0.5 mm voxels with a 2 mm shell: every slice's cavity is the square
    // (2, 18) x (2, 18), on Z slices with filling also inside a cell of the lattice.
    KEL::Mesh3D mesh;
    Fixture::box({0, 0, 0}, {20, 20, 20}).load(mesh);
    Stratifier slicer;
    QVERIFY(sliceModel(slicer, mesh, 0.5f));
    const KEL::Bbox3D box = mesh.getBound();
    const float voxel = 0.5f;
    Paths lattice, cells;
    latticePaths(lattice, box, 2, 6, false, 10, 1, kScale, voxel);
    latticePaths(cells, box, 2, 6, true, 10, 1, kScale, voxel);

    // The jobs write their results through pointers into outlines and images and read gridSize,
    // box and lattice, so all of these must outlive them.
    std::array<QList<QList<KEL::Polygon3D>>, 3> outlines;
    std::array<QList<QImage>, 3> images;
    int gridSize[3] = {0, 0, 0};
    ToImage prototype;
    prototype.scale = kScale;
    prototype.voxelSize = voxel;
    prototype.shellThinkness = -2;
    prototype.isActiveFilling = filling;
    prototype.gridSize = gridSize;
    prototype.modelBox = &box;
    prototype.lattice = &lattice;
    QVector<ToImage> jobs = makeToImageJobs(*slicer.getContours(), outlines, images, gridSize, prototype);
    QCOMPARE(jobs.size(), 120);
    QCOMPARE(gridSize[0], 40);
    QCOMPARE(gridSize[1], 40);
    QCOMPARE(gridSize[2], 40);
    for (ToImage &job : jobs)
        job();

    const double unitsPerMm = kScale / voxel;
    int latticePixels = 0;
    for (int axis = 0; axis < 3; ++axis) {
        QCOMPARE(images[axis].size(), 40);
        for (int k = 0; k < 40; ++k) {
            const QImage &image = images[axis][k];
            QCOMPARE(image.size(), QSize(40, 40));
            QCOMPARE(image.format(), QImage::Format_Grayscale8);
            for (int r = 0; r < 40; ++r) {
                for (int c = 0; c < 40; ++c) {
                    // Centre of the pixel in mm. Column 3 at 1.75 still lies in the shell; columns
                    // 4 to 35, at 2.25 to 17.75, are cavity, which makes 32 x 32 pixels set in a
                    // slice without lattice.
                    const double u = 0.25 + 0.5 * c, v = 0.25 + 0.5 * r;
                    bool expected = u > 2 && u < 18 && v > 2 && v < 18;
                    if (expected && axis == 2 && filling) {
                        expected = insideEvenOdd(unitsOf({u, v}, unitsPerMm), cells);
                        // Counts the pixels lost to walls, so the last check can tell a working
                        // lattice from one that never cuts anything.
                        latticePixels += !expected;
                    }
                    const bool set = image.constScanLine(r)[c] != 0;
                    QVERIFY2(set == expected, qPrintable(QString("axis %1 slice %2 pixel (%3, %4): %5")
                                                             .arg(axis).arg(k).arg(c).arg(r).arg(set ? "set" : "clear")));
                }
            }

            const QList<KEL::Polygon3D> &rings = outlines[axis][k];
            QVERIFY(!rings.isEmpty());
            if (axis == 2 && filling)
                continue;
            QCOMPARE(rings.size(), 1);
            const KEL::Polygon3D &ring = rings.first();
            QCOMPARE(int(ring.axis()), axis);
            // Each slice is cut through the middle of its voxel layer: slice 0 at 0.25 mm, slice
            // 39 at 19.75 mm.
            QCOMPARE(ring.axisValue(), 0.25f + 0.5f * k);
            QVERIFY2(ring.size() == 5 && ring.first() == ring.last(), "the outline is a closed square");
            for (const QVector2D &p : ring)
                QVERIFY2((qFuzzyCompare(p.x(), 2.f) || qFuzzyCompare(p.x(), 18.f))
                             && (qFuzzyCompare(p.y(), 2.f) || qFuzzyCompare(p.y(), 18.f)),
                         qPrintable(QString("corner (%1, %2)").arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY2(!filling || latticePixels > 40 * 100, "the walls must take pixels from the Z slices");
}

// The shell is taken off within the plane of each slice. X and Y slices are 20 by 3 mm, and 2 mm
// from both sides leaves nothing of the 3, while Z slices are 20 by 20 mm and keep a 16 mm square.
void TestHollowerStages::sliceThinnerThanShellIsSolid()
{
    // A plate 3 mm thick under a 2 mm shell: X and Y slices keep nothing.
    KEL::Mesh3D mesh;
    Fixture::box({0, 0, 0}, {20, 20, 3}).load(mesh);
    Stratifier slicer;
    QVERIFY(sliceModel(slicer, mesh, 0.5f));
    const KEL::Bbox3D box = mesh.getBound();
    std::array<QList<QList<KEL::Polygon3D>>, 3> outlines;
    std::array<QList<QImage>, 3> images;
    int gridSize[3] = {0, 0, 0};
    const Paths lattice;
    ToImage prototype;
    prototype.voxelSize = 0.5f;
    prototype.shellThinkness = -2;
    prototype.gridSize = gridSize;
    prototype.modelBox = &box;
    prototype.lattice = &lattice;
    QVector<ToImage> jobs = makeToImageJobs(*slicer.getContours(), outlines, images, gridSize, prototype);
    for (ToImage &job : jobs)
        job();
    for (int axis = 0; axis < 2; ++axis) {
        for (int k = 0; k < images[axis].size(); ++k) {
            const QImage &image = images[axis][k];
            QCOMPARE(image.size(), QSize(axis == 0 ? gridSize[1] : gridSize[0], gridSize[2]));
            for (int r = 0; r < image.height(); ++r)
                for (int c = 0; c < image.width(); ++c)
                    QVERIFY2(image.constScanLine(r)[c] == 0, qPrintable(QString("axis %1 slice %2 has cavity").arg(axis).arg(k)));
            QVERIFY2(outlines[axis][k].isEmpty(), "a slice without cavity keeps no outline");
        }
    }
    // Slice 3 lies 1.75 mm up, inside the plate's 3 mm. A voxel needs its pixel in all three
    // stacks, so these Z slices alone cannot open a cavity.
    QVERIFY2(!outlines[2][3].isEmpty(), "Z slices of the plate keep their cavity");
}

// The layer is built by hand in the slicer's form, a flat list of cuts with rings of pointers into
// it, so that a bad ring can be mixed with a good one.
void TestHollowerStages::failedUnionPaintsSolid()
{
    // A good square ring next to a ring reaching past Clipper's coordinate range: the union of
    // the slice fails, and the whole slice must stay solid rather than be painted from rings
    // that were never shrunk by the shell.
    Stratifier::LayerContours layer;
    layer.dir = Stratifier::DirZ;
    layer.position = 5;
    const QVector<QVector3D> square{{1, 1, 5}, {9, 1, 5}, {9, 9, 5}, {1, 9, 5}, {1, 1, 5}};
    const QVector<QVector3D> huge{{1, 1, 5}, {5e12f, 1, 5}, {1, 5e12f, 5}, {1, 1, 5}};
    for (const QVector3D &p : square + huge)
        layer.cuts.append(SegIsc(nullptr, true, p));
    // Pointers are taken only after the last append, because a growing list may move its elements.
    QVector<const SegIsc *> first, second;
    for (int i = 0; i < square.size(); ++i)
        first << &layer.cuts[i];
    for (int i = 0; i < huge.size(); ++i)
        second << &layer.cuts[square.size() + i];
    layer.rings << first << second;

    const KEL::Bbox3D box(0, 0, 0, 10, 10, 10);
    const int gridSize[3] = {10, 10, 10};
    const Paths lattice;
    // Starts with one polygon so that an outline left untouched by the job would show up as not
    // empty.
    QList<KEL::Polygon3D> outline{KEL::Polygon3D()};
    QImage image;
    ToImage job;
    job.layer = &layer;
    job.offsetContours = &outline;
    job.image = &image;
    job.axis = 2;
    job.voxelSize = 1;
    job.shellThinkness = -1;
    job.gridSize = gridSize;
    job.modelBox = &box;
    job.lattice = &lattice;

    OrlTest::LogCapture log(QStringLiteral("orl.hollower"));
    job();
    // The image is still made at full size, which the voxel fill needs: it refuses stacks that do
    // not match the grid.
    QCOMPARE(image.size(), QSize(10, 10));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            QVERIFY2(image.constScanLine(r)[c] == 0, qPrintable(QString("pixel (%1, %2) is cavity").arg(c).arg(r)));
    QVERIFY2(outline.isEmpty(), "a slice that could not be united keeps no outline");
    QVERIFY2(log.count(QStringLiteral("could not be united")) == 1, qPrintable(log.lines().join('\n')));
}

// The grid is indexed [z][y][x]. A voxel is cavity when its pixel is set in all three images, and
// one with an exposed face becomes Boundary, with a bit in faceMask for each such face.
void TestHollowerStages::fillVoxelsMarksBoundary()
{
    // All of a 3 x 3 x 3 grid is cavity; only its centre voxel has no exposed face.
    QList<Voxel> all;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                all << Voxel(x, y, z);
    std::array<QList<QImage>, 3> images = projections(all, 3, 3, 3);
    VoxelGrid grid = makeVoxelGrid(3, 3, 3);
    QList<unsigned> steps;
    fillVoxels(grid, images[0], images[1], images[2], [&](unsigned k) { steps << k; });
    QCOMPARE(steps, (QList<unsigned>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(int(grid[1][1][1].state), int(VoxelCell::Cavity));
    QCOMPARE(int(grid[1][1][1].faceMask), 0);
    QCOMPARE(int(grid[0][0][0].state), int(VoxelCell::Boundary));
    // The border of the grid counts as exposed: the corner voxel shows its three outer faces, the
    // middle voxel of the top layer only one.
    QCOMPARE(int(grid[0][0][0].faceMask), VoxelCell::MinusX | VoxelCell::MinusY | VoxelCell::MinusZ);
    QCOMPARE(int(grid[2][1][1].faceMask), int(VoxelCell::PlusZ));

    // Clearing one pixel of the X image through voxel (1, 1, 1) hollows out the centre: its six
    // neighbours now expose the face towards it.
    images[0][1].scanLine(1)[1] = 0;
    grid = makeVoxelGrid(3, 3, 3);
    fillVoxels(grid, images[0], images[1], images[2], kNoProgress);
    QCOMPARE(int(grid[1][1][1].state), int(VoxelCell::Outside));
    QCOMPARE(int(grid[1][1][0].faceMask), int(VoxelCell::PlusX | VoxelCell::MinusX));
    QCOMPARE(int(grid[1][1][2].faceMask), int(VoxelCell::MinusX | VoxelCell::PlusX));
    QCOMPARE(int(grid[1][0][1].faceMask), int(VoxelCell::PlusY | VoxelCell::MinusY));
    QCOMPARE(int(grid[0][1][1].faceMask), int(VoxelCell::PlusZ | VoxelCell::MinusZ));
}

void TestHollowerStages::fillVoxelsRefusesMismatchedImages()
{
    const std::array<QList<QImage>, 3> images = projections({Voxel(0, 0, 0)}, 2, 2, 2);
    QList<QImage> shortZ = images[2];
    shortZ.removeLast();
    VoxelGrid grid = makeVoxelGrid(2, 2, 2);
    OrlTest::LogCapture log(QStringLiteral("orl.hollower"));
    fillVoxels(grid, images[0], images[1], shortZ, kNoProgress);
    // Voxel (0, 0, 0) still has its pixel in every stack, as only the image of layer 1 was
    // removed; it stays Outside because the whole fill is refused.
    QCOMPARE(int(grid[0][0][0].state), int(VoxelCell::Outside));
    QCOMPARE(log.count(QStringLiteral("do not match")), 1);
}

// A lone voxel has 8 corners and 6 faces of 2 triangles. Two voxels sharing a face have 12
// distinct corners, and the shared face is not built on either side, which leaves 10 faces and 20
// triangles.
void TestHollowerStages::cavityMesh_data()
{
    QTest::addColumn<QList<Voxel>>("voxels");
    QTest::addColumn<int>("baseIndex");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("triangles");
    QTest::newRow("no cavity voxel") << QList<Voxel>{} << 0 << 0 << 0;
    QTest::newRow("one voxel: 8 vertices, 12 triangles") << QList<Voxel>{{1, 1, 1}} << 0 << 8 << 12;
    QTest::newRow("one voxel on the grid's corner") << QList<Voxel>{{0, 0, 0}} << 0 << 8 << 12;
    QTest::newRow("two voxels sharing a face: 12 vertices, 20 triangles")
        << QList<Voxel>{{1, 1, 1}, {2, 1, 1}} << 0 << 12 << 20;
    QTest::newRow("two voxels stacked, numbered from 100") << QList<Voxel>{{1, 1, 1}, {1, 1, 2}} << 100 << 12 << 20;
}

void TestHollowerStages::cavityMesh()
{
    QFETCH(QList<Voxel>, voxels);
    QFETCH(int, baseIndex);
    QFETCH(int, vertices);
    QFETCH(int, triangles);
    // Box minimum 0 and 0.5 mm voxels: every corner coordinate is exact.
    const int gridSize[3] = {4, 4, 4};
    const std::array<QList<QImage>, 3> images = projections(voxels, 4, 4, 4);
    VoxelGrid grid = makeVoxelGrid(4, 4, 4);
    fillVoxels(grid, images[0], images[1], images[2], kNoProgress);
    const KEL::Bbox3D box(0, 0, 0, 2, 2, 2);
    // One vertex and one index stand in the outputs beforehand, with values the mesher would not
    // write, to show that it appends.
    std::vector<float> xyz{-1, -1, -1};
    std::vector<int> indices{-7};
    const std::atomic<bool> cancel{false};
    QList<unsigned> steps;
    buildCavityMesh(xyz, indices, box, 0.5f, grid, gridSize, cancel, [&](unsigned z) { steps << z; }, baseIndex);

    QCOMPARE(steps, (QList<unsigned>{0, 1, 2, 3}));
    QCOMPARE(int(xyz.size()), 3 + 3 * vertices);
    QCOMPARE(int(indices.size()), 1 + 3 * triangles);
    QCOMPARE(indices.front(), -7);
    // The output is appended behind the old content.
    xyz.erase(xyz.begin(), xyz.begin() + 3);
    indices.erase(indices.begin());
    if (vertices == 0)
        return;
    // Indices cover baseIndex up to baseIndex + vertices - 1, so new vertices are numbered from
    // baseIndex on and not from their place in xyz. From 100 with 12 vertices the range is 100 to
    // 111.
    QCOMPARE(*std::min_element(indices.begin(), indices.end()), baseIndex);
    QCOMPARE(*std::max_element(indices.begin(), indices.end()), baseIndex + vertices - 1);
    QCOMPARE(indices.front(), baseIndex);
    const QString fault = HollowerCheck::closedSurfaceFault(xyz, indices, baseIndex);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Every face points into a cavity voxel: a step along its normal from its centre lands in one.
    QSet<QString> cavity;
    for (const Voxel &v : voxels)
        cavity << QString("%1 %2 %3").arg(std::get<0>(v)).arg(std::get<1>(v)).arg(std::get<2>(v));
    for (size_t t = 0; t < indices.size(); t += 3) {
        const QVector3D a = HollowerCheck::vertexAt(xyz, baseIndex, indices[t]);
        const QVector3D b = HollowerCheck::vertexAt(xyz, baseIndex, indices[t + 1]);
        const QVector3D c = HollowerCheck::vertexAt(xyz, baseIndex, indices[t + 2]);
        const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
        // 0.1 mm is less than the 0.5 mm voxel, so the probe stays in the first voxel behind the
        // face. From the plane x = 0.5 a normal along +x leads to 0.6, and floor(0.6 / 0.5) is
        // voxel 1.
        const QVector3D p = (a + b + c) / 3 + n * 0.1f;
        const QString voxel = QString("%1 %2 %3").arg(int(std::floor(p.x() / 0.5f))).arg(int(std::floor(p.y() / 0.5f))).arg(int(std::floor(p.z() / 0.5f)));
        QVERIFY2(cavity.contains(voxel), qPrintable(QString("triangle %1 points into voxel %2").arg(t / 3).arg(voxel)));
    }
    QVERIFY2(HollowerCheck::signedVolume(xyz, indices, baseIndex) < 0,
             "seen from the cavity the faces point inward: the enclosed volume is negative");
}

// A cancel flag set before the start must leave the outputs untouched and report no step, although
// the grid does hold a cavity voxel.
void TestHollowerStages::cavityMeshStopsOnCancel()
{
    const int gridSize[3] = {4, 4, 4};
    const std::array<QList<QImage>, 3> images = projections({Voxel(1, 1, 1)}, 4, 4, 4);
    VoxelGrid grid = makeVoxelGrid(4, 4, 4);
    fillVoxels(grid, images[0], images[1], images[2], kNoProgress);
    std::vector<float> xyz;
    std::vector<int> indices;
    const std::atomic<bool> cancel{true};
    int steps = 0;
    buildCavityMesh(xyz, indices, KEL::Bbox3D(0, 0, 0, 2, 2, 2), 0.5f, grid, gridSize, cancel,
                    [&](unsigned) { ++steps; }, 0);
    QVERIFY(xyz.empty());
    QVERIFY(indices.empty());
    QCOMPARE(steps, 0);
}

void TestHollowerStages::cavityMeshWeldsInexactCorners()
{
    // A bar of 38 voxels at 0.3 mm from an origin that is no binary fraction: the corner between
    // two voxels must be one vertex however the running sums round.
    const int gridSize[3] = {40, 3, 3};
    QList<Voxel> bar;
    for (int x = 1; x <= 38; ++x)
        bar << Voxel(x, 1, 1);
    const std::array<QList<QImage>, 3> images = projections(bar, 40, 3, 3);
    VoxelGrid grid = makeVoxelGrid(40, 3, 3);
    fillVoxels(grid, images[0], images[1], images[2], kNoProgress);
    std::vector<float> xyz;
    std::vector<int> indices;
    const std::atomic<bool> cancel{false};
    buildCavityMesh(xyz, indices, KEL::Bbox3D(0.7f, -3.1f, 10.3f, 12.7f, -2.2f, 11.2f), 0.3f, grid, gridSize, cancel,
                    kNoProgress, 0);
    // 38 voxels in a row have 39 corner planes with 4 vertices each, 156 in all; a corner computed
    // twice with different rounding would add to that.
    QCOMPARE(int(xyz.size() / 3), 4 * 39);
    // Two end faces and four sides for each of 38 voxels, 2 triangles a face: 4 + 304 = 308.
    QCOMPARE(int(indices.size() / 3), 2 * 2 + 38 * 4 * 2);
    const QString fault = HollowerCheck::closedSurfaceFault(xyz, indices, 0);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The bar's ends lie on the planes of voxels 1 and 39: 1 and 39 steps of 0.3 from 0.7.
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < xyz.size(); i += 3) {
        lo = std::min(lo, xyz[i]);
        hi = std::max(hi, xyz[i]);
    }
    QVERIFY(std::fabs(lo - 1.0f) < 1e-5f);
    QVERIFY(std::fabs(hi - 12.4f) < 1e-4f);
}

// Cells grow with the cube of edge / voxelSize: 100 mm at 0.25 mm are 400 per axis and 64 million
// cells, at 0.05 mm 2000 per axis and 8 billion.
void TestHollowerStages::voxelSizeFitsMemory_data()
{
    QTest::addColumn<float>("edge");
    QTest::addColumn<float>("voxelSize");
    QTest::addColumn<bool>("raised");
    QTest::newRow("100 mm at 0.25 mm fits as it is") << 100.f << 0.25f << false;
    QTest::newRow("100 mm at 0.05 mm (a 0.2 mm shell) is raised") << 100.f << 0.05f << true;
    QTest::newRow("a 400 mm model at 0.1 mm is raised") << 400.f << 0.1f << true;
    QTest::newRow("a point-sized model fits") << 0.f << 0.05f << false;
}

void TestHollowerStages::voxelSizeFitsMemory()
{
    QFETCH(float, edge);
    QFETCH(float, voxelSize);
    QFETCH(bool, raised);
    const KEL::Bbox3D box(-edge / 2, -edge / 2, 0, edge / 2, edge / 2, edge);
    const float fitted = fitVoxelSize(box, voxelSize, kVoxelMemoryBudget);
    QVERIFY2(voxelMemoryBytes(box, fitted) <= kVoxelMemoryBudget,
             qPrintable(QString("%1 mm voxels still need %2 MB").arg(fitted).arg(voxelMemoryBytes(box, fitted) / 1e6)));
    if (!raised) {
        QCOMPARE(fitted, voxelSize);
        return;
    }
    QVERIFY(fitted > voxelSize);
    // Stepping down by a single float is the tightest probe there is for a size that has to be the
    // smallest to fit.
    const float smaller = std::nextafter(fitted, 0.0f);
    QVERIFY2(voxelMemoryBytes(box, smaller) > kVoxelMemoryBudget, "the raised voxel size must be the smallest that fits");
    // A 100 mm cube at 0.25 mm: 64 million cells of 2 bytes and three stacks of 64 MB images.
    const KEL::Bbox3D cube(0, 0, 0, 100, 100, 100);
    QVERIFY(std::fabs(voxelMemoryBytes(cube, 0.25f) - (128e6 + 3 * 64e6)) < 20e6);
}

// Provides the application object and with it the event loop that sliceModel waits in. The class
// is declared in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestHollowerStages)
#include "tst_hollowerstages.moc"
