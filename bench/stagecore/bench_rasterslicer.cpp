// Layer images of a 100k-triangle model at 3840 x 2400, 200 heights: the slicing job's GPU
// half. Run under xvfb-run for Mesa's software renderer.

#include "benchsphere.h"
#include "orltest.h"
#include "rasterslicer.h"
#include "scene.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_LayerImages(benchmark::State &state)
{
    // The locals go in reverse order, slicer, scene, then gl, so the context must stay declared
    // before the other two.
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
    // 2 * 250 * (201 - 1) gives 100,000 triangles, on a sphere built from z = 0 to z = 80.
    const QSharedPointer<OlTriMesh> mesh = benchSphere(250, 201, 40.0f);
    const size_t triangles = mesh->faces.size();
    scene->AddTriMesh(mesh, "InstNode", 3, nullptr);

    const int layers = 200;
    RasterSlicer slicer(scene.get(), nullptr);
    // The second argument is the anti-alias level, 1 or 4, taken from the Arg of the registration.
    slicer.createFbo(QSize(machine.xRes, machine.yRes), int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < layers; ++i) {
            bool ok = false;
            // Heights run from 0.2 to 0.2 + 0.4 * 199 = 79.8, so they span nearly the whole 80 of
            // the sphere as built.
            const QImage image = slicer.renderLayerImage(0.2f + 0.4f * float(i), &ok);
            if (!ok) {
                state.SkipWithError("a layer failed to render");
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    // The counter is multiplied by the iterations and divided by the elapsed time: one iteration
    // of 200 layers in 10 s reads as 20 layers/s.
    state.counters["layers/s"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = double(triangles);
    // Makes the context current again for the destructors of slicer and scene, which run on
    // leaving the function.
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
