// Slicing speed of the plane-stack slicer: a closed sphere of about 500k facets, 50 mm tall,
// cut along Z every 0.05 mm (1000 planes) on the global thread pool.

#include "meshfixtures.h"
#include "mesh3d.h"
#include "stratifier.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

// The mesh is built on the first call and kept, so repeated runs of the benchmark share it and do
// not pay for it again.
const KEL::Mesh3D &sphereMesh()
{
    static KEL::Mesh3D mesh;
    if (mesh.isEmpty()) {
        Fixture::sphere({0, 0, 25}, 25, 500, 500).load(mesh);
        mesh.getBound();
    }
    return mesh;
}

void sliceSphere(benchmark::State &state)
{
    const KEL::Mesh3D &mesh = sphereMesh();
    Stratifier slicer;
    int planes = 0;
    qint64 rings = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        // The loop is the context object, so the connection ends with it and the reused slicer
        // never calls a lambda of an earlier round. Connect before starting the run, or its end
        // could be missed.
        QObject::connect(&slicer, &Stratifier::finished, &loop, [&](bool done) {
            ok = done;
            loop.quit();
        });
        slicer.doSlicer(&mesh, 0.05, Stratifier::DirZ, true);
        loop.exec();
        if (!ok) {
            state.SkipWithError("the slicing run did not complete");
            break;
        }
        // Index 2 holds the contours along Z, the direction asked for above.
        const QVector<Stratifier::LayerContours> &layers = slicer.getContours()->at(2);
        planes = layers.size();
        // Starts again from zero each round, so the counter shows the rings of one run, not a sum.
        rings = 0;
        for (const Stratifier::LayerContours &layer : layers)
            rings += layer.rings.size();
    }
    state.counters["facets"] = mesh.getSizeOfFacets();
    state.counters["planes"] = planes;
    state.counters["rings"] = double(rings);
    // 1000 planes over 10 rounds in 5 s would read as 2000 planes per second.
    state.counters["planes_per_s"] = benchmark::Counter(double(planes), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(sliceSphere)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
