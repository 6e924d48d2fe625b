// Extruded polygon trees: one closed prism per outer contour with its holes, the bottom tapered
// about each contour's box centre as the outline rule says, and all or nothing in the output.

#include "meshchecks.h"
#include "outlineextrusion.h"

#include <QtTest>

#include <deque>

using FlatVertices = std::list<std::vector<float>>;
using FlatIndices = std::list<std::vector<int>>;

Q_DECLARE_METATYPE(ClipperLib::Path)

class TestShapeSmithExtrusion : public QObject {
    Q_OBJECT
private slots:
    void squareTaper_data();
    void squareTaper();
    void frameHoleAndIsland();
    void emptyTreeEmptiesTheLists();
    void failedTriangulationLeavesTheLists();
    void degenerateContours_data();
    void degenerateContours();
    void touchingRingsStayClosed();
};

namespace {

constexpr ClipperLib::cInt kUnit = 1000000;

ClipperLib::Path square(ClipperLib::cInt x0, ClipperLib::cInt y0, ClipperLib::cInt size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

ClipperLib::Path reversed(ClipperLib::Path path)
{
    std::reverse(path.begin(), path.end());
    return path;
}

// Trees as Clipper hands them out, from a union of the given paths.
void unite(const ClipperLib::Paths &paths, ClipperLib::PolyTree &tree)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
}

// A tree assembled by hand, for contours Clipper would never hand out.
struct HandTree {
    ClipperLib::PolyTree tree;
    std::deque<ClipperLib::PolyNode> nodes;
    ClipperLib::PolyNode *add(ClipperLib::PolyNode *parent, const ClipperLib::Path &contour)
    {
        nodes.emplace_back();
        ClipperLib::PolyNode *node = &nodes.back();
        node->Contour = contour;
        node->Parent = parent;
        parent->Childs.push_back(node);
        return node;
    }
    ~HandTree() { tree.Childs.clear(); }
};

QString meshFault(const std::vector<float> &xyz, const std::vector<int> &indices)
{
    const QString fault = OrlTest::closedSurfaceFault(xyz, indices);
    if (!fault.isEmpty())
        return fault;
    if (OrlTest::signedVolume(xyz, indices) <= 0)
        return "faces point inwards";
    return QString();
}

} // namespace

void TestShapeSmithExtrusion::squareTaper_data()
{
    QTest::addColumn<float>("taper");
    QTest::addColumn<bool>("taperAll");
    QTest::addColumn<int>("outlines"); // -1 no list, 0 an empty list, 1 the square
    QTest::addColumn<float>("bottomMin");
    QTest::addColumn<float>("bottomMax");
    QTest::newRow("straight") << 1.f << true << -1 << 0.f << 1.f;
    QTest::newRow("taper all by half") << 0.5f << true << 1 << 0.25f << 0.75f;
    QTest::newRow("outline keeps straight walls") << 0.5f << false << 1 << 0.f << 1.f;
    QTest::newRow("no list: everything is an outline") << 0.5f << false << -1 << 0.f << 1.f;
    QTest::newRow("empty list: nothing is an outline") << 0.5f << false << 0 << 0.25f << 0.75f;
}

void TestShapeSmithExtrusion::squareTaper()
{
    QFETCH(float, taper);
    QFETCH(bool, taperAll);
    QFETCH(int, outlines);
    QFETCH(float, bottomMin);
    QFETCH(float, bottomMax);

    ClipperLib::PolyTree tree;
    unite({square(0, 0, kUnit)}, tree);
    // Clipper chooses where the ring starts: the outline is the tree's own contour.
    ClipperLib::Paths list;
    if (outlines > 0)
        ClipperLib::PolyTreeToPaths(tree, list);
    FlatVertices vertices{{9, 9, 9}, {8, 8, 8}};
    FlatIndices indices{{0, 0, 0}};
    QVERIFY(ShapeSmith::processPolyTree(tree, 1.0 / kUnit, vertices, indices, 2, taper, taperAll,
                                        outlines < 0 ? nullptr : &list));
    QCOMPARE(int(vertices.size()), 1);
    QCOMPARE(int(indices.size()), 1);
    const std::vector<float> &xyz = vertices.front();
    QCOMPARE(int(xyz.size()), 8 * 3);
    QCOMPARE(int(indices.front().size()), 12 * 3);
    QVERIFY2(meshFault(xyz, indices.front()).isEmpty(), qPrintable(meshFault(xyz, indices.front())));

    // Clipper may start the ring at any corner; the layers follow it point for point.
    const float lo = bottomMin, hi = bottomMax;
    for (int i = 0; i < 4; ++i) {
        const QVector3D top = OrlTest::vertexAt(xyz, 0, i), bottom = OrlTest::vertexAt(xyz, 0, 4 + i);
        QCOMPARE(top.z(), 1.f);
        QCOMPARE(bottom.z(), -1.f);
        QVERIFY((top.x() == 0 || top.x() == 1) && (top.y() == 0 || top.y() == 1));
        QCOMPARE(bottom.x(), top.x() == 0 ? lo : hi);
        QCOMPARE(bottom.y(), top.y() == 0 ? lo : hi);
    }
    // Four cap triangles, then two walls per edge, the first on the ring's first edge.
    const std::vector<int> &tri = indices.front();
    QCOMPARE(QVector<int>(tri.begin() + 12, tri.begin() + 18), QVector<int>({5, 1, 0, 5, 0, 4}));
}

void TestShapeSmithExtrusion::frameHoleAndIsland()
{
    ClipperLib::PolyTree tree;
    unite({square(0, 0, 10 * kUnit), square(2 * kUnit, 2 * kUnit, 6 * kUnit), square(4 * kUnit, 4 * kUnit, 2 * kUnit)},
          tree);
    FlatVertices vertices;
    FlatIndices indices;
    QVERIFY(ShapeSmith::processPolyTree(tree, 1.0 / kUnit, vertices, indices, 1, 0.9f, true, nullptr));
    QCOMPARE(int(vertices.size()), 2);

    // The frame: two rings of four, eight cap triangles (n + 2h - 2), walls on both rings.
    const std::vector<float> &frame = vertices.front();
    QCOMPARE(int(frame.size()), 16 * 3);
    QCOMPARE(int(indices.front().size()), (2 * 8 + 2 * 8) * 3);
    QVERIFY2(meshFault(frame, indices.front()).isEmpty(), qPrintable(meshFault(frame, indices.front())));
    const std::vector<float> &island = vertices.back();
    QCOMPARE(int(island.size()), 8 * 3);
    QVERIFY2(meshFault(island, indices.back()).isEmpty(), qPrintable(meshFault(island, indices.back())));

    // Tapered by 0.9: the hole's bottom ring shrinks about the hole's own centre (5, 5).
    for (int i = 12; i < 16; ++i) {
        const QVector3D p = OrlTest::vertexAt(frame, 0, i);
        QCOMPARE(std::abs(p.x() - 5), 2.7f);
        QCOMPARE(std::abs(p.y() - 5), 2.7f);
    }
    QVERIFY(std::abs(OrlTest::signedVolume(island, indices.back()) - (4 + 4 * 0.81 + 4 * 0.9) / 3) < 1e-4);
}

void TestShapeSmithExtrusion::emptyTreeEmptiesTheLists()
{
    ClipperLib::PolyTree tree;
    FlatVertices vertices{{1, 2, 3}};
    FlatIndices indices{{0, 0, 0}};
    QVERIFY(ShapeSmith::processPolyTree(tree, 1, vertices, indices, 1, 1, true, nullptr));
    QVERIFY(vertices.empty());
    QVERIFY(indices.empty());
}

void TestShapeSmithExtrusion::failedTriangulationLeavesTheLists()
{
    // A good square first, then a bow tie whose edges cross: the triangulation refuses it.
    HandTree hand;
    hand.add(&hand.tree, square(0, 0, kUnit));
    hand.add(&hand.tree, {{3 * kUnit, 0}, {4 * kUnit, 2 * kUnit}, {4 * kUnit, 0}, {3 * kUnit, kUnit}});
    const FlatVertices before{{1, 2, 3}, {4, 5, 6}};
    const FlatIndices beforeIndices{{0, 0, 0}, {0, 0, 0}};
    FlatVertices vertices = before;
    FlatIndices indices = beforeIndices;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^文字生成网格失败"));
    QVERIFY(!ShapeSmith::processPolyTree(hand.tree, 1.0 / kUnit, vertices, indices, 1, 1, true, nullptr));
    QCOMPARE(vertices, before);
    QCOMPARE(indices, beforeIndices);
}

void TestShapeSmithExtrusion::degenerateContours_data()
{
    QTest::addColumn<ClipperLib::Path>("contour");
    QTest::addColumn<int>("points"); // left after cleaning; 0 for no mesh
    QTest::newRow("repeated corners and a closing point")
        << ClipperLib::Path{{0, 0}, {0, 0}, {kUnit, 0}, {kUnit, kUnit}, {kUnit, kUnit}, {0, kUnit}, {0, 0}} << 4;
    QTest::newRow("two distinct points") << ClipperLib::Path{{0, 0}, {kUnit, 0}, {kUnit, 0}, {0, 0}} << 0;
    QTest::newRow("one point") << ClipperLib::Path{{5, 5}} << 0;
    QTest::newRow("collinear points") << ClipperLib::Path{{0, 0}, {kUnit, kUnit}, {2 * kUnit, 2 * kUnit}} << 0;
}

void TestShapeSmithExtrusion::degenerateContours()
{
    QFETCH(ClipperLib::Path, contour);
    QFETCH(int, points);
    HandTree hand;
    hand.add(&hand.tree, contour);
    // A degenerate hole is left out of a good outline as well.
    ClipperLib::PolyNode *frame = hand.add(&hand.tree, square(10 * kUnit, 0, 3 * kUnit));
    ClipperLib::Path hole = contour;
    for (ClipperLib::IntPoint &p : hole) {
        p.X += 11 * kUnit;
        p.Y += kUnit;
    }
    hand.add(frame, reversed(hole));

    FlatVertices vertices;
    FlatIndices indices;
    QVERIFY(ShapeSmith::processPolyTree(hand.tree, 1.0 / kUnit, vertices, indices, 1, 1, true, nullptr));
    QCOMPARE(int(vertices.size()), points ? 2 : 1);
    QCOMPARE(int(vertices.front().size()), points ? 2 * points * 3 : 8 * 3);
    QCOMPARE(int(vertices.back().size()), points ? 2 * (4 + points) * 3 : 8 * 3);
    auto mesh = indices.cbegin();
    for (const std::vector<float> &xyz : vertices) {
        QVERIFY2(meshFault(xyz, *mesh).isEmpty(), qPrintable(meshFault(xyz, *mesh)));
        ++mesh;
    }
}

void TestShapeSmithExtrusion::touchingRingsStayClosed()
{
    // Two squares meeting at one corner, and a hole whose corner touches its outline's corner:
    // the triangulation sees one point where the rings pass twice.
    HandTree hand;
    hand.add(&hand.tree, {{0, 0}, {kUnit, 0}, {kUnit, kUnit}, {2 * kUnit, kUnit}, {2 * kUnit, 2 * kUnit},
                          {kUnit, 2 * kUnit}, {kUnit, kUnit}, {0, kUnit}});
    ClipperLib::PolyNode *frame = hand.add(&hand.tree, square(5 * kUnit, 0, 4 * kUnit));
    hand.add(frame, reversed({{5 * kUnit, 0}, {7 * kUnit, kUnit}, {6 * kUnit, 2 * kUnit}}));

    FlatVertices vertices;
    FlatIndices indices;
    QVERIFY(ShapeSmith::processPolyTree(hand.tree, 1.0 / kUnit, vertices, indices, 1, 1, true, nullptr));
    QCOMPARE(int(vertices.size()), 2);
    auto mesh = indices.cbegin();
    for (const std::vector<float> &xyz : vertices) {
        QVERIFY2(meshFault(xyz, *mesh).isEmpty(), qPrintable(meshFault(xyz, *mesh)));
        ++mesh;
    }
    QVERIFY(std::abs(OrlTest::signedVolume(vertices.front(), indices.front()) - 2) < 1e-5);
    QVERIFY(std::abs(OrlTest::signedVolume(vertices.back(), indices.back()) - 14.5) < 1e-5);
}

QTEST_MAIN(TestShapeSmithExtrusion)
#include "tst_shapesmith_extrusion.moc"
