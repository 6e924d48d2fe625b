/*
 * Checks two array functions: simplifyTriangleData(), which welds equal vertices of an indexed
 * triangle mesh, and getBounds(), which finds the range of each axis. Both take raw pointers with
 * a count of floats, not of vertices. The cases come as data rows of plain vectors and are
 * compared by sameFloats(), because NaN and the sign of zero are part of the expected results.
 * Outputs are filled with stale values beforehand, so a function that leaves them untouched is
 * caught.
 */
#include "logcapture.h"
#include "slicerarrays.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

using Floats = std::vector<float>;
using Ints = std::vector<int>;

// QtTest keeps column values in QVariant, which needs these declarations for the vector types. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Floats)
Q_DECLARE_METATYPE(Ints)

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// For failure messages only: QString::number prints six significant digits, so two lists that
// differ in a last bit can read the same.
QString describe(const Floats &v)
{
    QStringList parts;
    for (float f : v)
        parts << QString::number(double(f));
    return parts.join(' ');
}

QString describe(const Ints &v)
{
    QStringList parts;
    for (int i : v)
        parts << QString::number(i);
    return parts.join(' ');
}

// Same floats, bit for bit where it matters: -0 and +0 differ, NaN equals NaN.
bool sameFloats(const Floats &a, const Floats &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool bothNan = std::isnan(a[i]) && std::isnan(b[i]);
        // NaN against a number fails here too, as NaN is unequal to everything. The sign test is
        // needed because -0 == +0 is true.
        if (!bothNan && (a[i] != b[i] || std::signbit(a[i]) != std::signbit(b[i])))
            return false;
    }
    return true;
}

} // namespace

class TestSlicerArrays : public QObject {
    Q_OBJECT
private slots:
    void weld_data();
    void weld();
    void malformedArraysAreRefused_data();
    void malformedArraysAreRefused();
    void weldLeavesInputsAlone();
    void bounds_data();
    void bounds();
};

// Expected vertices are numbered by their first use in the index list, and a triangle with two
// equal corners after welding is dropped.
void TestSlicerArrays::weld_data()
{
    QTest::addColumn<Floats>("vertices");
    QTest::addColumn<Ints>("indices");
    QTest::addColumn<Floats>("expectedVertices");
    QTest::addColumn<Ints>("expectedIndices");

    // Vertices 3 and 5 repeat 1 and 2, so vertex 4 becomes number 3 and the second triangle 3, 4,
    // 5 turns into 1, 3, 2.
    QTest::newRow("two triangles sharing an edge, six separate vertices")
        << Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0} << Ints{0, 1, 2, 3, 4, 5}
        << Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0} << Ints{0, 1, 2, 1, 3, 2};
    // The collapsed triangle comes first: its vertices are numbered before the kept one's.
    QTest::newRow("collapsed triangle dropped, its vertices still count")
        << Floats{5, 5, 5, 5, 5, 5, 7, 7, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0} << Ints{0, 1, 2, 3, 4, 5}
        << Floats{5, 5, 5, 7, 7, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0} << Ints{2, 3, 4};
    // Index 3 is used first and becomes 0, while old vertex 0 comes last and becomes 3. The
    // triangle 3, 2, 0 is thus written as 0, 2, 3.
    QTest::newRow("welded mesh keeps its triangles in order, vertices renumbered by first use")
        << Floats{0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0} << Ints{3, 1, 2, 3, 2, 0, 3, 0, 1}
        << Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1} << Ints{0, 1, 2, 0, 2, 3, 0, 3, 1};
    // The first vertex met supplies the stored value, so the output keeps -0 and sameFloats()
    // would reject +0 there.
    QTest::newRow("minus zero and plus zero are one vertex")
        << Floats{-0.f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1} << Ints{0, 1, 2, 3, 4, 5}
        << Floats{-0.f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1} << Ints{0, 1, 2, 0, 2, 3};
    // Welding has no tolerance: even the smallest positive float counts as different from 0.
    QTest::newRow("positions one float step apart stay apart")
        << Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, std::nextafter(0.f, 1.f), 0, 0} << Ints{0, 1, 2, 3, 1, 2}
        << Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, std::nextafter(0.f, 1.f), 0, 0} << Ints{0, 1, 2, 3, 1, 2};
    // Vertices 0 and 2 are both (NaN, 0, 0). Welded, the first triangle reads 0, 1, 0 and goes;
    // compared with == they would never match and it would stay.
    QTest::newRow("NaN corners weld into one and their triangle collapses")
        << Floats{kNaN, 0, 0, 1, 0, 0, kNaN, 0, 0, 0, 0, 0, 0, 1, 0} << Ints{0, 1, 2, 3, 1, 4, 3, 0, 4}
        << Floats{kNaN, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0} << Ints{2, 1, 3, 2, 0, 3};
    // A vertex that no triangle uses does not reach the output.
    QTest::newRow("no triangles") << Floats{1, 2, 3} << Ints{} << Floats{} << Ints{};
}

void TestSlicerArrays::weld()
{
    QFETCH(Floats, vertices);
    QFETCH(Ints, indices);
    QFETCH(Floats, expectedVertices);
    QFETCH(Ints, expectedIndices);

    // Stale contents in the outputs must not survive.
    Floats outVertices{9, 9, 9};
    Ints outIndices{0, 0, 0};
    simplifyTriangleData(outVertices, outIndices, vertices.data(), int(vertices.size()), indices.data(),
                         int(indices.size()));
    QVERIFY2(sameFloats(outVertices, expectedVertices),
             qPrintable(QString("vertices %1, expected %2").arg(describe(outVertices), describe(expectedVertices))));
    QVERIFY2(outIndices == expectedIndices,
             qPrintable(QString("indices %1, expected %2").arg(describe(outIndices), describe(expectedIndices))));
}

// The float count is a column of its own, so a row can claim 8 or -3 floats while the buffer
// really holds 9.
void TestSlicerArrays::malformedArraysAreRefused_data()
{
    QTest::addColumn<Floats>("vertices");
    QTest::addColumn<int>("nFloats");
    QTest::addColumn<Ints>("indices");

    const Floats triangle{0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Nine floats are three vertices, so 3 is the first index out of range.
    QTest::newRow("index past the last vertex") << triangle << 9 << Ints{0, 1, 3};
    QTest::newRow("negative index") << triangle << 9 << Ints{0, -1, 2};
    QTest::newRow("index count not a multiple of three") << triangle << 9 << Ints{0, 1, 2, 0};
    QTest::newRow("float count not a multiple of three") << triangle << 8 << Ints{0, 1, 2};
    QTest::newRow("negative float count") << triangle << -3 << Ints{0, 1, 2};
}

void TestSlicerArrays::malformedArraysAreRefused()
{
    QFETCH(Floats, vertices);
    QFETCH(int, nFloats);
    QFETCH(Ints, indices);

    // Must exist before the call in order to catch its message.
    OrlTest::LogCapture log("orl.stratifier");
    Floats outVertices{9, 9, 9};
    Ints outIndices{0, 1, 2};
    simplifyTriangleData(outVertices, outIndices, vertices.data(), nFloats, indices.data(), int(indices.size()));
    // A refusal means both outputs are emptied, with neither the old contents nor a partial mesh
    // left in them.
    QVERIFY2(outVertices.empty() && outIndices.empty(),
             qPrintable(QString("got vertices %1, indices %2").arg(describe(outVertices), describe(outIndices))));
    QVERIFY2(log.count("simplifyTriangleData") == 1, "the refusal was not reported");
}

void TestSlicerArrays::weldLeavesInputsAlone()
{
    const Floats vertices{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const Ints indices{0, 1, 2, 3, 4, 5};
    Floats inVertices = vertices;
    Ints inIndices = indices;
    Floats outVertices;
    Ints outIndices;
    simplifyTriangleData(outVertices, outIndices, inVertices.data(), int(inVertices.size()), inIndices.data(),
                         int(inIndices.size()));
    QCOMPARE(inVertices, vertices);
    QCOMPARE(inIndices, indices);
    // Four vertices of three floats, down from six: proof that the call did weld and did not pass
    // by doing nothing.
    QCOMPARE(outVertices.size(), std::size_t(12));
}

void TestSlicerArrays::bounds_data()
{
    QTest::addColumn<Floats>("xyz");
    QTest::addColumn<int>("count");
    QTest::addColumn<Floats>("expected");

    // The order is minimum then maximum for x, y and z. With no vertex each minimum is +infinity
    // and each maximum -infinity, an inverted range that any real coordinate would replace.
    const Floats empty{kInf, -kInf, kInf, -kInf, kInf, -kInf};
    QTest::newRow("no vertices") << Floats{1, 2, 3} << 0 << empty;
    QTest::newRow("negative count") << Floats{1, 2, 3} << -3 << empty;
    QTest::newRow("one vertex") << Floats{1, -2, 3} << 3 << Floats{1, 1, -2, -2, 3, 3};
    // The extremes come from different vertices: x runs from -4 in the second to 3 in the first,
    // and z from -5 in the third to 10 in the first.
    QTest::newRow("each axis on its own")
        << Floats{3, -1, 10, -4, 7, 0, 2, 2, -5} << 9 << Floats{-4, 3, -1, 7, -5, 10};
    QTest::newRow("only the first count floats") << Floats{0, 0, 0, 1, 1, 1, 50, 50, 50} << 6
                                                 << Floats{0, 1, 0, 1, 0, 1};
    // Seven floats hold two whole vertices; reading the seventh would make the x minimum -50.
    QTest::newRow("a trailing partial vertex is not read") << Floats{0, 0, 0, 1, 1, 1, -50} << 7
                                                           << Floats{0, 1, 0, 1, 0, 1};
    // Only the NaN coordinate is skipped, not its vertex: the first vertex has no x but still
    // gives the minima y = 1 and z = 2.
    QTest::newRow("NaN coordinates passed over") << Floats{kNaN, 1, 2, 3, kNaN, 4, 5, 6, kNaN} << 9
                                                 << Floats{3, 5, 1, 6, 2, 4};
}

void TestSlicerArrays::bounds()
{
    QFETCH(Floats, xyz);
    QFETCH(int, count);
    QFETCH(Floats, expected);

    // One float more than the function may write; the seventh is a guard that must still be 42
    // afterwards.
    Floats out(7, 42.f);
    getBounds(out.data(), xyz.data(), count);
    QCOMPARE(out[6], 42.f); // nothing past the six values
    // The guard is cut off because sameFloats() rejects lists of different length.
    out.resize(6);
    QVERIFY2(sameFloats(out, expected), qPrintable(QString("got %1, expected %2").arg(describe(out), describe(expected))));
}

// No window or GL is involved, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestSlicerArrays)
#include "tst_slicerarrays.moc"
