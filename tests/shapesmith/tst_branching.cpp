// Branching skeletons: node ids and edge keys, the graph edits and the caches each clears, the
// joints and tubes they are meshed into, and copies of a whole model.

#include "branchingmodeling.h"

#include <QVector2D>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// A few named nodes in one model, so that tables can say which graph they expect.
struct Graph {
    BranchingModeling model;
    QMap<QString, SkeletonNode *> nodes;

    SkeletonNode *add(const QString &name, const QVector3D &position, float diameter = 2)
    {
        SkeletonNode *node = model.addNode(position, diameter, 0);
        nodes.insert(name, node);
        return node;
    }
    void remove(const QString &name) { model.removeNode(nodes.take(name)); }
    SkeletonNode *operator[](const QString &name) const { return nodes.value(name); }
    QString nameOf(const SkeletonNode *node) const
    {
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it.value() == node)
                return it.key();
        return QStringLiteral("?");
    }

    // Edge records in key order, each as its two ends in the order the edge was made: "ab bc".
    QString edges() const
    {
        QStringList records;
        for (const auto &entry : model.getEdges())
            records << nameOf(entry.second.getNodeA()) + nameOf(entry.second.getNodeB());
        return records.join(' ');
    }

    // Surround sets of the stored nodes: "a:b b:ac c:b", each set sorted by name.
    QString surrounds() const
    {
        QStringList sets;
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            QStringList names;
            for (const SkeletonNode *n : it.value()->surroundNodes())
                names << nameOf(n);
            names.sort();
            sets << it.key() + ':' + names.join(QString());
        }
        return sets.join(' ');
    }
};

using GraphEdit = std::function<void(Graph &)>;

bool fuzzyEqual(const QVector3D &a, const QVector3D &b)
{
    return (a - b).length() < 1e-5f;
}

QString describe(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

// Undirected edges of the triangles with how many triangles use each.
std::map<std::pair<int, int>, int> edgeUses(const QVector<int> &indices)
{
    std::map<std::pair<int, int>, int> uses;
    for (int t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = indices[t + k], b = indices[t + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

// A node at the origin with branches along +x, +y and +z, the kind of joint whose hull has
// facets on every branch and between every two.
void addStar(Graph &g, int branches)
{
    const QVector3D directions[] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {-7, -7, -7}};
    g.add("o", QVector3D());
    for (int i = 0; i < branches; ++i)
        g.model.addEdge(g["o"], g.add(QString(QChar('a' + i)), directions[i]));
}

} // namespace

Q_DECLARE_METATYPE(GraphEdit)

class TestBranching : public QObject {
    Q_OBJECT
private slots:
    void idsComeFromOneCounter();
    void edgeKeys_data();
    void edgeKeys();
    void graphEdits_data();
    void graphEdits();
    void readdedEdgeResetsItsEnds();
    void cachesClearedByEdits_data();
    void cachesClearedByEdits();
    void twoNodeTube();
    void ringSizes_data();
    void ringSizes();
    void jointsLeaveOneOpenRingPerBranch_data();
    void jointsLeaveOneOpenRingPerBranch();
    void straightJointHasCoincidentRings();
    void parallelBranchesGetNoRings();
    void firstMissedPlaneEndsTheSearch();
    void flatJointKeepsRingsWithoutFaces();
    void copiesOwnTheirGraph_data();
    void copiesOwnTheirGraph();
};

void TestBranching::idsComeFromOneCounter()
{
    // The first id of the process: nothing above has asked for one yet.
    SkeletonNode loose;
    QCOMPARE(loose.id(), 1u);
    QCOMPARE(loose.id(), 1u);

    BranchingModeling first;
    BranchingModeling second;
    SkeletonNode *a = first.addNode(QVector3D(), 1, 0);
    SkeletonNode *b = second.addNode(QVector3D(), 1, 0);
    SkeletonNode *c = first.addNode(QVector3D(), 1, 0);
    QCOMPARE(a->id(), 2u);
    QCOMPARE(b->id(), 3u);
    QCOMPARE(c->id(), 4u);

    // A copy keeps the id; a node handed to a model without one gets the next.
    SkeletonNode copy = *a;
    QCOMPARE(copy.id(), 2u);
    SkeletonNode *stored = first.addNode(SkeletonNode(QVector3D(1, 1, 1), 1, 5, nullptr));
    QCOMPARE(stored->id(), 5u);
    QCOMPARE(first.getNodes().size(), size_t(3));

    // Storing a node under an id that is taken replaces the node there, in place.
    SkeletonNode moved = *a;
    moved.setDiameter(7);
    QCOMPARE(first.addNode(moved), a);
    QCOMPARE(a->getDiameter(), 7.0f);
    QCOMPARE(first.getNodes().size(), size_t(3));
}

void TestBranching::edgeKeys_data()
{
    QTest::addColumn<unsigned>("a");
    QTest::addColumn<unsigned>("b");
    QTest::addColumn<quint64>("key");

    QTest::newRow("3 and 7") << 3u << 7u << Q_UINT64_C(0x0000000300000007);
    QTest::newRow("7 and 3") << 7u << 3u << Q_UINT64_C(0x0000000300000007);
    QTest::newRow("largest id beside the smallest") << 0xFFFFFFFFu << 1u << Q_UINT64_C(0x00000001FFFFFFFF);
    QTest::newRow("both ids in the high half") << 0x80000001u << 0x80000000u << Q_UINT64_C(0x8000000080000001);
}

void TestBranching::edgeKeys()
{
    QFETCH(unsigned, a);
    QFETCH(unsigned, b);
    QFETCH(quint64, key);

    QCOMPARE(BranchingModeling::CreateKey(a, b), key);
    unsigned first = 0, second = 0;
    BranchingModeling::ReverseKey(key, first, second);
    QCOMPARE(first, std::min(a, b));
    QCOMPARE(second, std::max(a, b));
}

void TestBranching::graphEdits_data()
{
    QTest::addColumn<GraphEdit>("edit");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("surrounds");

    // Every row starts from the chain a-b-c-d, plus e standing alone.
    QTest::newRow("nothing") << GraphEdit([](Graph &) {}) << "ab bc cd"
                             << "a:b b:ac c:bd d:c e:";
    QTest::newRow("edge added") << GraphEdit([](Graph &g) { g.model.addEdge(g["e"], g["a"]); })
                                << "ab ea bc cd"
                                << "a:be b:ac c:bd d:c e:a";
    QTest::newRow("edge added again the other way round keeps the second")
        << GraphEdit([](Graph &g) { g.model.addEdge(g["b"], g["a"]); }) << "ba bc cd"
        << "a:b b:ac c:bd d:c e:";
    QTest::newRow("node joined to itself is refused")
        << GraphEdit([](Graph &g) { g.model.addEdge(g["e"], g["e"]); }) << "ab bc cd"
        << "a:b b:ac c:bd d:c e:";
    QTest::newRow("edge removed") << GraphEdit([](Graph &g) { g.model.removeEdge(g.model.getEdge(g["c"], g["b"])); })
                                  << "ab cd"
                                  << "a:b b:a c:d d:c e:";
    QTest::newRow("missing edge removed") << GraphEdit([](Graph &g) { g.model.removeEdge(g.model.getEdge(g["a"], g["e"])); })
                                          << "ab bc cd"
                                          << "a:b b:ac c:bd d:c e:";
    QTest::newRow("inner node removed") << GraphEdit([](Graph &g) { g.remove("b"); }) << "cd"
                                        << "a: c:d d:c e:";
    QTest::newRow("end node removed") << GraphEdit([](Graph &g) { g.remove("d"); }) << "ab bc"
                                      << "a:b b:ac c:b e:";
    QTest::newRow("node removed through a copy of it") << GraphEdit([](Graph &g) {
        SkeletonNode copy = *g.nodes.take("b");
        g.model.removeNode(&copy);
    }) << "cd"
       << "a: c:d d:c e:";
    QTest::newRow("edge split") << GraphEdit([](Graph &g) {
        g.model.addNodeAtEdge(SkeletonNode(QVector3D(1.5f, 0, 0), 1, 0, nullptr), g.model.getEdge(g["b"], g["c"]));
        // The new node has the newest id, and its first edge goes to b.
        const unsigned newest = g.model.getNodes().rbegin()->first;
        g.nodes.insert("m", g.model.getEdge(newest, g["b"]->id())->getNodeA());
    }) << "ab mb cd mc"
       << "a:b b:am c:dm d:c e: m:bc";
}

void TestBranching::graphEdits()
{
    QFETCH(GraphEdit, edit);
    QFETCH(QString, edges);
    QFETCH(QString, surrounds);

    Graph g;
    for (int i = 0; i < 5; ++i)
        g.add(QString(QChar('a' + i)), QVector3D(float(i), 0, 0));
    g.model.addEdge(g["a"], g["b"]);
    g.model.addEdge(g["b"], g["c"]);
    g.model.addEdge(g["c"], g["d"]);

    edit(g);
    QCOMPARE(g.model.getNodes().size(), size_t(g.nodes.size()));
    QCOMPARE(g.edges(), edges);
    QCOMPARE(g.surrounds(), surrounds);
    // Every record is found under its key, and under its two nodes in either order.
    for (const auto &entry : g.model.getEdges()) {
        SkeletonNode *a = entry.second.getNodeA();
        SkeletonNode *b = entry.second.getNodeB();
        QCOMPARE(g.model.getEdge(entry.first), &entry.second);
        QCOMPARE(g.model.getEdge(b, a), &entry.second);
        QCOMPARE(g.model.getEdgeId(a, b), entry.first);
    }
    QCOMPARE(g.model.getEdge(g["a"], g["d"]), nullptr);
}

void TestBranching::readdedEdgeResetsItsEnds()
{
    Graph g;
    addStar(g, 2);
    SkeletonEdge *edge = g.model.getEdge(g["o"], g["a"]);
    QVERIFY(!g.model.getTotalIndices().isEmpty());
    QCOMPARE(edge->getKernelIndexBeginning(g["o"]), 0u);
    QCOMPARE(edge->getKernelIndexBeginning(g["a"]), 0u);
    edge->setIsValid(g["a"], false);

    g.model.addEdge(g["a"], g["o"]);
    edge = g.model.getEdge(g["o"], g["a"]);
    QCOMPARE(edge->getNodeA(), g["a"]);
    QCOMPARE(edge->surroundNode(g["a"]), g["o"]);
    QCOMPARE(edge->normal(), QVector3D(-10, 0, 0));
    QVERIFY(edge->getIsValid(g["a"]));
    QCOMPARE(edge->getKernelIndexBeginning(g["o"]), SkeletonEdge::kNoKernelIndex);
    QCOMPARE(int(edge->getKernelIndexBeginning(g["a"])), -1);
}

void TestBranching::cachesClearedByEdits_data()
{
    QTest::addColumn<GraphEdit>("edit");
    QTest::addColumn<bool>("treeCleared");
    QTest::addColumn<bool>("jointCleared");

    QTest::newRow("diameter of the joint node")
        << GraphEdit([](Graph &g) { g["o"]->setDiameter(2); }) << false << true;
    QTest::newRow("joint node told of a neighbour it has")
        << GraphEdit([](Graph &g) { g["o"]->insertSurroundNode(g["a"]); }) << false << true;
    QTest::newRow("joint node told to forget a stranger")
        << GraphEdit([](Graph &g) { g["o"]->removeSurroundNode(g["z"]); }) << false << false;
    QTest::newRow("offset") << GraphEdit([](Graph &g) { g.model.setOffset(0.5f); }) << true << false;
    QTest::newRow("ring sides set to what they are")
        << GraphEdit([](Graph &g) { g.model.setNodeEdges(g.model.getNodeEdges()); }) << true << true;
    QTest::newRow("node added far away")
        << GraphEdit([](Graph &g) { g.model.addNode(QVector3D(100, 100, 100), 1, 0); }) << true << false;
    QTest::newRow("edge added elsewhere")
        << GraphEdit([](Graph &g) { g.model.addEdge(g["z"], g.add("y", QVector3D(50, 0, 0))); }) << true << false;
    QTest::newRow("edge of the joint added again")
        << GraphEdit([](Graph &g) { g.model.addEdge(g["a"], g["o"]); }) << true << true;
    QTest::newRow("stranger removed")
        << GraphEdit([](Graph &g) { g.remove("z"); }) << true << false;
}

// An edit clears a cache when the next read sees a change that the edit itself does not make:
// the diameter of a branch end, set before the edit, clears only that end's own joint.
void TestBranching::cachesClearedByEdits()
{
    QFETCH(GraphEdit, edit);
    QFETCH(bool, treeCleared);
    QFETCH(bool, jointCleared);

    Graph g;
    addStar(g, 2);
    g.add("z", QVector3D(-40, 0, 0));
    const QVector<QVector3D> tree = g.model.getTotalVertices();
    const QVector<int> treeIndices = g.model.getTotalIndices();
    const QVector<QVector3D> joint = g["o"]->getKernelMeshVertices();
    QVERIFY(!joint.isEmpty());

    g["a"]->setDiameter(3);
    QCOMPARE(g.model.getTotalVertices(), tree);
    QCOMPARE(g["o"]->getKernelMeshVertices(), joint);

    edit(g);
    QCOMPARE(g["o"]->getKernelMeshVertices() != joint, jointCleared);
    QCOMPARE(g.model.getTotalVertices() != tree, treeCleared);
    if (!treeCleared)
        QCOMPARE(g.model.getTotalIndices(), treeIndices);
}

void TestBranching::twoNodeTube()
{
    BranchingModeling model;
    model.setNodeEdges(4);
    SkeletonNode *a = model.addNode(QVector3D(0, 0, 0), 2, 0);
    SkeletonNode *b = model.addNode(QVector3D(0, 0, 10), 2, 0);
    model.addEdge(a, b);

    const QVector<QVector3D> expected = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                         {1, 0, 10}, {0, 1, 10}, {-1, 0, 10}, {0, -1, 10}};
    const QVector<QVector3D> &vertices = model.getTotalVertices();
    QCOMPARE(vertices.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(fuzzyEqual(vertices[i], expected[i]),
                 qPrintable(QString("vertex %1 is %2").arg(i).arg(describe(vertices[i]))));
    const QVector<int> triangles = {1, 0, 4, 4, 5, 1, 2, 1, 5, 5, 6, 2, 3, 2, 6, 6, 7, 3, 0, 3, 7, 7, 4, 0};
    QCOMPARE(model.getTotalIndices(), triangles);

    // Both ends open: the edges of each ring are used by one triangle, all others by two.
    for (const auto &use : edgeUses(triangles)) {
        const bool ringEdge = use.first.first / 4 == use.first.second / 4;
        QCOMPARE(use.second, ringEdge ? 1 : 2);
    }
    const SkeletonEdge *edge = model.getEdge(a, b);
    QCOMPARE(edge->getKernelIndexBeginning(a), 0u);
    QCOMPARE(edge->getKernelIndexBeginning(b), 0u);
    QVERIFY(a->getKernelMeshIndices().isEmpty());
}

void TestBranching::ringSizes_data()
{
    QTest::addColumn<int>("nodeEdges");
    QTest::addColumn<int>("ringPoints");

    QTest::newRow("default six") << 6 << 6;
    QTest::newRow("seven in steps of 51 degrees") << 7 << 8;
    QTest::newRow("three") << 3 << 3;
}

// Set after a first reading, so the template, the joints and the tree are all made again.
void TestBranching::ringSizes()
{
    QFETCH(int, nodeEdges);
    QFETCH(int, ringPoints);

    Graph g;
    addStar(g, 3);
    g.model.getTotalIndices();
    g.model.setNodeEdges(nodeEdges);

    const QVector<QVector3D> &vertices = g.model.getTotalVertices();
    // The joint's three rings and one ring at each branch end.
    QCOMPARE(vertices.size(), 6 * ringPoints);
    QCOMPARE(g["a"]->getKernelMeshVertices().size(), ringPoints);
    QCOMPARE(g["o"]->getKernelMeshVertices().size(), 3 * ringPoints);
    // The ring at a branch end is the end's circle of diameter 2 about the branch.
    for (int i = 0; i < ringPoints; ++i) {
        const QVector3D p = g["a"]->getKernelMeshVertices()[i];
        QVERIFY2(std::abs(p.x() - 10) < 1e-5f && std::abs(QVector2D(p.y(), p.z()).length() - 1) < 1e-5f,
                 qPrintable(describe(p)));
    }
}

void TestBranching::jointsLeaveOneOpenRingPerBranch_data()
{
    QTest::addColumn<int>("branches");
    QTest::newRow("two at a right angle") << 2;
    QTest::newRow("three along the axes") << 3;
    QTest::newRow("four") << 4;
}

void TestBranching::jointsLeaveOneOpenRingPerBranch()
{
    QFETCH(int, branches);

    Graph g;
    addStar(g, branches);
    SkeletonNode *joint = g["o"];
    const int n = g.model.getNodeEdges();
    const QVector<int> &indices = joint->getKernelMeshIndices();
    QCOMPARE(joint->getKernelMeshVertices().size(), branches * n);
    QVERIFY(!indices.isEmpty());

    // Each branch has its own ring, starting where its edge says.
    std::set<unsigned> starts;
    for (int i = 0; i < branches; ++i) {
        SkeletonNode *end = g[QString(QChar('a' + i))];
        const SkeletonEdge *edge = g.model.getEdge(joint, end);
        QVERIFY(edge->getIsValid(joint));
        starts.insert(edge->getKernelIndexBeginning(joint));
    }
    QCOMPARE(starts.size(), size_t(branches));
    QCOMPARE(*starts.rbegin(), unsigned((branches - 1) * n));

    // No triangle on one ring alone, and every ring's own edges used by exactly one joint
    // triangle: the rings stay open for the tubes and the joint has no gap beside them.
    const auto uses = edgeUses(indices);
    for (int t = 0; t < indices.size(); t += 3) {
        const int ring = indices[t] / n;
        QVERIFY2(!(indices[t + 1] / n == ring && indices[t + 2] / n == ring),
                 qPrintable(QString("triangle %1 lies on ring %2").arg(t / 3).arg(ring)));
    }
    for (int r = 0; r < branches; ++r)
        for (int i = 0; i < n; ++i) {
            const int a = r * n + i, b = r * n + (i + 1) % n;
            const auto it = uses.find({std::min(a, b), std::max(a, b)});
            QVERIFY2(it != uses.end() && it->second == 1,
                     qPrintable(QString("ring %1 edge %2 used %3 times").arg(r).arg(i).arg(it == uses.end() ? 0 : it->second)));
        }

    // Assembled, every edge is shared by two triangles except the rings at the open branch ends.
    const auto treeUses = edgeUses(g.model.getTotalIndices());
    int openEdges = 0;
    for (const auto &use : treeUses) {
        QVERIFY2(use.second <= 2, qPrintable(QString("edge %1-%2 used %3 times").arg(use.first.first).arg(use.first.second).arg(use.second)));
        openEdges += use.second == 1;
    }
    QCOMPARE(openEdges, branches * n);
}

void TestBranching::straightJointHasCoincidentRings()
{
    Graph g;
    g.add("a", QVector3D(-10, 0, 0));
    g.add("o", QVector3D(0, 0, 0));
    g.add("b", QVector3D(10, 0, 0));
    g.model.addEdge(g["a"], g["o"]);
    g.model.addEdge(g["o"], g["b"]);

    const QVector<QVector3D> &vertices = g["o"]->getKernelMeshVertices();
    const QVector<int> &indices = g["o"]->getKernelMeshIndices();
    const int n = g.model.getNodeEdges();
    QCOMPARE(vertices.size(), 2 * n);
    // Both rings are the node's own circle in the plane x = 0.
    for (int i = 0; i < n; ++i) {
        QVERIFY2(std::abs(vertices[i].x()) < 1e-4f, qPrintable(describe(vertices[i])));
        QVERIFY(std::any_of(vertices.begin() + n, vertices.end(),
                            [&](const QVector3D &p) { return fuzzyEqual(p, vertices[i]); }));
    }
    QVERIFY(!indices.isEmpty());
    for (int t = 0; t < indices.size(); t += 3) {
        const QVector3D area = QVector3D::crossProduct(vertices[indices[t + 1]] - vertices[indices[t]],
                                                       vertices[indices[t + 2]] - vertices[indices[t]]);
        QVERIFY2(area.length() < 1e-4f, qPrintable(QString("triangle %1 has area %2").arg(t / 3).arg(area.length())));
    }
}

// Two branches leaving in almost the same direction: their bisecting plane runs along both, no
// ray meets it and neither branch gets a ring or a tube here, until its edge is made anew.
void TestBranching::parallelBranchesGetNoRings()
{
    Graph g;
    g.add("o", QVector3D());
    g.model.addEdge(g["o"], g.add("a", QVector3D(10, 0, 0)));
    g.model.addEdge(g["o"], g.add("b", QVector3D(10, 0.001f, 0)));

    QVERIFY(g["o"]->getKernelMeshVertices().isEmpty());
    QVERIFY(g["o"]->getKernelMeshIndices().isEmpty());
    const int n = g.model.getNodeEdges();
    QCOMPARE(g.model.getTotalVertices().size(), 2 * n);
    QVERIFY(g.model.getTotalIndices().isEmpty());
    for (const char *end : {"a", "b"}) {
        SkeletonEdge *edge = g.model.getEdge(g["o"], g[end]);
        QVERIFY(!edge->getIsValid(g["o"]));
        QVERIFY(edge->getIsValid(g[end]));
    }

    // Once b is turned away, a's ring is cut again, but a's end stays marked and gets no tube
    // until its edge record is made anew.
    g.remove("b");
    g.model.addEdge(g["o"], g.add("b", QVector3D(0, 10, 0)));
    QCOMPARE(g["o"]->getKernelMeshVertices().size(), 2 * n);
    QVERIFY(g.model.getEdge(g["o"], g["b"])->getIsValid(g["o"]));
    QVERIFY(!g.model.getEdge(g["o"], g["a"])->getIsValid(g["o"]));
    const int withoutTube = g.model.getTotalIndices().size();
    g.model.addEdge(g["o"], g["a"]);
    QVERIFY(g.model.getEdge(g["o"], g["a"])->getIsValid(g["o"]));
    QCOMPARE(g.model.getTotalIndices().size(), withoutTube + 3 * 2 * n);
}

// A third branch gives the parallel pair planes they do meet, but each ray stops at the first
// plane of its branch, the pair's own: only the third branch keeps a ring, whose lone cap qhull
// cannot make a solid of.
void TestBranching::firstMissedPlaneEndsTheSearch()
{
    Graph g;
    g.add("o", QVector3D());
    g.model.addEdge(g["o"], g.add("a", QVector3D(10, 0, 0)));
    g.model.addEdge(g["o"], g.add("b", QVector3D(10, 0.001f, 0)));
    g.model.addEdge(g["o"], g.add("c", QVector3D(0, 10, 0)));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is left without faces"));
    QCOMPARE(g["o"]->getKernelMeshVertices().size(), g.model.getNodeEdges());
    QVERIFY(g["o"]->getKernelMeshIndices().isEmpty());
    QVERIFY(!g.model.getEdge(g["o"], g["a"])->getIsValid(g["o"]));
    QVERIFY(!g.model.getEdge(g["o"], g["b"])->getIsValid(g["o"]));
    QVERIFY(g.model.getEdge(g["o"], g["c"])->getIsValid(g["o"]));
    QCOMPARE(g.model.getEdge(g["o"], g["c"])->getKernelIndexBeginning(g["o"]), 0u);
}

// Branches of no width: the joint's hull points lie on two points only, which qhull refuses. The
// joint keeps its rings, gets no faces and is not tried again until an edit.
void TestBranching::flatJointKeepsRingsWithoutFaces()
{
    Graph g;
    g.add("o", QVector3D(), 0);
    g.model.addEdge(g["o"], g.add("a", QVector3D(10, 0, 0), 0));
    g.model.addEdge(g["o"], g.add("b", QVector3D(0, 10, 0), 0));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("joint of node \\d+ is left without faces"));
    QCOMPARE(g["o"]->getKernelMeshVertices().size(), 2 * g.model.getNodeEdges());
    QVERIFY(g["o"]->getKernelMeshIndices().isEmpty());
    QVERIFY(g.model.getEdge(g["o"], g["a"])->getIsValid(g["o"]));
    // The tubes are still built, flat as their ends.
    QCOMPARE(g.model.getTotalIndices().size(), 2 * 2 * 3 * g.model.getNodeEdges());
}

void TestBranching::copiesOwnTheirGraph_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("copy construction") << 0;
    QTest::newRow("copy assignment") << 1;
    QTest::newRow("move construction") << 2;
    QTest::newRow("move assignment") << 3;
}

void TestBranching::copiesOwnTheirGraph()
{
    QFETCH(int, how);

    auto source = std::make_unique<Graph>();
    addStar(*source, 3);
    const QVector<QVector3D> vertices = source->model.getTotalVertices();
    const QVector<int> indices = source->model.getTotalIndices();

    std::unique_ptr<BranchingModeling> target;
    if (how == 0 || how == 2) {
        target = how == 0 ? std::make_unique<BranchingModeling>(source->model)
                          : std::make_unique<BranchingModeling>(std::move(source->model));
    } else {
        // Assigned over a model with a node of its own, which goes.
        target = std::make_unique<BranchingModeling>();
        target->addNode(QVector3D(5, 5, 5), 1, 0);
        if (how == 1)
            *target = source->model;
        else
            *target = std::move(source->model);
    }
    source.reset();

    // Every pointer of the copy names one of its own nodes.
    std::set<const SkeletonNode *> own;
    for (const auto &entry : target->getNodes())
        own.insert(&entry.second);
    QCOMPARE(own.size(), size_t(4));
    for (const auto &entry : target->getNodes())
        for (const SkeletonNode *n : entry.second.surroundNodes())
            QVERIFY(own.count(n));
    for (const auto &entry : target->getEdges()) {
        QVERIFY(own.count(entry.second.getNodeA()));
        QVERIFY(own.count(entry.second.getNodeB()));
    }

    // With the source gone, the copy meshes itself again from its own graph.
    QCOMPARE(target->getTotalVertices(), vertices);
    target->setNodeEdges(target->getNodeEdges());
    QCOMPARE(target->getTotalVertices(), vertices);
    QCOMPARE(target->getTotalIndices(), indices);
}

QTEST_APPLESS_MAIN(TestBranching)
#include "tst_branching.moc"
