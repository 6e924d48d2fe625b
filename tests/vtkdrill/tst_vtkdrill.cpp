// The drain-hole tool: its stored parameters, the tool mesh, and punching models.

#include "drillfixtures.h"
#include "meshchecks.h"
#include "orltest.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <numeric>

using DrillCheck::Mesh;
using VTKDrillSpace::PunchingPara;
using VTKDrillSpace::VTKDrill;

// Each test builds its own VTKDrill, which takes its sizes from the settings, so init() clears
// them before each test and row. The usual path is to give the sizes without a rebuild, then the
// position with one, then to punch a flat-array model and measure the result by closedness, volume
// and number of pieces.
class TestVtkDrill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void setPosFrom_data();
    void setPosFrom();
    void freshStoreGivesDefaultTool();
    void storedKeysKeepTheirSpaces();
    void storedSideCount_data();
    void storedSideCount();
    void rebuildsReportEveryTime();
    void toolDataCallback();
    void punchCube_data();
    void punchCube();
    void punchHollowCube_data();
    void punchHollowCube();
    void punchHollowedSphere_data();
    void punchHollowedSphere();
    void toolThatMissesKeepsModel();
    void failedPunchKeepsOutputs_data();
    void failedPunchKeepsOutputs();
    void degenerateToolsFail_data();
    void degenerateToolsFail();

private:
    // Holds the settings of the run; the directory and its content are removed when the test
    // object is destroyed.
    QTemporaryDir m_store;
};

namespace {

// The trailing spaces are part of the keys and pad each to 31 characters; trimming them would lose
// the stored values. Tests index this array, so its order matters: side count, front radius, back
// radius, front extension, back extension.
const char *const kKeys[] = {"m_punchingPara.m_nEdges        ", "m_punchingPara.m_frontRadius   ",
                             "m_punchingPara.m_backRadius    ", "m_punchingPara.m_frontExtendLen",
                             "m_punchingPara.m_backExtendLen "};

// Area of the tool's cross-section, whose corners lie at whole multiples of 360 / N degrees in
// integer division. For N = 64 the step is 5 degrees, giving 72 corners; for N = 6 it is 60,
// giving 6. N must lie between 1 and 360, or the step is zero or the division fails.
double polygonArea(int N, double radius)
{
    const double pi = 3.14159265358979323846;
    const int step = 360 / N;
    const int corners = (359 / step) + 1;
    double area = 0;
    for (int k = 0; k < corners; ++k) {
        // The last gap takes what is left of the circle. It equals the step when the step divides
        // 360, and is smaller otherwise: with N = 7 the step is 51 and the eighth gap only 3
        // degrees.
        const int gap = k + 1 < corners ? step : 360 - k * step;
        area += 0.5 * radius * radius * std::sin(gap * pi / 180);
    }
    return area;
}

// The volume of the tool between two heights along +z, for a tool standing along z with its
// back end at zBack (radius rBack) and its front end at zFront (radius rFront).
double toolVolumeBetween(int N, double zBack, double rBack, double zFront, double rFront, double z0, double z1)
{
    // The radius runs linearly from the back end to the front end, so the tool is a cone frustum
    // with a polygon as its base. zBack must not lie above zFront.
    const auto radius = [&](double z) { return rBack + (rFront - rBack) * (z - zBack) / (zFront - zBack); };
    // Clips the tool to the slab that holds material. Ends at one height give an empty range and
    // return here, before radius() could divide by zero.
    const double lo = std::max(z0, zBack), hi = std::min(z1, zFront);
    if (hi <= lo)
        return 0;
    const double ra = radius(lo), rb = radius(hi);
    // Frustum formula, with the area of the unit polygon scaled by the squared radii. A hexagon of
    // radius 2 at z = 18 and 1 at z = 21, cut at 20, has radii 2 and 4/3 over 2 mm: 2.598 * 2 / 3
    // * 8.444, about 14.6 mm^3.
    return polygonArea(N, 1) * (hi - lo) / 3 * (ra * ra + ra * rb + rb * rb);
}

// Output vertices strictly inside the (convex) tool, more than tolerance from its faces.
int verticesInside(const Mesh &model, const Mesh &tool, float tolerance)
{
    int inside = 0;
    for (int v = 0; v < model.vertexCount(); ++v) {
        const QVector3D p = model.vertex(v);
        bool in = true;
        // A point is inside when it lies behind the plane of each face, so the loop stops at the
        // first plane that it fails. This needs a convex tool with outward faces; a zero-area
        // triangle has a null normal and would make each point count as outside.
        for (size_t t = 0; in && t < tool.indices.size(); t += 3) {
            const QVector3D a = tool.vertex(tool.indices[t]);
            const QVector3D n = QVector3D::crossProduct(tool.vertex(tool.indices[t + 1]) - a,
                                                        tool.vertex(tool.indices[t + 2]) - a)
                                    .normalized();
            in = QVector3D::dotProduct(p - a, n) < -tolerance;
        }
        // Vertices on the wall of the hole lie at about distance zero from a tool face, so the
        // tolerance keeps them out of the count.
        inside += in;
    }
    return inside;
}

// Pieces of the surface that share no vertex.
int components(const Mesh &m)
{
    // Union-find over the vertices: each starts as its own root, and each triangle joins its three
    // corners.
    std::vector<int> parent(size_t(m.vertexCount()));
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the root and points the visited vertices straight at it, which keeps later lookups
    // short. It is a std::function because the lambda calls itself.
    const std::function<int(int)> root = [&](int i) { return parent[size_t(i)] == i ? i : parent[size_t(i)] = root(parent[size_t(i)]); };
    for (size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 1; k < 3; ++k)
            parent[size_t(root(m.indices[t + size_t(k)]))] = root(m.indices[t]);
    int count = 0;
    // Pieces are told apart by index alone: two vertices at the same place stay separate, and a
    // vertex used by no triangle counts as a piece of its own.
    for (int i = 0; i < m.vertexCount(); ++i)
        count += root(i) == i;
    return count;
}

// Sets the sizes only. Both ends stay at the origin until setPunchingPos() places them or a test
// fills them in.
PunchingPara para(int nEdges, float frontRadius, float backRadius, float frontExtend, float backExtend)
{
    PunchingPara p;
    p.m_nEdges = nEdges;
    p.m_frontRadius = frontRadius;
    p.m_backRadius = backRadius;
    p.m_frontExtendLen = frontExtend;
    p.m_backExtendLen = backExtend;
    return p;
}

// mm^3; the volumes are summed from single-precision corners of up to 20 mm, and the smallest
// hole removes some 14 mm^3.
constexpr double kVolumeTolerance = 0.05;

// The 20 mm cube, and the cube with a cavity 2 mm under its faces.
const Fixture::Arrays kCube = Fixture::box({0, 0, 0}, {20, 20, 20});

Fixture::Arrays hollowCube()
{
    // The inner box is inverted so that its faces look into the cavity and its volume counts as
    // negative: 8000 - 16^3 = 3904 mm^3 of material.
    return Fixture::merged(kCube, Fixture::inverted(Fixture::box({2, 2, 2}, {18, 18, 18})));
}

} // namespace

// Both types are used as test columns, which go through QVariant and need a declared meta type.
Q_DECLARE_METATYPE(PunchingPara)
Q_DECLARE_METATYPE(Fixture::Arrays)

void TestVtkDrill::initTestCase()
{
    // Checked first because a failure in initTestCase() ends the run, and init() must not clear
    // settings that are not in the temporary directory.
    QVERIFY(m_store.isValid());
    OrlTest::useThrowAwayStore(m_store.path(), QStringLiteral("tst_vtkdrill"));
}

void TestVtkDrill::init()
{
    // Runs before each row too, so sizes that one drill leaves in the store do not become the
    // starting sizes of the next.
    QSettings().clear();
}

void TestVtkDrill::setPosFrom_data()
{
    QTest::addColumn<QVector3D>("pos");
    QTest::addColumn<QVector3D>("dir");
    QTest::addColumn<QVector3D>("front");
    QTest::addColumn<QVector3D>("back");
    // The front is the point plus the direction times the front extension, the back is the point
    // minus the direction times the back extension. With the defaults 1 and 2, z = 3 gives 4 and
    // 1.
    QTest::newRow("unit direction") << QVector3D(1, 2, 3) << QVector3D(0, 0, 1) << QVector3D(1, 2, 4) << QVector3D(1, 2, 1);
    QTest::newRow("direction used unnormalised")
        << QVector3D(0, 0, 0) << QVector3D(2, 0, 0) << QVector3D(2, 0, 0) << QVector3D(-4, 0, 0);
    QTest::newRow("zero direction puts both ends on the point")
        << QVector3D(5, 5, 5) << QVector3D() << QVector3D(5, 5, 5) << QVector3D(5, 5, 5);
}

void TestVtkDrill::setPosFrom()
{
    QFETCH(QVector3D, pos);
    QFETCH(QVector3D, dir);
    QFETCH(QVector3D, front);
    QFETCH(QVector3D, back);
    PunchingPara p;
    // The ends of fresh parameters are at the origin; only setPosFrom() moves them.
    QCOMPARE(p.m_front, QVector3D());
    QCOMPARE(p.m_back, QVector3D());
    p.setPosFrom(pos, dir);
    QCOMPARE(p.m_front, front);
    QCOMPARE(p.m_back, back);
}

void TestVtkDrill::freshStoreGivesDefaultTool()
{
    VTKDrill drill;
    QVERIFY2(DrillCheck::toolOf(drill).xyz.empty(), "no tool before the first rebuild");
    drill.setPunchingPos(QVector3D(0, 0, 10), QVector3D(0, 0, 1), true);
    const Mesh tool = DrillCheck::toolOf(drill);
    QCOMPARE(tool.vertexCount(), 12);
    // A closed surface of 12 vertices: two triangles for each of the six sides and four for each
    // hexagonal end, 12 + 8 = 20.
    QCOMPARE(int(tool.indices.size()), 3 * 20);
    for (int i = 0; i < 12; ++i) {
        const QVector3D v = tool.vertex(i);
        // A hexagon of radius 1 one millimetre outside the point, one of radius 2 two inside.
        const float z = i < 6 ? 11 : 8, r = i < 6 ? 1 : 2;
        QVERIFY2(std::fabs(v.z() - z) < 1e-5f && std::fabs(v.toVector2D().length() - r) < 1e-5f,
                 qPrintable(QString("vertex %1 at (%2, %3, %4)").arg(i).arg(v.x()).arg(v.y()).arg(v.z())));
    }
}

void TestVtkDrill::storedKeysKeepTheirSpaces()
{
    {
        QSettings settings;
        // Only three of the five keys are stored, so the test also shows how the missing ones are
        // filled in.
        settings.beginGroup("VTKDrill");
        settings.setValue(kKeys[0], 4);
        settings.setValue(kKeys[1], 1.5);
        settings.setValue(kKeys[4], 3.0);
        // Without the padding these are other keys, and are not read.
        settings.setValue("m_punchingPara.m_nEdges", 64);
        settings.setValue("m_punchingPara.m_backRadius", 7.0);
    }
    {
        VTKDrill drill;
        drill.setPunchingPos(QVector3D(), QVector3D(0, 0, 1), true);
        const Mesh tool = DrillCheck::toolOf(drill);
        // Four sides give two rings of four, the front ring first. The back radius is 2, the
        // default, and not the 7 stored under the unpadded key; the back ring lies at z = -3 from
        // the stored extension.
        QCOMPARE(tool.vertexCount(), 8);
        QVERIFY(std::fabs(tool.vertex(0).toVector2D().length() - 1.5f) < 1e-5f);
        QVERIFY(std::fabs(tool.vertex(4).toVector2D().length() - 2) < 1e-5f);
        QVERIFY(std::fabs(tool.vertex(4).z() + 3) < 1e-5f);
    }
    QSettings settings;
    settings.beginGroup("VTKDrill");
    QStringList stored = settings.childKeys();
    // The two unpadded keys were put there by this test; without them exactly the five padded ones
    // must remain.
    stored.removeAll("m_punchingPara.m_nEdges");
    stored.removeAll("m_punchingPara.m_backRadius");
    QStringList expected;
    for (const char *k : kKeys)
        expected << QString::fromLatin1(k);
    stored.sort();
    expected.sort();
    QCOMPARE(stored, expected);
    for (const QString &k : stored)
        QCOMPARE(k.size(), 31);
    QCOMPARE(settings.value(kKeys[0]).toInt(), 4);
    QCOMPARE(settings.value(kKeys[1]).toFloat(), 1.5f);
    // The back radius and front extension were not stored before, so reading them here shows that
    // the defaults are written out as well.
    QCOMPARE(settings.value(kKeys[2]).toFloat(), 2.f);
    QCOMPARE(settings.value(kKeys[3]).toFloat(), 1.f);
    QCOMPARE(settings.value(kKeys[4]).toFloat(), 3.f);
}

void TestVtkDrill::storedSideCount_data()
{
    QTest::addColumn<int>("stored");
    // The side count that is kept and written back. It differs from the points in a ring: 64 stays
    // 64 in the store though its 5-degree step makes 72 points. Counts outside 3 to 360 fall back
    // to 6.
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("ringPoints");
    QTest::newRow("square") << 4 << 4 << 4;
    QTest::newRow("circle") << 64 << 64 << 72;
    QTest::newRow("triangle, the fewest") << 3 << 3 << 3;
    QTest::newRow("360, the most") << 360 << 360 << 360;
    QTest::newRow("361 would hang the polygon") << 361 << 6 << 6;
    QTest::newRow("zero would divide by zero") << 0 << 6 << 6;
    QTest::newRow("negative") << -4 << 6 << 6;
    QTest::newRow("two") << 2 << 6 << 6;
}

void TestVtkDrill::storedSideCount()
{
    QFETCH(int, stored);
    QFETCH(int, used);
    QFETCH(int, ringPoints);
    QSettings().setValue(QString("VTKDrill/") + kKeys[0], stored);
    {
        VTKDrill drill;
        drill.updatePunchingTool();
        // Only the number of vertices matters here, two rings of ringPoints, so the tool is
        // rebuilt without being placed first.
        QCOMPARE(DrillCheck::toolOf(drill).vertexCount(), 2 * ringPoints);
    }
    // Read after the drill is gone, so the store holds what it left behind: a count out of range
    // has been replaced by the one in use.
    QCOMPARE(QSettings().value(QString("VTKDrill/") + kKeys[0]).toInt(), used);
}

void TestVtkDrill::rebuildsReportEveryTime()
{
    VTKDrill drill;
    QSignalSpy updated(&drill, &VTKDrill::punchingUpdated);
    drill.setPunchingPos(QVector3D(0, 0, 0), QVector3D(0, 0, 1), true);
    QCOMPARE(updated.count(), 1);
    const Mesh first = DrillCheck::toolOf(drill);

    // With false the new position is only remembered: no signal, and the mesh handed out is still
    // the old one until the next rebuild.
    drill.setPunchingPos(QVector3D(5, 0, 0), QVector3D(0, 0, 1), false);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(DrillCheck::toolOf(drill).xyz, first.xyz);
    drill.updatePunchingTool();
    QCOMPARE(updated.count(), 2);
    const Mesh moved = DrillCheck::toolOf(drill);
    // The first six vertices are the front ring, so their mean is the centre of the front end: the
    // position (5, 0, 0) plus one millimetre along z.
    QVector3D frontCentre;
    for (int i = 0; i < 6; ++i)
        frontCentre += moved.vertex(i) / 6;
    QVERIFY2((frontCentre - QVector3D(5, 0, 1)).length() < 1e-5f, "the tool moved at the rebuild");

    // The ends are given at 3 and -3, which differs from what the extensions of 1 would give, so
    // the heights below show which of the two was used.
    PunchingPara p = para(4, 1, 1, 1, 1);
    p.m_front = QVector3D(0, 0, 3);
    p.m_back = QVector3D(0, 0, -3);
    drill.setPunchingPara(p, false);
    QCOMPARE(updated.count(), 2);
    drill.setPunchingPara(p, true);
    QCOMPARE(updated.count(), 3);
    const Mesh square = DrillCheck::toolOf(drill);
    QCOMPARE(square.vertexCount(), 8);
    QVERIFY2(std::fabs(square.vertex(0).z() - 3) < 1e-5f && std::fabs(square.vertex(4).z() + 3) < 1e-5f,
             "the ends come from the parameters given");
    // Nothing has changed since the last rebuild, yet the signal is expected again; listeners can
    // rely on one signal for each rebuild.
    drill.updatePunchingTool();
    QCOMPARE(updated.count(), 4);
}

void TestVtkDrill::toolDataCallback()
{
    VTKDrill drill;
    drill.updatePunchingTool();
    int calls = 0;
    size_t vertices = 0;
    drill.punchingToolData([&](std::vector<std::array<float, 3>> &v, std::vector<std::array<int, 3>> &) {
        ++calls;
        vertices = v.size();
    });
    // The count is read right after the call, so the callback has to run before punchingToolData()
    // returns.
    QCOMPARE(calls, 1);
    QCOMPARE(int(vertices), 12);
    // An empty callback has to be accepted, since invoking an empty std::function throws.
    drill.punchingToolData({});
}

void TestVtkDrill::punchCube_data()
{
    QTest::addColumn<PunchingPara>("p");
    QTest::addColumn<QVector3D>("pos");
    QTest::addColumn<QVector3D>("dir");
    const QVector3D top(10, 10, 20), up(0, 0, 1);
    // Extensions of 1 and 25 put the tool between z = 21 and z = -5, past both faces of the 20 mm
    // cube, so the hole goes right through.
    QTest::newRow("hexagon straight through") << para(6, 2, 2, 1, 25) << top << up;
    QTest::newRow("square straight through") << para(4, 3, 3, 2, 30) << top << up;
    QTest::newRow("circle straight through") << para(64, 1.5f, 1.5f, 1, 22) << top << up;
    QTest::newRow("default tool, a blind hole widening inwards") << para(6, 1, 2, 1, 2) << top << up;
    QTest::newRow("blind circle into a side") << para(64, 2, 1, 0.5f, 6) << QVector3D(0, 7, 9) << QVector3D(-1, 0, 0);
    QTest::newRow("slanted through a corner region")
        << para(6, 1, 1.5f, 1, 8) << QVector3D(20, 18, 18) << QVector3D(1, 1, 1).normalized();
}

void TestVtkDrill::punchCube()
{
    QFETCH(PunchingPara, p);
    QFETCH(QVector3D, pos);
    QFETCH(QVector3D, dir);
    VTKDrill drill;
    // The sizes go in before the position, because the position places the two ends with the
    // extension lengths in force at that moment. The rebuild is left to the second call.
    drill.setPunchingPara(p, false);
    drill.setPunchingPos(pos, dir, true);
    const Mesh model = DrillCheck::meshOf(kCube);
    Mesh out;
    QVERIFY(drill.doPunching(model.xyz, model.indices, out.xyz, out.indices, true));

    const QString fault = OrlTest::closedSurfaceFault(out.xyz, out.indices);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const Mesh tool = DrillCheck::toolOf(drill);
    // No surface may be left within the tool's space, or part of the model was not cut away.
    QCOMPARE(verticesInside(out, tool, 1e-3f), 0);
    const double volume = OrlTest::signedVolume(out.xyz, out.indices);
    QVERIFY2(volume < 8000 - 1, qPrintable(QString("volume %1: nothing was removed").arg(volume)));
    // Only tools along z have a volume that the frustum formula gives exactly; the slanted and
    // sideways rows rest on the checks above.
    if (dir == QVector3D(0, 0, 1)) {
        // Counts only the tool's part between z = 0 and 20, as the ends that stick out remove
        // nothing. The straight hexagon of radius 2 takes 10.39 * 20, about 207.8 mm^3.
        const double removed = toolVolumeBetween(p.m_nEdges, 20 - p.m_backExtendLen, p.m_backRadius,
                                                 20 + p.m_frontExtendLen, p.m_frontRadius, 0, 20);
        QVERIFY2(std::fabs(volume - (8000 - removed)) < kVolumeTolerance,
                 qPrintable(QString("volume %1, expected %2").arg(volume, 0, 'f', 5).arg(8000 - removed, 0, 'f', 5)));
    }
}

void TestVtkDrill::punchHollowCube_data()
{
    QTest::addColumn<float>("backExtend");
    // The cavity's ceiling is at z = 18, exactly where a back extension of 2 ends. The two faces
    // then lie in one plane, and the hole must still open the cavity.
    QTest::newRow("back end flush with the cavity's ceiling") << 2.f;
    QTest::newRow("back end inside the cavity") << 3.5f;
}

void TestVtkDrill::punchHollowCube()
{
    QFETCH(float, backExtend);
    VTKDrill drill;
    drill.setPunchingPara(para(6, 1, 2, 1, backExtend), false);
    drill.setPunchingPos(QVector3D(10, 10, 20), QVector3D(0, 0, 1), true);
    const Mesh model = DrillCheck::meshOf(hollowCube());
    QCOMPARE(components(model), 2);
    Mesh out;
    QVERIFY(drill.doPunching(model.xyz, model.indices, out.xyz, out.indices, true));
    const QString fault = OrlTest::closedSurfaceFault(out.xyz, out.indices);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The wall of the hole joins the outer surface to that of the cavity, so two pieces become
    // one; a hole that stayed blind would leave two.
    QCOMPARE(components(out), 1);
    // Material lies only between the ceiling at 18 and the top at 20, so the tool's part inside
    // the cavity is not counted. The flush row expects 8000 - 4096 - 14.6, about 3889.4.
    const double removed = toolVolumeBetween(6, 20 - backExtend, 2, 21, 1, 18, 20);
    const double expected = 8000 - 16 * 16 * 16 - removed;
    const double volume = OrlTest::signedVolume(out.xyz, out.indices);
    QVERIFY2(std::fabs(volume - expected) < kVolumeTolerance, qPrintable(QString("volume %1, expected %2").arg(volume).arg(expected)));
}

void TestVtkDrill::punchHollowedSphere_data()
{
    QTest::addColumn<bool>("lattice");
    QTest::addColumn<float>("backExtend");
    QTest::addColumn<int>("componentsBefore");
    QTest::addColumn<int>("componentsAfter");
    // Counts the outer surface and the cavities: the opened cavity merges with the outside, 2 to
    // 1, while a hole of 0.5 mm in a 2 mm shell leaves both. With the lattice, the outside and six
    // cells make 7, and opening one leaves 6.
    QTest::newRow("through the shell into the cavity") << false << 5.f << 2 << 1;
    QTest::newRow("blind hole in the shell") << false << 0.5f << 2 << 2;
    // Six lattice cells, some touching the walls along voxel edges.
    QTest::newRow("into one cell of a lattice cavity") << true << 5.f << 7 << 6;
}

// The hollowing tool's cavity is a voxel surface whose cells touch along edges and at corners;
// the hole must still open it to the outside and leave one closed surface.
void TestVtkDrill::punchHollowedSphere()
{
    QFETCH(bool, lattice);
    QFETCH(float, backExtend);
    QFETCH(int, componentsBefore);
    QFETCH(int, componentsAfter);
    const QVector3D centre(0, 0, 10);
    const Mesh model = DrillCheck::hollowed(Fixture::sphere(centre, 10, 40, 60), 0.5f, 2, lattice);
    QVERIFY2(!model.xyz.empty(), "the sphere was hollowed");
    QCOMPARE(components(model), componentsBefore);

    VTKDrill drill;
    drill.setPunchingPara(para(64, 1, 1.5f, 1, backExtend), false);
    // A direction tilted against all three axes, so the tool meets the voxel faces at an angle.
    // The picked point lies on the sphere, 10 mm from its centre.
    const QVector3D normal = QVector3D(0.6f, 0.3f, -0.5f).normalized();
    drill.setPunchingPos(centre + 10 * normal, normal, true);
    Mesh out;
    QVERIFY(drill.doPunching(model.xyz, model.indices, out.xyz, out.indices, true));
    // Lattice cells that touched the walls along voxel edges may still do so.
    const QString fault = lattice ? OrlTest::unbalancedEdgeFault(out.indices) : OrlTest::closedSurfaceFault(out.xyz, out.indices);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(components(out), componentsAfter);
    QCOMPARE(verticesInside(out, DrillCheck::toolOf(drill), 1e-2f), 0);
    const double before = OrlTest::signedVolume(model.xyz, model.indices);
    const double removed = before - OrlTest::signedVolume(out.xyz, out.indices);
    // The whole tool, measured along its own axis from the back end at 0, serves as an upper
    // bound: part of it stands outside the sphere or in the cavity, where there is nothing to
    // remove.
    const double toolVolume = toolVolumeBetween(64, 0, 1.5, 1 + backExtend, 1, 0, 1 + backExtend);
    QVERIFY2(removed > 0 && removed < toolVolume, qPrintable(QString("removed %1 of a tool of %2").arg(removed).arg(toolVolume)));
}

void TestVtkDrill::toolThatMissesKeepsModel()
{
    VTKDrill drill;
    // The default tool spans z = 48 to 51 around this point, far from a sphere of radius 10 at the
    // origin.
    drill.setPunchingPos(QVector3D(50, 50, 50), QVector3D(0, 0, 1), true);
    // More facets than the tool, or the result would count as a failed boolean.
    const Mesh model = DrillCheck::meshOf(Fixture::sphere({0, 0, 0}, 10, 8, 8));
    Mesh out;
    QVERIFY(drill.doPunching(model.xyz, model.indices, out.xyz, out.indices, true));
    // A miss still counts as a success and hands the model over. Only the counts and the volume
    // are compared, so the order of vertices and triangles is left free.
    QCOMPARE(out.vertexCount(), model.vertexCount());
    QCOMPARE(out.indices.size(), model.indices.size());
    const double volume = OrlTest::signedVolume(model.xyz, model.indices);
    QVERIFY(std::fabs(OrlTest::signedVolume(out.xyz, out.indices) - volume) < kVolumeTolerance);
}

void TestVtkDrill::failedPunchKeepsOutputs_data()
{
    QTest::addColumn<Fixture::Arrays>("model");
    QTest::addColumn<bool>("keepWinding");
    QTest::addColumn<bool>("placeTool");
    QTest::addColumn<QVector3D>("toolPos");
    QTest::addColumn<bool>("punched");
    Fixture::Arrays open = kCube;
    // Dropping the last triangle leaves a hole in the cube's surface.
    open.indices.resize(open.indices.size() - 3);
    const Fixture::Arrays inverted = Fixture::inverted(kCube);
    const QVector3D top(10, 10, 20), far(50, 50, 50);
    QTest::newRow("open model") << open << true << true << top << false;
    QTest::newRow("empty model") << Fixture::Arrays() << true << true << top << false;
    QTest::newRow("no tool built yet") << kCube << true << false << top << false;
    // With keepWinding false the triangles are flipped on the way in. The outward cube turns
    // inward and is refused, while the inverted one in the next row turns outward and is punched.
    QTest::newRow("outward model reversed by the caller") << kCube << false << true << top << false;
    QTest::newRow("inward model reversed by the caller") << inverted << false << true << top << true;
    // The tool misses, so the result is the cube itself, with fewer facets than the 20 of the
    // default tool; that is taken for a failed boolean though the model is sound.
    QTest::newRow("result with fewer facets than the tool") << kCube << true << true << far << false;
}

void TestVtkDrill::failedPunchKeepsOutputs()
{
    QFETCH(Fixture::Arrays, model);
    QFETCH(bool, keepWinding);
    QFETCH(bool, placeTool);
    QFETCH(QVector3D, toolPos);
    QFETCH(bool, punched);
    VTKDrill drill;
    if (placeTool)
        drill.setPunchingPos(toolPos, QVector3D(0, 0, 1), true);
    const Mesh m = DrillCheck::meshOf(model);
    // One vertex and one triangle of the caller's own, which show both that a failure leaves the
    // arrays as they were and where a result is put.
    std::vector<float> outXyz{1, 2, 3};
    std::vector<int> outIndices{0, 0, 0};
    QCOMPARE(drill.doPunching(m.xyz, m.indices, outXyz, outIndices, keepWinding), punched);
    if (!punched) {
        QCOMPARE(outXyz, (std::vector<float>{1, 2, 3}));
        QCOMPARE(outIndices, (std::vector<int>{0, 0, 0}));
        return;
    }
    // The result is appended behind what the caller had.
    QCOMPARE(std::vector<int>(outIndices.begin(), outIndices.begin() + 3), (std::vector<int>{0, 0, 0}));
    // Takes only the new triangles but checks them against the whole coordinate array, so their
    // indices have to fit that array as the caller receives it.
    const std::vector<int> result(outIndices.begin() + 3, outIndices.end());
    QVERIFY(OrlTest::closedSurfaceFault(outXyz, result).isEmpty());
    // About 14.6 mm^3 are removed from 8000, so the volume should be near 7985; a surface left
    // inside out would give a negative one.
    QVERIFY2(OrlTest::signedVolume(outXyz, result) > 7900, "the reversed model came out the right way round");
}

void TestVtkDrill::degenerateToolsFail_data()
{
    QTest::addColumn<PunchingPara>("p");
    // A tool without volume in three forms: no width, no length because both extensions are zero,
    // and corners that are not numbers.
    QTest::newRow("zero radii: a line") << para(6, 0, 0, 1, 2);
    QTest::newRow("both ends on the picked point: a flat hexagon") << para(6, 1, 2, 0, 0);
    QTest::newRow("radius not a number") << para(6, std::nanf(""), 2, 1, 2);
}

// Stored or given sizes that make no solid tool fail the punch and leave the caller's arrays.
void TestVtkDrill::degenerateToolsFail()
{
    QFETCH(PunchingPara, p);
    VTKDrill drill;
    drill.setPunchingPara(p, false);
    drill.setPunchingPos(QVector3D(10, 10, 20), QVector3D(0, 0, 1), true);
    // The sphere's top is the picked point, so the tool does reach the model, and it has far more
    // facets than the tool. That leaves the shape of the tool as the reason for the failure.
    const Mesh model = DrillCheck::meshOf(Fixture::sphere({10, 10, 10}, 10, 16, 16));
    std::vector<float> outXyz;
    std::vector<int> outIndices;
    QVERIFY(!drill.doPunching(model.xyz, model.indices, outXyz, outIndices, true));
    QVERIFY(outXyz.empty() && outIndices.empty());
}

// An application object is needed here, as hollowing a model waits for its worker in an event
// loop.
QTEST_MAIN(TestVtkDrill)
#include "tst_vtkdrill.moc"
