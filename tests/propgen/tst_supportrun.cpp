/*
 * Tests the support run from single stages up to complete results. The stage tests drive
 * CutePointDetector, FaceSampler and TreeGenerator directly on tiny meshes and fix their limits:
 * which faces overhang, where samples fall, which points are blocked and which become pins or
 * trees. The later tests send whole models through BaseSupport, mostly by way of runOn, and check
 * properties of the resulting TreeInfo, such as contacts on the underside and trunks ending at z
 * 0, instead of exact trees.
 */
#include "cutepointdetector_p.h"
#include "facesampler_p.h"
#include "fixtures.h"
#include "globalfacegrid.h"
#include "treegenerator_p.h"

#include <QtTest>

using namespace MV_AutoSupport;

namespace {

// The tree elements in info refer to nodes by raw pointer, so an Outcome has to be kept for as
// long as its info is read.
struct Outcome {
    TreeInfo info;
    std::unique_ptr<BaseSupport> engine; // keeps the trees alive
};

// Sets shape and automatic parameters through their separate setters, where other tests here use
// the combined setShapeAndAutoParas. Model and parameters must both be in place before
// getSupportValues.
Outcome runOn(Fixture::Arrays model, AutoSupportPara para = {}, SupportShape shape = {})
{
    Outcome o;
    o.engine = std::make_unique<BaseSupport>();
    o.engine->setModelInfo(model.xyz, model.tri, true);
    o.engine->setSupportShapeParas(shape);
    o.engine->setAutoSupportParas(para);
    o.engine->getSupportValues(o.info);
    return o;
}

// Collects the tips of a tree, where it touches the model, by walking down to nodes without
// children. Results are appended, so the caller passes an empty list; a root without children
// counts as its own tip.
void leaves(const TreeNode *node, std::vector<Vec3f> &out)
{
    if (node->children.empty()) out.push_back(node->position);
    for (const TreeNode *c : node->children) leaves(c, out);
}

QString where(const Vec3f &p)
{
    return QString("(%1, %2, %3)").arg(p[0]).arg(p[1]).arg(p[2]);
}

} // namespace

// Slots run in the order declared, and a slot ending in _data supplies the rows for its namesake.
class SupportRunTest : public QObject {
    Q_OBJECT
private slots:
    void overhangAngle_data();
    void overhangAngle();
    void densityZeroFindsNothing();
    void coneTipIsDetected();
    void largeFaceLattice_data();
    void largeFaceLattice();
    void ridgeSamples_data();
    void ridgeSamples();
    void mergeTurnsNormals();
    void reachability_data();
    void reachability();
    void pinsAndClassification();
    void floatingBoxReachesPlate();
    void restingBoxNeedsNothing();
    void bridgeDeck();
    void styleOutsideRangeBuildsNothing();
    void editPoints();
};

static std::unique_ptr<TriMesh> tiltedFace(double degreesFromDown, float z)
{
    // A small triangle whose normal lies the given angle from straight down.
    const double a = degreesFromDown * M_PI / 180.0;
    Fixture::Arrays arr;
    const int v0 = arr.vertex(0, 0, z), v1 = arr.vertex(0, 2, z);
    // The edges (0, 2, 0) and (2 cos a, 0, 2 sin a) have the cross product (4 sin a, 0, -4 cos a),
    // which lies a degrees from straight down. For 30 degrees that is (2, 0, -3.46). Swapping two
    // vertices would turn the face upwards.
    const int v2 = arr.vertex(float(2 * std::cos(a)), 0, z + float(2 * std::sin(a)));
    arr.face(v0, v1, v2);
    return Fixture::meshOf(arr);
}

void SupportRunTest::overhangAngle_data()
{
    QTest::addColumn<double>("tilt");
    QTest::addColumn<float>("z");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("overhangs");
    QTest::newRow("flat down face, any angle above 0") << 0.0 << 5.0f << 1 << true;
    QTest::newRow("30 degrees at angle 45") << 30.0 << 5.0f << 45 << true;
    // The limit itself is excluded: a face tilted exactly as far as the overhang angle does not
    // count. The next row shows that a face lying on the plate is left out however flat it is.
    QTest::newRow("30 degrees at angle 30") << 30.0 << 5.0f << 30 << false;
    QTest::newRow("on the plate") << 0.0 << 0.0f << 45 << false;
}

void SupportRunTest::overhangAngle()
{
    QFETCH(double, tilt);
    QFETCH(float, z);
    QFETCH(int, angle);
    QFETCH(bool, overhangs);
    auto mesh = tiltedFace(tilt, z);
    QVERIFY2(mesh->faceNormals[0][2] < 0, "fixture face must point down");
    CutePointDetector detector;
    detector.SetMesh(mesh.get());
    detector.SetOverhangAngle(angle);
    // The angle test works on unit normals, so this comes before FindOverhangFaces; the mesh
    // starts out with normals whose length reflects the face's area.
    detector.NormaliseFaceNormals();
    std::vector<int> faces;
    detector.FindOverhangFaces(faces);
    QCOMPARE(faces.size() == 1, overhangs);
    // A reported face is also marked with 1 in the mesh, so list and mark must agree.
    QCOMPARE(mesh->faces[0].mark == 1, overhangs);
}

void SupportRunTest::densityZeroFindsNothing()
{
    // Probe gives access to the engine's internal state, needed here to look at the model's marks
    // and normals after the run.
    Fixture::Probe engine;
    Fixture::Arrays box = Fixture::finebox(0, 0, 5, 10, 10, 10, 5);
    engine.setModelInfo(box.xyz, box.tri, true);
    SupportShape shape;
    AutoSupportPara para;
    para.density = 0;
    engine.setShapeAndAutoParas(shape, para);
    TreeInfo info;
    engine.getSupportValues(info);
    QVERIFY(info.tinyPins.empty() && info.treeElements.empty());
    // Unmarked faces and unscaled normals show that density 0 ends the run before the detector
    // touches the mesh, and not merely with an empty result.
    for (const TriFace &f : engine.state().model->faces) QCOMPARE(f.mark, (unsigned char)0);
    // Face normals keep their area length: each bottom square of 2 x 2 is two triangles of area 2.
    QCOMPARE(len(engine.state().model->faceNormals[0]), 2.0f);
}

void SupportRunTest::coneTipIsDetected()
{
    auto mesh = Fixture::meshOf(Fixture::coneTipDown(0, 0, 2, 2, 6, 24));
    // The neighbour and adjacency tables are filled by hand because no engine runs here to prepare
    // the mesh.
    mesh->computeNeighbours();
    mesh->computeAdjacentFaces();
    CutePointDetector detector;
    detector.SetMesh(mesh.get());
    detector.NormaliseFaceNormals();
    std::vector<SamplePoint> tips;
    detector.FindTipPoints(tips);
    // The order is fixed: the tip at z 2, a second point at z 8, then the point halfway between
    // them.
    QCOMPARE(int(tips.size()), 3);
    QCOMPARE(tips[0].position, Vec3f(0, 0, 2));
    QVERIFY2(std::fabs(tips[1].position[2] - 8.0f) < 1e-5f, qPrintable(where(tips[1].position)));
    QVERIFY(dist(tips[2].position, (tips[0].position + tips[1].position) * 0.5f) < 1e-5f);
    QVERIFY(tips[1].normal[2] < 0);
}

void SupportRunTest::largeFaceLattice_data()
{
    QTest::addColumn<float>("z");
    QTest::addColumn<int>("interior");
    // With spacing 2 the inner lattice positions are 2, 4, 6 and 8 in both directions, 4 x 4 = 16.
    // The border at 0 and 10 is left out of the count.
    QTest::newRow("10 x 10 face at z 5") << 5.0f << 16;
    QTest::newRow("the same face at z 0.05") << 0.05f << 0;
}

void SupportRunTest::largeFaceLattice()
{
    QFETCH(float, z);
    QFETCH(int, interior);
    Fixture::Arrays arr = Fixture::box(0, 0, z, 10, 10, z + 10);
    // No face uses this vertex, but it stretches the model's bounds down to z 0. Without it the
    // lowest corner would be the box's own underside.
    arr.vertex(0, 0, 0); // the plate corner fixes the lattice origin
    auto mesh = Fixture::meshOf(arr);
    mesh->computeNeighbours();
    mesh->computeAdjacentFaces();
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    CutePointDetector detector;
    detector.SetMesh(mesh.get());
    detector.NormaliseFaceNormals();
    std::vector<int> overhang;
    detector.FindOverhangFaces(overhang);
    // The two triangles of the underside are found at both heights, so the zero expected at z 0.05
    // comes from the sampler and not from the detector.
    QCOMPARE(int(overhang.size()), 2);
    FaceSampler sampler;
    sampler.SetMesh(mesh.get());
    sampler.SetGrid(&grid);
    sampler.SetSpacing(2.0f);
    std::vector<SamplePoint> area;
    sampler.SampleOverhangAreas(overhang, {}, {}, area);
    int found = 0;
    for (int x = 2; x <= 8; x += 2)
        for (int y = 2; y <= 8; y += 2)
            for (const SamplePoint &s : area)
                if (dist(s.position, Vec3f(float(x), float(y), z)) < 1e-4f) {
                    // The break counts a lattice position once even if several samples fall on it,
                    // as could happen on the diagonal shared by the two triangles.
                    ++found;
                    break;
                }
    QCOMPARE(found, interior);
    for (const SamplePoint &s : area) QVERIFY2(s.normal[2] < 0, "area samples point down");
}

void SupportRunTest::ridgeSamples_data()
{
    QTest::addColumn<float>("length");
    QTest::addColumn<float>("spacing");
    QTest::addColumn<QVector<float>>("xs");
    // The expected values are x positions along the valley. An edge shorter than the spacing gets
    // its midpoint, 2.5 / 2 = 1.25, and one below length 1 gets nothing.
    QTest::newRow("7 long with spacing 3") << 7.0f << 3.0f << QVector<float>{0.5f};
    QTest::newRow("2.5 long with spacing 3") << 2.5f << 3.0f << QVector<float>{1.25f};
    QTest::newRow("shorter than 1") << 0.8f << 3.0f << QVector<float>{};
}

void SupportRunTest::ridgeSamples()
{
    QFETCH(float, length);
    QFETCH(float, spacing);
    QFETCH(QVector<float>, xs);
    // A downward valley along x at z = 5: two faces meeting in their lowest edge.
    Fixture::Arrays arr;
    const int a = arr.vertex(0, 0, 5), b = arr.vertex(length, 0, 5);
    const int c = arr.vertex(length / 2, -3, 8), c2 = arr.vertex(length / 2, 3, 8);
    // The shared edge runs a to b in one face and b to a in the other, so both normals point down
    // and outwards, one towards -y and one towards +y.
    arr.face(a, b, c);
    arr.face(b, a, c2);
    auto mesh = Fixture::meshOf(arr);
    FaceSampler sampler;
    sampler.SetMesh(mesh.get());
    sampler.SetSpacing(spacing);
    std::vector<SamplePoint> ridge;
    sampler.SampleRidges({0}, ridge); // the valley seen from its first face only
    QCOMPARE(int(ridge.size()), xs.size());
    for (int i = 0; i < xs.size(); ++i) {
        QVERIFY2(std::fabs(ridge[size_t(i)].position[0] - xs[i]) < 1e-4f, qPrintable(where(ridge[size_t(i)].position)));
        // The sideways parts of the two face normals cancel, which leaves a sample normal of (0,
        // 0, -1).
        QVERIFY(std::fabs(ridge[size_t(i)].normal[2] + 1.0f) < 1e-5f);
        // In ridge samples faceIndex holds no index but a value derived from the normal, its z
        // minus 0.01. For a normal pointing straight down that is -1.01, so it must not be used to
        // look up a face.
        QVERIFY(std::fabs(ridge[size_t(i)].faceIndex - (double(ridge[size_t(i)].normal[2]) - 0.01)) < 1e-9);
    }
}

void SupportRunTest::mergeTurnsNormals()
{
    // Builds a unit normal the given number of degrees from straight down, leaning towards +x.
    const auto tilted = [](double deg) {
        const double a = deg * M_PI / 180;
        return Vec3f(float(std::sin(a)), 0, float(-std::cos(a)));
    };
    std::vector<SamplePoint> tips = {{0, tilted(60), Vec3f(1, 1, 1)}, {0, tilted(30), Vec3f(2, 2, 2)},
                                     {0, tilted(0), Vec3f(3.0004f, 3, 3)}};
    std::vector<SamplePoint> area = {{0, Vec3f(0, 0, 1), Vec3f(4, 4, 4)}, {0, tilted(10), Vec3f(1, 1, 1)}};
    std::vector<SamplePoint> minima = {{0, Vec3f(0, 0, -1), Vec3f(3, 3, 3)}};
    std::vector<SamplePoint> out;
    FaceSampler::MergeSamples(tips, area, {}, minima, out);
    // Three of the five tip and area samples remain. The tip at (3.0004, 3, 3) goes because a
    // minimum lies 0.0004 away, and the second area sample repeats (1, 1, 1). The minimum itself
    // is not added. What is left keeps its order: two tips, then the area sample at (4, 4, 4).
    QCOMPARE(int(out.size()), 3);
    // A normal 60 degrees from down is turned back to 45 and keeps its lean towards +x, while the
    // one at 30 is left alone. Had the area sample at (1, 1, 1) won over the tip, the angle would
    // be 10.
    const float angle60 = std::acos(-out[0].normal[2]) * 180.0f / float(M_PI);
    QVERIFY2(std::fabs(angle60 - 45.0f) < 1e-3f, qPrintable(QString("turned to %1 degrees").arg(angle60)));
    QVERIFY(out[0].normal[0] > 0);
    QVERIFY(dist(out[1].normal, tilted(30)) < 1e-6f);
    QCOMPARE(out[2].normal, Vec3f(0, 0, 1)); // straight up has no axis to turn about
}

void SupportRunTest::reachability_data()
{
    QTest::addColumn<float>("z");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("straightened");
    // A plate facing up at z = 2 over x, y in 0..10, and a roof facing down at z = 20.
    QTest::newRow("8 above the model in Fill mode") << 10.0f << true << false << false;
    QTest::newRow("8 above the model in Platform mode") << 10.0f << false << true << false;
    // This row and the next enclose the height limit for straightening: 4.9 is below it, and 5.0
    // no longer is. Both points are blocked, being 2.9 and 3 above the upward plate.
    QTest::newRow("low point gets a straight normal") << 4.9f << true << true << true;
    QTest::newRow("5.0 keeps its normal") << 5.0f << true << true << false;
    // At z 25 the point lies above both quads, and the surface beneath it faces down, so there is
    // nothing to stand on. It is blocked even in Fill mode, and its landing stays (0, 0, 0).
    QTest::newRow("under the roof") << 25.0f << true << true << false;
}

void SupportRunTest::reachability()
{
    QFETCH(float, z);
    QFETCH(bool, fill);
    QFETCH(bool, blocked);
    QFETCH(bool, straightened);
    Fixture::Arrays arr;
    arr.quad(arr.vertex(0, 0, 2), arr.vertex(10, 0, 2), arr.vertex(10, 10, 2), arr.vertex(0, 10, 2));
    arr.quad(arr.vertex(0, 0, 20), arr.vertex(0, 10, 20), arr.vertex(10, 10, 20), arr.vertex(10, 0, 20));
    // Belongs to no face; it brings the plate level z 0 into the model's bounds.
    arr.vertex(0, 0, 0);
    auto mesh = Fixture::meshOf(arr);
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    TreeGenerator g;
    g.topLength = 2.0f;
    g.distance = 5.0f;
    g.gridStep = 1.2f;
    g.fill = fill;
    const Vec3f tiltedNormal = normalized(Vec3f(0.3f, 0, -1));
    // The first point varies with the row. The second lies outside both quads, so it drops
    // straight to the plate at (20, 20, 0) in every row.
    std::vector<SamplePoint> pts = {{0, tiltedNormal, Vec3f(5, 5, z)}, {0, tiltedNormal, Vec3f(20, 20, 3)}};
    std::vector<Vec3f> landings;
    std::vector<bool> flags;
    // Landings and flags go in empty and come back with one entry per point, in the order of pts.
    // The points themselves can change too, since a low one gets its normal replaced.
    g.CheckReach(mesh.get(), grid, pts, landings, flags, false);
    QCOMPARE(bool(flags[0]), blocked);
    QCOMPARE(pts[0].normal == Vec3f(0, 0, -1), straightened);
    QVERIFY2(flags[1], "3 above the plate is shorter than the minimum length");
    QCOMPARE(landings[1], Vec3f(20, 20, 0));
    if (z > 20) QCOMPARE(landings[0], Vec3f(0, 0, 0));
}

void SupportRunTest::pinsAndClassification()
{
    // A small model (at most 20 vertices): points within one top length become pins.
    auto mesh = Fixture::meshOf(Fixture::box(0, 0, 3, 4, 4, 6));
    GlobalFaceGrid grid;
    divideGlobalGrids(*mesh, grid, 1.2f);
    TreeResult result;
    result.topLength = 2.0f;
    result.topDiameter = 0.8f;
    result.midDiameter = 1.2f;
    result.gridStep = 1.2f;
    // Heights above the landings set further down are 0.5, 8 and 1. With a top length of 2, the
    // first is short enough for a pin, the second needs a tree, and the third is short but lands
    // on the model at z 6.
    std::vector<SamplePoint> pts = {{0, Vec3f(0, 0, -1), Vec3f(10, 10, 0.5f)}, {0, Vec3f(0, 0, -1), Vec3f(10, 12, 8)},
                                    {0, Vec3f(0, 0, -1), Vec3f(2, 2, 7)}};
    std::vector<Vec3f> landings = {Vec3f(10, 10, 0), Vec3f(10, 12, 0), Vec3f(2, 2, 6)};
    std::vector<bool> blocked = {false, false, false};
    const SupportGrid record{grid, landings, blocked};
    // Pins are written into result.info, while the indices of points that need a trunk are
    // returned for PlaceTrunks.
    std::set<int> trees = TreeGenerator::ClassifySupportPoints(result, *mesh, pts, record);
    QCOMPARE(int(result.info.tinyPins.size()), 1);
    QCOMPARE(result.info.tinyPins[0], (std::vector<Vec3f>{Vec3f(10, 10, 0.5f), Vec3f(10, 10, 0)}));
    QVERIFY(trees.count(1) == 1);
    QVERIFY2(trees.count(2) == 0, "a point 1 above the model with Fill off gets no pin and no tree");

    TrunkMap trunks;
    TreeGenerator::PlaceTrunks(result, trees, pts, *mesh, record, trunks);
    QCOMPARE(int(trunks.size()), 1);
    const TreeNode *root = trunks.begin()->second.root;
    // The root lies one top length below the contact, 8 - 2 = 6, and the contact at z 8 is its
    // only child.
    QCOMPARE(root->position, Vec3f(10, 12, 6));
    QCOMPARE(int(root->children.size()), 1);
    QCOMPARE(root->children[0]->position, Vec3f(10, 12, 8));
    // The trunk map holds raw roots that nobody else frees in this test, so they are destroyed
    // here.
    for (auto &e : trunks) TreeNode::destroyTreeNode(e.second.root);

    result.fill = true;
    TreeGenerator::ClassifySupportPoints(result, *mesh, pts, record);
    // The second call adds to the same result: the pin from before, the first point again, and now
    // the third point because Fill allows standing on the model, 1 + 2 = 3.
    QCOMPARE(int(result.info.tinyPins.size()), 3);
    TreeGenerator::ClearTreeResult(result);
}

void SupportRunTest::floatingBoxReachesPlate()
{
    Outcome run = runOn(Fixture::finebox(0, 0, 5, 10, 10, 10, 10));
    const TreeInfo &info = run.info;
    QVERIFY2(!info.treeElements.empty(), "a floating box needs supports");
    int standing = 0;
    for (const TreeInfo::TreeElement &e : info.treeElements) {
        std::vector<Vec3f> tips;
        leaves(e.root, tips);
        for (const Vec3f &t : tips) {
            QVERIFY2(std::fabs(t[2] - 5.0f) < 1e-4f, qPrintable("contact off the underside at " + where(t)));
            QVERIFY2(t[0] >= -1e-4f && t[0] <= 10.0001f && t[1] >= -1e-4f && t[1] <= 10.0001f, qPrintable(where(t)));
        }
        // Elements without a pair of trunk points have no standing trunk to check. At least one
        // must have it, which the check on standing after the loop ensures.
        if (e.trunkPoints.size() != 2) continue;
        ++standing;
        // Two equal points mean a trunk without length, so the ground check does not apply to it.
        if (e.trunkPoints[0] != e.trunkPoints[1])
            QVERIFY2(e.trunkPoints[1][2] == 0.0f, qPrintable("ground contact at " + where(e.trunkPoints[1])));
        QVERIFY(e.trunkTop == e.root->position);
    }
    QVERIFY(standing > 0);
    // Maps a tree's index to the indices of its cross bars, so both sides have to be valid
    // positions in their lists.
    for (const auto &bars : info.relatedBars)
        for (int bar : bars.second) {
            QVERIFY(bar >= 0 && bar < int(info.crossBars.size()));
            QVERIFY(bars.first >= 0 && bars.first < int(info.treeElements.size()));
        }
    for (const auto &bar : info.crossBars) QCOMPARE(int(bar.size()), 2);
}

void SupportRunTest::restingBoxNeedsNothing()
{
    // The underside lies on the plate, which excludes it as an overhang; the walls are upright and
    // the top faces up.
    Outcome run = runOn(Fixture::finebox(0, 0, 0, 10, 10, 10, 10));
    QVERIFY(run.info.tinyPins.empty());
    QVERIFY(run.info.treeElements.empty());
    QVERIFY(run.info.crossBars.empty());
}

void SupportRunTest::bridgeDeck()
{
    // Two pillars on the plate carrying a deck 30 long at z 10..12.
    Fixture::Arrays arr;
    const auto add = [&](const Fixture::Arrays &part) {
        // Taken before the insert, this is the index of the part's first vertex. The parts share
        // no vertices where they touch, so pillars and deck remain separate shells.
        const int offset = int(arr.xyz.size() / 3);
        arr.xyz.insert(arr.xyz.end(), part.xyz.begin(), part.xyz.end());
        for (int i : part.tri) arr.tri.push_back(i + offset);
    };
    add(Fixture::finebox(0, 0, 0, 4, 6, 10, 4));
    add(Fixture::finebox(26, 0, 0, 30, 6, 10, 4));
    add(Fixture::finebox(0, 0, 10, 30, 6, 12, 10));
    Outcome run = runOn(arr);
    int underDeck = 0;
    for (const TreeInfo::TreeElement &e : run.info.treeElements) {
        std::vector<Vec3f> tips;
        leaves(e.root, tips);
        for (const Vec3f &t : tips)
            if (t[0] > 4 && t[0] < 26 && std::fabs(t[2] - 10.0f) < 1e-3f) ++underDeck;
        if (e.trunkPoints.size() == 2 && e.trunkPoints[0] != e.trunkPoints[1])
            QVERIFY2(e.trunkPoints[1][2] == 0.0f, qPrintable(where(e.trunkPoints[1])));
    }
    QVERIFY2(underDeck > 3, qPrintable(QString("%1 contacts under the span").arg(underDeck)));
    QVERIFY2(!run.info.crossBars.empty(), "neighbouring trunks 10 tall are braced");
}

void SupportRunTest::styleOutsideRangeBuildsNothing()
{
    AutoSupportPara para;
    // An unsupported style leaves the result empty, even though the same box with default
    // parameters gets supports in floatingBoxReachesPlate.
    para.style = 2;
    Outcome run = runOn(Fixture::finebox(0, 0, 5, 10, 10, 10, 10), para);
    QVERIFY(run.info.tinyPins.empty() && run.info.treeElements.empty());
}

void SupportRunTest::editPoints()
{
    BaseSupport engine;
    Fixture::Arrays box = Fixture::finebox(0, 0, 5, 10, 10, 10, 5);
    engine.setModelInfo(box.xyz, box.tri, true);
    SupportShape shape;
    AutoSupportPara para;
    engine.setShapeAndAutoParas(shape, para);
    // Stands in for the detection run: edit points need the engine prepared, but no automatic
    // supports are wanted in the count.
    engine.setSupportElements();
    // The lists are passed by address, one x, y, z triple per point, and the locals must outlive
    // both calls that use them.
    std::vector<float> p1 = {5, 5, 5}, n1 = {0, 0, 0}, p2 = {5, 5, 25}, n2 = {0, 0, -1};
    std::vector<std::vector<float> *> points{&p1, &p2}, normals{&n1, &n2};
    TreeInfo info;
    engine.getSupportByEditPoints(points, normals, info);
    // The zero normal becomes (1, 0, 0) and still gives a tree down to the plate; the point
    // above the top face would stand on the model, which Platform mode refuses.
    QCOMPARE(int(info.treeElements.size()), 1);
    std::vector<Vec3f> tips;
    leaves(info.treeElements[0].root, tips);
    QCOMPARE(tips, (std::vector<Vec3f>{Vec3f(5, 5, 5)}));
    // The root lies one unit along the replaced normal (1, 0, 0), from x 5 to x 6, and the trunk
    // goes straight down from there to z 0.
    QCOMPARE(info.treeElements[0].root->position, Vec3f(6, 5, 5));
    QCOMPARE(info.treeElements[0].trunkPoints.back(), Vec3f(6, 5, 0));

    // Edit points after the raft has consumed the base mesh still work.
    std::vector<std::vector<float> *> xyz;
    std::vector<std::vector<int> *> tri;
    engine.getSupportRaft(xyz, tri, RaftBuilder::Cell);
    QCOMPARE(int(xyz.size()), 1);
    for (auto *l : xyz) delete l;
    for (auto *l : tri) delete l;
    TreeInfo again;
    engine.getSupportByEditPoints(points, normals, again);
    // The result object is new, yet the same two points now give two elements: the tree from the
    // first call is still held by the engine and returned along with the new one.
    QCOMPARE(int(again.treeElements.size()), 2);
}

// Hands the test out as a QObject because its class is local to this source; the caller owns it.
QObject *makeSupportRunTest() { return new SupportRunTest; }

#include "tst_supportrun.moc"
