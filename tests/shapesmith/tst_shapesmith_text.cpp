// Text solids: closed letter meshes with their holes cut out, placed around the origin with y
// up, replaced or appended as each builder promises.

#include "meshchecks.h"
#include "textmesh.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtTest>

#include <algorithm>
#include <set>

using FlatVertices = std::list<std::vector<float>>;
using FlatIndices = std::list<std::vector<int>>;

// Tests that build text meshes through ShapeSmith and check them with the OrlTest helpers. Most
// tests hand the builders a pair of lists, vertices and indices, whose entries match position by
// position: one flat x, y, z array and one triangle index array per mesh. They then check
// closedness, outward winding, hole count, vertex and index layout, placement, and whether earlier
// list contents are replaced or kept. The tests share just one font, which has to be set up before
// they run.
class TestShapeSmithText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once per
    // row. The two names must stay in step.
    void meshesAreClosedWithTheirHoles_data();
    void meshesAreClosedWithTheirHoles();
    void everyGlyphGivesClosedSolids_data();
    void everyGlyphGivesClosedSolids();
    void layoutOfOneMesh();
    void textIsCentredWithYUp();
    void replaceAndAppend();
    void emptyText_data();
    void emptyText();
    void tripleOverloadsGiveTheSameMeshes();
    void flatAtDepthZero();
    void outlineBandsHaveTheirWidth();

private:
    // Filled in by initTestCase, which Qt Test runs before the first test. The tests read it
    // without changing it; everyGlyphGivesClosedSolids builds its own font from its rows.
    QFont m_font;
};

namespace {

// Holes of a closed mesh made of one prism: its genus, from V - E + F = 2 - 2g.
int genusOf(const std::vector<float> &vertices, const std::vector<int> &indices)
{
    // Neighbouring triangles run along a shared edge in opposite directions, so each edge is
    // stored with its smaller index first and counts once.
    std::set<std::pair<int, int>> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const int a = indices[t + k], b = indices[t + (k + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    const int v = int(vertices.size() / 3), e = int(edges.size()), f = int(indices.size() / 3);
    // A plain box has 8 vertices, 18 edges and 12 triangles: (2 - 8 + 18 - 12) / 2 = 0. A square
    // frame has 16, 48 and 32, which gives 1. The formula holds for one connected closed surface;
    // two separate boxes in one mesh would give -1.
    return (2 - v + e - f) / 2;
}

// Starts inside out, so the first point added sets both corners. With no points added, min stays
// above max.
struct Box {
    QVector3D min{1e30f, 1e30f, 1e30f};
    QVector3D max{-1e30f, -1e30f, -1e30f};
    void add(const std::vector<float> &xyz)
    {
        for (size_t k = 0; k + 2 < xyz.size(); k += 3) {
            const QVector3D p(xyz[k], xyz[k + 1], xyz[k + 2]);
            for (int i = 0; i < 3; ++i) {
                min[i] = std::min(min[i], p[i]);
                max[i] = std::max(max[i], p[i]);
            }
        }
    }
};

} // namespace

void TestShapeSmithText::initTestCase()
{
    // Qt silently substitutes another family when the requested one is missing, and hole counts
    // and stem shapes depend on the glyphs. QFontInfo tells which family was really matched. A
    // failure here makes Qt Test skip the test functions.
    m_font = QFont("DejaVu Sans");
    m_font.setPixelSize(40);
    QVERIFY2(QFontInfo(m_font).family() == "DejaVu Sans",
             qPrintable("DejaVu Sans is not installed; got " + QFontInfo(m_font).family()));
}

void TestShapeSmithText::meshesAreClosedWithTheirHoles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("outline");
    // One entry per mesh, in the order of the left edges: the holes cut out of it.
    QTest::addColumn<QList<int>>("holes");
    QTest::newRow("letter without holes") << "L" << false << QList<int>{0};
    QTest::newRow("one hole") << "O" << false << QList<int>{1};
    QTest::newRow("two holes") << "B" << false << QList<int>{2};
    QTest::newRow("dot and stem are two solids") << "i" << false << QList<int>{0, 0};
    QTest::newRow("percent: ring, bar, ring") << "%" << false << QList<int>{1, 0, 1};
    QTest::newRow("hollow letter is one band with one hole") << "I" << true << QList<int>{1};
    // The O has two contours, and each gets a band of its own with one hole.
    QTest::newRow("hollow O is two bands") << "O" << true << QList<int>{1, 1};
}

void TestShapeSmithText::meshesAreClosedWithTheirHoles()
{
    QFETCH(QString, text);
    QFETCH(bool, outline);
    QFETCH(QList<int>, holes);

    FlatVertices vertices;
    FlatIndices indices;
    ShapeSmith::createTextPolyhedronData2(vertices, indices, text, m_font, 2, outline, 0.5f);
    // Both counts are checked before the loop, because it advances the index iterator and reads
    // holes[k] without bounds checks of its own.
    QCOMPARE(int(vertices.size()), holes.size());
    QCOMPARE(int(indices.size()), holes.size());

    auto mesh = indices.cbegin();
    int k = 0;
    for (const std::vector<float> &xyz : vertices) {
        // Closedness comes first: signed volume and genus mean something only for a closed
        // surface, and QVERIFY2 leaves the test on failure.
        const QString fault = OrlTest::closedSurfaceFault(xyz, *mesh);
        QVERIFY2(fault.isEmpty(), qPrintable(QString("mesh %1: %2").arg(k).arg(fault)));
        QVERIFY2(OrlTest::signedVolume(xyz, *mesh) > 0, qPrintable(QString("mesh %1 faces inwards").arg(k)));
        QCOMPARE(genusOf(xyz, *mesh), holes[k]);
        ++mesh;
        ++k;
    }
}

void TestShapeSmithText::everyGlyphGivesClosedSolids_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<float>("width");
    // Solid rows pass a width of 0, since there is no band to measure.
    QTest::newRow("sans") << "DejaVu Sans" << int(QFont::Normal) << false << 0.f;
    QTest::newRow("sans, hollow") << "DejaVu Sans" << int(QFont::Normal) << true << 0.5f;
    QTest::newRow("serif bold") << "DejaVu Serif" << int(QFont::Bold) << false << 0.f;
    QTest::newRow("serif bold, hollow with bands that touch") << "DejaVu Serif" << int(QFont::Bold) << true << 3.f;
    QTest::newRow("sans, hollow with bands wider than strokes") << "DejaVu Sans" << int(QFont::Normal) << true << 7.f;
}

void TestShapeSmithText::everyGlyphGivesClosedSolids()
{
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, outline);
    QFETCH(float, width);
    QFont font(family, -1, weight);
    // The constructor's -1 leaves the point size unset; the pixel size then fixes the glyph size
    // independently of the screen resolution.
    font.setPixelSize(40);
    QString ascii;
    // Runs over the 94 visible ASCII characters. The space is left out, as it has no outline.
    for (char c = '!'; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    ascii += QString::fromUtf8("äÅ߀©®");

    for (const QString &text : {ascii, QString("Wave & wobble 0°")}) {
        FlatVertices vertices;
        FlatIndices indices;
        // The whole string goes through one call, so neighbouring glyphs are built together. The
        // number of meshes and their holes are not checked here, only that each mesh is closed and
        // faces outward.
        ShapeSmith::createTextPolyhedronData2(vertices, indices, text, font, 2, outline, width);
        QVERIFY(!vertices.empty());
        auto mesh = indices.cbegin();
        for (const std::vector<float> &xyz : vertices) {
            QVERIFY2(!xyz.empty(), "a triangulation failed");
            const QString fault = OrlTest::closedSurfaceFault(xyz, *mesh);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QVERIFY(OrlTest::signedVolume(xyz, *mesh) > 0);
            ++mesh;
        }
    }
}

void TestShapeSmithText::layoutOfOneMesh()
{
    // A ring layout of n points: n top points, the same n points one depth lower, then two cap
    // triangles per triangle of the triangulation and two walls per ring edge. A polygon of n
    // corners and h holes triangulates into n + 2h - 2 triangles without extra points.
    FlatVertices vertices;
    FlatIndices indices;
    ShapeSmith::createTextPolyhedronData2(vertices, indices, "B", m_font, 3, false, 0);
    QCOMPARE(int(vertices.size()), 1);
    const std::vector<float> &xyz = vertices.front();
    const std::vector<int> &tri = indices.front();
    // Each ring point is stored twice, top and bottom, with three floats each, hence the division
    // by 6.
    const int n = int(xyz.size() / 6);
    for (int i = 0; i < n; ++i) {
        const QVector3D top = OrlTest::vertexAt(xyz, 0, i), bottom = OrlTest::vertexAt(xyz, 0, n + i);
        // The depth of 3 is split evenly about z = 0, giving 1.5 and -1.5.
        QCOMPARE(top.z(), 1.5f);
        QCOMPARE(bottom, QVector3D(top.x(), top.y(), -1.5f));
    }
    // The B has two holes, so h = 2 and one cap has n + 2 triangles. With n = 20 that is 22 per
    // cap, and 2 * 22 + 2 * 20 = 84 triangles in all.
    const int caps = n + 2 * 2 - 2;
    QCOMPARE(int(tri.size() / 3), 2 * caps + 2 * n);
    for (int t = 0; t < caps; ++t) {
        // Each triangle of the triangulation takes six indices: the top triangle a, b, c followed
        // by n + c, n + b, n + a. The reversed order makes the bottom cap face down.
        const int *top = &tri[size_t(6 * t)];
        for (int c = 0; c < 3; ++c) {
            QVERIFY(top[c] < n);
            QCOMPARE(top[3 + c], n + top[2 - c]);
        }
    }
    // The walls of the first ring start at its first edge.
    const int *wall = &tri[size_t(6 * caps)];
    // The edge from point 0 to point 1 gives two walls that share the diagonal from 0 to n + 1 and
    // run along it in opposite directions.
    QCOMPARE(QVector<int>({wall[0], wall[1], wall[2], wall[3], wall[4], wall[5]}),
             QVector<int>({n + 1, 0, 1, n + 1, n, 0}));
}

void TestShapeSmithText::textIsCentredWithYUp()
{
    // The L stands on the baseline and is wide only at its foot, while the j reaches below the
    // baseline. Together they show up a vertical flip.
    const QString text = "Lj";
    FlatVertices vertices;
    FlatIndices indices;
    ShapeSmith::createTextPolyhedronData2(vertices, indices, text, m_font, 2, false, 0);
    Box box;
    for (const std::vector<float> &xyz : vertices)
        box.add(xyz);

    // The pen goes where the bounding rectangle, centred on the origin, has its left edge and its
    // top an ascent above the baseline; the glyphs then lie within the rectangle moved to that
    // pen, with y turned up.
    const QFontMetricsF metrics(m_font);
    const QRectF rect = metrics.boundingRect(text);
    QRectF centred = rect;
    centred.moveCenter(QPointF(0, 0));
    // Example: a rectangle 30 wide and 48 high with its left at 0, its top at -38 and an ascent of
    // 38. Centred, its left is -15 and its top -24, so the pen is at (-15, 14) and the placed
    // rectangle runs from -15 to 15 and from -24 to 24.
    const QRectF placed = rect.translated(centred.left(), metrics.ascent() + centred.top());
    QVERIFY2(box.min.x() >= placed.left() - 1e-3 && box.max.x() <= placed.right() + 1e-3,
             qPrintable(QString("x from %1 to %2").arg(box.min.x()).arg(box.max.x())));
    // Font metrics have y pointing down, so the placed bottom, negated, is the lower limit of the
    // mesh and the negated top the upper one.
    QVERIFY2(box.min.y() >= -placed.bottom() - 1e-3 && box.max.y() <= -placed.top() + 1e-3,
             qPrintable(QString("y from %1 to %2").arg(box.min.y()).arg(box.max.y())));
    // The checks above are only upper limits on the size; this one stops shrunken or collapsed
    // glyphs from passing.
    QVERIFY2(box.max.x() - box.min.x() > 0.9 * rect.width(), "the glyphs are narrower than the text");
    QCOMPARE(box.min.z(), -1.f);
    QCOMPARE(box.max.z(), 1.f);

    // Y up: the descender of the j reaches lowest, the foot of the L is at its bottom.
    const std::vector<float> &letterL = vertices.front();
    Box l;
    l.add(letterL);
    QVERIFY2(l.min.y() > box.min.y() + 2, "the L is not above the descender of the j");
    float widestLow = 0, widestHigh = 0;
    const float middle = (l.min.y() + l.max.y()) / 2;
    for (size_t k = 0; k + 2 < letterL.size(); k += 3) {
        // Measures how far the corners reach right of the left edge, separately below and above
        // mid-height. An upside-down L would swap the two results.
        float &widest = letterL[k + 1] < middle ? widestLow : widestHigh;
        widest = std::max(widest, letterL[k] - l.min.x());
    }
    QVERIFY2(widestLow > 2 * widestHigh, qPrintable(QString("L foot %1, stem %2").arg(widestLow).arg(widestHigh)));
}

void TestShapeSmithText::replaceAndAppend()
{
    FlatVertices once, vertices;
    FlatIndices onceIndices, indices;
    ShapeSmith::createTextPolyhedronData2(once, onceIndices, "Ab", m_font, 2, false, 0);
    // Three letters go in before the shorter text, so meshes left over from this call would make
    // the comparison with the fresh lists fail.
    ShapeSmith::createTextPolyhedronData2(vertices, indices, "xyz", m_font, 2, false, 0);
    ShapeSmith::createTextPolyhedronData2(vertices, indices, "Ab", m_font, 2, false, 0);
    QCOMPARE(vertices, once);
    QCOMPARE(indices, onceIndices);

    FlatVertices united;
    FlatIndices unitedIndices;
    ShapeSmith::createTextPolyhedronData(united, unitedIndices, "Ab", m_font, 2);
    const size_t first = united.size();
    QVERIFY(first > 0);
    ShapeSmith::createTextPolyhedronData(united, unitedIndices, "Ab", m_font, 2);
    QCOMPARE(united.size(), 2 * first);
    // The second call must add exact copies after the first batch, float for float.
    QVERIFY(std::equal(united.cbegin(), std::next(united.cbegin(), long(first)), std::next(united.cbegin(), long(first))));
    auto mesh = unitedIndices.cbegin();
    for (const std::vector<float> &xyz : united) {
        // Each mesh is checked against its own index array, so the appended indices must count
        // from 0 within their mesh and not continue from earlier ones.
        QVERIFY2(OrlTest::closedSurfaceFault(xyz, *mesh).isEmpty(), qPrintable(OrlTest::closedSurfaceFault(xyz, *mesh)));
        QVERIFY(OrlTest::signedVolume(xyz, *mesh) > 0);
        ++mesh;
    }
}

void TestShapeSmithText::emptyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << "   ";
}

void TestShapeSmithText::emptyText()
{
    QFETCH(QString, text);
    // The lists start with a dummy entry to tell the builders apart: createTextPolyhedronData2
    // must clear it even when there is nothing to draw, while createTextPolyhedronData must leave
    // it alone.
    FlatVertices vertices{{1, 2, 3}};
    FlatIndices indices{{0, 0, 0}};
    ShapeSmith::createTextPolyhedronData2(vertices, indices, text, m_font, 2, false, 0);
    QVERIFY(vertices.empty());
    QVERIFY(indices.empty());

    FlatVertices kept{{1, 2, 3}};
    FlatIndices keptIndices{{0, 0, 0}};
    ShapeSmith::createTextPolyhedronData(kept, keptIndices, text, m_font, 2);
    QCOMPARE(kept, FlatVertices({{1, 2, 3}}));
    QCOMPARE(keptIndices, FlatIndices({{0, 0, 0}}));
}

void TestShapeSmithText::tripleOverloadsGiveTheSameMeshes()
{
    const auto same = [](const FlatVertices &flat, const std::list<std::vector<std::array<float, 3>>> &triples) {
        // Equal counts are needed before the loop, which steps through the triple list without
        // checking for its end.
        if (flat.size() != triples.size())
            return false;
        auto t = triples.cbegin();
        for (const std::vector<float> &mesh : flat) {
            std::vector<float> unpacked;
            // The range expression is evaluated once per loop, so the iterator moves on by one
            // mesh, not by one vertex.
            for (const auto &v : *t++)
                unpacked.insert(unpacked.end(), v.begin(), v.end());
            if (unpacked != mesh)
                return false;
        }
        return true;
    };
    FlatVertices vertices, united;
    FlatIndices indices, unitedIndices;
    ShapeSmith::createTextPolyhedronData2(vertices, indices, "a8", m_font, 2, true, 0.5f);
    ShapeSmith::createTextPolyhedronData(united, unitedIndices, "a8", m_font, 2);

    std::list<std::vector<std::array<float, 3>>> tripleVertices, tripleUnited;
    // The dummy triangle must be gone after the call; if it stayed, the size comparison with the
    // flat list would be off by one.
    std::list<std::vector<std::array<int, 3>>> tripleIndices{{{7, 7, 7}}}, tripleUnitedIndices;
    ShapeSmith::createTextPolyhedronData2(tripleVertices, tripleIndices, "a8", m_font, 2, true, 0.5f);
    ShapeSmith::createTextPolyhedronData(tripleUnited, tripleUnitedIndices, "a8", m_font, 2);
    QVERIFY(same(vertices, tripleVertices));
    QVERIFY(same(united, tripleUnited));
    QCOMPARE(tripleIndices.size(), indices.size());
    QCOMPARE(int(tripleIndices.front().size() * 3), int(indices.front().size()));
    // Item 1 of triangle 0 is item 1 of the flat array, which confirms that the order within a
    // triangle is kept.
    QCOMPARE(tripleIndices.front()[0][1], indices.front()[1]);
}

void TestShapeSmithText::flatAtDepthZero()
{
    FlatVertices thick, flat;
    FlatIndices thickIndices, flatIndices;
    ShapeSmith::createTextPolyhedronData2(thick, thickIndices, "e", m_font, 4, false, 0);
    ShapeSmith::createTextPolyhedronData2(flat, flatIndices, "e", m_font, 0, false, 0);
    // The indices do not depend on depth: at depth 0 the bottom points and the walls are still
    // there, only squashed into the plane z = 0.
    QCOMPARE(flatIndices, thickIndices);
    QCOMPARE(flat.size(), thick.size());
    for (const std::vector<float> &xyz : flat) {
        // Starting at 2 in steps of 3 visits only the z values.
        for (size_t k = 2; k < xyz.size(); k += 3)
            QCOMPARE(xyz[k], 0.f);
    }
}

void TestShapeSmithText::outlineBandsHaveTheirWidth()
{
    // A hollow I is a band around the stem: its top face has about the stem's perimeter times
    // the band width as area, far less than the solid stem.
    const auto topArea = [](const std::vector<float> &xyz, const std::vector<int> &tri) {
        double area = 0;
        const int n = int(xyz.size() / 6);
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            // Top points have indices below n. Walls and the bottom cap use at least one index
            // from n upwards, so only the top cap is summed.
            if (tri[t] >= n || tri[t + 1] >= n || tri[t + 2] >= n)
                continue;
            const QVector3D a = OrlTest::vertexAt(xyz, 0, tri[t]), b = OrlTest::vertexAt(xyz, 0, tri[t + 1]),
                            c = OrlTest::vertexAt(xyz, 0, tri[t + 2]);
            // Half the z component of the cross product is the signed area, positive for
            // counter-clockwise triangles seen from above. Corners (0,0), (1,0), (0,1) give 0.5.
            area += QVector3D::crossProduct(b - a, c - a).z() / 2;
        }
        return area;
    };
    FlatVertices solid, band;
    FlatIndices solidIndices, bandIndices;
    ShapeSmith::createTextPolyhedronData2(solid, solidIndices, "I", m_font, 1, false, 0);
    ShapeSmith::createTextPolyhedronData2(band, bandIndices, "I", m_font, 1, true, 2);
    QCOMPARE(int(solid.size()), 1);
    QCOMPARE(int(band.size()), 1);
    Box stem;
    stem.add(solid.front());
    // Treats the stem as a plain rectangle, which holds for the sans I.
    const double perimeter = 2 * double(stem.max.x() - stem.min.x() + stem.max.y() - stem.min.y());
    // The 2 is the band width. For a stem of 4 by 30 the band lies between 6 by 32 and 2 by 28, so
    // its area is 192 - 56 = 136, equal to the perimeter 68 times 2.
    const double expected = perimeter * 2;
    const double area = topArea(band.front(), bandIndices.front());
    QVERIFY2(std::abs(area - expected) < 0.02 * expected,
             qPrintable(QString("band area %1, perimeter times width %2").arg(area).arg(expected)));
    // The band runs half inside, half outside the outline.
    Box ring;
    ring.add(band.front());
    // Half the width of 2 sticks out on each side, so the band is 1 + 1 = 2 wider than the stem.
    QVERIFY2(std::abs((ring.max.x() - ring.min.x()) - (stem.max.x() - stem.min.x() + 2)) < 0.01f,
             qPrintable(QString("band %1 wide around a stem of %2").arg(ring.max.x() - ring.min.x()).arg(stem.max.x() - stem.min.x())));
}

// Supplies main with the application object that font lookup needs. The moc include below it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestShapeSmithText)
#include "tst_shapesmith_text.moc"
