// Hollowing a 100 mm sphere with a 2 mm shell and the hexagon lattice at 0.25 mm voxels
// (400 slices per axis, 64 million voxels), through the tool as the program runs it. Stage
// times come from the moments the run's progress passes 20, 40 and 70; peak memory is the
// process's resident high-water mark over the run.

#include "hollower.h"
#include "meshfixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const Fixture::Arrays &sphere()
{
    static const Fixture::Arrays mesh = Fixture::sphere({0, 0, 50}, 50, 300, 600);
    return mesh;
}

void resetPeakMemory()
{
    // On Linux, writing 5 here sets the process's peak resident size back to its current size.
    // Where the file cannot be opened nothing is reset, and a later reading covers the whole life
    // of the process.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmHWM:  2048 kB": the six characters of the label are dropped, the
    // first word is taken and the kB are divided by 1024, which gives 2. Without such a line the
    // result is 0.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void hollowSphere(benchmark::State &state)
{
    const Fixture::Arrays &model = sphere();
    double stageEnds[3] = {0, 0, 0};
    double total = 0, peak = 0;
    size_t vertices = 0, triangles = 0;
    for (auto _ : state) {
        // Done before the tool is created, so that its own allocations count towards the peak.
        resetPeakMemory();
        Hollower hollower;
        Hollower::HollowPara &p = hollower.getHollowPara();
        // The reference reaches the tool's own parameters. Since the tool stores them on
        // destruction, an earlier repetition could leave values behind; assigning a default set
        // first makes each run start alike.
        p = Hollower::HollowPara();
        p.voxelSize = 0.25f;
        p.shellThinkness = -2;
        p.isActiveFilling = true;
        p.nEdge = 6;
        QElapsedTimer clock;
        QEventLoop loop;
        bool ok = false;
        const int marks[3] = {20, 40, 70};
        // Each mark keeps the time of the first progress value at or past it, with 0 meaning not
        // reached yet. A jump from 10 to 45 fills the first two marks in one go, and the images
        // stage then shows as 0.
        QObject::connect(&hollower, &Hollower::progressValueChanged, &loop, [&](int v) {
            for (int s = 0; s < 3; ++s) {
                if (v >= marks[s] && stageEnds[s] == 0)
                    stageEnds[s] = clock.nsecsElapsed() / 1e9;
            }
        });
        QObject::connect(&hollower, &Hollower::finished, &loop, [&](bool done) {
            ok = done;
            total = clock.nsecsElapsed() / 1e9;
            loop.quit();
        });
        // The handler above writes only into entries that are 0, so times left from an earlier
        // pass would block the new ones.
        stageEnds[0] = stageEnds[1] = stageEnds[2] = 0;
        // Both handlers read the clock, so it has to be running before the tool can emit anything.
        clock.start();
        hollower.doMeshHollow(model.xyz.constData(), model.xyz.size(), model.indices.constData(), model.indices.size(), 0);
        loop.exec();
        peak = peakMemoryMB();
        if (!ok) {
            state.SkipWithError("the hollowing run did not complete");
            break;
        }
        vertices = hollower.getHollowVertices().size() / 3;
        triangles = hollower.getHollowIndices().size() / 3;
    }
    state.counters["facets"] = model.facets();
    // The marks are times since the start, so a stage is the difference of two neighbours: ends at
    // 3, 5 and 9 s with a total of 12 s give 3, 2, 4 and 3 s.
    state.counters["slicing_s"] = stageEnds[0];
    state.counters["images_s"] = stageEnds[1] - stageEnds[0];
    state.counters["voxels_s"] = stageEnds[2] - stageEnds[1];
    state.counters["mesh_s"] = total - stageEnds[2];
    state.counters["total_s"] = total;
    state.counters["peak_MB"] = peak;
    state.counters["cavity_vertices"] = double(vertices);
    state.counters["cavity_triangles"] = double(triangles);
}

} // namespace

// One iteration per repetition, because the counters hold the figures of a single run; the three
// repetitions show how much they vary.
BENCHMARK(hollowSphere)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The tool stores its parameters on destruction: into a throw-away store, not the user's.
    QTemporaryDir store;
    // The path must be set before the tool opens its settings. The folder lives until main
    // returns, so it outlasts every tool made by the benchmarks.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QCoreApplication::setOrganizationName(QStringLiteral("ORLINDESKBENCH"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_hollower"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
