// Flat arrays to VTK poly data and back.

#include "vtkbridge.h"

#include <QtTest>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <functional>
#include <map>

using Ids = std::vector<vtkIdType>;
// Fills a poly data from a two-triangle mesh by one of the overloads.
using Filler = std::function<void(vtkPolyData *, bool keepWinding)>;
// Test columns travel through QVariant, so a std::function type has to be declared to the
// meta-type system, at global scope, before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Filler)

class TestVtkBridge : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the table
    // first, then the test runs once for each row.
    void toPolyData_data();
    void toPolyData();
    void emptyArrays();
    void remaindersIgnored();
    void roundTrip();
    void refusedData_data();
    void refusedData();
    void doublePointsRounded();
    void largerCellsTriangulated();
    void indicesAppended();
};

namespace {

// A unit square whose last corner is raised by 0.5, cut into two triangles that share the edge
// 1-2. The coordinates are exact in both float and double, so whole vectors can be compared
// without a tolerance.
const std::vector<float> kXyz{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f};
const std::vector<int> kIndices{0, 1, 2, 1, 3, 2};

// Copies the corner ids out, as the id list dies with this function. Their order is the winding,
// which the tests compare corner by corner.
Ids cell(vtkPolyData *data, vtkIdType i)
{
    vtkNew<vtkIdList> ids;
    data->GetPolys()->GetCellAtId(i, ids);
    return Ids(ids->begin(), ids->end());
}

// A poly data of four points of the given storage type and the given polygon cells.
void makePolyData(vtkPolyData *data, int pointType, const std::vector<Ids> &cells)
{
    vtkNew<vtkPoints> points;
    // The type is set before a point goes in, because changing it replaces the storage array. With
    // an integer type the 0.5 is cut to 0, which does no harm where only the refusal matters.
    points->SetDataType(pointType);
    for (size_t i = 0; i < kXyz.size(); i += 3)
        points->InsertNextPoint(kXyz[i], kXyz[i + 1], kXyz[i + 2]);
    vtkNew<vtkCellArray> polys;
    for (const Ids &c : cells)
        polys->InsertNextCell(vtkIdType(c.size()), c.data());
    // The poly data takes its own references here; those of the two vtkNew objects end on return,
    // so nothing else keeps the arrays alive.
    data->SetPoints(points);
    data->SetPolys(polys);
}

} // namespace

void TestVtkBridge::toPolyData_data()
{
    QTest::addColumn<Filler>("fill");
    QTest::addColumn<bool>("keepWinding");
    const Filler vectors = [](vtkPolyData *out, bool keep) { VtkBridge::swapToVtkPolyData(kXyz, kIndices, out, keep); };
    const Filler triples = [](vtkPolyData *out, bool keep) {
        // These vectors are gone before the test reads the poly data, so the overload has to copy
        // them; a poly data that pointed into them would read freed memory.
        const std::vector<std::array<float, 3>> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
        const std::vector<std::array<int, 3>> t{{0, 1, 2}, {1, 3, 2}};
        VtkBridge::swapToVtkPolyData(v, t, out, keep);
    };
    const Filler floats = [](vtkPolyData *out, bool keep) {
        // The pointer overloads take the number of array entries, not of points or triangles: 12
        // floats for four points and 6 indices for two triangles.
        VtkBridge::swapToVtkPolyData(kXyz.data(), int(kXyz.size()), kIndices.data(), int(kIndices.size()), out, keep);
    };
    const Filler doubles = [](vtkPolyData *out, bool keep) {
        const std::vector<double> xyz(kXyz.begin(), kXyz.end());
        VtkBridge::swapToVtkPolyData(xyz.data(), int(xyz.size()), kIndices.data(), int(kIndices.size()), out, keep);
    };
    QTest::newRow("float vectors") << vectors << true;
    QTest::newRow("float vectors, reversed") << vectors << false;
    QTest::newRow("triples") << triples << true;
    QTest::newRow("triples, reversed") << triples << false;
    // The vector and triple forms run with both windings, the pointer forms with one each: float
    // kept, double reversed.
    QTest::newRow("float pointer") << floats << true;
    QTest::newRow("double pointer, reversed") << doubles << false;
}

void TestVtkBridge::toPolyData()
{
    QFETCH(Filler, fill);
    QFETCH(bool, keepWinding);
    vtkNew<vtkPolyData> data;
    // Whatever the poly data held before is replaced.
    makePolyData(data, VTK_DOUBLE, {{0, 1, 2, 3}, {0, 1}});
    fill(data, keepWinding);
    // Points are stored as float whatever came in, including the row that passes doubles and the
    // double points put there beforehand.
    QCOMPARE(data->GetPoints()->GetDataType(), VTK_FLOAT);
    QCOMPARE(int(data->GetNumberOfPoints()), 4);
    QCOMPARE(int(data->GetNumberOfPolys()), 2);
    // The old content had a two-point cell among its polygons; neither it nor the quad may survive
    // the fill.
    QCOMPARE(data->GetNumberOfLines(), vtkIdType(0));
    double p[3];
    data->GetPoint(3, p);
    QCOMPARE(p[0], 1.0);
    QCOMPARE(p[2], 0.5);
    // Reversing swaps the first and last corner and leaves the middle one: 0 1 2 becomes 2 1 0,
    // and 1 3 2 becomes 2 3 1.
    QCOMPARE(cell(data, 0), keepWinding ? Ids({0, 1, 2}) : Ids({2, 1, 0}));
    QCOMPARE(cell(data, 1), keepWinding ? Ids({1, 3, 2}) : Ids({2, 3, 1}));
    // The poly data holds the only references.
    QCOMPARE(data->GetPoints()->GetReferenceCount(), 1);
    QCOMPARE(data->GetPolys()->GetReferenceCount(), 1);
}

void TestVtkBridge::emptyArrays()
{
    vtkNew<vtkPolyData> data;
    VtkBridge::swapToVtkPolyData(std::vector<float>(), std::vector<int>(), data, true);
    // Empty input still gives a points object, so callers can ask for the points without a null
    // check.
    QVERIFY(data->GetPoints());
    QCOMPARE(data->GetNumberOfPoints(), vtkIdType(0));
    QCOMPARE(data->GetNumberOfPolys(), vtkIdType(0));
    // The 7 marks an array that was not written. Only the indices are compared after the refusal;
    // nothing is promised here about the coordinates.
    std::vector<float> xyz{7};
    std::vector<int> indices{7};
    QVERIFY2(!VtkBridge::swapToRawData(data, xyz, indices), "an empty poly data is no mesh");
    QCOMPARE(indices, std::vector<int>{7});
}

void TestVtkBridge::remaindersIgnored()
{
    // Eleven floats make three points with two left over, and four indices make one triangle with
    // one left over.
    const std::vector<float> xyz{0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9};
    const std::vector<int> indices{0, 1, 2, 2};
    vtkNew<vtkPolyData> data;
    VtkBridge::swapToVtkPolyData(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()), data, true);
    QCOMPARE(int(data->GetNumberOfPoints()), 3);
    QCOMPARE(int(data->GetNumberOfPolys()), 1);
}

void TestVtkBridge::roundTrip()
{
    vtkNew<vtkPolyData> data;
    VtkBridge::swapToVtkPolyData(kXyz, kIndices, data, true);
    std::vector<float> xyz;
    std::vector<int> indices;
    QVERIFY(VtkBridge::swapToRawData(data, xyz, indices));
    QCOMPARE(xyz, kXyz);
    QCOMPARE(indices, kIndices);

    // Reversed twice is the original again; doubles come back exactly from float storage.
    VtkBridge::swapToVtkPolyData(kXyz, kIndices, data, false);
    std::vector<double> xyzDouble;
    std::vector<int> reversed;
    // The same poly data is read into doubles here: its storage is float, and widening a float to
    // double loses nothing.
    QVERIFY(VtkBridge::swapToRawData(data, xyzDouble, reversed));
    QCOMPARE(xyzDouble, std::vector<double>(kXyz.begin(), kXyz.end()));
    QCOMPARE(reversed, (std::vector<int>{2, 1, 0, 2, 3, 1}));
    std::vector<float> xyz2;
    std::vector<int> indices2;
    // The indices read back are already reversed, so filling with keepWinding false turns 2 1 0
    // and 2 3 1 back into 0 1 2 and 1 3 2.
    VtkBridge::swapToVtkPolyData(xyz, reversed, data, false);
    QVERIFY(VtkBridge::swapToRawData(data, xyz2, indices2));
    QCOMPARE(indices2, kIndices);
}

void TestVtkBridge::refusedData_data()
{
    QTest::addColumn<int>("pointType");
    QTest::addColumn<bool>("withPolys");
    QTest::addColumn<bool>("withPoints");
    // Size of the coordinate array after the refusal. Integer storage is refused once the array
    // has been sized for the four points, hence 12; missing polygons or points are noticed earlier
    // and leave the caller's 5 entries.
    QTest::addColumn<int>("xyzSize");
    QTest::newRow("points stored as integers") << int(VTK_INT) << true << true << 12;
    QTest::newRow("points stored as shorts") << int(VTK_SHORT) << true << true << 12;
    QTest::newRow("no polygons") << int(VTK_FLOAT) << false << true << 5;
    QTest::newRow("no points") << int(VTK_FLOAT) << true << false << 5;
}

void TestVtkBridge::refusedData()
{
    QFETCH(int, pointType);
    QFETCH(bool, withPolys);
    QFETCH(bool, withPoints);
    QFETCH(int, xyzSize);
    vtkNew<vtkPolyData> data;
    // Without polygons the poly data gets an empty cell array, not a null one, whereas the points
    // below are really taken away.
    makePolyData(data, pointType, withPolys ? std::vector<Ids>{{0, 1, 2}} : std::vector<Ids>{});
    if (!withPoints)
        data->SetPoints(nullptr);
    // Five is no multiple of three, so an untouched array cannot be mistaken for one sized for
    // points.
    std::vector<float> xyz(5, 1);
    std::vector<int> indices{4};
    QVERIFY(!VtkBridge::swapToRawData(data, xyz, indices));
    QCOMPARE(int(xyz.size()), xyzSize);
    QCOMPARE(indices, std::vector<int>{4});
    QVERIFY2(!VtkBridge::swapToRawData(nullptr, xyz, indices), "null data");
}

void TestVtkBridge::doublePointsRounded()
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    const double third = 1.0 / 3;
    // None of these three fits a float exactly: 1e10 + 1 needs 34 significant bits and a float has
    // 24.
    points->InsertNextPoint(third, 0.1, 1e10 + 1);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    vtkNew<vtkCellArray> polys;
    const vtkIdType tri[3] = {0, 1, 2};
    polys->InsertNextCell(3, tri);
    vtkNew<vtkPolyData> data;
    data->SetPoints(points);
    data->SetPolys(polys);
    std::vector<float> xyz;
    std::vector<int> indices;
    QVERIFY(VtkBridge::swapToRawData(data, xyz, indices));
    QCOMPARE(xyz[0], float(third));
    QCOMPARE(xyz[1], 0.1f);
    QCOMPARE(xyz[2], float(1e10 + 1));
    std::vector<double> exact;
    // The double overload must not pass through float on the way: a third rounded to float is off
    // by about 1e-8, far more than QCOMPARE allows for doubles.
    QVERIFY(VtkBridge::swapToRawData(data, exact, indices));
    QCOMPARE(exact[0], third);
}

void TestVtkBridge::largerCellsTriangulated()
{
    vtkNew<vtkPolyData> data;
    // A quad between two triangles, and a line kept among the polygons.
    makePolyData(data, VTK_FLOAT, {{0, 1, 2}, {0, 1, 3, 2}, {3, 1}, {2, 1, 3}});
    std::vector<float> xyz;
    std::vector<int> indices;
    QVERIFY(VtkBridge::swapToRawData(data, xyz, indices));
    // Four triangles of three indices: one from each triangle cell, two from the quad and none
    // from the line.
    QCOMPARE(int(indices.size()), 12);
    // The output follows the order of the cells, so the first and last triangles stand at the two
    // ends and the quad's pair at entries 3 to 8.
    QCOMPARE(std::vector<int>(indices.begin(), indices.begin() + 3), (std::vector<int>{0, 1, 2}));
    QCOMPARE(std::vector<int>(indices.end() - 3, indices.end()), (std::vector<int>{2, 1, 3}));
    // The quad's two triangles keep its winding: its four sides run as in the quad, and the
    // diagonal once each way.
    std::map<std::pair<int, int>, int> edges;
    // Counts directed edges, from each corner to the next, so a triangle wound the wrong way would
    // show up as a side running backwards.
    for (int t = 3; t < 9; t += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{indices[size_t(t + k)], indices[size_t(t + (k + 1) % 3)]}];
    for (const auto &side : {std::make_pair(0, 1), std::make_pair(1, 3), std::make_pair(3, 2), std::make_pair(2, 0)})
        QVERIFY2(edges[side] == 1, qPrintable(QString("side %1-%2").arg(side.first).arg(side.second)));
    // Four sides and the diagonal in both directions make six; any other edge would mean a
    // triangle that does not belong to the quad.
    QCOMPARE(int(edges.size()), 6);
}

void TestVtkBridge::indicesAppended()
{
    vtkNew<vtkPolyData> data;
    VtkBridge::swapToVtkPolyData(kXyz, kIndices, data, true);
    // The two outputs are treated differently: coordinates are replaced, so 100 old entries shrink
    // to 12, while indices grow by 6 at each call. A caller that reuses its index array has to
    // clear it first.
    std::vector<float> xyz(100, 3);
    std::vector<int> indices;
    QVERIFY(VtkBridge::swapToRawData(data, xyz, indices));
    QVERIFY(VtkBridge::swapToRawData(data, xyz, indices));
    QCOMPARE(int(xyz.size()), 12);
    QCOMPARE(int(indices.size()), 12);
    QCOMPARE(std::vector<int>(indices.begin() + 6, indices.end()), kIndices);
}

// No application object is created, as nothing here needs an event loop. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestVtkBridge)
#include "tst_vtkbridge.moc"
