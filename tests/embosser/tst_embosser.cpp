#include "embosser.h"
#include "logcapture.h"
#include "meshchecks.h"
#include "meshfixtures.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPolygonF>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using SectionerSpace::RingList;
using SectionerSpace::SegIsc;

namespace {

// Opens the protected worker, so that glyphs made in code can be laid on rings made in code.
class PlacingEmbosser : public Embosser {
public:
    using Embosser::doEmbosser;
};

struct GlyphLists {
    std::list<std::vector<float>> vertices;
    std::list<std::vector<int>> indices;
};

// A box glyph in text space: width along X, height along Y, depth along Z about z = 0.
void addBoxGlyph(GlyphLists &glyphs, const QPointF &centre, float width = 2, float height = 4, float depth = 1)
{
    const QVector3D half(width / 2, height / 2, depth / 2);
    const QVector3D c(float(centre.x()), float(centre.y()), 0);
    const Fixture::Arrays box = Fixture::box(c - half, c + half);
    glyphs.vertices.emplace_back(box.xyz.cbegin(), box.xyz.cend());
    glyphs.indices.emplace_back(box.indices.cbegin(), box.indices.cend());
}

// Rings made by hand in the plane z = 0, pair k running from point k to point k + 1; the cuts of
// a closed ring end on the edge they began on. Pair k lies on facet k of its ring's first.
struct HandRings {
    HandRings(const QList<QPolygonF> &polylines, bool closed)
    {
        int count = 0;
        for (const QPolygonF &line : polylines)
            count += 2 * line.size();
        segments.reserve(count);
        cuts.reserve(count);
        std::uint64_t key = 0;
        for (const QPolygonF &line : polylines) {
            const int pairs = closed ? line.size() : line.size() - 1;
            const std::uint64_t firstKey = key;
            Ring ring;
            for (int k = 0; k < pairs; ++k) {
                const bool wraps = k + 1 == line.size();
                const QPointF &a = line.at(k);
                const QPointF &b = line.at(wraps ? 0 : k + 1);
                ring.append(SectionerSpace::FacetLink(cut(key, k, a), cut(wraps ? firstKey : key + 1, k, b)));
                ++key;
            }
            ++key;
            rings.append(ring);
        }
    }

    using Ring = SectionerSpace::Ring;

    const SegIsc *cut(std::uint64_t key, int facet, const QPointF &p)
    {
        KEL::Segment3D s{};
        s.key = key;
        s.facet = std::uint32_t(facet);
        segments.push_back(s);
        cuts.append(SegIsc(&segments.back(), true, QVector3D(float(p.x()), float(p.y()), 0)));
        return &cuts.last();
    }

    std::vector<KEL::Segment3D> segments;
    QVector<SegIsc> cuts;
    RingList rings;
};

struct MeshSection {
    MeshSection(const Fixture::Arrays &arrays, const QVector3D &point, const QVector3D &normal)
    {
        arrays.load(mesh);
        sectioner.init(&mesh);
        sectioner.getRingsAtPlane(point, normal, cuts, &rings, 1e-6f);
    }

    KEL::Mesh3D mesh;
    SectionerSpace::Sectioner sectioner;
    QVector<SegIsc> cuts;
    RingList rings;
};

// An upright prism of many sides round the Z axis, wound outward; a cylinder to the embosser.
Fixture::Arrays cylinder(float radius, float z0, float z1, int sides)
{
    Fixture::Arrays m;
    const double pi = 3.14159265358979323846;
    const int bottom = m.vertex({0, 0, z0});
    const int top = m.vertex({0, 0, z1});
    for (int i = 0; i < sides; ++i) {
        const float x = radius * float(std::cos(2 * pi * i / sides));
        const float y = radius * float(std::sin(2 * pi * i / sides));
        m.vertex({x, y, z0});
        m.vertex({x, y, z1});
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const int b0 = 2 + 2 * i, t0 = b0 + 1, b1 = 2 + 2 * j, t1 = b1 + 1;
        const QVector3D outward = (m.point(b0) + m.point(b1)) / 2;
        m.quad(b0, b1, t1, t0, outward);
        m.triangle(bottom, b0, b1, {0, 0, -1});
        m.triangle(top, t0, t1, {0, 0, 1});
    }
    return m;
}

QString vectorText(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(double(v.x())).arg(double(v.y())).arg(double(v.z()));
}

// Empty when every vertex of the placed glyph is where a glyph centred at point, raised by its
// height across the ring, with its X axis along dir and its Z axis along normal, puts it.
QString frameFault(const std::vector<float> &before, const std::vector<float> &after, const QVector3D &centre,
                   const QVector3D &point, const QVector3D &dir, const QVector3D &normal)
{
    if (before.size() != after.size())
        return QStringLiteral("%1 floats became %2").arg(before.size()).arg(after.size());
    const QVector3D across = QVector3D::crossProduct(normal, dir);
    for (std::size_t i = 0; i + 2 < before.size(); i += 3) {
        const QVector3D local = QVector3D(before[i], before[i + 1], before[i + 2]) - centre;
        const QVector3D expected =
            point + centre.y() * across + local.x() * dir + local.y() * across + local.z() * normal;
        const QVector3D got(after[i], after[i + 1], after[i + 2]);
        if ((got - expected).length() > 1e-3f)
            return QStringLiteral("vertex %1 at %2, expected %3").arg(i / 3).arg(vectorText(got), vectorText(expected));
    }
    return QString();
}

QVector3D glyphCentre(const std::vector<float> &xyz)
{
    KEL::Bbox3D box;
    box.boundsFrom(xyz.data(), int(xyz.size()));
    return box.center();
}

// Where a glyph went: the rigid turn and shift that took it from text space onto the model,
// recovered from its vertices, so that real letters can be checked like the boxes above.
struct GlyphFrame {
    // The image of the glyph's box centre, moved back across the ring by its height: the point
    // of the section that the glyph stands on.
    QVector3D foot;
    QVector3D x, y, z;
};

// Text-space glyphs come as a top layer and a bottom layer of the same points, depth apart.
GlyphFrame recoverFrame(const std::vector<float> &text, const std::vector<float> &placed, float depth)
{
    const int n = int(text.size() / 3);
    GlyphFrame f;
    f.z = (OrlTest::vertexAt(placed, 0, 0) - OrlTest::vertexAt(placed, 0, n / 2)) / depth;
    // Two top-layer differences that span the plane of the letter give its X and Y images.
    const QVector3D a = OrlTest::vertexAt(text, 0, 0);
    int b = 0, c = 0;
    for (int i = 1; i < n / 2; ++i) {
        if ((OrlTest::vertexAt(text, 0, i) - a).length() > (OrlTest::vertexAt(text, 0, b) - a).length())
            b = i;
    }
    const QVector3D p = OrlTest::vertexAt(text, 0, b) - a;
    float best = 0;
    for (int i = 1; i < n / 2; ++i) {
        const float area = std::fabs(QVector3D::crossProduct(p, OrlTest::vertexAt(text, 0, i) - a).z());
        if (area > best) {
            best = area;
            c = i;
        }
    }
    const QVector3D q = OrlTest::vertexAt(text, 0, c) - a;
    const QVector3D pImage = OrlTest::vertexAt(placed, 0, b) - OrlTest::vertexAt(placed, 0, 0);
    const QVector3D qImage = OrlTest::vertexAt(placed, 0, c) - OrlTest::vertexAt(placed, 0, 0);
    const float det = p.x() * q.y() - p.y() * q.x();
    f.x = (q.y() * pImage - p.y() * qImage) / det;
    f.y = (p.x() * qImage - q.x() * pImage) / det;
    const QVector3D centre = glyphCentre(text);
    const QVector3D local = centre - a;
    const QVector3D centreImage = OrlTest::vertexAt(placed, 0, 0) + local.x() * f.x + local.y() * f.y + local.z() * f.z;
    f.foot = centreImage - centre.y() * f.y;
    return f;
}

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

} // namespace

class TestEmbosser : public QObject {
    Q_OBJECT
private slots:
    void planeNormal_data();
    void planeNormal();
    void walkAlongHandRings_data();
    void walkAlongHandRings();
    void turnOntoFacets_data();
    void turnOntoFacets();
    void glyphsFollowCylinder();
    void unreachableGlyphsLeftOut();
    void withoutRingsNothingMoves();
    void initTestCase();
    void toolWithoutTextOrModel();
    void textMeshes();
    void letterHeight_data();
    void letterHeight();
    void textOnCube_data();
    void textOnCube();
    void textRoundCylinder();
    void textLongerThanSection();
};

void TestEmbosser::planeNormal_data()
{
    QTest::addColumn<QVector3D>("surfaceNormal");
    QTest::addColumn<float>("angle");
    QTest::addColumn<QVector3D>("expected");

    QTest::newRow("up, no turn") << QVector3D(0, 0, 1) << 0.0f << QVector3D(0, 1, 0);
    QTest::newRow("up, quarter turn") << QVector3D(0, 0, 1) << 90.0f << QVector3D(-1, 0, 0);
    QTest::newRow("up, not unit length") << QVector3D(0, 0, 5) << 180.0f << QVector3D(0, -1, 0);
    QTest::newRow("along +X") << QVector3D(1, 0, 0) << 0.0f << QVector3D(0, 1, 0);
    QTest::newRow("along +X, quarter turn") << QVector3D(1, 0, 0) << 90.0f << QVector3D(0, 0, 1);
    QTest::newRow("along +Y") << QVector3D(0, 1, 0) << 0.0f << QVector3D(0, 0, -1);
}

void TestEmbosser::planeNormal()
{
    QFETCH(QVector3D, surfaceNormal);
    QFETCH(float, angle);
    QFETCH(QVector3D, expected);

    QVector3D out;
    Embosser::calcPlaneNor(out, surfaceNormal, angle);
    QVERIFY2((out - expected).length() < 1e-5f, qPrintable(vectorText(out)));

    // Whatever the normal, the plane holds it, and the angle turns the plane about it.
    const QVector3D tilted = QVector3D(0.3f, -0.5f, 0.8f).normalized();
    QVector3D a, b;
    Embosser::calcPlaneNor(a, tilted, angle);
    Embosser::calcPlaneNor(b, tilted, angle + 90);
    QVERIFY2(std::fabs(QVector3D::dotProduct(a, tilted)) < 1e-5f, qPrintable(vectorText(a)));
    QVERIFY2((QVector3D::crossProduct(a, b) - tilted).length() < 1e-5f, qPrintable(vectorText(b)));
}

void TestEmbosser::walkAlongHandRings_data()
{
    QTest::addColumn<QList<QPolygonF>>("rings");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QVector3D>("anchor");
    QTest::addColumn<float>("offset");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QVector3D>("dir");

    // Counter-clockwise, pair 0 from (0, 0) to (10, 0); the anchor's nearest point is (3, 0), 3
    // from the pair's start and 7 from its end.
    const QPolygonF square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const QVector3D below(3, -1, 0);
    const QVector3D east(1, 0, 0), north(0, 1, 0), west(-1, 0, 0), south(0, -1, 0);
    QTest::newRow("offset 0 at the nearest point") << QList<QPolygonF>{square} << true << below << 0.0f << true
                                                   << QVector3D(3, 0, 0) << east;
    QTest::newRow("forwards within the nearest pair")
        << QList<QPolygonF>{square} << true << below << 5.0f << true << QVector3D(8, 0, 0) << east;
    QTest::newRow("forwards to the end of the nearest pair")
        << QList<QPolygonF>{square} << true << below << 7.0f << true << QVector3D(10, 0, 0) << east;
    QTest::newRow("backwards within the nearest pair")
        << QList<QPolygonF>{square} << true << below << -2.0f << true << QVector3D(1, 0, 0) << east;
    QTest::newRow("forwards over two pairs")
        << QList<QPolygonF>{square} << true << below << 21.0f << true << QVector3D(6, 10, 0) << west;
    QTest::newRow("forwards to the last pair")
        << QList<QPolygonF>{square} << true << below << 32.0f << true << QVector3D(0, 5, 0) << south;
    QTest::newRow("forwards wrapping past the start") << QList<QPolygonF>{square} << true << QVector3D(-1, 5, 0)
                                                      << 8.0f << true << QVector3D(3, 0, 0) << east;
    QTest::newRow("backwards wrapping past the start")
        << QList<QPolygonF>{square} << true << below << -5.0f << true << QVector3D(0, 2, 0) << south;
    QTest::newRow("backwards to the far end of the last pair")
        << QList<QPolygonF>{square} << true << below << -33.0f << true << QVector3D(10, 0, 0) << north;
    QTest::newRow("forwards round the whole ring") << QList<QPolygonF>{square} << true << below << 40.0f << false
                                                   << QVector3D() << QVector3D();
    QTest::newRow("backwards round the whole ring") << QList<QPolygonF>{square} << true << below << -40.0f << false
                                                    << QVector3D() << QVector3D();

    // The same corners as an open run of three pairs: its ends are not joined.
    QTest::newRow("open ring, forwards") << QList<QPolygonF>{square} << false << below << 21.0f << true
                                         << QVector3D(6, 10, 0) << west;
    QTest::newRow("open ring, backwards past its start")
        << QList<QPolygonF>{square} << false << below << -5.0f << false << QVector3D() << QVector3D();
    QTest::newRow("open ring, forwards past its end") << QList<QPolygonF>{square} << false << QVector3D(5, 11, 0)
                                                      << 8.0f << false << QVector3D() << QVector3D();
    QTest::newRow("open ring, forwards past all its pairs")
        << QList<QPolygonF>{square} << false << below << 28.0f << false << QVector3D() << QVector3D();

    // Every side is 5 from the centre: the first pair wins, and the first of two equal rings.
    QTest::newRow("equal distances, first pair") << QList<QPolygonF>{square} << true << QVector3D(5, 5, 0) << 0.0f
                                                 << true << QVector3D(5, 0, 0) << east;
    const QPolygonF right = square.translated(20, 0);
    const QVector3D between(15, 5, 0);
    QTest::newRow("equal distances, first ring")
        << QList<QPolygonF>{right, square} << true << between << 0.0f << true << QVector3D(20, 5, 0) << south;
    QTest::newRow("equal distances, first ring swapped")
        << QList<QPolygonF>{square, right} << true << between << 0.0f << true << QVector3D(10, 5, 0) << north;

    // A doubled corner makes a pair without length, as near as the pair after it.
    const QPolygonF doubled({{10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    QTest::newRow("pair without length never nearest") << QList<QPolygonF>{doubled} << true << QVector3D(11, -1, 0)
                                                       << 0.0f << true << QVector3D(10, 0, 0) << north;
}

void TestEmbosser::walkAlongHandRings()
{
    QFETCH(QList<QPolygonF>, rings);
    QFETCH(bool, closed);
    QFETCH(QVector3D, anchor);
    QFETCH(float, offset);
    QFETCH(bool, reached);
    QFETCH(QVector3D, point);
    QFETCH(QVector3D, dir);

    const HandRings hand(rings, closed);
    GlyphLists glyphs;
    addBoxGlyph(glyphs, QPointF(offset, 0));
    const std::vector<float> before = glyphs.vertices.front();
    if (!reached)
        QTest::ignoreMessage(QtWarningMsg, "glyphs left out, reaching past the end of the section: 1");
    PlacingEmbosser::doEmbosser(glyphs.vertices, glyphs.indices, nullptr, &hand.rings, anchor);

    if (!reached) {
        QVERIFY(glyphs.vertices.empty());
        QVERIFY(glyphs.indices.empty());
        return;
    }
    QCOMPARE(int(glyphs.vertices.size()), 1);
    QCOMPARE(glyphs.indices.front().size(), std::size_t(36));
    // Without a mesh the glyph stands on +Z, the default normal.
    const QString fault = frameFault(before, glyphs.vertices.front(), glyphCentre(before), point, dir, {0, 0, 1});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestEmbosser::turnOntoFacets_data()
{
    QTest::addColumn<QVector3D>("planePoint");
    QTest::addColumn<QVector3D>("planeNormal");
    QTest::addColumn<QVector3D>("anchor");
    QTest::addColumn<QPointF>("glyphAt");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QVector3D>("dir");
    QTest::addColumn<QVector3D>("normal");

    // The cube from -10 to 10 cut at z = 0: its ring runs counter-clockwise about +Z, so along +Y
    // on the +X face; the anchor's nearest section point is (10, 3, 0).
    const QVector3D middle(0, 0, 0), up(0, 0, 1);
    const QVector3D anchor(12, 3, 0.5f);
    QTest::newRow("offset 0 on the +X face") << middle << up << anchor << QPointF(0, 0) << QVector3D(10, 3, 0)
                                             << QVector3D(0, 1, 0) << QVector3D(1, 0, 0);
    QTest::newRow("raised by its height") << middle << up << anchor << QPointF(0, 3) << QVector3D(10, 3, 0)
                                          << QVector3D(0, 1, 0) << QVector3D(1, 0, 0);
    QTest::newRow("forwards round the corner") << middle << up << anchor << QPointF(10, 0) << QVector3D(7, 10, 0)
                                               << QVector3D(-1, 0, 0) << QVector3D(0, 1, 0);
    QTest::newRow("backwards round the corner") << middle << up << anchor << QPointF(-15, -1) << QVector3D(8, -10, 0)
                                                << QVector3D(1, 0, 0) << QVector3D(0, -1, 0);
    QTest::newRow("half way round forwards") << middle << up << anchor << QPointF(40, 0) << QVector3D(-10, -3, 0)
                                             << QVector3D(0, -1, 0) << QVector3D(-1, 0, 0);
    QTest::newRow("half way round backwards") << middle << up << anchor << QPointF(-40, 0) << QVector3D(-10, -3, 0)
                                              << QVector3D(0, -1, 0) << QVector3D(-1, 0, 0);
    // Cut at y = 3 with the normal -Y, the ring climbs the +X face: the glyph's height runs
    // along -Y there, against the Y axis that the turn onto the facet gives it first.
    const QVector3D side(0, 3, 0);
    QTest::newRow("climbing the +X face") << side << QVector3D(0, -1, 0) << QVector3D(12, 3, 1) << QPointF(1.5, 1)
                                          << QVector3D(10, 3, 2.5f) << QVector3D(0, 0, 1) << QVector3D(1, 0, 0);
    QTest::newRow("across the top face") << side << QVector3D(0, 1, 0) << QVector3D(0, 3, 11) << QPointF(-1, 0)
                                         << QVector3D(-1, 3, 10) << QVector3D(1, 0, 0) << QVector3D(0, 0, 1);
    QTest::newRow("across the top face the other way") << side << QVector3D(0, -1, 0) << QVector3D(0, 3, 11)
                                                       << QPointF(-1, 2) << QVector3D(1, 3, 10)
                                                       << QVector3D(-1, 0, 0) << QVector3D(0, 0, 1);
    QTest::newRow("under the bottom face") << side << QVector3D(0, 1, 0) << QVector3D(0, 3, -11) << QPointF(-1, 2)
                                           << QVector3D(1, 3, -10) << QVector3D(-1, 0, 0) << QVector3D(0, 0, -1);
}

void TestEmbosser::turnOntoFacets()
{
    QFETCH(QVector3D, planePoint);
    QFETCH(QVector3D, planeNormal);
    QFETCH(QVector3D, anchor);
    QFETCH(QPointF, glyphAt);
    QFETCH(QVector3D, point);
    QFETCH(QVector3D, dir);
    QFETCH(QVector3D, normal);

    const MeshSection section(Fixture::box({-10, -10, -10}, {10, 10, 10}), planePoint, planeNormal);
    QCOMPARE(section.rings.size(), 1);
    GlyphLists glyphs;
    addBoxGlyph(glyphs, glyphAt);
    const std::vector<float> before = glyphs.vertices.front();
    PlacingEmbosser::doEmbosser(glyphs.vertices, glyphs.indices, &section.mesh, &section.rings, anchor);

    QCOMPARE(int(glyphs.vertices.size()), 1);
    const QString fault = frameFault(before, glyphs.vertices.front(), glyphCentre(before), point, dir, normal);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Turned, not mirrored: the glyph keeps its outward winding.
    QVERIFY(OrlTest::signedVolume(glyphs.vertices.front(), glyphs.indices.front()) > 0);
}

void TestEmbosser::glyphsFollowCylinder()
{
    // A row of glyphs 3 apart, laid round a cylinder of radius 20 cut at z = 5 from the +X side.
    const float radius = 20;
    const MeshSection section(cylinder(radius, 0, 10, 96), {0, 0, 5}, {0, 0, 1});
    GlyphLists glyphs;
    const int count = 9;
    for (int k = 0; k < count; ++k)
        addBoxGlyph(glyphs, QPointF(3.0 * (k - count / 2), 1.0));
    PlacingEmbosser::doEmbosser(glyphs.vertices, glyphs.indices, &section.mesh, &section.rings, {25, 0, 5});
    QCOMPARE(int(glyphs.vertices.size()), count);

    int k = 0;
    QVector3D previous;
    for (const std::vector<float> &xyz : glyphs.vertices) {
        // Box vertices 0 and 4 differ only in z, by the depth of 1.
        const QVector3D zAxis = OrlTest::vertexAt(xyz, 0, 4) - OrlTest::vertexAt(xyz, 0, 0);
        const QVector3D centre = glyphCentre(xyz);
        // The glyph's middle sits 1 above the line, across the ring, which is +Z here.
        const QVector3D onRing = centre - QVector3D(0, 0, 1);
        const float r = onRing.toVector2D().length();
        QVERIFY2(std::fabs(onRing.z() - 5) < 1e-3f, qPrintable(vectorText(centre)));
        // Chords of 96 sides lie at most r (1 - cos(pi / 96)) inside the circle.
        QVERIFY2(r <= radius + 1e-3f && r > radius * 0.999f, qPrintable(vectorText(centre)));
        const QVector3D radial = QVector3D(onRing.x(), onRing.y(), 0).normalized();
        QVERIFY2(QVector3D::dotProduct(zAxis, radial) > 0.998f, qPrintable(vectorText(zAxis)));
        if (k > 0) {
            // Arc length 3 between neighbours: counter-clockwise seen from +Z.
            const float turn = QVector3D::crossProduct(previous, onRing).z();
            QVERIFY2(turn > 0, qPrintable(QStringLiteral("glyph %1 runs clockwise").arg(k)));
            QVERIFY2(std::fabs((onRing - previous).length() - 3) < 0.01f, qPrintable(vectorText(onRing)));
        } else {
            QVERIFY2(onRing.y() < 0, "negative offsets go clockwise from the anchor");
        }
        previous = onRing;
        ++k;
    }
}

void TestEmbosser::unreachableGlyphsLeftOut()
{
    // The ring round the cube is 80 long. From (10, 3, 0), 3 from the start of its pair and 7
    // from the end, the walk passes the seven other pairs and reaches 77 forwards, 73 backwards.
    const MeshSection section(Fixture::box({-10, -10, -10}, {10, 10, 10}), {0, 0, 0}, {0, 0, 1});
    GlyphLists glyphs;
    const float offsets[] = {-75, -60, 0, 20, 79, 90};
    for (float s : offsets)
        addBoxGlyph(glyphs, QPointF(s, 0));
    OrlTest::LogCapture capture(QStringLiteral("orl.embosser"));
    PlacingEmbosser::doEmbosser(glyphs.vertices, glyphs.indices, &section.mesh, &section.rings, {12, 3, 0});

    QCOMPARE(int(glyphs.vertices.size()), 3);
    QCOMPARE(int(glyphs.indices.size()), 3);
    QCOMPARE(capture.count(QStringLiteral("reaching past the end of the section: 3")), 1);
    for (const std::vector<float> &xyz : glyphs.vertices) {
        const QVector3D c = glyphCentre(xyz);
        const float onBox = std::max(std::fabs(c.x()), std::fabs(c.y()));
        QVERIFY2(std::fabs(onBox - 10) < 1e-3f && std::fabs(c.z()) < 1e-3f, qPrintable(vectorText(c)));
    }
}

void TestEmbosser::withoutRingsNothingMoves()
{
    // A plane that misses the cube, and a tetrahedron touched only at its apex, whose every
    // pair has no length: no ring to lay the glyphs along.
    const MeshSection missed(Fixture::box({-10, -10, -10}, {10, 10, 10}), {0, 0, 20}, {0, 0, 1});
    const MeshSection apex(Fixture::tetrahedronOnApex(), {0, 0, 0}, {0, 0, 1});
    for (const MeshSection *section : {&missed, &apex}) {
        GlyphLists glyphs;
        addBoxGlyph(glyphs, QPointF(1, 2));
        const std::list<std::vector<float>> before = glyphs.vertices;
        PlacingEmbosser::doEmbosser(glyphs.vertices, glyphs.indices, &section->mesh, &section->rings, {0, 0, 0});
        QVERIFY(glyphs.vertices == before);
    }
}

void TestEmbosser::initTestCase()
{
    QVERIFY2(QFontInfo(testFont()).family() == QStringLiteral("DejaVu Sans"),
             qPrintable("DejaVu Sans is not installed; got " + QFontInfo(testFont()).family()));
}

void TestEmbosser::toolWithoutTextOrModel()
{
    Embosser embosser;
    QSignalSpy updated(&embosser, &Embosser::dataUpdated);
    QVERIFY(!embosser.hasInitMesh());
    QVERIFY(!embosser.hasInitText());

    // No model: the signal still comes, and there is nothing to show.
    embosser.doEmbosser(QVector3D(1, 2, 3), QVector3D(0, 0, 1), 30);
    QCOMPARE(updated.count(), 1);
    std::vector<float> xyz{1, 2, 3};
    std::vector<int> indices{0, 0, 0};
    embosser.getTextData(xyz, indices);
    QVERIFY(xyz.empty() && indices.empty());

    const Fixture::Arrays cube = Fixture::box({-1, -1, -1}, {1, 1, 1});
    embosser.initMesh(cube.xyz.constData(), cube.xyz.size(), cube.indices.constData(), cube.indices.size());
    QVERIFY(embosser.hasInitMesh());
    KEL::Mesh3D mesh;
    cube.load(mesh);
    embosser.initMesh(&mesh);
    QVERIFY(embosser.hasInitMesh());

    // An empty text, or one of spaces only, removes the letters of the one before.
    embosser.initText(QStringLiteral("Ab"), testFont(), 2);
    QVERIFY(embosser.hasInitText());
    QCOMPARE(updated.count(), 2);
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        embosser.initText(QStringLiteral("Ab"), testFont(), 2);
        embosser.initText(blank, testFont(), 2);
        QVERIFY(!embosser.hasInitText());
        QVERIFY(embosser.getTextVertices().empty() && embosser.getNorTextVertices().empty());
        embosser.getTextData(xyz, indices);
        QVERIFY(xyz.empty() && indices.empty());
    }

    embosser.initText(QStringLiteral("Ab"), testFont(), 2);
    const int emitted = updated.count();
    embosser.clearText();
    QCOMPARE(updated.count(), emitted);
    QVERIFY(!embosser.hasInitText());
    QVERIFY(embosser.getTextVertices().empty() && embosser.getTextIndices().empty());
    QVERIFY(embosser.getNorTextVertices().empty() && embosser.getNorTextIndices().empty());
}

void TestEmbosser::textMeshes()
{
    // "O" holds a hole, "i" comes in two pieces: three glyph meshes in one.
    Embosser embosser;
    embosser.initText(QStringLiteral("Oi"), testFont(), 3);
    QCOMPARE(int(embosser.getNorTextVertices().size()), 3);
    QCOMPARE(embosser.getNorTextIndices().size(), embosser.getNorTextVertices().size());
    // Before any placing the placed glyphs are the text-space ones.
    QVERIFY(embosser.getTextVertices() == embosser.getNorTextVertices());

    std::vector<float> xyz;
    std::vector<int> indices;
    embosser.getTextData(xyz, indices);
    std::size_t floats = 0, triangles = 0;
    auto glyphIndices = embosser.getTextIndices().cbegin();
    for (const std::vector<float> &glyph : embosser.getTextVertices()) {
        // Each glyph's block of the merged mesh names only that glyph's vertices.
        const int base = int(floats / 3);
        const int count = int(glyph.size() / 3);
        for (std::size_t k = 0; k < glyphIndices->size(); ++k) {
            const int index = indices[triangles + k];
            QVERIFY2(index == (*glyphIndices)[k] + base,
                     qPrintable(QStringLiteral("index %1 of a glyph at %2 is %3").arg(k).arg(base).arg(index)));
            QVERIFY(index < base + count);
        }
        floats += glyph.size();
        triangles += glyphIndices->size();
        ++glyphIndices;
    }
    QCOMPARE(xyz.size(), floats);
    QCOMPARE(indices.size(), triangles);
    const QString fault = OrlTest::closedSurfaceFault(xyz, indices);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    std::vector<float> norXyz;
    std::vector<int> norIndices;
    embosser.getNorTextData(norXyz, norIndices);
    QVERIFY(norXyz == xyz && norIndices == indices);
}

void TestEmbosser::letterHeight_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<float>("lines");
    QTest::addColumn<float>("scale");

    const int lineHeight = QFontMetrics(testFont()).height();
    QTest::newRow("one line of the font") << testFont() << float(lineHeight) << 1.0f;
    QTest::newRow("half a line") << testFont() << lineHeight / 2.0f << 0.5f;
    QTest::newRow("five millimetres") << testFont() << 5.0f << 5.0f / lineHeight;
    // So small that its integer line height is 0: nothing to divide by.
    QFont tiny(QStringLiteral("DejaVu Sans"));
    tiny.setPointSizeF(0.1);
    QTest::newRow("font without line height") << tiny << 5.0f << 1.0f;
}

void TestEmbosser::letterHeight()
{
    QFETCH(QFont, font);
    QFETCH(float, lines);
    QFETCH(float, scale);

    const float depth = 1.5f;
    Embosser unscaled, scaled;
    unscaled.initText(QStringLiteral("Hg"), font, depth);
    QSignalSpy updated(&scaled, &Embosser::dataUpdated);
    scaled.initText(QStringLiteral("Hg"), font, lines, depth);
    QCOMPARE(updated.count(), 1);
    QVERIFY(!unscaled.getNorTextVertices().empty());
    QCOMPARE(scaled.getNorTextVertices().size(), unscaled.getNorTextVertices().size());
    auto reference = unscaled.getNorTextVertices().cbegin();
    for (const std::vector<float> &glyph : scaled.getNorTextVertices()) {
        QCOMPARE(glyph.size(), reference->size());
        for (std::size_t i = 0; i < glyph.size(); ++i) {
            // x and y follow the letter height; the extrusion keeps its depth.
            const float expected = i % 3 == 2 ? (*reference)[i] : (*reference)[i] * scale;
            QVERIFY2(std::fabs(glyph[i] - expected) <= 1e-4f * std::max(1.0f, std::fabs(expected)),
                     qPrintable(QStringLiteral("float %1 is %2, expected %3").arg(i).arg(double(glyph[i])).arg(double(expected))));
        }
        ++reference;
    }
    QVERIFY(scaled.getTextVertices() == scaled.getNorTextVertices());
}

void TestEmbosser::textOnCube_data()
{
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<float>("angle");

    QTest::newRow("top face") << QVector3D(3, -2, 20) << QVector3D(0, 0, 1) << 0.0f;
    QTest::newRow("top face, turned by 30 degrees") << QVector3D(3, -2, 20) << QVector3D(0, 0, 1) << 30.0f;
    QTest::newRow("+X face") << QVector3D(20, 1, 2) << QVector3D(1, 0, 0) << 0.0f;
    QTest::newRow("+X face, a quarter turn") << QVector3D(20, 1, 2) << QVector3D(1, 0, 0) << 90.0f;
    QTest::newRow("-Y face, turned past a half") << QVector3D(-2, -20, 1) << QVector3D(0, -1, 0) << 200.0f;
    QTest::newRow("bottom face, turned by 45 degrees") << QVector3D(0, 4, -20) << QVector3D(0, 0, -1) << 45.0f;
}

void TestEmbosser::textOnCube()
{
    QFETCH(QVector3D, point);
    QFETCH(QVector3D, normal);
    QFETCH(float, angle);

    // Letters 5 high on a cube 40 wide: every one stays on the picked face.
    const float depth = 1;
    const Fixture::Arrays cube = Fixture::box({-20, -20, -20}, {20, 20, 20});
    Embosser embosser;
    embosser.initMesh(cube.xyz.constData(), cube.xyz.size(), cube.indices.constData(), cube.indices.size());
    embosser.initText(QStringLiteral("Orlin"), testFont(), 5, depth);
    // The dot of the i is a glyph of its own.
    QCOMPARE(int(embosser.getNorTextVertices().size()), 6);
    QSignalSpy updated(&embosser, &Embosser::dataUpdated);
    embosser.doEmbosser(point, normal, angle);
    QCOMPARE(updated.count(), 1);
    // Placing starts again from the text-space glyphs: the same call gives the same result.
    const std::list<std::vector<float>> first = embosser.getTextVertices();
    embosser.doEmbosser(point, normal, angle);
    QVERIFY(embosser.getTextVertices() == first);

    QVector3D planeNormal;
    Embosser::calcPlaneNor(planeNormal, normal, angle);
    // The section runs counter-clockwise about the plane normal round the cube.
    const QVector3D along = QVector3D::crossProduct(planeNormal, normal);
    QCOMPARE(embosser.getTextVertices().size(), embosser.getNorTextVertices().size());
    auto text = embosser.getNorTextVertices().cbegin();
    for (const std::vector<float> &placed : embosser.getTextVertices()) {
        const GlyphFrame f = recoverFrame(*text, placed, depth);
        const QVector3D expectedFoot = point + glyphCentre(*text).x() * along;
        QVERIFY2((f.foot - expectedFoot).length() < 1e-3f,
                 qPrintable(vectorText(f.foot) + " instead of " + vectorText(expectedFoot)));
        QVERIFY2((f.z - normal).length() < 1e-4f, qPrintable("glyph Z along " + vectorText(f.z)));
        QVERIFY2((f.x - along).length() < 1e-4f, qPrintable("glyph X along " + vectorText(f.x)));
        QVERIFY2((f.y - planeNormal).length() < 1e-4f, qPrintable("glyph Y along " + vectorText(f.y)));
        ++text;
    }
}

void TestEmbosser::textRoundCylinder()
{
    // Text 8 high round a cylinder of radius 15, on the circle through the picked point.
    const float radius = 15, depth = 1.2f;
    const Fixture::Arrays drum = cylinder(radius, 0, 20, 120);
    Embosser embosser;
    embosser.initMesh(drum.xyz.constData(), drum.xyz.size(), drum.indices.constData(), drum.indices.size());
    embosser.initText(QStringLiteral("Orlindesk"), testFont(), 8, depth);
    // The dot of the i is a glyph of its own.
    QCOMPARE(int(embosser.getNorTextVertices().size()), 10);
    // Turned a quarter about +X, the plane's normal is +Z.
    embosser.doEmbosser(QVector3D(radius, 0, 8), QVector3D(1, 0, 0), 90);
    QCOMPARE(embosser.getTextVertices().size(), embosser.getNorTextVertices().size());

    auto text = embosser.getNorTextVertices().cbegin();
    for (const std::vector<float> &placed : embosser.getTextVertices()) {
        const GlyphFrame f = recoverFrame(*text, placed, depth);
        const float r = f.foot.toVector2D().length();
        QVERIFY2(std::fabs(f.foot.z() - 8) < 1e-3f && r <= radius + 1e-3f && r > radius * 0.9996f,
                 qPrintable("foot at " + vectorText(f.foot)));
        // The facet under each letter faces out from the axis, within half a facet's turn.
        const QVector3D radial = QVector3D(f.foot.x(), f.foot.y(), 0).normalized();
        QVERIFY2(QVector3D::dotProduct(f.z, radial) > 0.9996f, qPrintable("glyph Z along " + vectorText(f.z)));
        QVERIFY2((f.y - QVector3D(0, 0, 1)).length() < 1e-4f, qPrintable("glyph Y along " + vectorText(f.y)));
        // Each letter at its offset along the text, measured round the circle.
        const float angle = std::atan2(f.foot.y(), f.foot.x());
        QVERIFY2(std::fabs(angle * radius - glyphCentre(*text).x()) < 0.01f,
                 qPrintable(QStringLiteral("foot %1 round the circle").arg(double(angle * radius))));
        ++text;
    }
}

void TestEmbosser::textLongerThanSection()
{
    // A ring 40 round cannot hold a text several times as long: the letters that the walk
    // cannot reach either way round are left out, none piled up at the world origin.
    const QVector3D lo(100, 100, 0), hi(110, 110, 10);
    const Fixture::Arrays cube = Fixture::box(lo, hi);
    Embosser embosser;
    embosser.initMesh(cube.xyz.constData(), cube.xyz.size(), cube.indices.constData(), cube.indices.size());
    embosser.initText(QStringLiteral("Text that runs far round the small cube"), testFont(), 8, 1);
    const int glyphs = int(embosser.getNorTextVertices().size());
    OrlTest::LogCapture capture(QStringLiteral("orl.embosser"));
    embosser.doEmbosser(QVector3D(110, 105, 5), QVector3D(1, 0, 0), 90);

    const int placed = int(embosser.getTextVertices().size());
    QVERIFY2(placed > 0 && placed < glyphs, qPrintable(QStringLiteral("%1 of %2 placed").arg(placed).arg(glyphs)));
    QCOMPARE(int(embosser.getTextIndices().size()), placed);
    QCOMPARE(capture.count(QStringLiteral("reaching past the end of the section: %1").arg(glyphs - placed)), 1);
    std::vector<float> xyz;
    std::vector<int> indices;
    embosser.getTextData(xyz, indices);
    KEL::Bbox3D box;
    box.boundsFrom(xyz.data(), int(xyz.size()));
    QVERIFY2(box.xmin() > 95 && box.ymin() > 95 && box.zmin() > 0, qPrintable(vectorText(box.min())));
}

QTEST_MAIN(TestEmbosser)
#include "tst_embosser.moc"
