/*
 * Checks the tree and vertical support builders on point lists small enough to work out by hand. A
 * test fills a Scene with contact points, calls build or buildVertical on it, and inspects the
 * returned tree info: trees, trunk points, cross bars and the map from a tree to its bars. The
 * Scene owns the builder's result, which carries the sizes going in as well as the trees coming
 * out, so sizes have to be set before building and the returned reference is good only while the
 * Scene lives.
 */
#include "fixtures.h"
#include "globalfacegrid.h"
#include "treegenerator_p.h"

#include <QtTest>

using namespace MV_AutoSupport;

namespace {

// Support points straight above the plate, far from a small box that gives the queries a mesh.
struct Scene {
    // Built before the constructor body runs, which already divides the grid over it.
    std::unique_ptr<TriMesh> mesh = Fixture::meshOf(Fixture::box(60, 60, 0, 62, 62, 2));
    GlobalFaceGrid grid;
    TreeResult result;
    // points, landings and blocked are parallel: entry i of each describes the same support, so
    // they grow together in add.
    std::vector<SamplePoint> points;
    std::vector<Vec3f> landings;
    std::vector<bool> blocked;

    Scene()
    {
        divideGlobalGrids(*mesh, grid, 1.2f);
        // With this length a contact at z 20 gives a root at z 19; the heights expected in the
        // tests build on that.
        result.topLength = 1.0f;
        result.topDiameter = 0.8f;
        result.midDiameter = 1.2f;
        result.gridStep = 1.2f;
        result.bottThickness = 1.0f;
    }
    ~Scene() { TreeGenerator::ClearTreeResult(result); }
    void add(float x, float y, float z)
    {
        points.push_back({0, Vec3f(0, 0, -1), Vec3f(x, y, z)});
        landings.emplace_back(x, y, 0.0f);
        blocked.push_back(false);
    }
    const TreeInfo &build()
    {
        TreeGenerator::BuildBranchingSupports(result, *mesh, points, SupportGrid{grid, landings, blocked});
        return result.info;
    }
    const TreeInfo &buildVertical()
    {
        TreeGenerator::BuildVerticalSupports(result, *mesh, points, SupportGrid{grid, landings, blocked});
        return result.info;
    }
};

// Merge levels: how many branching nodes lie on the longest way up.
int depthOf(const TreeNode *n)
{
    // A leaf gives 0 and a node with a single child passes its child's depth on, so straight chain
    // pieces do not count as levels.
    int d = 0;
    for (const TreeNode *c : n->children) d = std::max(d, depthOf(c));
    return n->children.size() > 1 ? d + 1 : d;
}

} // namespace

class TreeStyleTest : public QObject {
    Q_OBJECT
private slots:
    void twoRootsMerge();
    void farRootsStayApart();
    void twoLevelsAtMost();
    void lowRootKeepsBaseBelow_data();
    void lowRootKeepsBaseBelow();
    void barsBetweenTallTrunks();
    void emptyListLeavesResult();
    void verticalBracing_data();
    void verticalBracing();
    void verticalSnapping();
};

void TreeStyleTest::lowRootKeepsBaseBelow_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QVector<QPointF>>("points"); // x and z, at y = 0
    // Roots 3.4 apart at z 3.5 merge about 0.56 above the plate.
    QTest::newRow("tree merge below the base height") << false << QVector<QPointF>{{0, 4.5}, {3.4, 4.5}};
    // The contact at 1.5 puts the root at 0.5, under the base height of 1.
    QTest::newRow("vertical root below the base height") << true << QVector<QPointF>{{0, 1.5}};
}

void TreeStyleTest::lowRootKeepsBaseBelow()
{
    QFETCH(bool, vertical);
    QFETCH(QVector<QPointF>, points);
    Scene s;
    for (const QPointF &p : points) s.add(float(p.x()), 0, float(p.y()));
    const TreeInfo &info = vertical ? s.buildVertical() : s.build();
    QCOMPARE(int(info.treeElements.size()), 1);
    const TreeInfo::TreeElement &e = info.treeElements[0];
    // Guards the fixture: with a root above the base height the checks below would hold without
    // testing the low case.
    QVERIFY2(e.trunkTop[2] < s.result.bottThickness, "the fixture must put the root below the base height");
    QCOMPARE(int(e.trunkPoints.size()), 2);
    QVERIFY2(e.trunkPoints[0][2] <= e.trunkTop[2],
             qPrintable(QString("base top %1 above the root %2").arg(e.trunkPoints[0][2]).arg(e.trunkTop[2])));
    QCOMPARE(e.trunkPoints[1], Vec3f(e.trunkTop[0], e.trunkTop[1], 0));
}

void TreeStyleTest::twoRootsMerge()
{
    Scene s;
    s.add(0, 0, 20);
    s.add(4, 0, 20);
    const TreeInfo &info = s.build();
    QCOMPARE(int(info.treeElements.size()), 1);
    const TreeInfo::TreeElement &e = info.treeElements[0];
    QCOMPARE(int(e.root->children.size()), 2);
    const Vec3f c = e.root->position;
    // Both branches lean 30 degrees from the vertical: the roots at z 19 are 4 apart, so each
    // covers 2 sideways and they meet 2 / tan 30 = 3.46 lower, at about z 15.54.
    QVERIFY2(std::fabs(c[0] - 2.0f) < 1e-4f && std::fabs(c[2] - (19.0f - 2.0f / std::tan(float(M_PI) / 6))) < 1e-3f,
             qPrintable(QString("merge point (%1, %2, %3)").arg(c[0]).arg(c[1]).arg(c[2])));
    QCOMPARE(e.trunkTop, c);
    QCOMPARE(e.trunkPoints, (std::vector<Vec3f>{Vec3f(c[0], c[1], 1.0f), Vec3f(c[0], c[1], 0.0f)}));
}

void TreeStyleTest::farRootsStayApart()
{
    Scene s;
    s.add(0, 0, 20);
    // At 30 degrees these would meet near z 9.9, well above the plate, so it is the distance and
    // not a lack of height that keeps them apart.
    s.add(10.5f, 0, 20);
    QCOMPARE(int(s.build().treeElements.size()), 2);
}

void TreeStyleTest::twoLevelsAtMost()
{
    Scene s;
    s.add(0, 0, 20);
    s.add(4, 0, 20);
    s.add(0, 6, 20);
    s.add(4, 6, 20);
    const TreeInfo &info = s.build();
    QCOMPARE(int(info.treeElements.size()), 1);
    const TreeNode *root = info.treeElements[0].root;
    // Two pairs merge and their merge points merge again. Adding the points to one tree one after
    // another would give three levels, which these checks rule out.
    QCOMPARE(int(root->children.size()), 2);
    for (const TreeNode *c : root->children) QCOMPARE(int(c->children.size()), 2);
    QCOMPARE(depthOf(root), 2);
}

void TreeStyleTest::barsBetweenTallTrunks()
{
    Scene s;
    s.add(0, 0, 31);
    s.add(11, 0, 31);
    const TreeInfo &info = s.build();
    QCOMPARE(int(info.treeElements.size()), 2);
    QCOMPARE(int(info.crossBars.size()), 2);
    for (const auto &bar : info.crossBars) {
        const float rise = std::fabs(bar[1][2] - bar[0][2]);
        QVERIFY2(std::fabs(rise - distXY(bar[0], bar[1])) < 1e-3f, "bars climb at 45 degrees");
    }
    // Bars are recorded by index under both trees they tie, so each tree lists bars 0 and 1.
    QCOMPARE(info.relatedBars.at(0), (std::set<int>{0, 1}));
    QCOMPARE(info.relatedBars.at(1), (std::set<int>{0, 1}));
}

void TreeStyleTest::emptyListLeavesResult()
{
    Scene s;
    QVERIFY(s.build().treeElements.empty());
}

void TreeStyleTest::verticalBracing_data()
{
    QTest::addColumn<float>("apart");
    QTest::addColumn<float>("height");
    QTest::addColumn<int>("bars");
    QTest::newRow("3 apart, 25 tall: X-bracing in two 10 mm bands") << 3.0f << 26.0f << 4;
    // The steps start at 1.5 and climb to 7.5, 13.5 and 19.5. A fourth would end at 25.5, above
    // the roots at 25.
    QTest::newRow("6 apart: zig-zag in 6 mm steps") << 6.0f << 26.0f << 3;
    QTest::newRow("roots below 2 take no part") << 3.0f << 2.5f << 0;
}

void TreeStyleTest::verticalBracing()
{
    QFETCH(float, apart);
    QFETCH(float, height);
    QFETCH(int, bars);
    Scene s;
    s.add(0, 0, height);
    s.add(apart, 0, height);
    const TreeInfo &info = s.buildVertical();
    QCOMPARE(int(info.treeElements.size()), 2);
    for (const TreeInfo::TreeElement &e : info.treeElements) {
        QCOMPARE(e.trunkPoints.size(), size_t(2));
        QCOMPARE(e.trunkPoints[0][2], 1.0f); // the base top stands at the bottom thickness
        QCOMPARE(e.trunkPoints[1][2], 0.0f);
    }
    QCOMPARE(int(info.crossBars.size()), bars);
    // Both trunks are ends of each bar, so each entry holds the full count; with no bars an empty
    // map passes as well.
    for (const auto &tied : info.relatedBars) QCOMPARE(int(tied.second.size()), bars);
    if (apart > 5) {
        QCOMPARE(info.crossBars[0][0][2], 1.5f);
        QCOMPARE(info.crossBars[0][1][2], 7.5f);
    }
}

void TreeStyleTest::verticalSnapping()
{
    Scene s;
    s.result.midDiameter = 0.8f;
    // 21 columns 5 apart, then a 22nd just 0.5 from the first. It is added last, so its tree has
    // index 21.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 3; ++j) s.add(5.0f * i, 5.0f * j, 20);
    s.add(0.5f, 0, 18);
    const TreeInfo &info = s.buildVertical();
    QCOMPARE(int(info.treeElements.size()), 22);
    const Vec3f moved = info.treeElements[21].root->position;
    // The root takes the x and y of its neighbour but keeps its own height, 18 minus the top
    // length.
    QCOMPARE(moved, Vec3f(0, 0, 17));
    QVERIFY2(info.treeElements[21].root->children[0]->position == Vec3f(0.5f, 0, 18), "the chain above stays");
    // Only 20 trunks: nothing snaps.
    Scene few;
    few.result.midDiameter = 0.8f;
    for (int i = 0; i < 19; ++i) few.add(5.0f * i, 0, 20);
    few.add(0.5f, 0, 18);
    QCOMPARE(few.buildVertical().treeElements[19].root->position, Vec3f(0.5f, 0, 17));
}

// Lets a runner create the test without seeing its class. The object has no parent, so the caller
// owns it.
QObject *makeTreeStyleTest() { return new TreeStyleTest; }

#include "tst_treestyle.moc"
