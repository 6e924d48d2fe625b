// Tube and polygon primitives: regular polygons, the closed tube between two points, Qt polygons
// as Clipper paths, and meshes of a list joined into one.

#include "meshchecks.h"
#include "primitives.h"

#include <QtTest>

#include <cmath>

using Vertices = std::vector<std::array<float, 3>>;
using Triangles = std::vector<std::array<int, 3>>;

// Checks rings, tubes, path conversion and mesh merging against coordinates, counts, areas and
// volumes worked out independently in the tests. Qt Test runs the private slots, and a slot whose
// name ends in _data supplies the rows that the test of the same name reads back with QFETCH by
// column name. The tests share no members, so their order does not matter. Several fill the output
// containers with junk first, which tells replacing the contents from appending to them or leaving
// them alone. The helpers below turn the arrays of triples into the flat lists the shared mesh
// checks take.
class TestShapeSmith : public QObject {
    Q_OBJECT
private slots:
    void polygonPoints_data();
    void polygonPoints();
    void polygonTransformAndClosing();
    void normalPolygon();
    void tube_data();
    void tube();
    void tubeOfFourSides();
    void tubeOutsideRangeLeavesOutputs_data();
    void tubeOutsideRangeLeavesOutputs();
    void polygonListToPaths_data();
    void polygonListToPaths();
    void mergeOffsetsIndices();
    void mergeStopsAtShorterIndexList();
};

namespace {

// Flat copies, for the shared mesh checks.
std::vector<float> flat(const Vertices &vertices)
{
    // Triples are laid end to end in their own order, so vertex i starts at element 3 * i and the
    // triangle indices stay valid unchanged.
    std::vector<float> xyz;
    for (const auto &v : vertices)
        xyz.insert(xyz.end(), v.begin(), v.end());
    return xyz;
}

std::vector<int> flat(const Triangles &triangles)
{
    std::vector<int> indices;
    for (const auto &t : triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    return indices;
}

QVector3D point(const Vertices &vertices, int i)
{
    return QVector3D(vertices[size_t(i)][0], vertices[size_t(i)][1], vertices[size_t(i)][2]);
}

// Area of a ring whose points lie at whole-degree steps on a circle, summed as triangles from the
// centre, each 0.5 * r * r * sin(gap). It takes the real number of points, not the number of sides
// asked for.
double polygonArea(int corners, double radius, int step)
{
    // Triangles between consecutive points, the last gap being whatever is left of 360 degrees.
    const double pi = 3.14159265358979323846;
    double area = 0;
    for (int k = 0; k < corners; ++k) {
        // With 8 corners and step 51 the first seven gaps are 51 degrees and the last is 360 - 7 *
        // 51 = 3. When the step divides 360 the last gap equals the others.
        const int gap = k + 1 < corners ? step : 360 - k * step;
        area += 0.5 * radius * radius * std::sin(gap * pi / 180);
    }
    return area;
}

} // namespace

void TestShapeSmith::polygonPoints_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::newRow("triangle") << 3 << 3 << 120;
    // The step is 360 / N in whole degrees, and points are placed while the angle stays below 360.
    // 360 / 7 gives 51, so the points run 0, 51, ..., 357: eight of them, not seven.
    QTest::newRow("seven sides step 51 degrees and close with a 3 degree gap") << 7 << 8 << 51;
    QTest::newRow("hexagon") << 6 << 6 << 60;
    // 360 / 64 gives 5, hence 72 points for 64 requested sides.
    QTest::newRow("circle of the tool") << 64 << 72 << 5;
    QTest::newRow("360 points one degree apart") << 360 << 360 << 1;
    // 360 / 361 is 0 in integers, a step that would never get round the circle, so the expected
    // result is an empty ring.
    QTest::newRow("361 sides would step 0 degrees") << 361 << 0 << 0;
    QTest::newRow("zero sides") << 0 << 0 << 0;
    QTest::newRow("negative sides") << -6 << 0 << 0;
    QTest::newRow("two sides make no polygon") << 2 << 0 << 0;
}

void TestShapeSmith::polygonPoints()
{
    QFETCH(int, N);
    QFETCH(int, count);
    QFETCH(int, step);
    const float radius = 2.5f;
    const std::vector<QVector3D> ring = ShapeSmith::createPolygon3D(radius, {}, N, false);
    const std::vector<QPointF> flatRing = ShapeSmith::createPolygon(radius, {}, N, false);
    // A failed QCOMPARE leaves the test, so the indexing in the loop below is reached only with
    // rings of the expected length. For the rows with count 0 this is the whole test.
    QCOMPARE(int(ring.size()), count);
    QCOMPARE(int(flatRing.size()), count);
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < count; ++k) {
        // The angle comes from the integer k * step, so no rounding error builds up from point to
        // point.
        const double a = k * step * pi / 180;
        const QVector3D expected(float(radius * std::cos(a)), float(radius * std::sin(a)), 0);
        QVERIFY2((ring[size_t(k)] - expected).length() < 1e-5f,
                 qPrintable(QString("point %1 of %2 is off its angle of %3 degrees").arg(k).arg(count).arg(k * step)));
        QCOMPARE(flatRing[size_t(k)], ring[size_t(k)].toPointF());
    }
}

void TestShapeSmith::polygonTransformAndClosing()
{
    int calls = 0;
    // The callback changes the point in place and counts its calls, which shows how often each
    // corner is transformed.
    const auto lift = [&calls](QVector3D &v) {
        ++calls;
        v += QVector3D(10, 0, 5);
    };
    const std::vector<QVector3D> closed = ShapeSmith::createPolygon3D(1, lift, 4, true);
    QCOMPARE(int(closed.size()), 5);
    // Five points but four calls: the closing point is a copy of the first one after its
    // transform. Lifting that copy again would give (21, 0, 10) instead of (11, 0, 5).
    QCOMPARE(calls, 4);
    QCOMPARE(closed.front(), QVector3D(11, 0, 5));
    QCOMPARE(closed.back(), closed.front());

    const std::vector<QPointF> shifted =
        ShapeSmith::createPolygon(1, [](QPointF &p) { p += QPointF(0, -3); }, 3, true);
    QCOMPARE(int(shifted.size()), 4);
    QCOMPARE(shifted.front(), QPointF(1, -3));
    QCOMPARE(shifted.back(), shifted.front());
    // Closing must not add a point to a ring that has none: a side count out of range stays empty
    // even with closing requested.
    QVERIFY(ShapeSmith::createPolygon(1, {}, 400, true).empty());
}

void TestShapeSmith::normalPolygon()
{
    const std::vector<QVector3D> square = ShapeSmith::createNormalPolygon3D(4, false);
    // The normal polygon has circumradius 0.5, so it spans one unit from corner to opposite
    // corner, and its first corner lies on +x.
    const QVector3D expected[] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}, {0, -0.5f, 0}};
    QCOMPARE(int(square.size()), 4);
    for (int k = 0; k < 4; ++k)
        QVERIFY2((square[size_t(k)] - expected[k]).length() < 1e-6f, qPrintable(QString("corner %1").arg(k)));
    const std::vector<QVector3D> closed = ShapeSmith::createNormalPolygon3D(4, true);
    QCOMPARE(int(closed.size()), 5);
    QCOMPARE(closed[4], closed[0]);
}

void TestShapeSmith::tube_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<QVector3D>("p1");
    QTest::addColumn<QVector3D>("p2");
    // Points in each ring, which differs from N when N does not divide 360: 64 sides give 72. The
    // expected vertex and triangle counts are derived from this column.
    QTest::addColumn<int>("ringSize");
    QTest::addColumn<int>("step");
    const QVector3D o(0, 0, 0);
    QTest::newRow("triangle along +z") << 3 << o << QVector3D(0, 0, 4) << 3 << 120;
    QTest::newRow("hexagon: 12 vertices, 20 triangles") << 6 << o << QVector3D(0, 0, 4) << 6 << 60;
    QTest::newRow("seven sides: 16 vertices, 28 triangles") << 7 << o << QVector3D(0, 0, 4) << 8 << 51;
    QTest::newRow("360 sides") << 360 << o << QVector3D(0, 0, 4) << 360 << 1;
    QTest::newRow("slanted axis") << 64 << QVector3D(1, 2, 3) << QVector3D(-2, 5, 1) << 72 << 5;
    // The cross product of +z and -z is zero, so it yields no axis to turn about. This row covers
    // that special case of the rotation.
    QTest::newRow("axis along -z turns half round") << 6 << QVector3D(0, 0, 4) << o << 6 << 60;
}

void TestShapeSmith::tube()
{
    QFETCH(int, N);
    QFETCH(QVector3D, p1);
    QFETCH(QVector3D, p2);
    QFETCH(int, ringSize);
    QFETCH(int, step);
    const float r1 = 1, r2 = 2;
    // Leftover contents that must vanish: the exact sizes checked below would be off by 3 and 2 if
    // the call appended.
    Vertices vertices(3, {9, 9, 9});
    Triangles triangles(2, {7, 7, 7});
    ShapeSmith::createPolyhedronData(vertices, triangles, p1, p2, r1, r2, N);
    const int M = ringSize;
    QCOMPARE(int(vertices.size()), 2 * M);
    // Each cap of M points takes M - 2 triangles and each of the M side faces takes two. For M = 6
    // that is 8 + 12 = 20.
    QCOMPARE(int(triangles.size()), 2 * (M - 2) + 2 * M);

    const QVector3D axis = (p2 - p1).normalized();
    // The first M vertices form the ring about p1 and the next M the ring about p2. The right
    // distance from the centre together with an offset perpendicular to the axis puts a vertex on
    // its circle.
    for (int i = 0; i < 2 * M; ++i) {
        const QVector3D centre = i < M ? p1 : p2;
        const float radius = i < M ? r1 : r2;
        const QVector3D offset = point(vertices, i) - centre;
        QVERIFY2(std::fabs(offset.length() - radius) < 1e-4f, qPrintable(QString("vertex %1 is off its ring").arg(i)));
        QVERIFY2(std::fabs(QVector3D::dotProduct(offset, axis)) < 1e-4f,
                 qPrintable(QString("vertex %1 is not in its ring's plane").arg(i)));
    }
    // Both rings turn counter-clockwise about p1 -> p2 and start together.
    const QVector3D turn = QVector3D::crossProduct(point(vertices, 0) - p1, point(vertices, 1) - p1);
    QVERIFY2(QVector3D::dotProduct(turn, axis) > 0, "ring 1 turns counter-clockwise about the axis");
    QVERIFY2(((point(vertices, 0) - p1).normalized() - (point(vertices, M) - p2).normalized()).length() < 1e-4f,
             "both rings start in the same direction");

    const std::vector<float> xyz = flat(vertices);
    const std::vector<int> indices = flat(triangles);
    // An empty string means no fault was found; otherwise the text becomes the failure message.
    const QString fault = OrlTest::closedSurfaceFault(xyz, indices);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Similar polygons: the frustum's volume from the two cap areas.
    const double a1 = polygonArea(M, r1, step), a2 = polygonArea(M, r2, step);
    const double h = double((p2 - p1).length());
    // Holds because the rings are parallel, similar and not twisted against each other. With radii
    // 1 and 2, a2 = 4 * a1, so the volume is h / 3 * 7 * a1.
    const double volume = h / 3 * (a1 + a2 + std::sqrt(a1 * a2));
    // The signed volume is positive only for outward winding, so a mesh turned inside out fails
    // here although it is closed. The tolerance is relative to the expected volume.
    QVERIFY2(std::fabs(OrlTest::signedVolume(xyz, indices) - volume) < 1e-3 * volume,
             qPrintable(QString("volume %1, expected %2 with outward faces")
                            .arg(OrlTest::signedVolume(xyz, indices))
                            .arg(volume)));
}

void TestShapeSmith::tubeOfFourSides()
{
    Vertices vertices;
    Triangles triangles;
    ShapeSmith::createPolyhedronData(vertices, triangles, QVector3D(0, 0, 0), QVector3D(0, 0, 10), 1, 2, 4);
    const QVector3D expected[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                  {2, 0, 10}, {0, 2, 10}, {-2, 0, 10}, {0, -2, 10}};
    QCOMPARE(int(vertices.size()), 8);
    for (int i = 0; i < 8; ++i)
        QVERIFY2((point(vertices, i) - expected[i]).length() < 1e-5f, qPrintable(QString("vertex %1").arg(i)));
    // The caps alternate, first the p2 end and then the p1 end, both fanned from their ring's
    // first vertex. The p1 triangles run backwards, {0, 2, 1}, so that they face away from the
    // tube.
    const Triangles first{{4, 5, 6}, {0, 2, 1}, {4, 6, 7}, {0, 3, 2}};
    QCOMPARE(Triangles(triangles.begin(), triangles.begin() + 4), first);
    // The sides follow the caps.
    QCOMPARE(triangles[4], (std::array<int, 3>{4, 0, 5}));
    // The two side triangles split the quad 0, 1, 5, 4 along the diagonal 0-5, which they run
    // through in opposite directions as a closed surface requires.
    QCOMPARE(triangles[5], (std::array<int, 3>{0, 1, 5}));

    // Coinciding ends: the rotation is the identity and the rings lie flat.
    ShapeSmith::createPolyhedronData(vertices, triangles, QVector3D(3, 3, 3), QVector3D(3, 3, 3), 1, 1, 4);
    QCOMPARE(int(vertices.size()), 8);
    for (const auto &v : vertices)
        QCOMPARE(v[2], 3.f);
    QVERIFY((point(vertices, 0) - QVector3D(4, 3, 3)).length() < 1e-6f);
}

void TestShapeSmith::tubeOutsideRangeLeavesOutputs_data()
{
    QTest::addColumn<int>("N");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
    QTest::newRow("two") << 2;
    // Side counts from 3 to 360 give a usable step; this is the first value above them.
    QTest::newRow("361, past whole-degree steps") << 361;
    QTest::newRow("huge") << 100000;
}

void TestShapeSmith::tubeOutsideRangeLeavesOutputs()
{
    QFETCH(int, N);
    // Unlike a merge of empty lists, which clears its outputs, a refused tube must keep the
    // caller's old mesh. The ends and radii passed below are valid, so N alone causes the refusal.
    const Vertices before{{1, 2, 3}, {4, 5, 6}};
    const Triangles beforeTriangles{{0, 1, 0}};
    Vertices vertices = before;
    Triangles triangles = beforeTriangles;
    ShapeSmith::createPolyhedronData(vertices, triangles, QVector3D(0, 0, 0), QVector3D(0, 0, 1), 1, 1, N);
    QCOMPARE(vertices, before);
    QCOMPARE(triangles, beforeTriangles);
}

void TestShapeSmith::polygonListToPaths_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qlonglong>("x");
    QTest::addColumn<qlonglong>("y");
    // 0.0000015 * 1000000 is 1.5 and must become 1, where rounding would give 2.
    QTest::newRow("truncated toward zero") << QPointF(0.0000015, -2.5) << 1000000 << 1LL << -2500000LL;
    // -1.9 must become -1; both rounding and flooring would give -2.
    QTest::newRow("negative fraction truncated toward zero") << QPointF(-0.0000019, 0.0000009) << 1000000 << -1LL << 0LL;
    // 5000.25 * 1000000 is 5000250000, more than a 32-bit integer holds, so the product has to
    // stay wide all the way into the path.
    QTest::newRow("beyond 32 bits") << QPointF(5000.25, -4096) << 1000000 << 5000250000LL << -4096000000LL;
    QTest::newRow("scale one") << QPointF(7.99, -7.99) << 1 << 7LL << -7LL;
}

void TestShapeSmith::polygonListToPaths()
{
    QFETCH(QPointF, point);
    QFETCH(int, scale);
    QFETCH(qlonglong, x);
    QFETCH(qlonglong, y);
    // The same point stands twice in a row on purpose: the conversion keeps repeated points, so
    // the path has three entries. The empty polygon keeps its place, so path i still belongs to
    // polygon i.
    const QList<QPolygonF> polygons{QPolygonF(QVector<QPointF>{point, point, QPointF(0, 0)}), QPolygonF()};
    const ClipperLib::Paths paths = ShapeSmith::polygonListToPaths(polygons, scale);
    QCOMPARE(int(paths.size()), 2);
    QCOMPARE(int(paths[0].size()), 3);
    QVERIFY2(paths[1].empty(), "an empty polygon stays an empty path");
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(qlonglong(paths[0][size_t(k)].X), x);
        QCOMPARE(qlonglong(paths[0][size_t(k)].Y), y);
    }
}

void TestShapeSmith::mergeOffsetsIndices()
{
    // Meshes of 3, 0 and 4 vertices. The empty one in the middle must not shift the offset of the
    // one after it.
    std::list<std::vector<float>> vertexLists{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {5, 5, 5, 6, 5, 5, 5, 6, 5, 9, 9, 9}};
    std::list<std::vector<int>> indexLists{{0, 1, 2}, {}, {0, 1, 2, 1, 3, 2}};
    std::vector<float> vertices{42};
    std::vector<int> indices{42, 42};
    ShapeSmith::mergePolyhedronData(vertices, indices, vertexLists, indexLists);
    QCOMPARE(int(vertices.size()), 21);
    QCOMPARE(vertices.front(), 0.f);
    QCOMPARE(vertices[9], 5.f);
    // The third mesh is offset by the 3 vertices before it, not by their 9 floats: 0, 1, 2, 1, 3,
    // 2 becomes 3, 4, 5, 4, 6, 5.
    QCOMPARE(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 4, 6, 5}));

    std::list<std::vector<float>> none;
    std::list<std::vector<int>> noIndices;
    ShapeSmith::mergePolyhedronData(vertices, indices, none, noIndices);
    QVERIFY2(vertices.empty() && indices.empty(), "an empty list gives an empty mesh, not the old one");
}

void TestShapeSmith::mergeStopsAtShorterIndexList()
{
    std::list<std::vector<float>> vertexLists{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {2, 2, 2, 3, 2, 2, 2, 3, 2}};
    std::list<std::vector<int>> indexLists{{0, 1, 2}};
    std::vector<float> vertices;
    std::vector<int> indices;
    ShapeSmith::mergePolyhedronData(vertices, indices, vertexLists, indexLists);
    // The second mesh has no index list, so its vertices are left out too: 9 floats, not 18.
    // Vertices and indices are taken in pairs.
    QCOMPARE(int(vertices.size()), 9);
    QCOMPARE(indices, (std::vector<int>{0, 1, 2}));
}

// This variant of the Qt Test main creates no application object, so a test added here cannot rely
// on an event loop.
QTEST_APPLESS_MAIN(TestShapeSmith)
#include "tst_shapesmith.moc"
