// Layer images of a 100k-triangle model at 3840 x 2400, 200 heights: the slicing job's GPU
// half. Run under xvfb-run for Mesa's software renderer.

#include "orltest.h"
#include "rasterslicer.h"
#include "scene.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A closed sphere of 2 * rings * (segments - 1) triangles, radius r, standing on the plate.
QSharedPointer<OlTriMesh> sphere(int rings, int segments, float r)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (int s = 1; s < segments; ++s) {
        const double polar = M_PI * s / segments;
        for (int k = 0; k < rings; ++k) {
            const double azimuth = 2.0 * M_PI * k / rings;
            mesh->vertices.emplace_back(float(r * std::sin(polar) * std::cos(azimuth)),
                                        float(r * std::sin(polar) * std::sin(azimuth)),
                                        float(r - r * std::cos(polar)));
        }
    }
    mesh->vertices.emplace_back(0.0f, 0.0f, 2.0f * r);
    const int top = int(mesh->vertices.size()) - 1;
    auto at = [rings](int s, int k) { return 1 + (s - 1) * rings + (k % rings); };
    for (int k = 0; k < rings; ++k)
        mesh->faces.emplace_back(0, at(1, k + 1), at(1, k));
    for (int s = 1; s < segments - 1; ++s) {
        for (int k = 0; k < rings; ++k) {
            mesh->faces.emplace_back(at(s, k), at(s, k + 1), at(s + 1, k + 1));
            mesh->faces.emplace_back(at(s, k), at(s + 1, k + 1), at(s + 1, k));
        }
    }
    for (int k = 0; k < rings; ++k)
        mesh->faces.emplace_back(top, at(segments - 1, k), at(segments - 1, k + 1));
    return mesh;
}

void BM_LayerImages(benchmark::State &state)
{
    OrlTest::GlContext gl;
    if (!gl.isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto scene = std::make_unique<Scene>();
    scene->setShareContext(gl.context());
    LcdMachine machine;
    machine.type = "Bench";
    machine.xRes = 3840;
    machine.yRes = 2400;
    machine.xyPixel = 50.0f;
    machine.zSize = 200.0f;
    scene->setMachine(machine);
    const QSharedPointer<OlTriMesh> mesh = sphere(250, 201, 40.0f);
    const size_t triangles = mesh->faces.size();
    scene->AddTriMesh(mesh, "InstNode", 3, nullptr);

    const int layers = 200;
    RasterSlicer slicer(scene.get(), nullptr);
    slicer.createFbo(QSize(machine.xRes, machine.yRes), int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < layers; ++i) {
            bool ok = false;
            const QImage image = slicer.renderLayerImage(0.2f + 0.4f * float(i), &ok);
            if (!ok) {
                state.SkipWithError("a layer failed to render");
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["layers/s"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = double(triangles);
    gl.makeCurrent();
}

} // namespace

// Anti-alias levels 1 and 4.
BENCHMARK(BM_LayerImages)->Arg(1)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
