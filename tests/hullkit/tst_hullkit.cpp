/*
 * Checks the convex hulls of HullKit and CH3D against known solids and against qhull. A cloud of
 * packed floats reaches the code under test by three routes: hullOf lets initPoints prepare the
 * points before create, rawHullOf uses the single call that keeps the caller's points as vertices,
 * and ch3dOf copies the points into the record in input order. verifyHull then judges a mesh by
 * its geometry, not its numbering, because the routes order vertices differently. Tests that
 * depend on which points come first use the last two routes, since initPoints follows the hash
 * seed that initTestCase fixes.
 */
#include "ch3d.h"
#include "hullkit.h"
#include "logcapture.h"
#include "qhulloracle.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <memory>
#include <random>

using Cloud = QVector<float>;

namespace {

// Three floats a vertex and three indices a triangle; an index counts vertices, not floats.
struct Mesh {
    QVector<float> vertices;
    QVector<int> indices;
};

QVector3D pointOf(const QVector<float> &xyz, int i)
{
    return QVector3D(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
}

// The three calls depend on this order: create works on the points initPoints left, and toNewMesh
// returns the faces create found. initPoints takes the number of floats, not of points.
Mesh hullOf(const Cloud &cloud)
{
    HullKit hull;
    hull.initPoints(cloud.constData(), cloud.size());
    hull.create();
    Mesh mesh;
    hull.toNewMesh(mesh.vertices, mesh.indices);
    return mesh;
}

// Needs neither initPoints nor create. The returned vertices are the input points in their order,
// so indices name positions in the cloud, and points inside the hull stay in the list without a
// face.
Mesh rawHullOf(const Cloud &cloud)
{
    Mesh mesh;
    HullKit().toNewMesh(cloud.constData(), cloud.size(), mesh.vertices, mesh.indices);
    return mesh;
}

// A CH3D is too large for the stack.
std::unique_ptr<CH3D> ch3dOf(const Cloud &cloud)
{
    auto hull = std::make_unique<CH3D>();
    // Points keep their input order, so the caller decides which come first. The loop fills the
    // record's fixed array, so a cloud may hold at most CH3D::kMaxPoints points.
    hull->pointCount = cloud.size() / 3;
    for (int i = 0; i < hull->pointCount; ++i)
        hull->points[i] = pointOf(cloud, i);
    hull->create();
    return hull;
}

// Six times the signed volume enclosed by the mesh, in double precision.
double meshVolume(const Mesh &mesh)
{
    // Each triangle adds (a x b) . c, six times the signed volume of the tetrahedron it spans with
    // the origin, and the division at the end leaves the volume itself. Outward faces give a
    // positive sum: the tetrahedron with corners at +-1 adds 4 a face, and 16 / 6 is its volume of
    // 8 / 3.
    double sum = 0;
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = pointOf(mesh.vertices, mesh.indices[t]);
        const QVector3D b = pointOf(mesh.vertices, mesh.indices[t + 1]);
        const QVector3D c = pointOf(mesh.vertices, mesh.indices[t + 2]);
        sum += (double(a.y()) * b.z() - double(a.z()) * b.y()) * c.x() +
               (double(a.z()) * b.x() - double(a.x()) * b.z()) * c.y() +
               (double(a.x()) * b.y() - double(a.y()) * b.x()) * c.z();
    }
    return sum / 6;
}

// Equal to single-precision rounding.
bool near(double value, double expected)
{
    // The margin is relative, so an expected value of 0 would demand exact equality.
    return std::abs(value - expected) <= 1e-6 * std::abs(expected);
}

// Largest absolute coordinate. Float rounding grows with distance from the origin, not with the
// size of the cloud, so the tolerance of verifyHull is derived from this.
double scaleOf(const Cloud &cloud)
{
    double scale = 0;
    for (float v : cloud)
        scale = std::max(scale, std::abs(double(v)));
    return scale;
}

QString key(const QVector3D &p)
{
    // Numbers get six significant digits by default. The text also identifies points when vertex
    // sets are compared, so points equal to that precision count as one.
    return QString("(%1, %2, %3)").arg(double(p.x())).arg(double(p.y())).arg(double(p.z()));
}

// Checks that mesh is the convex hull of cloud: indices in range, every directed edge met
// once and its reverse once (closed, consistently wound), no face without area, every point
// of the cloud on the inner side of every face (outward), and qhull's volume and vertices.
void verifyHull(const Mesh &mesh, const Cloud &cloud)
{
    const OracleHull oracle = qhullOf(cloud);
    QVERIFY2(oracle.ok, "qhull found no hull");
    const int vertexCount = mesh.vertices.size() / 3;
    QCOMPARE(mesh.indices.size() % 3, 0);
    QVERIFY2(!mesh.indices.isEmpty(), "no faces");
    std::map<std::pair<int, int>, int> edges;
    for (int t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int from = mesh.indices[t + k], to = mesh.indices[t + (k + 1) % 3];
            if (from < 0 || from >= vertexCount)
                QFAIL(qPrintable(QString("index %1 of %2 vertices").arg(from).arg(vertexCount)));
            // Triangle 0 1 2 adds 0->1, 1->2 and 2->0. The neighbour across the first edge must
            // add 1->0; a second 0->1 would mean a flipped or doubled face.
            ++edges[{from, to}];
        }
    }
    for (const auto &edge : edges) {
        const auto reverse = edges.find({edge.first.second, edge.first.first});
        if (edge.second != 1 || reverse == edges.end() || reverse->second != 1)
            QFAIL(qPrintable(QString("edge %1 -> %2 is not shared by exactly two faces wound oppositely")
                                 .arg(edge.first.first)
                                 .arg(edge.first.second)));
    }

    const double scale = scaleOf(cloud);
    // Some slack is needed because the normals are computed in single precision; a cloud reaching
    // 7.25 from the origin gets 7.25e-5.
    const double tolerance = 1e-5 * scale;
    const int pointCount = cloud.size() / 3;
    for (int t = 0; t < mesh.indices.size(); t += 3) {
        const QVector3D a = pointOf(mesh.vertices, mesh.indices[t]);
        const QVector3D b = pointOf(mesh.vertices, mesh.indices[t + 1]);
        const QVector3D c = pointOf(mesh.vertices, mesh.indices[t + 2]);
        const QVector3D normal = QVector3D::crossProduct(b - a, c - a);
        // Written as a negation so that a NaN length fails as well.
        if (!(normal.length() > 0))
            QFAIL(qPrintable(QString("face %1 has no area").arg(t / 3)));
        const QVector3D unit = normal.normalized();
        for (int i = 0; i < pointCount; ++i) {
            // Distance of the point from the face plane along the outward normal, negative inside.
            // Each face is tested against the whole cloud, so the cost is faces times points.
            const double outside = QVector3D::dotProduct(unit, pointOf(cloud, i) - a);
            if (outside > tolerance)
                QFAIL(qPrintable(QString("point %1 %2 lies %3 outside face %4")
                                     .arg(i)
                                     .arg(key(pointOf(cloud, i)))
                                     .arg(outside)
                                     .arg(t / 3)));
        }
    }

    const double volume = meshVolume(mesh);
    QVERIFY2(std::abs(volume - oracle.volume) <= 1e-5 * oracle.volume,
             qPrintable(QString("volume %1, qhull %2").arg(volume, 0, 'g', 10).arg(oracle.volume, 0, 'g', 10)));

    QSet<QString> ours, theirs;
    for (int v = 0; v < vertexCount; ++v) {
        // The raw form lists every input point, so only vertices that a face uses may count.
        if (mesh.indices.contains(v))
            ours.insert(key(pointOf(mesh.vertices, v)));
    }
    for (int v : oracle.vertices)
        theirs.insert(key(pointOf(cloud, v)));
    // The construction keeps the points of its starting tetrahedron even where they end up on
    // an edge or face of the hull, which qhull does not count as vertices: every vertex of
    // qhull's must be one of ours, and ours lie on the hull by the checks above.
    QVERIFY2(ours.contains(theirs), qPrintable(QString("%1 hull vertices, qhull %2; missing qhull's %3")
                                                   .arg(ours.size())
                                                   .arg(theirs.size())
                                                   .arg(QStringList((theirs - ours).values()).join(' '))));
}

Cloud randomCloud(const QString &shape, int count, quint32 seed)
{
    // The fixed seed repeats the same cloud on one toolchain; distributions are free to turn the
    // same random numbers into other values elsewhere.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::normal_distribution<float> normal(0, 1);
    Cloud cloud;
    for (int i = 0; i < count; ++i) {
        QVector3D p;
        if (shape == "cube") {
            p = QVector3D(unit(random), unit(random), unit(random));
        } else if (shape == "sphere") {
            // Normalizing three normal values gives directions spread evenly over the sphere, here
            // of radius 20.
            p = QVector3D(normal(random), normal(random), normal(random)).normalized() * 20;
        } else if (shape == "gaussian") {
            p = QVector3D(normal(random), normal(random), normal(random)) * 3;
        } else if (shape == "slab") {
            p = QVector3D(unit(random) * 50, unit(random) * 50, unit(random) * 0.01f);
        } else if (shape == "plate") {
            // A part placed on a build plate: millimetres, far from the origin.
            p = QVector3D(60 + 15 * unit(random), -40 + 8 * unit(random), 120 + 30 * unit(random));
        }
        cloud << p.x() << p.y() << p.z();
    }
    return cloud;
}

// The vertices of a tessellated cylinder, rings stacked: many points share a facet or a line
// of the hull.
Cloud cylinderVertices()
{
    // 30 rings of 72 points, 2160 in all, up to z = 7.25. Points of the 28 inner rings lie on the
    // straight edges between the end rings and are not needed as corners.
    Cloud cloud;
    for (int ring = 0; ring < 30; ++ring) {
        for (int degrees = 0; degrees < 360; degrees += 5) {
            const double angle = degrees * M_PI / 180;
            cloud << float(5 * std::cos(angle)) << float(5 * std::sin(angle)) << 0.25f * ring;
        }
    }
    return cloud;
}

Cloud boxCorners(const QVector3D &lo, const QVector3D &hi)
{
    Cloud cloud;
    // The bits of i choose the side for x, y and z: 5 is binary 101 and gives hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i) {
        cloud << (i & 1 ? hi.x() : lo.x()) << (i & 2 ? hi.y() : lo.y()) << (i & 4 ? hi.z() : lo.z());
    }
    return cloud;
}

Cloud tetrahedron()
{
    // Four alternate corners of the cube from -1 to 1, so the centre is the origin and each edge
    // is 2 sqrt 2 long.
    return Cloud{1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
}

} // namespace

class TestHullKit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomClouds_data();
    void randomClouds();
    void boxes_data();
    void boxes();
    void tetrahedronWithInnerPoint();
    void degenerateSets_data();
    void degenerateSets();
    void rawIndicesNameInputPoints_data();
    void rawIndicesNameInputPoints();
    void pointsWithinToleranceAreInside_data();
    void pointsWithinToleranceAreInside();
    void nonFiniteInputIsRefused();
    void rawPointLimit();
    void faceListBeyondItsArray();
    void createTwiceGivesTheSameHull();
};

void TestHullKit::initTestCase()
{
    // The order of points after initPoints follows the hash seed; one seed keeps runs alike.
    qSetGlobalQHashSeed(0);
}

void TestHullKit::randomClouds_data()
{
    QTest::addColumn<Cloud>("cloud");
    QTest::newRow("2000 points in a cube") << randomCloud("cube", 2000, 1);
    QTest::newRow("1500 points on a sphere, every one a vertex") << randomCloud("sphere", 1500, 2);
    QTest::newRow("1000 points of a gaussian blob") << randomCloud("gaussian", 1000, 3);
    QTest::newRow("500 points in a thin slab") << randomCloud("slab", 500, 4);
    QTest::newRow("800 points far from the origin") << randomCloud("plate", 800, 5);
    QTest::newRow("five points") << randomCloud("cube", 5, 6);
    QTest::newRow("vertices of a tessellated cylinder") << cylinderVertices();
}

void TestHullKit::randomClouds()
{
    QFETCH(Cloud, cloud);
    verifyHull(hullOf(cloud), cloud);
    // A failed check inside verifyHull only returns from that function, so the test has to stop
    // itself before it piles more failures on the first.
    if (QTest::currentTestFailed())
        return;
    verifyHull(rawHullOf(cloud), cloud);
    if (QTest::currentTestFailed())
        return;

    const OracleHull oracle = qhullOf(cloud);
    HullKit hull;
    hull.initPoints(cloud.constData(), cloud.size());
    hull.create();
    QVERIFY2(std::abs(hull.volume() - oracle.volume) <= 1e-5 * oracle.volume,
             qPrintable(QString("volume() %1, qhull %2").arg(hull.volume()).arg(oracle.volume)));
    QVERIFY2(std::abs(hull.area() - oracle.area) <= 1e-5 * oracle.area,
             qPrintable(QString("area() %1, qhull %2").arg(hull.area()).arg(oracle.area)));
    const auto ch3d = ch3dOf(cloud);
    QVERIFY2(std::abs(ch3d->volume() - oracle.volume) <= 1e-5 * oracle.volume,
             qPrintable(QString("CH3D volume() %1, qhull %2").arg(ch3d->volume()).arg(oracle.volume)));
}

void TestHullKit::boxes_data()
{
    QTest::addColumn<Cloud>("cloud");
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");

    const QVector3D lo(0, 0, 0), hi(1, 1, 1);
    QTest::newRow("unit cube") << boxCorners(lo, hi) << lo << hi;
    const QVector3D offLo(-3, 2, 5), offHi(-1, 5, 9);
    QTest::newRow("2 x 3 x 4 box off the origin") << boxCorners(offLo, offHi) << offLo << offHi;
    Cloud twice = boxCorners(offLo, offHi);
    twice += boxCorners(offLo, offHi);
    QTest::newRow("corners given twice") << twice << offLo << offHi;
    // Face centres, edge midpoints and the centre lie on or inside the hull and add nothing.
    Cloud crowded = boxCorners(lo, hi);
    crowded += Cloud{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 1, 0, 0.5f, 0.5f, 0.5f, 0, 0};
    crowded += Cloud{1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0, 0, 0.5f, 1, 1, 0.5f, 0.25f, 0.75f, 0.5f};
    QTest::newRow("with points on faces and edges and inside") << crowded << lo << hi;
}

void TestHullKit::boxes()
{
    QFETCH(Cloud, cloud);
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);

    const QVector3D size = hi - lo;
    // For the 2 x 3 x 4 box this gives a volume of 24 and, below, an area of 2 * (6 + 12 + 8) =
    // 52.
    const double volume = double(size.x()) * size.y() * size.z();
    const double area = 2 * (double(size.x()) * size.y() + double(size.y()) * size.z() + double(size.z()) * size.x());

    HullKit hull;
    hull.initPoints(cloud.constData(), cloud.size());
    hull.create();
    const auto ch3d = ch3dOf(cloud);
    struct Measured {
        const char *name;
        double volume, area;
        QVector3D barycenter;
        int polygon, triangle;
    };
    for (const Measured &m : {Measured{"HullKit", hull.volume(), hull.area(), hull.barycenter(), hull.polygon(), hull.triangle()},
                              Measured{"CH3D", ch3d->volume(), ch3d->area(), ch3d->barycenter(), ch3d->polygon(),
                                       ch3d->triangle()}}) {
        const QString what = QString("%1: volume %2, area %3, barycenter %4, %5 facets, %6 triangles")
                                 .arg(m.name)
                                 .arg(m.volume)
                                 .arg(m.area)
                                 .arg(key(m.barycenter))
                                 .arg(m.polygon)
                                 .arg(m.triangle);
        // polygon() counts facets, joining triangles that share a plane: 12 or more triangles
        // still make 6 sides.
        QVERIFY2(m.polygon == 6, qPrintable(what));
        QVERIFY2(near(m.volume, volume) && near(m.area, area), qPrintable(what));
        QVERIFY2((m.barycenter - (lo + hi) / 2).length() < 1e-5f, qPrintable(what));
    }

    // In input order the corners come first and make the starting tetrahedron, so the points on
    // faces and edges never become vertices; after initPoints any of them may.
    QCOMPARE(ch3d->triangle(), 12);
    QVERIFY2(hull.triangle() >= 12, qPrintable(QString("%1 triangles").arg(hull.triangle())));
    verifyHull(hullOf(cloud), cloud);
    verifyHull(rawHullOf(cloud), cloud);

    // From the centre, each face is at half the box's size along its normal.
    for (int f = 0; f < ch3d->faceCount; ++f) {
        // For the 2 x 3 x 4 box this must be 1, 1.5 or 2, and positive although the point lies
        // inside.
        const double distance = ch3d->ptoface((lo + hi) / 2, f);
        const bool halfOfAnEdge = near(distance, double(size.x()) / 2) || near(distance, double(size.y()) / 2) ||
                                  near(distance, double(size.z()) / 2);
        QVERIFY2(halfOfAnEdge, qPrintable(QString("face %1 is %2 from the centre").arg(f).arg(distance)));
    }
}

void TestHullKit::tetrahedronWithInnerPoint()
{
    Cloud cloud = tetrahedron();
    const Mesh bare = hullOf(cloud);
    // Well inside the tetrahedron, so neither form may build a face on it.
    cloud << 0.1f << -0.2f << 0.05f;
    for (const Mesh &mesh : {hullOf(cloud), rawHullOf(cloud)}) {
        QCOMPARE(mesh.indices.size(), 4 * 3);
        verifyHull(mesh, cloud);
    }
    // The two-list form leaves out points that no face uses, so the inner point must not lengthen
    // the vertex list.
    QCOMPARE(hullOf(cloud).vertices.size(), bare.vertices.size());

    const auto ch3d = ch3dOf(cloud);
    QCOMPARE(ch3d->triangle(), 4);
    QCOMPARE(ch3d->polygon(), 4);
    // A regular tetrahedron with edge 2 sqrt 2: volume 8 / 3, four faces of area 2 sqrt 3.
    QVERIFY2(near(ch3d->volume(), 8.0 / 3), qPrintable(QString::number(ch3d->volume())));
    QVERIFY2(near(ch3d->area(), 8 * std::sqrt(3.0)), qPrintable(QString::number(ch3d->area())));
    QVERIFY2(ch3d->barycenter().length() < 1e-6f, qPrintable(key(ch3d->barycenter())));
    // same() tells whether two faces share a plane, which a face does with itself and no two faces
    // of a tetrahedron do.
    QVERIFY(ch3d->same(0, 0));
    QVERIFY(!ch3d->same(0, 1));
}

void TestHullKit::degenerateSets_data()
{
    QTest::addColumn<Cloud>("cloud");
    QTest::newRow("no points") << Cloud{};
    QTest::newRow("three points") << Cloud{0, 0, 0, 1, 0, 0, 0, 1, 0};
    QTest::newRow("four points, two of them equal") << Cloud{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0};
    QTest::newRow("all points equal") << Cloud{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    QTest::newRow("points on one line") << Cloud{0, 0, 0, 1, 1, 1, 2, 2, 2, -3, -3, -3, 5, 5, 5};
    // z = (x + y) / 2 falls on exact halves, so the 20 points are coplanar without rounding.
    Cloud grid;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j)
            grid << float(i) << float(j) << float(i + j) / 2;
    }
    QTest::newRow("grid on a slanted plane") << grid;
}

void TestHullKit::degenerateSets()
{
    QFETCH(Cloud, cloud);

    HullKit hull;
    hull.initPoints(cloud.constData(), cloud.size());
    hull.create();
    QCOMPARE(hull.triangle(), 0);
    // Old content must go: both lists have to come back empty even when there is no hull.
    QVector<float> vertices{1, 2, 3};
    QVector<int> indices{0, 0, 0};
    hull.toNewMesh(vertices, indices);
    QVERIFY2(vertices.isEmpty() && indices.isEmpty(), "the two-list form did not come back empty");

    const Mesh raw = rawHullOf(cloud);
    QCOMPARE(raw.vertices, cloud);
    QVERIFY2(raw.indices.isEmpty(), qPrintable(QString("%1 indices").arg(raw.indices.size())));
    QCOMPARE(ch3dOf(cloud)->faceCount, 0);
}

void TestHullKit::rawIndicesNameInputPoints_data()
{
    QTest::addColumn<Cloud>("cloud");
    const Cloud box = boxCorners(QVector3D(0, 0, 0), QVector3D(2, 1, 1)) + Cloud{1, 0.5f, 0.5f};
    // The starting tetrahedron is sought from the first point on; what comes first decides
    // which points are moved into its slots.
    QTest::newRow("no point moved") << Cloud{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1} + box;
    QTest::newRow("first point repeated") << Cloud{0, 0, 0, 0, 0, 0} + box;
    QTest::newRow("first points on one line") << Cloud{0, 0, 0, 1, 0, 0, 2, 0, 0, 0.5f, 0, 0} + box;
    QTest::newRow("first points on one plane") << Cloud{0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0} + box;
}

void TestHullKit::rawIndicesNameInputPoints()
{
    QFETCH(Cloud, cloud);
    const Mesh raw = rawHullOf(cloud);
    // Building may move points into the slots of the starting tetrahedron. This check and the face
    // checks together show that the vertices still come back in input order and that the indices
    // refer to that order.
    QCOMPARE(raw.vertices, cloud);
    verifyHull(raw, cloud);
}

void TestHullKit::pointsWithinToleranceAreInside_data()
{
    // A point inside the tolerance leaves the 4 faces. One beyond it sees only the base, which is
    // replaced by 3 faces to its edges: 4 - 1 + 3 = 6. The rows place the limit between 5e-9 and
    // 1e-7.
    QTest::addColumn<float>("below");
    QTest::addColumn<int>("triangles");
    // The base face of the corner tetrahedron lies in z = 0 with |(b - a) x (c - a)| = 1, so a
    // point d below it gives dblcmp = d.
    QTest::newRow("on the face") << 0.f << 4;
    QTest::newRow("1e-12 outside") << 1e-12f << 4;
    QTest::newRow("5e-9 outside") << 5e-9f << 4;
    QTest::newRow("1e-7 outside") << 1e-7f << 6;
    QTest::newRow("1e-3 outside") << 1e-3f << 6;
}

void TestHullKit::pointsWithinToleranceAreInside()
{
    QFETCH(float, below);
    QFETCH(int, triangles);
    const Cloud cloud{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.25f, 0.25f, -below};
    // In input order: the fifth point comes after the starting tetrahedron.
    QCOMPARE(ch3dOf(cloud)->faceCount, triangles);
    QCOMPARE(rawHullOf(cloud).indices.size(), 3 * triangles);
}

void TestHullKit::nonFiniteInputIsRefused()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each cloud holds a complete tetrahedron besides the bad point, so an empty result comes from
    // refusing the whole input and not from too few points.
    for (const Cloud &cloud : {tetrahedron() + Cloud{0, nan, 0}, tetrahedron() + Cloud{inf, 0, 0}}) {
        OrlTest::LogCapture log("orl.hullkit");
        HullKit hull;
        hull.initPoints(cloud.constData(), cloud.size());
        hull.create();
        QCOMPARE(hull.triangle(), 0);
        const Mesh raw = rawHullOf(cloud);
        QVERIFY2(raw.vertices.isEmpty() && raw.indices.isEmpty(), "the raw form did not come back empty");
        // One message from the initPoints route and one from the raw form.
        QCOMPARE(log.count("not finite"), 2);
    }
}

void TestHullKit::rawPointLimit()
{
    // The corners of a box, then copies of its centre up to the record's capacity.
    Cloud cloud = boxCorners(QVector3D(0, 0, 0), QVector3D(4, 4, 4));
    while (cloud.size() < 3 * CH3D::kMaxPoints)
        cloud << 2 << 2 << 2;
    const Mesh full = rawHullOf(cloud);
    // All the copies lie inside, so the full record still gives the 12 triangles of the box.
    QCOMPARE(full.indices.size(), 12 * 3);
    QCOMPARE(full.vertices.size(), cloud.size());

    // One point more must be refused as a whole, not cut down to the limit.
    cloud << 2 << 2 << 2;
    OrlTest::LogCapture log("orl.hullkit");
    const Mesh over = rawHullOf(cloud);
    QVERIFY2(over.vertices.isEmpty() && over.indices.isEmpty(),
             qPrintable(QString("%1 floats, %2 indices").arg(over.vertices.size()).arg(over.indices.size())));
    QCOMPARE(log.count("points are more than"), 1);

    auto ch3d = std::make_unique<CH3D>();
    // The points array is not filled here: create has to judge the count alone and build nothing.
    ch3d->pointCount = CH3D::kMaxPoints + 1;
    ch3d->create();
    QCOMPARE(ch3d->faceCount, 0);
}

void TestHullKit::faceListBeyondItsArray()
{
    // A fan of points on a circle with an apex below, then apexes above one over the other:
    // each of those sees every upper face and replaces them with as many new ones, so the
    // construction makes far more than CH3D::kMaxFaces faces while the hull keeps few.
    constexpr int circle = 3000, apexes = 25;
    // Order matters: the lower apex and the circle come first, then each new apex is higher than
    // all before, so it sees the 3000 upper faces of its predecessor. 25 apexes make about 75000
    // upper faces.
    Cloud cloud{0, 0, -200};
    for (int i = 0; i < circle; ++i) {
        const double angle = 2 * M_PI * i / circle;
        cloud << float(1000 * std::cos(angle)) << float(1000 * std::sin(angle)) << 0;
    }
    for (int i = 1; i <= apexes; ++i)
        cloud << 0 << 0 << float(100 * i);

    const auto ch3d = ch3dOf(cloud);
    // What is left is 3000 faces down to the lower apex and 3000 up to the highest one; the 24
    // apexes between end up inside.
    QVERIFY2(ch3d->faceCount == 2 * circle,
             qPrintable(QString("%1 faces").arg(ch3d->faceCount)));
    const OracleHull oracle = qhullOf(cloud);
    QVERIFY2(std::abs(ch3d->volume() - oracle.volume) <= 1e-5 * oracle.volume,
             qPrintable(QString("volume %1, qhull %2").arg(ch3d->volume()).arg(oracle.volume)));
    verifyHull(rawHullOf(cloud), cloud);
}

void TestHullKit::createTwiceGivesTheSameHull()
{
    const Cloud cloud = randomCloud("gaussian", 200, 7);
    HullKit hull;
    hull.initPoints(cloud.constData(), cloud.size());
    hull.create();
    Mesh first;
    hull.toNewMesh(first.vertices, first.indices);
    // Has to start over from the same points; leftovers of the first run would change the
    // numbering or add faces.
    hull.create();
    Mesh second;
    hull.toNewMesh(second.vertices, second.indices);
    QCOMPARE(second.indices, first.indices);
    QCOMPARE(second.vertices, first.vertices);
}

QTEST_GUILESS_MAIN(TestHullKit)
#include "tst_hullkit.moc"
