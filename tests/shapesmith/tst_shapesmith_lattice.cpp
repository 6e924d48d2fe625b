// Lattices of polygon cells inside an outline: cells the wall width apart in the rows the
// spacing rules give, a border kept free of holes, the small-piece filter, meshes of the
// result, and empty results where no lattice fits.

#include "latticemesh.h"
#include "meshchecks.h"

#include <pathops.h>

#include <QtTest>

#include <cmath>

using FlatVertices = std::list<std::vector<float>>;
using FlatIndices = std::list<std::vector<int>>;

// Builds lattices of polygon cells with createLayoutShapePaths and measures the integer paths,
// then does the same for the solids from createPattenPolyhedronData. The seventh layout argument
// picks the result: true gives the cells themselves, false the plate with the cells cut out as
// holes. Paths are converted back to units by kScale before they are measured, so the power passed
// to the layout has to match it wherever lengths or areas are compared. Expected spacings come
// from the geometry of regular polygons, and meshes must be closed with outward faces. The tests
// keep no shared state.
class TestShapeSmithLattice : public QObject {
    Q_OBJECT
private slots:
    void cellsAreAWallApart_data();
    void cellsAreAWallApart();
    void diamondRowsOfTheSpacingTable();
    void borderStaysSolid_data();
    void borderStaysSolid();
    void filterKeepsHolesOfCells();
    void noLatticeWithoutRoom_data();
    void noLatticeWithoutRoom();
    void everyMeshIsClosed_data();
    void everyMeshIsClosed();
    void cellMeshesAreTapered();
    void plateMeshKeepsStraightOuterWalls();
};

namespace {

// Grid steps per unit, 10 to the power 3. The tests that measure paths pass 3 as the last
// argument; change both together.
constexpr double kScale = 1000; // power 3

// Counter-clockwise from the origin, so its area is positive. The lower left corner at (0, 0) is
// also where the rows of cells start.
ClipperLib::Paths squareShape(double size)
{
    const auto s = ClipperLib::cInt(size * kScale);
    return {{{0, 0}, {s, 0}, {s, s}, {0, s}}};
}

// Centre of the bounding box, not the centroid. For triangles the two differ, but by the same
// amount in cells of equal orientation, so it cancels in the distances between them. Dividing by
// 2.0 keeps a half grid step that integer division would lose.
QPointF centreOf(const ClipperLib::Path &path)
{
    const ClipperLib::BBox box = ClipperLib::GetPathBound(path);
    return QPointF((box.minPt.X + box.maxPt.X) / 2.0 / kScale, (box.minPt.Y + box.maxPt.Y) / 2.0 / kScale);
}

double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // Clamping keeps the foot of the perpendicular on the segment. For a = (0, 0), b = (2, 0), p =
    // (5, 4), t is 2.5 before and 1 after, and the distance is 5, from (3, 4). A segment of no
    // length counts as the point a.
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// The result does not repeat its first point; ringDistance closes the ring with its modulo.
QPolygonF inUnits(const ClipperLib::Path &path)
{
    QPolygonF polygon;
    for (const ClipperLib::IntPoint &p : path)
        polygon << QPointF(p.X / kScale, p.Y / kScale);
    return polygon;
}

// The closest approach of two rings that do not cross: some corner of one to some edge of the
// other.
double ringDistance(const QPolygonF &a, const QPolygonF &b)
{
    double best = 1e300;
    // Both directions are needed: the nearest corner may belong to either ring, and one pass tests
    // only the corners of the first against the edges of the second.
    for (const auto &[from, to] : {std::make_pair(&a, &b), std::make_pair(&b, &a)}) {
        for (const QPointF &p : *from) {
            for (int k = 0; k < to->size(); ++k)
                best = std::min(best, segmentDistance(p, (*to)[k], (*to)[(k + 1) % to->size()]));
        }
    }
    return best;
}

// Keeps Clipper's sign: positive for outer contours, negative for holes. The scale is squared
// because this is an area.
double areaInUnits(const ClipperLib::Path &path)
{
    return ClipperLib::Area(path) / (kScale * kScale);
}

} // namespace

void TestShapeSmithLattice::cellsAreAWallApart_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<float>("wall");
    QTest::addColumn<double>("neighbourDistance"); // between the centres of nearest whole cells
    QTest::addColumn<bool>("facingEdges"); // the gap between nearest cells is the wall itself
    // R is the circumradius for the diameter 2 that the test passes. Facing diamonds or hexagons
    // are two apothems and a wall apart: sqrt 2 + 0.6 = 2.014 and sqrt 3 + 0.5 = 2.232.
    const double R = 1, root3 = std::sqrt(3.0);
    QTest::newRow("diamonds, diagonal neighbours") << 4 << 0.6f << R * std::sqrt(2.0) + 0.6 << true;
    QTest::newRow("hexagons") << 6 << 0.5f << 2 * R * root3 / 2 + 0.5 << true;
    // Here the spacing goes by the circumscribed circles, 2 + 0.4 between centres. The edges may
    // then lie further apart than the wall, so only the lower bound on the gap is checked.
    QTest::newRow("octagons pack their circumcircles") << 8 << 0.4f << 2 * R + 0.4 << false;
    QTest::newRow("triangles pack their circumcircles") << 3 << 0.3f << 2 * R + 0.3 << false;
}

void TestShapeSmithLattice::cellsAreAWallApart()
{
    QFETCH(int, N);
    QFETCH(float, wall);
    QFETCH(double, neighbourDistance);
    QFETCH(bool, facingEdges);

    ClipperLib::Paths shape = squareShape(20);
    ClipperLib::Paths cells;
    // No border, cells rather than plate, and an area ratio of 1, which drops each piece the
    // outline has clipped. What is left is whole cells, so their box centres can be compared.
    ShapeSmith::createLayoutShapePaths(cells, shape, N, 2, 0, wall, true, 1, 3);
    // Without this an empty result would pass, since the loop below would have nothing to check.
    QVERIFY2(cells.size() > 10, qPrintable(QString("%1 whole cells").arg(cells.size())));

    for (size_t i = 0; i < cells.size(); ++i) {
        double nearest = 1e300;
        double gap = 1e300;
        for (size_t j = 0; j < cells.size(); ++j) {
            if (i == j)
                continue;
            const QPointF d = centreOf(cells[i]) - centreOf(cells[j]);
            nearest = std::min(nearest, std::hypot(d.x(), d.y()));
            gap = std::min(gap, ringDistance(inUnits(cells[i]), inUnits(cells[j])));
        }
        // Whole cells at the edge of the square may miss some neighbours, never all of them.
        QVERIFY2(std::abs(nearest - neighbourDistance) < 0.01,
                 qPrintable(QString("cell %1: nearest neighbour %2 away, not %3").arg(i).arg(nearest).arg(neighbourDistance)));
        // The lower bound holds for each row of the table; the tolerance of 0.01 is ten grid steps
        // and absorbs the rounding of corners to the grid.
        QVERIFY2(gap > wall - 0.01, qPrintable(QString("cell %1 only %2 from the next").arg(i).arg(gap)));
        if (facingEdges)
            QVERIFY2(gap < wall + 0.01, qPrintable(QString("cell %1 is %2 from the next, not %3").arg(i).arg(gap).arg(wall)));
    }
}

void TestShapeSmithLattice::diamondRowsOfTheSpacingTable()
{
    // Diameter 2 and wall sqrt 2: A = 1 + 1, so centres lie 4 apart along x on rows 2 apart, odd
    // rows shifted by 2, all starting at the outline's lower left corner.
    ClipperLib::Paths shape = squareShape(10);
    ClipperLib::Paths cells;
    ShapeSmith::createLayoutShapePaths(cells, shape, 4, 2, 0, float(std::sqrt(2.0)), true, 1, 3);
    QSet<QPair<int, int>> centres;
    for (const ClipperLib::Path &cell : cells) {
        const QPointF c = centreOf(cell);
        // The centres must already be whole units before they are rounded into set keys, or a
        // lattice slightly out of place would pass as the right one.
        QVERIFY2(std::abs(c.x() - std::round(c.x())) < 1e-3 && std::abs(c.y() - std::round(c.y())) < 1e-3,
                 qPrintable(QString("centre (%1, %2)").arg(c.x()).arg(c.y())));
        centres.insert({int(std::round(c.x())), int(std::round(c.y()))});
    }
    QSet<QPair<int, int>> expected;
    // Rows 0 and 5 are centred on the square's edges and get clipped, so whole cells start at row
    // 1. Odd rows hold x = 2 and 6, even rows 4 and 8: eight cells. Diagonal neighbours are 2 *
    // sqrt 2 apart, which is sqrt 2 for the diamonds plus the wall.
    for (int row = 1; row <= 4; ++row) {
        for (int x = row % 2 ? 2 : 4; x <= 8; x += 4)
            expected.insert({x, 2 * row});
    }
    QCOMPARE(centres, expected);
}

void TestShapeSmithLattice::borderStaysSolid_data()
{
    QTest::addColumn<double>("minAreaRatio");
    QTest::addColumn<bool>("partialHoles");
    // A ratio of 0 keeps even slivers cut off by the border; a ratio of 1 keeps nothing smaller
    // than a whole cell.
    QTest::newRow("every piece kept") << 0.0 << true;
    QTest::newRow("whole cells only") << 1.0 << false;
}

void TestShapeSmithLattice::borderStaysSolid()
{
    QFETCH(double, minAreaRatio);
    QFETCH(bool, partialHoles);
    // An L-shaped outline, so that the border turns an inner corner too.
    ClipperLib::Paths shape = {{{0, 0}, {20000, 0}, {20000, 8000}, {9000, 8000}, {9000, 15000}, {0, 15000}}};
    ClipperLib::Paths plate;
    ShapeSmith::createLayoutShapePaths(plate, shape, 6, 2, 1, 0.5f, false, minAreaRatio, 3);

    // Whole cells are the largest holes (their corners lie on the grid, so a little below the
    // exact hexagon).
    double whole = 0;
    // Holes have negative area, so the sign is turned and the outer contour, now negative, never
    // wins the maximum.
    for (const ClipperLib::Path &path : plate)
        whole = std::max(whole, -areaInUnits(path));
    // A hexagon of circumradius 1 has area 3 * sqrt 3 / 2, about 2.598. This also ensures that at
    // least one whole cell was cut, which the test for partial holes below relies on.
    QVERIFY(std::abs(whole - 3 * std::sqrt(3.0) / 2) < 0.01);
    int holes = 0, partial = 0;
    double outer = 0;
    for (const ClipperLib::Path &path : plate) {
        const double area = areaInUnits(path);
        if (area > 0) {
            outer += area;
            continue;
        }
        ++holes;
        // The margin covers floating-point noise only. Areas on this grid change in steps of
        // 0.0000005 units, far above it, so a piece missing a single step still counts as partial.
        if (-area < whole * (1 - 1e-9))
            ++partial;
        // The border is 1 wide, so no hole may come nearer to the outline than that, less one grid
        // step.
        const double distance = ringDistance(inUnits(path), inUnits(shape.front()));
        QVERIFY2(distance > 1 - 1e-3, qPrintable(QString("a hole %1 from the outline").arg(distance)));
    }
    // The outer contour must keep its full area, 20 * 8 + 9 * 7 = 223. A hole that broke through
    // the border would notch the outline and reduce it.
    QCOMPARE(outer, areaInUnits(shape.front()));
    QVERIFY2(holes > 20, qPrintable(QString("%1 holes").arg(holes)));
    QCOMPARE(partial > 0, partialHoles);
}

void TestShapeSmithLattice::filterKeepsHolesOfCells()
{
    // A small square hole lies inside one big cell: the cell's piece is a ring with that hole,
    // and the hole path must survive the filter by its size, not its sign.
    ClipperLib::Paths shape = squareShape(40);
    // Listed clockwise, so it is a hole of area -4. The first whole cell is centred near (10.7,
    // 10.7) with radius 10 and encloses it completely.
    shape.push_back({{9000, 9000}, {9000, 11000}, {11000, 11000}, {11000, 9000}});
    ClipperLib::Paths cells;
    // A whole diamond of diameter 20 has area 200, so the ratio 0.001 sets the limit near 0.2. The
    // hole passes with its size of 4, while the signed value -4 would fall below the limit.
    ShapeSmith::createLayoutShapePaths(cells, shape, 4, 20, 0, 1, true, 0.001, 3);
    int holePaths = 0;
    for (const ClipperLib::Path &path : cells) {
        if (ClipperLib::Area(path) < 0) {
            ++holePaths;
            QCOMPARE(areaInUnits(path), -4.0);
        }
    }
    QCOMPARE(holePaths, 1);
}

void TestShapeSmithLattice::noLatticeWithoutRoom_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<float>("diameter");
    QTest::addColumn<float>("wall");
    QTest::addColumn<int>("power");
    QTest::newRow("two sides") << 2 << 2.f << 0.5f << 3;
    QTest::newRow("361 sides") << 361 << 2.f << 0.5f << 3;
    // By the diamond spacing rule the row step is 1 - 1.5 / sqrt 2, about -0.06, so the rows would
    // never advance.
    QTest::newRow("diamonds with a wall that overlaps them away") << 4 << 2.f << -1.5f << 3;
    QTest::newRow("hexagons of no size and no wall") << 6 << 0.f << 0.f << 3;
    QTest::newRow("a negative diameter") << 8 << -3.f << 0.5f << 3;
    QTest::newRow("steps below the accumulators' precision") << 6 << 1e-9f << 0.f << 3;
    // The scale 10 to the power 12 does not fit a 32-bit integer.
    QTest::newRow("a grid too fine for whole units") << 6 << 2.f << 0.5f << 12;
}

void TestShapeSmithLattice::noLatticeWithoutRoom()
{
    QFETCH(int, N);
    QFETCH(float, diameter);
    QFETCH(float, wall);
    QFETCH(int, power);
    ClipperLib::Paths shape = squareShape(10);
    // A path left over from before, so the check shows that the function clears its output even
    // when it makes no lattice. The area ratio of 0 below means the filter cannot be what empties
    // the result.
    ClipperLib::Paths result = {{{1, 1}}};
    ShapeSmith::createLayoutShapePaths(result, shape, N, diameter, 1, wall, true, 0, power);
    QVERIFY(result.empty());

    // Without a lattice the meshes are none: not the bare outline.
    FlatVertices vertices{{1, 2, 3}};
    FlatIndices indices{{0, 0, 0}};
    ShapeSmith::createPattenPolyhedronData(vertices, indices, 2, 1, {QPolygonF(QRectF(0, 0, 10, 10))}, N, diameter, 1,
                                           wall, true, 0, power);
    QVERIFY(vertices.empty());
    QVERIFY(indices.empty());
}

void TestShapeSmithLattice::everyMeshIsClosed_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<float>("diameter");
    QTest::addColumn<float>("border");
    QTest::addColumn<float>("wall");
    QTest::addColumn<bool>("keepCells");
    QTest::addColumn<double>("minAreaRatio");
    QTest::newRow("plate of hexagons") << 6 << 3.f << 1.f << 0.8f << false << 0.0;
    QTest::newRow("plate without border: cells notch the outline") << 6 << 3.f << 0.f << 0.8f << false << 0.0;
    // With a wall of 0 neighbouring cells meet, so the rings touch each other and the
    // triangulation has to cope with shared points.
    QTest::newRow("plate of touching diamonds") << 4 << 3.f << 0.5f << 0.f << false << 0.0;
    QTest::newRow("plate of touching hexagons") << 6 << 3.f << 0.5f << 0.f << false << 0.0;
    QTest::newRow("plate of fine circles") << 64 << 1.f << 1.f << 0.3f << false << 0.5;
    QTest::newRow("cells of octagons clipped by the hole") << 8 << 2.5f << 0.f << 0.4f << true << 0.0;
    QTest::newRow("touching diamond cells") << 4 << 3.f << 0.f << 0.f << true << 0.0;
}

void TestShapeSmithLattice::everyMeshIsClosed()
{
    QFETCH(int, N);
    QFETCH(float, diameter);
    QFETCH(float, border);
    QFETCH(float, wall);
    QFETCH(bool, keepCells);
    QFETCH(double, minAreaRatio);
    // A ring-shaped outline with a round hole, so that cells meet curves and an inner border.
    QPolygonF outer, hole;
    // Both rings run counter-clockwise, so the direction does not mark the second one as a hole;
    // only its place inside the first does.
    for (int k = 0; k < 90; ++k) {
        const double a = k * 2 * M_PI / 90;
        outer << QPointF(15 + 14 * std::cos(a), 12 + 11 * std::sin(a));
        hole << QPointF(15 + 4 * std::cos(a), 12 + 4 * std::sin(a));
    }
    FlatVertices vertices;
    FlatIndices indices;
    ShapeSmith::createPattenPolyhedronData(vertices, indices, 2, 0.9f, {outer, hole}, N, diameter, border, wall,
                                           keepCells, minAreaRatio, 3);
    QVERIFY(!vertices.empty());
    auto mesh = indices.cbegin();
    double volume = 0;
    for (const std::vector<float> &xyz : vertices) {
        // An empty vertex list stands for a mesh that could not be triangulated, and is reported
        // before the geometry checks get to it.
        QVERIFY2(!xyz.empty(), "a triangulation failed");
        const QString fault = OrlTest::closedSurfaceFault(xyz, *mesh);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const double v = OrlTest::signedVolume(xyz, *mesh);
        // Checked mesh by mesh, since an inverted one could be hidden in the sum.
        QVERIFY(v > 0);
        volume += v;
        ++mesh;
    }
    // Less than the outline's own solid.
    QVERIFY2(volume < 2 * M_PI * (14 * 11 - 16), qPrintable(QString("volume %1").arg(volume)));
}

void TestShapeSmithLattice::cellMeshesAreTapered()
{
    FlatVertices vertices;
    FlatIndices indices;
    ShapeSmith::createPattenPolyhedronData(vertices, indices, 3, 0.5f, {QPolygonF(QRectF(0, 0, 10, 10))}, 6, 2, 0, 0.5f,
                                           true, 0, 3);
    QVERIFY(vertices.size() > 10);
    auto mesh = indices.cbegin();
    for (const std::vector<float> &xyz : vertices) {
        const QString fault = OrlTest::closedSurfaceFault(xyz, *mesh);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // A prism whose bottom is the top scaled by half: volume h (A + A/4 + A/2) / 3.
        const int n = int(xyz.size() / 6);
        double topArea = 0;
        for (int k = 0; k < n; ++k) {
            const QVector3D a = OrlTest::vertexAt(xyz, 0, k), b = OrlTest::vertexAt(xyz, 0, (k + 1) % n);
            QCOMPARE(a.z(), 1.5f);
            QCOMPARE(OrlTest::vertexAt(xyz, 0, n + k).z(), -1.5f);
            // Shoelace sum over the top ring; it is positive because the ring runs
            // counter-clockwise.
            topArea += (a.x() * b.y() - b.x() * a.y()) / 2.0;
        }
        const double volume = OrlTest::signedVolume(xyz, *mesh);
        // Scaling by half quarters the area wherever the centre lies, so clipped cells obey the
        // formula too. A whole hexagon with a top of 2.598 gives 3 * 2.598 * 1.75 / 3 = 4.547. The
        // floor of 1 keeps the tolerance usable for slivers with hardly any volume.
        QVERIFY2(std::abs(volume - 3 * topArea * (1 + 0.25 + 0.5) / 3) < 1e-3 * std::max(1.0, volume),
                 qPrintable(QString("volume %1 for a top of %2").arg(volume).arg(topArea)));
        ++mesh;
    }
}

void TestShapeSmithLattice::plateMeshKeepsStraightOuterWalls()
{
    FlatVertices vertices{{1, 2, 3}};
    FlatIndices indices;
    ShapeSmith::createPattenPolyhedronData(vertices, indices, 2, 0.8f, {QPolygonF(QRectF(0, 0, 12, 9))}, 6, 2, 1,
                                           0.5f, false, 1, 3);
    // The border holds the plate together in one piece, and the mesh passed in beforehand must be
    // gone.
    QCOMPARE(int(vertices.size()), 1);
    const std::vector<float> &xyz = vertices.front();
    const QString fault = OrlTest::closedSurfaceFault(xyz, indices.front());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(OrlTest::signedVolume(xyz, indices.front()) > 0);

    // The outer ring comes first and keeps its walls upright; the holes' bottoms are smaller.
    const int n = int(xyz.size() / 6);
    // The rectangle has four corners, and with a solid border no cell adds points to it, so the
    // first four vertices of each layer are the outer ring.
    for (int k = 0; k < 4; ++k) {
        const QVector3D top = OrlTest::vertexAt(xyz, 0, k), bottom = OrlTest::vertexAt(xyz, 0, n + k);
        QCOMPARE(QVector2D(bottom), QVector2D(top));
    }
    int moved = 0;
    // Each remaining point belongs to a hole, whose bottom shrinks to 0.8 about its own centre. No
    // corner lies on that centre, so all n - 4 of them have to move.
    for (int k = 4; k < n; ++k)
        moved += QVector2D(OrlTest::vertexAt(xyz, 0, n + k)) != QVector2D(OrlTest::vertexAt(xyz, 0, k));
    QCOMPARE(moved, n - 4);
}

QTEST_MAIN(TestShapeSmithLattice)
#include "tst_shapesmith_lattice.moc"
