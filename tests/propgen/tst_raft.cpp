/*
 * Checks the raft geometry at two levels: static and member steps of RaftBuilder on small
 * hand-made shapes, and whole rafts built through BaseSupport for a floating box. The step tests
 * compare point and face counts worked out by hand. The whole-raft tests go through raftFor, which
 * runs detection, asks for the raft twice and copies the result into a Raft; unmatchedEdges,
 * signedVolume and extent then measure that copy. Within the builder, a base mesh or footprint
 * samples must be set before an outline or hull can be taken from it.
 */
#include "fixtures.h"
#include "globalfacegrid.h"
#include "raftbuilder.h"
#include "treegenerator_p.h"

#include <QtTest>

#include <map>

using namespace MV_AutoSupport;

// Lets the enum travel through QTest::addColumn and QFETCH in the rimmedRaft rows. The macro has
// to stand outside any namespace and ahead of the first use of the type.
Q_DECLARE_METATYPE(MV_AutoSupport::RaftBuilder::RaftType)

namespace {

// Corners run counter-clockwise from the origin; tests that check a result's first point rely on
// this start.
std::vector<Vec2f> square(float side)
{
    return {Vec2f(0, 0), Vec2f(side, 0), Vec2f(side, side), Vec2f(0, side)};
}

std::vector<Vec3f> square3(float side)
{
    std::vector<Vec3f> out;
    for (const Vec2f &p : square(side)) out.emplace_back(p[0], p[1], 0.0f);
    return out;
}

// Every directed edge once, and its reverse once: a closed, consistently oriented surface.
int unmatchedEdges(const std::vector<int> &tri)
{
    // Keys are directed, so (1, 2) and (2, 1) are separate entries. An edge is bad when it occurs
    // twice, which means two faces are wound alike or share it wrongly, or when its reverse is
    // absent, which means a hole.
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++edges[{tri[i + size_t(k)], tri[i + size_t((k + 1) % 3)]}];
    int bad = 0;
    for (const auto &e : edges)
        if (e.second != 1 || edges.count({e.first.second, e.first.first}) != 1) ++bad;
    return bad;
}

// Sums the signed tetrahedra between the origin and each triangle, a . (b x c) / 6. On a closed
// surface the parts outside the body cancel, so the origin may lie anywhere; the sum is positive
// when faces are counter-clockwise seen from outside.
double signedVolume(const std::vector<float> &xyz, const std::vector<int> &tri)
{
    double v = 0;
    const auto at = [&](int i) { return Vec3f(xyz[size_t(3 * i)], xyz[size_t(3 * i + 1)], xyz[size_t(3 * i + 2)]); };
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
        v += dot(at(tri[i]), cross(at(tri[i + 1]), at(tri[i + 2]))) / 6.0;
    return v;
}

struct Raft {
    std::vector<float> xyz;
    std::vector<int> tri;
    bool built = false;
};

// Runs the full path for a 10 x 10 box floating from z 5 to z 10. The order matters: model, then
// parameters, then detection, then raft. With detect false the detection step is left out, which
// raftBeforeDetection uses to show that no raft comes back.
Raft raftFor(RaftBuilder::RaftType kind, float raftAngle = 45.0f, bool detect = true)
{
    Fixture::Arrays model = Fixture::finebox(0, 0, 5, 10, 10, 10, 10);
    BaseSupport engine;
    engine.setModelInfo(model.xyz, model.tri, true);
    SupportShape shape;
    shape.raftAngle = raftAngle;
    AutoSupportPara para;
    engine.setShapeAndAutoParas(shape, para);
    TreeInfo info;
    if (detect) engine.getSupportValues(info);
    // The engine hands back heap-allocated lists that belong to the caller, hence the copies into
    // Raft and the deletes before returning.
    std::vector<std::vector<float> *> xyz;
    std::vector<std::vector<int> *> tri;
    engine.getSupportRaft(xyz, tri, kind);
    Raft r;
    // Exactly one vertex list with one index list counts as a raft; with nothing returned, built
    // stays false and the arrays stay empty.
    if (xyz.size() == 1 && tri.size() == 1) {
        r.xyz = *xyz[0];
        r.tri = *tri[0];
        r.built = true;
    }
    std::vector<std::vector<float> *> again;
    std::vector<std::vector<int> *> againTri;
    engine.getSupportRaft(again, againTri, kind);
    if (!again.empty() || !againTri.empty()) r.built = false; // a second raft must append nothing
    for (auto *p : xyz) delete p;
    for (auto *p : tri) delete p;
    return r;
}

// Measures the x range of the vertices at height z; y is not looked at. If no vertex lies within
// 1e-5 of z, lo stays at 1e9 and hi at -1e9, so lo > hi marks an empty level.
void extent(const std::vector<float> &xyz, float z, float &lo, float &hi)
{
    lo = 1e9f;
    hi = -1e9f;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        if (std::fabs(xyz[i + 2] - z) < 1e-5f) {
            lo = std::min(lo, xyz[i]);
            hi = std::max(hi, xyz[i]);
        }
}

} // namespace

// QtTest runs the private slots in the order declared and feeds a slot from the one with the same
// name plus _data. A new test has to be declared here to run.
class RaftTest : public QObject {
    Q_OBJECT
private slots:
    void roundCorners_data();
    void roundCorners();
    void offsetSquare();
    void triangulate();
    void stitchStraightRings();
    void simplifyRowOfSquares();
    void notchBridging_data();
    void notchBridging();
    void narrowPartsSurvive_data();
    void narrowPartsSurvive();
    void outerLoopOnly();
    void footprintSamplesAndHull();
    void hullRaftCounts();
    void rimmedRaft_data();
    void rimmedRaft();
    void hullRaftUnderFootprint();
    void raftAngleZeroStaysSmall();
    void raftBeforeDetection();
};

void RaftTest::roundCorners_data()
{
    QTest::addColumn<float>("side");
    QTest::addColumn<int>("points");
    // Four corners with six curve points each give 24. On the 1 mm square neighbouring curves meet
    // in the middle of a side, and the four shared end points are kept once: 24 - 4 = 20.
    QTest::newRow("10 mm square") << 10.0f << 24;
    QTest::newRow("1 mm square shares curve ends") << 1.0f << 20;
}

void RaftTest::roundCorners()
{
    QFETCH(float, side);
    QFETCH(int, points);
    QCOMPARE(int(RaftBuilder::RoundOutlineCorners(square3(side)).size()), points);
}

void RaftTest::offsetSquare()
{
    const std::vector<Vec2f> grown = RaftBuilder::OffsetOutline(square(10), 1.0f);
    // Eight points are two per corner, so the corners are cut off and not mitred. The 1.1 limit
    // below fits that: a point 1 mm from the corner passes, while a mitre tip at (-1, -1) would be
    // 1.41 away.
    QCOMPARE(int(grown.size()), 8);
    QVERIFY2(dist(grown.front(), Vec2f(0, 0)) < 1.1f, "the offset ring starts next to the outline's first point");
    const std::vector<Vec2f> same = RaftBuilder::OffsetOutline(square(10), 0.0f);
    QCOMPARE(int(same.size()), 4);
    QCOMPARE(same.front(), Vec2f(0, 0));
    // Shrinking by 2 mm uses up a square whose half width is 0.5 mm, and an empty outline is the
    // answer to that.
    QVERIFY(RaftBuilder::OffsetOutline(square(1), -2.0f).empty());
}

void RaftTest::triangulate()
{
    std::vector<TriFace> faces;
    QVERIFY(RaftBuilder::TriangulateOutline(square(4), faces));
    QCOMPARE(int(faces.size()), 2);
    faces.clear();
    // Must come before the call that warns, and the text has to match exactly; QtTest fails the
    // test if the announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "三角剖分失败");
    // Four points on one line enclose no area, so the triangulation fails and must leave the face
    // list empty. Two points, below, are too few for a triangle.
    QVERIFY(!RaftBuilder::TriangulateOutline({Vec2f(0, 0), Vec2f(1, 0), Vec2f(2, 0), Vec2f(3, 0)}, faces));
    QVERIFY(faces.empty());
    QVERIFY(!RaftBuilder::TriangulateOutline({Vec2f(0, 0), Vec2f(1, 0)}, faces));
}

void RaftTest::stitchStraightRings()
{
    std::vector<Vec3f> v;
    std::vector<int> a, b;
    for (const Vec2f &p : square(4)) {
        a.push_back(int(v.size()));
        v.emplace_back(p[0], p[1], 0.0f);
    }
    for (const Vec2f &p : square(4)) {
        b.push_back(int(v.size()));
        v.emplace_back(p[0], p[1], 2.0f);
    }
    // One triangle stands on each ring edge, so two rings of four give 4 + 4 = 8, and the rings of
    // four and seven below give 4 + 7 = 11.
    QCOMPARE(int(RaftBuilder::StitchRings(a, b, v).size()), 8);
    // Rings of different sizes still close: every ring edge is used exactly once.
    std::vector<int> c;
    // Seven points on a circle of radius 3 about the square's centre (2, 2). The circle starts at
    // angle 0 and the square at its corner (0, 0), so the two rings' first points do not line up.
    for (int i = 0; i < 7; ++i) {
        c.push_back(int(v.size()));
        v.emplace_back(2 + 3 * float(std::cos(i * 2 * M_PI / 7)), 2 + 3 * float(std::sin(i * 2 * M_PI / 7)), 2.0f);
    }
    QCOMPARE(int(RaftBuilder::StitchRings(a, c, v).size()), 11);
}

void RaftTest::simplifyRowOfSquares()
{
    GlobalFaceGrid grid;
    // An entry in a cell makes it occupied, and occupied cells become squares of the base mesh.
    // The face number 0 is a filler here.
    for (int x = 0; x < 5; ++x) grid[GridKey3i(x, 0, 0)].insert(0);
    RaftBuilder raft;
    raft.setBaseMesh(createRaftBaseMesh(grid, Vec3f(0, 0, 0), 1.2f));
    const std::vector<int> loop = raft.ExtractOutline();
    // Five squares in a row have 5 + 5 long-side edges and 2 end edges, so the raw loop has 12
    // vertices. Simplifying drops those in the middle of straight sides and leaves four.
    QCOMPARE(int(loop.size()), 12);
    const std::vector<Vec3f> corners = raft.SimplifyOutline(loop);
    QCOMPARE(int(corners.size()), 4);
    QCOMPARE(corners.front(), Vec3f(0, 0, 0));
    QVERIFY2(!raft.baseMesh, "simplifying consumes the base mesh");
}

void RaftTest::notchBridging_data()
{
    QTest::addColumn<int>("slotWidth");
    QTest::addColumn<bool>("slotKept");
    QTest::newRow("slot 4 wide is bridged") << 4 << false;
    QTest::newRow("slot 12 wide remains") << 12 << true;
}

void RaftTest::notchBridging()
{
    QFETCH(int, slotWidth);
    // Width 4 gives columns 13 to 16 and width 12 gives columns 9 to 20, both centred on x = 15.
    QFETCH(bool, slotKept);
    // A 30 x 30 footprint of 1 mm cells with a slot 20 deep cut in from its top edge.
    const int x0 = 15 - slotWidth / 2, x1 = x0 + slotWidth;
    GlobalFaceGrid grid;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y)
            if (!(x >= x0 && x < x1 && y >= 10)) grid[GridKey3i(x, y, 0)].insert(0);
    RaftBuilder raft;
    raft.setBaseMesh(createRaftBaseMesh(grid, Vec3f(0, 0, 0), 1.0f));
    const std::vector<Vec3f> outline = raft.SimplifyOutline(raft.ExtractOutline());
    bool deep = false;
    // A slot that is kept has its floor corners at y = 10, well below the halfway line y = 20. A
    // bridged one may still leave points near its mouth at y = 30, and those do not count. The 0.5
    // margin takes in the slot's own walls.
    for (const Vec3f &p : outline) deep = deep || (p[0] > x0 - 0.5f && p[0] < x1 + 0.5f && p[1] < 20.0f);
    QCOMPARE(deep, slotKept);
    QVERIFY(outline.size() >= 4);
}

void RaftTest::narrowPartsSurvive_data()
{
    QTest::addColumn<QVector<QPoint>>("cells");
    QTest::addColumn<QPointF>("farCorner");
    QVector<QPoint> strip, peninsula;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 5; ++y) strip.append(QPoint(x, y));
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y)
            if (y < 10 || (x >= 13 && x < 17)) peninsula.append(QPoint(x, y));
    // The far corner is the upper right corner of the last cell: cell (19, 4) ends at (20, 5), and
    // cell (16, 29) at (17, 30).
    QTest::newRow("footprint 5 wide and 20 long") << strip << QPointF(20, 5);
    QTest::newRow("peninsula 4 wide and 20 long") << peninsula << QPointF(17, 30);
}

void RaftTest::narrowPartsSurvive()
{
    QFETCH(QVector<QPoint>, cells);
    QFETCH(QPointF, farCorner);
    // Parts narrower than the bridging disc's chord are footprint, not notches: the outline
    // must still reach their far end.
    GlobalFaceGrid grid;
    for (const QPoint &c : cells) grid[GridKey3i(c.x(), c.y(), 0)].insert(0);
    RaftBuilder raft;
    raft.setBaseMesh(createRaftBaseMesh(grid, Vec3f(0, 0, 0), 1.0f));
    // The extraction is evaluated first, as the argument, and needs the base mesh that
    // SimplifyOutline then uses up.
    const std::vector<Vec3f> outline = raft.SimplifyOutline(raft.ExtractOutline());
    QVERIFY2(outline.size() >= 4, qPrintable(QString("%1 points").arg(outline.size())));
    bool reached = false;
    for (const Vec3f &p : outline) reached = reached || dist(p, Vec3f(float(farCorner.x()), float(farCorner.y()), 0)) < 1e-4f;
    QVERIFY(reached);
}

void RaftTest::outerLoopOnly()
{
    // A ring of cells around a hole, and a small island beside it: only the ring's outer loop.
    GlobalFaceGrid grid;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if (x == 0 || y == 0 || x == 5 || y == 5) grid[GridKey3i(x, y, 0)].insert(0);
    grid[GridKey3i(9, 2, 0)].insert(0);
    RaftBuilder raft;
    raft.setBaseMesh(createRaftBaseMesh(grid, Vec3f(0, 0, 0), 1.0f));
    const std::vector<int> loop = raft.ExtractOutline();
    ClipperLib::Path path;
    for (int v : loop)
        path.emplace_back(ClipperLib::cInt(raft.baseMesh->vertices[size_t(v)][0] * 1000),
                          ClipperLib::cInt(raft.baseMesh->vertices[size_t(v)][1] * 1000));
    // The outer loop encloses 6 x 6 mm, hole included: 36 mm² at 1000 units per mm is 36e6.
    // Clipper's area is signed, so the positive value also shows that the loop runs
    // counter-clockwise.
    QCOMPARE(ClipperLib::Area(path), 36.0e6);
}

void RaftTest::footprintSamplesAndHull()
{
    auto mesh = Fixture::meshOf(Fixture::oneTriangle());
    std::vector<Vec3f> samples;
    RaftBuilder::SampleFootprint(mesh.get(), 1.2f, samples);
    // Samples sit at the centres of 1.2 mm cells: 0.6, 1.8 and 3.0. The order is part of the
    // expectation, as the loop compares index by index.
    const std::vector<Vec3f> expected = {Vec3f(0.6f, 0.6f, 0), Vec3f(3.0f, 0.6f, 0), Vec3f(1.8f, 0.6f, 0),
                                         Vec3f(0.6f, 3.0f, 0), Vec3f(1.8f, 1.8f, 0), Vec3f(0.6f, 1.8f, 0)};
    QCOMPARE(int(samples.size()), 6);
    for (size_t i = 0; i < 6; ++i)
        QVERIFY2(dist(samples[i], expected[i]) < 1e-5f, qPrintable(QString("sample %1").arg(i)));
    RaftBuilder raft;
    raft.SetFootprintSamples(samples);
    raft.BuildHull();
    // The three samples halfway along the sides lie on the hull's edges and drop out; (1.8, 1.8),
    // for example, is midway between (3.0, 0.6) and (0.6, 3.0). The corners come back
    // counter-clockwise.
    QCOMPARE(int(raft.innerOutline.size()), 3);
    QVERIFY(dist(raft.innerOutline[0], Vec2f(3.0f, 0.6f)) < 1e-5f);
    QVERIFY(dist(raft.innerOutline[1], Vec2f(0.6f, 3.0f)) < 1e-5f);
    QVERIFY(dist(raft.innerOutline[2], Vec2f(0.6f, 0.6f)) < 1e-5f);
    // A null mesh must leave the list as it was, neither cleared nor extended.
    RaftBuilder::SampleFootprint(nullptr, 1.2f, samples);
    QCOMPARE(int(samples.size()), 6);
}

void RaftTest::hullRaftCounts()
{
    RaftBuilder raft;
    // Only the four corners of the 10 mm square should shape the hull: (5, 5) lies inside, and the
    // last sample is 0.0004 from the first.
    raft.SetFootprintSamples({Vec3f(0, 0, 0), Vec3f(10, 0, 0), Vec3f(10, 10, 0), Vec3f(0, 10, 0), Vec3f(5, 5, 0),
                              Vec3f(0.0004f, 0, 0)});
    raft.BuildHullRaft();
    QVERIFY(raft.raftMesh);
    const int o = int(raft.outerOutline.size()), p = int(raft.innerOutline.size());
    QCOMPARE(p, 24); // four corners, six points each
    QCOMPARE(o, p);
    // Two copies of both rings plus two single vertices: with 24 points a ring, 48 + 48 + 2 = 98.
    QCOMPARE(int(raft.raftMesh->vertices.size()), 2 * o + 2 * p + 2);
    QCOMPARE(int(raft.raftMesh->faces.size()), o + p + int(raft.ringFaces.size()));
    RaftBuilder line;
    line.SetFootprintSamples({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0)});
    line.BuildHullRaft();
    QVERIFY2(!line.raftMesh, "fewer than three hull points make no raft");
}

void RaftTest::rimmedRaft_data()
{
    QTest::addColumn<RaftBuilder::RaftType>("kind");
    QTest::newRow("Cell") << RaftBuilder::Cell;
    QTest::newRow("Outline") << RaftBuilder::Outline;
}

void RaftTest::rimmedRaft()
{
    QFETCH(RaftBuilder::RaftType, kind);
    const Raft r = raftFor(kind);
    QVERIFY(r.built);
    QCOMPARE(unmatchedEdges(r.tri), 0);
    QVERIFY2(signedVolume(r.xyz, r.tri) > 0, "faces point outwards");
    for (size_t i = 2; i < r.xyz.size(); i += 3) {
        const float z = r.xyz[i];
        QVERIFY2(z == 0.0f || z == 1.0f || z == 2.7f, qPrintable(QString("vertex at z %1").arg(z)));
    }
    // The footprint is the 1.2 mm cells under the 10 mm box: 0 .. 10.8. The bottom edge lies
    // 1 mm outside it, the rim's outer edge 3.7 and its inner edge 1.7.
    float lo, hi;
    // Nine cells of 1.2 mm are needed to cover 10 mm, hence 10.8, and the bottom edge ends at 10.8
    // + 1 = 11.8.
    extent(r.xyz, 0.0f, lo, hi);
    QVERIFY2(std::fabs(lo + 1.0f) < 0.01f && std::fabs(hi - 11.8f) < 0.01f, qPrintable(QString("%1 %2").arg(lo).arg(hi)));
    // Both rim edges lie at z 2.7, and extent reports the outer one because it reaches further. At
    // 45 degrees the wall moves out as far as it rises, 1 + 2.7 = 3.7, so hi is 10.8 + 3.7 = 14.5.
    extent(r.xyz, 2.7f, lo, hi);
    QVERIFY2(std::fabs(lo + 3.7f) < 0.01f && std::fabs(hi - 14.5f) < 0.01f, qPrintable(QString("%1 %2").arg(lo).arg(hi)));
    extent(r.xyz, 1.0f, lo, hi);
    QVERIFY2(lo > -0.01f && hi < 10.81f, qPrintable(QString("floor %1 %2").arg(lo).arg(hi)));
}

void RaftTest::hullRaftUnderFootprint()
{
    const Raft r = raftFor(RaftBuilder::Hull);
    QVERIFY(r.built);
    float lo, hi;
    extent(r.xyz, 1.0f, lo, hi);
    QVERIFY2(lo >= -0.01f && hi <= 10.81f, qPrintable(QString("floor %1 %2").arg(lo).arg(hi)));
    extent(r.xyz, 0.0f, lo, hi);
    // The cell centres under the box run from 0.6 to 10.2 (10.8 - 0.6), and the bottom has to
    // reach beyond them on both sides.
    QVERIFY2(lo < 0.6f && hi > 10.2f, qPrintable(QString("bottom %1 %2").arg(lo).arg(hi)));
}

void RaftTest::raftAngleZeroStaysSmall()
{
    const Raft r = raftFor(RaftBuilder::Cell, 0.0f);
    QVERIFY(r.built);
    float lo, hi;
    extent(r.xyz, 2.7f, lo, hi);
    // Raft angle 0 asks for the flattest wall, so the reach is bounded by the slope limit
    // kMaxSlope, in degrees. The same formula with 45 gives the 3.7 of rimmedRaft.
    const float rim = 1.0f + 2.7f * std::tan(RaftBuilder::kMaxSlope * float(M_PI) / 180.0f);
    QVERIFY2(lo > -rim - 0.01f && hi < 10.8f + rim + 0.01f, qPrintable(QString("rim %1 %2").arg(lo).arg(hi)));
    QCOMPARE(unmatchedEdges(r.tri), 0);
}

void RaftTest::raftBeforeDetection()
{
    QVERIFY(!raftFor(RaftBuilder::Cell, 45.0f, false).built);
    QVERIFY(!raftFor(RaftBuilder::Outline, 45.0f, false).built);
    // Detection does run here; it is the kind None that yields no raft.
    QVERIFY(!raftFor(RaftBuilder::None).built);
}

// The class is local to this source, so callers get it as a plain QObject, which they then own.
QObject *makeRaftTest() { return new RaftTest; }

#include "tst_raft.moc"
