// Speed of the plane cut on the GUI thread: one sectioning, a split and a capped cut of a closed
// sphere of about 500k facets through an oblique plane, and the split of a plate of 400 small
// cubes (400 rings, the containment tree's worst case of many rings).

#include "bisector.h"
#include "meshfixtures.h"
#include "sectioner.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const Fixture::Arrays &sphere()
{
    // Built on the first call and kept, so every benchmark that uses it shares one mesh, and its
    // raw arrays outlive the tools that are given pointers into them.
    static const Fixture::Arrays m = Fixture::sphere({0, 0, 25}, 25, 500, 500);
    return m;
}

const Fixture::Arrays &plateOfCubes()
{
    static Fixture::Arrays m;
    // An empty vertex array means the plate has not been built yet, so the merging below runs on
    // the first call only.
    if (m.xyz.isEmpty()) {
        for (int i = 0; i < 20; ++i) {
            // Cubes with an edge of 2 stand at a pitch of 3: for i = 1 the cube spans 3 to 5 and
            // the next starts at 6. The gap of 1 keeps the shells apart, so a level cut gives each
            // cube a ring of its own.
            for (int j = 0; j < 20; ++j)
                m = Fixture::merged(m, Fixture::box(QVector3D(3 * i, 3 * j, 0), QVector3D(3 * i + 2, 3 * j + 2, 2)));
        }
    }
    return m;
}

// The plane passes about 1.03 from the sphere's centre (0, 0, 25), so it crosses nearly the full
// radius: sqrt(625 - 1.06) is about 24.98. Moving the point far from the centre would shrink the
// section and the work measured.
const QVector3D kObliquePoint(1, -2, 24);
const QVector3D kObliqueNormal = QVector3D(0.3f, 0.2f, 0.9f).normalized();

void sectionSphere(benchmark::State &state)
{
    const Fixture::Arrays &m = sphere();
    SectionerSpace::Sectioner sectioner;
    // Preparing the mesh stays outside the loop, so the timing covers sectioning alone.
    sectioner.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
    QVector<SectionerSpace::SegIsc> cuts;
    SectionerSpace::RingList rings;
    for (auto _ : state)
        sectioner.getRingsAtPlane(kObliquePoint, kObliqueNormal, cuts, &rings, 1e-6f);
    state.counters["facets"] = m.facets();
    // first() needs a non-empty list, hence the test; a count of 0 in the report means that the
    // plane gave no ring.
    state.counters["links"] = rings.isEmpty() ? 0 : rings.first().size();
}

void splitSphere(benchmark::State &state)
{
    const Fixture::Arrays &m = sphere();
    BisectorSpace::Bisector bisector;
    bisector.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
    for (auto _ : state)
        bisector.doSplit(kObliquePoint, kObliqueNormal);
    state.counters["containers"] = bisector.getSplitContainerGroup().size();
}

void cutSphere(benchmark::State &state)
{
    const Fixture::Arrays &m = sphere();
    BisectorSpace::Bisector bisector;
    bisector.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
    // The cut works on a container of an earlier split, so one split is made here, untimed, before
    // the loop.
    bisector.doSplit(kObliquePoint, kObliqueNormal);
    for (auto _ : state) {
        // SkipWithError only marks the run as failed and does not leave the loop, so the break is
        // needed.
        if (!bisector.doCut(0)) {
            state.SkipWithError("the cut failed");
            break;
        }
    }
    state.counters["kept_facets"] = bisector.getKeepIndices().size() / 3;
}

void splitPlateOfCubes(benchmark::State &state)
{
    const Fixture::Arrays &m = plateOfCubes();
    BisectorSpace::Bisector bisector;
    bisector.init(m.xyz.constData(), m.xyz.size(), m.indices.constData(), m.indices.size());
    // Cubes reach from z = 0 to z = 2, so the plane z = 1 crosses their side walls halfway up and
    // touches no corner.
    for (auto _ : state)
        bisector.doSplit(QVector3D(0, 0, 1), QVector3D(0, 0, 1));
    state.counters["rings"] = bisector.getSlicerRings().size();
    state.counters["containers"] = bisector.getSplitContainerGroup().size();
}

} // namespace

BENCHMARK(sectionSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(splitSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(cutSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(splitPlateOfCubes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The sectioner releases the meshes it owns through the event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // No event loop is run here, so deferred deletions would stay queued; a null receiver delivers
    // them for all objects while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
