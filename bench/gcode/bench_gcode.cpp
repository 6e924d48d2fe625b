// Speed of the filament engine from meshes to G-code text at 0.1 mm with the default settings,
// on a detailed model made here: a rippled vase of about 200k facets, 30 mm tall, whose flare
// overhangs its stem, with four thin towers beside it. Reports the whole run (slicing, layer
// parts, regions, fill lines and the writer) and the writer alone; a third case switches
// support on.

#include "extrudo.h"
#include "kelscene.h"
#include "mesh3d.h"
#include "meshfixtures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kHeight = 30;

// Stem 10 mm, flaring gently to 13 mm at 12 mm, then a ledge out to 20 mm within half a
// millimetre, which needs support; tapering to 15 mm at the top.
float vaseRadius(float z)
{
    if (z < 6)
        return 10;
    if (z < 12)
        return 10 + 3 * (z - 6) / 6;
    if (z < 12.5f)
        return 13 + 7 * (z - 12) / 0.5f;
    if (z < 26)
        return 20;
    return 20 - 5 * (z - 26) / 4;
}

// A closed surface of revolution: rings of slices points from z = z0 to z = z1, closed by a fan
// at each end.
void addRevolved(Fixture::Arrays &m, const QVector2D &centre, float z0, float z1, int stacks, int slices,
                 const std::function<float(float z, double phi)> &radius)
{
    const int first = m.xyz.size() / 3;
    for (int i = 0; i < stacks; ++i) {
        const float z = z0 + (z1 - z0) * float(i) / float(stacks - 1);
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * kPi * j / slices;
            const float r = radius(z, phi);
            m.vertex(QVector3D(centre.x() + r * float(std::cos(phi)), centre.y() + r * float(std::sin(phi)), z));
        }
    }
    const int bottom = m.vertex(QVector3D(centre, z0));
    const int top = m.vertex(QVector3D(centre, z1));
    const auto at = [&](int i, int j) { return first + i * slices + j % slices; };
    for (int j = 0; j < slices; ++j) {
        m.indices << bottom << at(0, j + 1) << at(0, j);
        m.indices << top << at(stacks - 1, j) << at(stacks - 1, j + 1);
        for (int i = 0; i + 1 < stacks; ++i)
            m.indices << at(i, j) << at(i, j + 1) << at(i + 1, j + 1) << at(i, j) << at(i + 1, j + 1) << at(i + 1, j);
    }
}

Fixture::Arrays detailedModel()
{
    Fixture::Arrays m;
    addRevolved(m, {0, 0}, 0, kHeight, 196, 500, [](float z, double phi) {
        return vaseRadius(z) * float(1 + 0.04 * std::sin(12 * phi + 0.5 * z)) + 0.3f * float(std::sin(40 * phi));
    });
    for (int k = 0; k < 4; ++k) {
        const double a = kPi / 4 + k * kPi / 2;
        const QVector2D centre(float(30 * std::cos(a)), float(30 * std::sin(a)));
        addRevolved(m, centre, 0, 20, 40, 48, [](float, double) { return 1.5f; });
    }
    return m;
}

struct Model {
    KEL::Mesh3D mesh;
    Model()
    {
        detailedModel().load(mesh);
        mesh.getBound();
    }
};

const Model &model()
{
    static Model m;
    return m;
}

void slice(Extrudo &engine)
{
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&engine, &Extrudo::finished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    engine.doSlicer();
    loop.exec();
    if (!ok)
        qFatal("the slicing run failed");
}

std::unique_ptr<Extrudo> engine(KelSettings::SupportMode support = KelSettings::NoSupport)
{
    QSettings().remove(QStringLiteral("GCodeSettings"));
    auto e = std::make_unique<Extrudo>();
    e->settings().thickness = 0.1f;
    e->settings().supportMode = support;
    e->scene()->insertMeshObject(QStringLiteral("vase"), &model().mesh, QMatrix4x4());
    return e;
}

void report(benchmark::State &state, const QStringList &lines)
{
    qint64 bytes = 0;
    for (const QString &line : lines)
        bytes += line.size();
    state.counters["facets"] = model().mesh.getSizeOfFacets();
    state.counters["elements"] = double(lines.size());
    state.counters["MB"] = double(bytes) / 1e6;
}

void runWhole(benchmark::State &state, KelSettings::SupportMode support)
{
    QStringList lines;
    for (auto _ : state) {
        std::unique_ptr<Extrudo> e = engine(support);
        slice(*e);
        lines.clear();
        e->saveToGCodeFile(lines);
        benchmark::DoNotOptimize(lines);
    }
    report(state, lines);
}

void wholeRun(benchmark::State &state)
{
    runWhole(state, KelSettings::NoSupport);
}

void wholeRunWithSmartSupport(benchmark::State &state)
{
    runWhole(state, KelSettings::SmartSupport);
}

void writerAlone(benchmark::State &state)
{
    std::unique_ptr<Extrudo> e = engine();
    slice(*e);
    QStringList lines;
    for (auto _ : state) {
        lines.clear();
        e->saveToGCodeFile(lines);
        benchmark::DoNotOptimize(lines);
    }
    report(state, lines);
}

} // namespace

BENCHMARK(wholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(writerAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(wholeRunWithSmartSupport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The engine loads and saves its settings; keep them out of the user's store.
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    QCoreApplication::setOrganizationName(QStringLiteral("OrlindeskBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_gcode"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
