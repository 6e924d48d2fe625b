// Punching the default drain-hole tool (hexagon, radius 1 outside and 2 inside, 1 mm out and
// 2 mm in) into a 40 mm sphere of 200,000 facets, as a click in the program does; a drain hole
// through the shell of a hollowed 60 mm sphere (200,000 facets, 2 mm shell, 0.5 mm voxels, the
// default hexagon lattice), whose voxel cavity adds its own facets; and, to show where the time
// goes, the model's trip through the VTK bridge alone.

#include "drillfixtures.h"
#include "vtkbridge.h"
#include "vtkdrill.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <benchmark/benchmark.h>

namespace {

using DrillCheck::Mesh;

// 2 x 400 x 250 facets.
const Mesh &sphere()
{
    static const Mesh model = DrillCheck::meshOf(Fixture::sphere({0, 0, 20}, 20, 251, 400));
    return model;
}

// One hole a round, the tool placed along normal at the surface of a sphere.
void punch(benchmark::State &state, const Mesh &model, const VTKDrillSpace::PunchingPara &p, const QVector3D &centre,
           float radius, const QVector3D &normal)
{
    if (model.xyz.empty()) {
        state.SkipWithError("no model");
        return;
    }
    VTKDrillSpace::VTKDrill drill;
    drill.setPunchingPara(p, false);
    drill.setPunchingPos(centre + radius * normal, normal, true);
    size_t triangles = 0;
    for (auto _ : state) {
        std::vector<float> outXyz;
        std::vector<int> outIndices;
        if (!drill.doPunching(model.xyz, model.indices, outXyz, outIndices, true)) {
            state.SkipWithError("the hole was not punched");
            break;
        }
        triangles = outIndices.size() / 3;
    }
    state.counters["facets"] = double(model.indices.size() / 3);
    state.counters["result_facets"] = double(triangles);
}

void punchSphere(benchmark::State &state)
{
    // Away from the poles and off the grid lines, as a user would pick.
    punch(state, sphere(), VTKDrillSpace::PunchingPara(), {0, 0, 20}, 20, QVector3D(0.6f, 0.3f, 0.5f).normalized());
}

void punchHollowedSphere(benchmark::State &state)
{
    static const Mesh model = DrillCheck::hollowed(Fixture::sphere({0, 0, 30}, 30, 251, 400), 0.5f, 2, true);
    VTKDrillSpace::PunchingPara p;
    p.m_nEdges = 64;
    p.m_backExtendLen = 5;
    // Low on the side, where a drain hole goes.
    punch(state, model, p, {0, 0, 30}, 30, QVector3D(0.6f, 0.3f, -0.6f).normalized());
}

void bridgeRoundTrip(benchmark::State &state)
{
    const Mesh &model = sphere();
    for (auto _ : state) {
        vtkNew<vtkPolyData> data;
        VtkBridge::swapToVtkPolyData(model.xyz, model.indices, data, true);
        std::vector<float> xyz;
        std::vector<int> indices;
        benchmark::DoNotOptimize(VtkBridge::swapToRawData(data, xyz, indices));
    }
}

} // namespace

BENCHMARK(punchSphere)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(punchHollowedSphere)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(bridgeRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The tool stores its parameters on destruction: into a throw-away store, not the user's.
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QCoreApplication::setOrganizationName(QStringLiteral("ORLINDESKBENCH"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_vtkdrill"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
