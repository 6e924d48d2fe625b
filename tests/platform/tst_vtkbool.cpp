// The boolean filter on VTK poly data: the four operations on closed meshes, meshes that do not
// meet, and inputs that bound no volume giving an empty output.

#include "meshchecks.h"
#include "meshfixtures.h"
#include "vtkbridge.h"
#include "vtkpolydatabooleanfilter.h"

#include <QtTest>

#include <limits>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

using Fixture::Arrays;

Q_DECLARE_METATYPE(Fixture::Arrays)

class TestVtkBool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void secondInputThatMissesLeavesFirst();
    void secondInputInsideMakesCavity();
    void refusedInputs_data();
    void refusedInputs();
    void polygonsAndUnweldedInputAccepted_data();
    void polygonsAndUnweldedInputAccepted();
    void solidsTouchingAlongAnEdge();
    void voxelsTouchingAlongEdges_data();
    void voxelsTouchingAlongEdges();
    void operModeClamped();
};

namespace {

struct Result {
    std::vector<float> xyz;
    std::vector<int> indices;
    bool empty = true;
    bool floatPoints = false;
    bool trianglesOnly = true;
};

Arrays withoutLastFacet(Arrays m)
{
    m.indices.resize(m.indices.size() - 3);
    return m;
}

void toPolyData(const Arrays &m, vtkPolyData *out)
{
    VtkBridge::swapToVtkPolyData(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size(), out, true);
}

Result run(int mode, vtkPolyData *first, vtkPolyData *second)
{
    vtkNew<vtkPolyDataBooleanFilter> filter;
    filter->SetOperMode(mode);
    filter->SetInputData(0, first);
    filter->SetInputData(1, second);
    filter->Update();
    vtkPolyData *out = filter->GetOutput();
    Result r;
    r.empty = out->GetNumberOfPoints() == 0 && out->GetNumberOfPolys() == 0;
    r.floatPoints = out->GetPoints() && out->GetPoints()->GetDataType() == VTK_FLOAT;
    const auto cell = vtk::TakeSmartPointer(out->GetPolys()->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell())
        r.trianglesOnly = r.trianglesOnly && cell->GetCurrentCell()->GetNumberOfIds() == 3;
    if (!r.empty)
        VtkBridge::swapToRawData(out, r.xyz, r.indices);
    return r;
}

Result run(int mode, const Arrays &first, const Arrays &second)
{
    vtkNew<vtkPolyData> a, b;
    toPolyData(first, a);
    toPolyData(second, b);
    return run(mode, a, b);
}

// Checks a result that must be a closed solid of the given volume, to a relative tolerance;
// with touching, solids of it may touch along edges as those of the input did.
QString solidFault(const Result &r, double volume, double tolerance = 1e-4, bool touching = false)
{
    if (r.empty)
        return "the output is empty";
    if (!r.floatPoints)
        return "the points are not single precision";
    if (!r.trianglesOnly)
        return "the output has cells other than triangles";
    const QString open = touching ? OrlTest::unbalancedEdgeFault(r.indices) : OrlTest::closedSurfaceFault(r.xyz, r.indices);
    if (!open.isEmpty())
        return open;
    const double v = OrlTest::signedVolume(r.xyz, r.indices);
    if (std::fabs(v - volume) > tolerance * std::max(1.0, volume))
        return QString("volume %1, expected %2").arg(v, 0, 'g', 8).arg(volume);
    return QString();
}

const Arrays kCube = Fixture::box({0, 0, 0}, {2, 2, 2});

// Unit voxels at the given cells, as a voxel mesher makes them: a face wherever a cell has no
// neighbour, corners shared by coordinate, faces pointing out of the solid.
Arrays voxels(const QVector<QVector<int>> &cells)
{
    Arrays m;
    QMap<QVector<int>, int> corners;
    const auto corner = [&](int x, int y, int z) {
        const QVector<int> key{x, y, z};
        if (!corners.contains(key))
            corners.insert(key, m.vertex(QVector3D(x, y, z)));
        return corners.value(key);
    };
    for (const QVector<int> &c : cells) {
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                QVector<int> neighbour = c;
                neighbour[axis] += side ? 1 : -1;
                if (cells.contains(neighbour))
                    continue;
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                int id[4];
                for (int k = 0; k < 4; ++k) {
                    int p[3] = {c[0], c[1], c[2]};
                    p[axis] += side;
                    p[u] += (k == 1 || k == 2);
                    p[w] += (k >= 2);
                    id[k] = corner(p[0], p[1], p[2]);
                }
                QVector3D outward;
                outward[axis] = side ? 1 : -1;
                m.quad(id[0], id[1], id[2], id[3], outward);
            }
        }
    }
    return m;
}

} // namespace

void TestVtkBool::initTestCase()
{
    // Every refused input is reported; the output says enough here.
    vtkObject::GlobalWarningDisplayOff();
}

void TestVtkBool::operations_data()
{
    QTest::addColumn<Arrays>("second");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("volume");
    // Crosses the cube's +x face: overlap 1 x 1 x 1.
    const Arrays bar = Fixture::box({1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
    // Shares four face planes with the cube: overlap 1 x 2 x 2.
    const Arrays flush = Fixture::box({1, 0, 0}, {3, 2, 2});
    QTest::newRow("union") << bar << 0 << 9.0;
    QTest::newRow("intersection") << bar << 1 << 1.0;
    QTest::newRow("difference") << bar << 2 << 7.0;
    QTest::newRow("reverse difference") << bar << 3 << 1.0;
    QTest::newRow("union over shared planes") << flush << 0 << 12.0;
    QTest::newRow("intersection over shared planes") << flush << 1 << 4.0;
    QTest::newRow("difference over shared planes") << flush << 2 << 4.0;
    QTest::newRow("reverse difference over shared planes") << flush << 3 << 4.0;
}

void TestVtkBool::operations()
{
    QFETCH(Arrays, second);
    QFETCH(int, mode);
    QFETCH(double, volume);
    const Result r = run(mode, kCube, second);
    const QString fault = solidFault(r, volume);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestVtkBool::secondInputThatMissesLeavesFirst()
{
    const Arrays far = Fixture::box({10, 10, 10}, {11, 11, 11});
    const Result r = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, kCube, far);
    const QString fault = solidFault(r, 8);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(int(r.indices.size()), kCube.indices.size());
    QCOMPARE(int(r.xyz.size()), kCube.xyz.size());
}

void TestVtkBool::secondInputInsideMakesCavity()
{
    const Arrays inner = Fixture::box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    const Result r = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, kCube, inner);
    const QString fault = solidFault(r, 7);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(int(r.indices.size()), 2 * kCube.indices.size());
}

void TestVtkBool::refusedInputs_data()
{
    QTest::addColumn<Arrays>("first");
    QTest::addColumn<Arrays>("second");
    const Arrays bar = Fixture::box({1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
    QTest::newRow("first input open") << withoutLastFacet(kCube) << bar;
    QTest::newRow("second input open") << kCube << withoutLastFacet(bar);
    QTest::newRow("first input inside out") << Fixture::inverted(kCube) << bar;
    QTest::newRow("second input inside out") << kCube << Fixture::inverted(bar);
    QTest::newRow("first input empty") << Arrays() << bar;
    QTest::newRow("second input empty") << kCube << Arrays();
    // Two cubes through each other in one mesh, the bar cutting through where they cross.
    QTest::newRow("self-intersecting where the meshes meet")
        << Fixture::merged(kCube, Fixture::box({1, 1, 1}, {3, 3, 3})) << Fixture::box({0.5f, 0.5f, 1.25f}, {2.5f, 2.5f, 1.75f});
    Arrays outOfRange = bar;
    outOfRange.indices[4] = 99;
    QTest::newRow("index past the points") << kCube << outOfRange;
    Arrays notANumber = kCube;
    notANumber.xyz[4] = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("coordinate that is not a number") << notANumber << bar;
}

void TestVtkBool::refusedInputs()
{
    QFETCH(Arrays, first);
    QFETCH(Arrays, second);
    for (int mode = 0; mode < 4; ++mode) {
        const Result r = run(mode, first, second);
        QVERIFY2(r.empty, qPrintable(QString("mode %1 gave %2 triangles").arg(mode).arg(r.indices.size() / 3)));
    }
}

void TestVtkBool::polygonsAndUnweldedInputAccepted_data()
{
    QTest::addColumn<bool>("quads");
    QTest::newRow("faces as quads") << true;
    QTest::newRow("triangles not sharing their corners") << false;
}

void TestVtkBool::polygonsAndUnweldedInputAccepted()
{
    QFETCH(bool, quads);
    vtkNew<vtkPolyData> cube;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> polys;
    if (quads) {
        for (int i = 0; i < kCube.xyz.size(); i += 3)
            points->InsertNextPoint(kCube.xyz[i], kCube.xyz[i + 1], kCube.xyz[i + 2]);
        const vtkIdType faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto &f : faces)
            polys->InsertNextCell(4, f);
    } else {
        for (int corner : kCube.indices) {
            const vtkIdType id = points->InsertNextPoint(kCube.xyz[3 * corner], kCube.xyz[3 * corner + 1],
                                                         kCube.xyz[3 * corner + 2]);
            if (id % 3 == 2) {
                const vtkIdType tri[3] = {id - 2, id - 1, id};
                polys->InsertNextCell(3, tri);
            }
        }
    }
    cube->SetPoints(points);
    cube->SetPolys(polys);
    vtkNew<vtkPolyData> bar;
    toPolyData(Fixture::box({1, 0.5f, 0.5f}, {3, 1.5f, 1.5f}), bar);
    const Result r = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, cube, bar);
    const QString fault = solidFault(r, 7);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Voxel cavities have cells that meet only along an edge; a cut elsewhere must still work.
void TestVtkBool::solidsTouchingAlongAnEdge()
{
    const Arrays pair = Fixture::merged(kCube, Fixture::box({2, 2, 0}, {4, 4, 2}));
    const Arrays cutter = Fixture::box({-1, 0.5f, 0.5f}, {1, 1.5f, 1.5f});
    const Result r = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, pair, cutter);
    const QString fault = solidFault(r, 16 - 1);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestVtkBool::voxelsTouchingAlongEdges_data()
{
    QTest::addColumn<Arrays>("model");
    QTest::addColumn<double>("volume");
    // Four voxels of a 2 x 2 x 2 checkerboard: six edges shared by four faces, all meeting in the
    // centre, where four fans of faces meet.
    QTest::newRow("checkerboard of four voxels") << voxels({{0, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}}) << 4.0;
    // Two bars of three voxels lying crosswise on each other, touching along edges in a row.
    QTest::newRow("bars touching along a row of edges")
        << voxels({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}}) << 6.0;
}

void TestVtkBool::voxelsTouchingAlongEdges()
{
    QFETCH(Arrays, model);
    QFETCH(double, volume);
    // Cuts the outer corner of the voxel at the origin, away from every shared edge: the
    // voxels elsewhere stay as they were, touching.
    const Result r = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, model, Fixture::box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
    const QString fault = solidFault(r, volume - 0.125, 1e-4, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // A cut through the edges and corners they shared, and a union over them: the voxels step
    // a micrometre apart where they touched, which costs each a sliver of volume.
    const Result across = run(vtkPolyDataBooleanFilter::OPER_DIFFERENCE, model, Fixture::box({0.5f, 0.5f, -0.5f}, {1.5f, 1.5f, 1.5f}));
    const QString acrossFault = solidFault(across, volume - 0.75, 2e-3);
    QVERIFY2(acrossFault.isEmpty(), qPrintable(acrossFault));
    const Result joined = run(vtkPolyDataBooleanFilter::OPER_UNION, model, Fixture::box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
    const QString joinedFault = solidFault(joined, volume + 0.875, 2e-3);
    QVERIFY2(joinedFault.isEmpty(), qPrintable(joinedFault));
}

void TestVtkBool::operModeClamped()
{
    vtkNew<vtkPolyDataBooleanFilter> filter;
    QCOMPARE(filter->GetOperMode(), 0);
    filter->SetOperModeToDifference();
    QCOMPARE(filter->GetOperMode(), 2);
    filter->SetOperMode(7);
    QCOMPARE(filter->GetOperMode(), 3);
    filter->SetOperMode(-1);
    QCOMPARE(filter->GetOperMode(), 0);
    QCOMPARE(filter->GetNumberOfInputPorts(), 2);
}

QTEST_APPLESS_MAIN(TestVtkBool)
#include "tst_vtkbool.moc"
