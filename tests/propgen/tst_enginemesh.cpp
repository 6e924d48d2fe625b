/*
 * Tests the triangle mesh and the face grid laid over it. Small fixture meshes with known sizes
 * are first checked themselves, then used to test normals, neighbour lists and cached data. The
 * spatial queries follow: divideGlobalGrids fills a grid from a mesh, and the drop, crossing and
 * height queries must be given that grid with the same cell size. Base mesh and boundary outline
 * are checked by their vertex counts and direction.
 */
#include "fixtures.h"
#include "geometry.h"
#include "globalfacegrid.h"
#include "trimesh.h"

#include <QtTest>

using namespace MV_AutoSupport;
using Fixture::meshOf;

class EngineMeshTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fixturesAreClosedAndOutward();
    void neighboursWithoutDuplicates();
    void orderFlipsWinding();
    void degenerateFacesGiveNoNaN();
    void boxOfNegativeCoordinates();
    void lazyBuildersRunOnce();
    void gridOfOneTriangle();
    void gridFillsVerticalFace();
    void gridBuiltOnce();
    void baseMesh_data();
    void baseMesh();
    void dropToSurface_data();
    void dropToSurface();
    void coneAndSegment();
    void segmentCrossesSurface();
    void highestSurfaceUnder();
    void boundaryOutline();
};

void EngineMeshTest::initTestCase()
{
    std::fflush(stdout);
}

// Adds up the tetrahedra between the origin and each face, each a sixth of the triple product. On
// a closed mesh wound outwards the sum is the volume wherever the origin lies; inward winding
// makes it negative.
static double signedVolume(const TriMesh &m)
{
    double v = 0.0;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const Vec3f a = m.corner(int(f), 0), b = m.corner(int(f), 1), c = m.corner(int(f), 2);
        v += dot(a, cross(b, c)) / 6.0;
    }
    return v;
}

void EngineMeshTest::fixturesAreClosedAndOutward()
{
    struct Case { const char *name; Fixture::Arrays arrays; double volume; };
    const Case cases[] = {
        {"box", Fixture::box(0, 0, 1, 2, 3, 5), 24.0},
        {"fine box", Fixture::finebox(0, 0, 1, 2, 3, 5, 4), 24.0},
        {"sphere", Fixture::sphere(0, 0, 10, 5, 24, 48), 4.0 / 3.0 * M_PI * 125},
        {"torus", Fixture::torusOnSide(10, 3, 48, 24), 2 * M_PI * M_PI * 10 * 9},
        {"cone", Fixture::coneTipDown(0, 0, 2, 4, 6, 32), M_PI * 16 * 6 / 3},
    };
    for (const Case &c : cases) {
        auto mesh = meshOf(c.arrays);
        const double v = signedVolume(*mesh);
        // The band allows for flat facets in place of curved surfaces, while a mesh wound inwards
        // comes out negative and fails.
        QVERIFY2(v > 0.9 * c.volume && v < 1.05 * c.volume, qPrintable(QString("%1 volume %2").arg(c.name).arg(v)));
        mesh->computeNeighbours();
        mesh->computeAdjacentFaces();
        // On a closed surface a vertex has as many neighbours as faces. At an open rim it has one
        // neighbour more, for instance 3 for 2 faces. The count works because neighbour lists hold
        // no duplicates.
        for (size_t i = 0; i < mesh->vertices.size(); ++i)
            QVERIFY2(mesh->neighbours[i].size() == mesh->adjacentFaces[i].size(),
                     qPrintable(QString("%1 has an open vertex %2").arg(c.name).arg(i)));
    }
}

void EngineMeshTest::neighboursWithoutDuplicates()
{
    Fixture::Arrays a;
    const int v0 = a.vertex(0, 0, 0), v1 = a.vertex(1, 0, 0), v2 = a.vertex(1, 1, 0), v3 = a.vertex(0, 1, 0);
    a.face(v0, v1, v2);
    a.face(v0, v2, v3);
    auto mesh = meshOf(a);
    mesh->computeNeighbours();
    // v2 is reached through both faces but listed once; comparing vectors also fixes the order of
    // the list.
    QCOMPARE(mesh->neighbours[size_t(v0)], (std::vector<int>{v1, v2, v3}));
    QCOMPARE(mesh->neighbours[size_t(v2)], (std::vector<int>{v0, v1, v3}));
    mesh->computeAdjacentFaces();
    QCOMPARE(mesh->adjacentFaces[size_t(v0)], (std::vector<int>{0, 1}));
    QCOMPARE(mesh->adjacentFaces[size_t(v1)], (std::vector<int>{0}));
}

void EngineMeshTest::orderFlipsWinding()
{
    auto up = meshOf(Fixture::oneTriangle(), true);
    auto down = meshOf(Fixture::oneTriangle(), false);
    // With the last argument false, corners 1 and 2 trade places, which turns the normal over.
    QCOMPARE(down->faces[0].v[1], 2);
    QCOMPARE(down->faces[0].v[2], 1);
    QCOMPARE(up->faceNormals[0][2], 4.5f);   // half the cross product: the triangle's area
    QCOMPARE(down->faceNormals[0][2], -4.5f);
    QCOMPARE(up->faces[0].mark, (unsigned char)0);
    QCOMPARE(up->faces[0].tag, -1);
}

void EngineMeshTest::degenerateFacesGiveNoNaN()
{
    // Face 0 repeats a corner (zero-length edge); vertex 3 belongs to no face at all.
    std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5};
    std::vector<int> tri = {0, 0, 1, 0, 1, 2};
    TriMesh mesh;
    setInputMesh(xyz, tri, mesh, true);
    QCOMPARE(mesh.faceNormals[0], Vec3f(0, 0, 0));
    for (const Vec3f &n : mesh.vertexNormals)
        QVERIFY2(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]), "a vertex normal is NaN");
    // A vertex without faces has nothing to average and gets this unit vector instead of a
    // division by zero.
    QCOMPARE(mesh.vertexNormals[3], Vec3f(1, 0, 0));
    QVERIFY(std::fabs(mesh.vertexNormals[0][2] - 1.0f) < 1e-6f);
}

// All maxima are negative here, so a box whose maximum started from 0 would come out wrong.
void EngineMeshTest::boxOfNegativeCoordinates()
{
    auto mesh = meshOf(Fixture::box(-9, -8, -7, -3, -2, -1));
    QCOMPARE(mesh->boxMin, Vec3f(-9, -8, -7));
    QCOMPARE(mesh->boxMax, Vec3f(-3, -2, -1));
}

// The tree is kept while the vertices stay the same, so its pointer must not change. After a ninth
// vertex is added the normals must cover it and the search must find it: from (7, 7, 6) a stale
// tree would answer with a box corner, index 0 to 7.
void EngineMeshTest::lazyBuildersRunOnce()
{
    auto mesh = meshOf(Fixture::box(0, 0, 0, 1, 1, 1));
    const PointKdTree *tree = mesh->getKdTree();
    QVERIFY(tree);
    mesh->computeVertexNormals();
    QCOMPARE(mesh->getKdTree(), tree);
    mesh->vertices.push_back(Vec3f(7, 7, 7));
    mesh->computeVertexNormals();
    QCOMPARE(int(mesh->vertexNormals.size()), 9);
    QVERIFY(mesh->nearestVertex(Vec3f(7, 7, 6)) == 8);
}

// The legs are 3 long and 3 / 1.2 = 2.5, so cells 0 to 2 are reached along x and y, all in layer
// 0.
void EngineMeshTest::gridOfOneTriangle()
{
    auto mesh = meshOf(Fixture::oneTriangle());
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    for (const auto &cell : grid) QCOMPARE(cell.first.z, 0);
    for (const GridKey3i key : {GridKey3i(0, 0, 0), GridKey3i(1, 0, 0), GridKey3i(2, 0, 0), GridKey3i(0, 1, 0),
                                GridKey3i(0, 2, 0), GridKey3i(1, 1, 0)})
        QVERIFY2(grid.count(key) == 1, qPrintable(QString("cell %1,%2 missing").arg(key.x).arg(key.y)));
}

void EngineMeshTest::gridFillsVerticalFace()
{
    // A big face in the plane y = 5: its interior cells come from lines parallel to y.
    Fixture::Arrays a;
    a.face(a.vertex(0, 5, 0), a.vertex(12, 5, 0), a.vertex(0, 5, 12));
    auto mesh = meshOf(a);
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    // Cells count from the box minimum, so y = 5 falls in layer 0. Cell 3 spans 3.6 to 4.8 in x
    // and z, where x + z stays below 9.6, short of the long edge at 12. Edge samples alone would
    // leave it out.
    QVERIFY2(grid.count(GridKey3i(3, 0, 3)) == 1, "interior cell of the vertical face missing");
    // Collinear corners: only the edge samples.
    Fixture::Arrays line;
    line.face(line.vertex(0, 0, 0), line.vertex(3, 0, 0), line.vertex(6, 0, 0));
    auto flat = meshOf(line);
    GlobalFaceGrid lineGrid;
    divideGlobalGrids(*flat, lineGrid, 1.2f);
    QCOMPARE(int(lineGrid.size()), 5); // 6 / 1.2f rounds just below 5: cells 0 to 4
}

void EngineMeshTest::gridBuiltOnce()
{
    auto mesh = meshOf(Fixture::box(0, 0, 0, 5, 5, 5));
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    const GlobalFaceGrid first = grid;
    divideGlobalGrids(*mesh, grid, 0.5f);
    QVERIFY(grid == first);
}

// Each column becomes a square of two faces, and squares share their common corners. Two touching
// at a corner give 4 + 4 - 1 = 7 vertices. A row of 22 has 23 grid lines with 2 corners each, 46;
// a corner taken for two different points would raise that count.
void EngineMeshTest::baseMesh_data()
{
    QTest::addColumn<QVector<QPoint>>("columns");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("faces");
    QTest::addColumn<float>("originX");
    QTest::newRow("no column") << QVector<QPoint>{} << 0 << 0 << 0.5f;
    QTest::newRow("one column") << QVector<QPoint>{{0, 0}} << 4 << 2 << 0.5f;
    QTest::newRow("two side by side") << QVector<QPoint>{{0, 0}, {1, 0}} << 6 << 4 << 0.5f;
    QTest::newRow("touching at a corner") << QVector<QPoint>{{0, 0}, {1, 1}} << 7 << 4 << 0.5f;
    // From x = -13 some grid lines land within a float step of a thousandth (-5.8, -1.0).
    QVector<QPoint> row;
    for (int x = 0; x < 22; ++x) row.append(QPoint(x, 0));
    QTest::newRow("row from a negative origin shares every corner") << row << 46 << 44 << -13.0f;
}

void EngineMeshTest::baseMesh()
{
    QFETCH(QVector<QPoint>, columns);
    QFETCH(int, vertices);
    QFETCH(int, faces);
    QFETCH(float, originX);
    GlobalFaceGrid grid;
    for (const QPoint &c : columns) grid[GridKey3i(c.x(), c.y(), 3)].insert(0);
    auto base = createRaftBaseMesh(grid, Vec3f(originX, 0.5f, 0), 1.2f);
    QCOMPARE(int(base->vertices.size()), vertices);
    QCOMPARE(int(base->faces.size()), faces);
    for (const Vec3f &n : base->faceNormals) QVERIFY2(n[2] > 0, "a base mesh face points down");
}

// A plate 10 x 10 at z = 2 facing up, and a roof 10 x 10 at z = 8 facing down.
static Fixture::Arrays plateAndRoof()
{
    Fixture::Arrays a;
    a.quad(a.vertex(0, 0, 2), a.vertex(10, 0, 2), a.vertex(10, 10, 2), a.vertex(0, 10, 2));
    a.quad(a.vertex(0, 0, 8), a.vertex(0, 10, 8), a.vertex(10, 10, 8), a.vertex(10, 0, 8));
    a.vertex(0, 0, 0); // keeps the box's floor on the plate
    return a;
}

Q_DECLARE_METATYPE(MV_AutoSupport::Vec3f)

void EngineMeshTest::dropToSurface_data()
{
    // The drop goes straight down to the first surface or, with none, to z = 0. A face 0.05 below
    // the start is passed over and one 0.2 below is hit, so the limit lies between.
    QTest::addColumn<Vec3f>("from");
    QTest::addColumn<bool>("standable");
    QTest::addColumn<Vec3f>("landing");
    QTest::newRow("above empty space") << Vec3f(20, 20, 5) << true << Vec3f(20, 20, 0);
    QTest::newRow("above an upward face") << Vec3f(3, 4, 5) << true << Vec3f(3, 4, 2);
    QTest::newRow("0.05 above the face ignores it") << Vec3f(3, 4, 2.05f) << true << Vec3f(3, 4, 0);
    QTest::newRow("0.2 above the face hits it") << Vec3f(3, 4, 2.2f) << true << Vec3f(3, 4, 2);
    // The drop from z = 12 meets the roof, whose normal points down, so the result is false
    // although the landing point is still filled in.
    QTest::newRow("under an overhang") << Vec3f(3, 4, 12) << false << Vec3f(3, 4, 8);
    QTest::newRow("on a grid line") << Vec3f(2.4f, 4, 5) << true << Vec3f(2.4f, 4, 2);
}

void EngineMeshTest::dropToSurface()
{
    QFETCH(Vec3f, from);
    QFETCH(bool, standable);
    QFETCH(Vec3f, landing);
    auto mesh = meshOf(plateAndRoof());
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    Vec3f h;
    QCOMPARE(mesh->DropToSurface(grid, from, 1.2f, h), standable);
    QVERIFY2(dist(h, landing) < 1e-4f, qPrintable(QString("landed at (%1, %2, %3)").arg(h[0]).arg(h[1]).arg(h[2])));
}

void EngineMeshTest::coneAndSegment()
{
    auto mesh = meshOf(Fixture::box(0, 0, 0, 4, 4, 4));
    Vec3f v;
    // Shorter than a quarter cell: always clear.
    QVERIFY(mesh->ConeIsClear(Vec3f(0, 0, 4.1f), Vec3f(0.1f, 0, 4.1f), 1.2f, 5.0f, v));
    // A wide cone whose far end sits beside the box's corner.
    QVERIFY(!mesh->ConeIsClear(Vec3f(10, 10, 10), Vec3f(4.2f, 4.2f, 4.2f), 1.2f, 2.0f, v));
    // When the way is blocked, v is the vertex that blocks it.
    QCOMPARE(v, Vec3f(4, 4, 4));
    // The corner lies straight ahead but about 6.9 past the far end at (8, 8, 8), so it does not
    // count.
    QVERIFY(mesh->ConeIsClear(Vec3f(10, 10, 10), Vec3f(8, 8, 8), 1.2f, 0.5f, v));
    // Straight down onto the top face: the corner seen from the start faces it.
    QVERIFY(!mesh->SegmentIsClear(Vec3f(4.2f, 4.2f, 9), Vec3f(4.2f, 4.2f, 0), 1.2f, 0.6f, v));
    QCOMPARE(v, Vec3f(4, 4, 4));
    // Upwards past the top corner: it is seen from behind, more than 1 mm before the end.
    QVERIFY(!mesh->SegmentIsClear(Vec3f(4.2f, 4.2f, 2.35f), Vec3f(4.2f, 4.2f, 9), 1.2f, 0.6f, v));
    // A height of -1 marks a blocking vertex seen from behind, so v is not the corner's position
    // in this case.
    QCOMPARE(v[2], -1.0f);
    QVERIFY(mesh->SegmentIsClear(Vec3f(8, 8, 9), Vec3f(8, 8, 0), 1.2f, 0.6f, v));
    // When the way is clear, v is the segment's end.
    QCOMPARE(v, Vec3f(8, 8, 0));
}

void EngineMeshTest::segmentCrossesSurface()
{
    auto mesh = meshOf(Fixture::oneTriangle(1.0f));
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    QVERIFY(mesh->SegmentCrossesSurface(grid, Vec3f(1, 1, 2), Vec3f(1, 1, 0), 1.2f, 0.0f));
    QVERIFY(!mesh->SegmentCrossesSurface(grid, Vec3f(1, 1, 2), Vec3f(1, 1, 1.5f), 1.2f, 0.0f));
    // Beside the long edge x + y = 3, 0.05 mm outside.
    const float off = 1.5f + 0.05f / std::sqrt(2.0f);
    // The last argument is the reach to the side: 0.04 falls short of the 0.05 gap, while 0.06
    // bridges it.
    QVERIFY(!mesh->SegmentCrossesSurface(grid, Vec3f(off, off, 2), Vec3f(off, off, 0), 1.2f, 0.04f));
    QVERIFY(mesh->SegmentCrossesSurface(grid, Vec3f(off, off, 2), Vec3f(off, off, 0), 1.2f, 0.06f));
}

void EngineMeshTest::highestSurfaceUnder()
{
    auto mesh = meshOf(plateAndRoof());
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    Vec3f h;
    QVERIFY(mesh->HighestSurfaceUnder(grid, Vec3f(5, 5, 6), Vec3f(5, 5, 0), 1.2f, 0.5f, h));
    QVERIFY2(std::fabs(h[2] - 2.0f) < 1e-5f, qPrintable(QString("height %1").arg(h[2])));
    // A column beside the plate still meets its edge within the half size.
    QVERIFY(mesh->HighestSurfaceUnder(grid, Vec3f(10.3f, 5, 6), Vec3f(10.3f, 5, 0), 1.2f, 0.5f, h));
    // With no surface below, the result is false and h is set to the lower end.
    QVERIFY(!mesh->HighestSurfaceUnder(grid, Vec3f(20, 20, 6), Vec3f(20, 20, 0), 1.2f, 0.5f, h));
    QCOMPARE(h, Vec3f(20, 20, 0));
}

void EngineMeshTest::boundaryOutline()
{
    ClipperLib::Path path;
    auto closed = meshOf(Fixture::box(0, 0, 0, 2, 2, 2));
    closed->BoundaryOutline(path);
    QVERIFY(path.empty());
    // A disc: centre plus 12 rim vertices, facing up.
    Fixture::Arrays disc;
    const int centre = disc.vertex(0, 0, 0);
    std::vector<int> rim;
    for (int i = 0; i < 12; ++i)
        rim.push_back(disc.vertex(3 * float(std::cos(i * M_PI / 6)), 3 * float(std::sin(i * M_PI / 6)), 0));
    // The % 12 joins the last rim vertex to the first, so the fan closes and the centre is not on
    // the boundary.
    for (int i = 0; i < 12; ++i) disc.face(centre, rim[size_t(i)], rim[size_t((i + 1) % 12)]);
    auto mesh = meshOf(disc);
    mesh->BoundaryOutline(path);
    QCOMPARE(int(path.size()), 12);
    QVERIFY2(ClipperLib::Area(path) > 0, "the rim must run counter-clockwise");
    // Outline coordinates are integers in thousandths: x = 3 becomes 3000.
    QCOMPARE(path[0].X, ClipperLib::cInt(3000));
}

QObject *makeEngineMeshTest() { return new EngineMeshTest; }

#include "tst_enginemesh.moc"
