// Speed of the filament engine's polygon stages on a 50 mm sphere of about 200k facets cut every
// 0.2 mm (250 layers): contour rings to integer outlines, and solid fill lines (0.4 mm apart, at
// 45 degrees) clipped into every outline and joined into runs.

#include "bbox3d.h"
#include "contouroffset.h"
#include "filllines.h"
#include "meshfixtures.h"
#include "mesh3d.h"
#include "stratifier.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

// The layers pointer refers to data held by the slicer, so it is good only as long as the slicer
// keeps that result. The mesh is declared before the slicer that receives its address, and is
// therefore destroyed after it.
struct Sphere {
    KEL::Mesh3D mesh;
    Stratifier slicer;
    const QVector<Stratifier::LayerContours> *layers = nullptr;
};

const Sphere &sphere()
{
    static Sphere s;
    // A null pointer marks the first call; later calls return the sliced sphere at once, so both
    // benchmarks share one slicing run.
    if (!s.layers) {
        Fixture::sphere({0, 0, 25}, 25, 320, 320).load(s.mesh);
        s.mesh.getBound();
        QEventLoop loop;
        // The slicer reports its end by signal, so the loop below waits for it. The connection has
        // to be made before the run starts, or the signal could be missed and the wait would not
        // end.
        QObject::connect(&s.slicer, &Stratifier::finished, &loop, &QEventLoop::quit);
        s.slicer.doSlicer(&s.mesh, 0.2, Stratifier::DirZ, true);
        loop.exec();
        s.layers = &s.slicer.getContours()->at(2);
    }
    return s;
}

void offsetOutlines(benchmark::State &state)
{
    const Sphere &s = sphere();
    qint64 points = 0;
    for (auto _ : state) {
        QList<LayerPaths> out;
        offsetLayerContours(*s.layers, out, 0.4, 0, 0);
        // Reset in each pass, so the counter gives the points of one pass and not a sum that grows
        // with the iterations.
        points = 0;
        for (const LayerPaths &layer : out) {
            for (const ClipperLib::Path &path : layer.paths)
                points += qint64(path.size());
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["facets"] = s.mesh.getSizeOfFacets();
    state.counters["layers"] = s.layers->size();
    state.counters["outline_points"] = double(points);
}

void clipSolidLines(benchmark::State &state)
{
    const Sphere &s = sphere();
    QList<LayerPaths> outlines;
    offsetLayerContours(*s.layers, outlines, 0.4, 0, 0);
    const KEL::Bbox3D &box = s.mesh.getBound();
    // Clipper works on integers, here 1,000,000 units per millimetre: a centre at 12.5 mm becomes
    // 12,500,000. The line spacing of 400000 below is 0.4 mm on the same scale, so the two must
    // change together.
    const ClipperLib::IntPoint centre(ClipperLib::cInt(box.xcenter() * 1e6f), ClipperLib::cInt(box.ycenter() * 1e6f));
    const ClipperLib::Paths lines = fillLines(box, 400000);
    qint64 runs = 0;
    for (auto _ : state) {
        // A fresh list for each pass, handed to the call for every layer in turn.
        QList<ClipperLib::Paths> out;
        for (const LayerPaths &layer : outlines)
            clipToRegion(out, lines, layer.paths, centre, 0.4f, 1, 45);
        runs = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["layers"] = outlines.size();
    state.counters["runs"] = double(runs);
}

} // namespace

// Real time is wall-clock time, so work done on other threads would count too. Each benchmark
// repeats until it has at least two seconds of it.
BENCHMARK(offsetOutlines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(clipSolidLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char **argv)
{
    // The event loop in sphere() needs an application object, so this must exist before the
    // benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
