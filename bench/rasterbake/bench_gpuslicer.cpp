// A 100k-triangle model about 50 mm tall sliced at 0.05 mm on the 3840 x 2400 printer into an
// olk-family file, end to end: rendering, encoding on the writers, and the container.
// Run under xvfb-run for Mesa's software renderer.

#include "../stagecore/benchsphere.h"
#include "gpuslicer.h"
#include "orltest.h"
#include "scene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SliceToFile(benchmark::State &state)
{
    OrlTest::GlContext gl;
    if (!gl.isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QTemporaryDir work;
    auto scene = std::make_unique<Scene>();
    scene->setShareContext(gl.context());
    scene->setMachine(LcdMachineTypes[6]);
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.05f;
    para.para.antiCount = int(state.range(0));
    scene->SetAutoConfigPara(para);
    const QSharedPointer<OlTriMesh> mesh = benchSphere(250, 201, 25.0f);
    const double triangles = double(mesh->faces.size());
    scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
    scene->GetUpdateBound(nullptr, nullptr, false);
    QImage preview(800, 600, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::darkCyan);
    scene->SetPreviewImage(preview);
    const QString dir = work.path() + "/";
    const QString suffix = LcdMachineTypes[6].suffix.section(' ', 0, 0);

    uint layers = 0;
    for (auto _ : state) {
        GpuSlicer slicer(scene.get(), dir);
        QEventLoop loop;
        QObject::connect(&slicer, &GpuSlicer::generateImagesComplete, &loop, [&](uint count) {
            layers = count;
            loop.quit();
        });
        if (!slicer.GenerateLayerImages(dir + "sphere." + suffix)) {
            state.SkipWithError("the job did not start");
            return;
        }
        loop.exec();
        if (layers == 0 || !slicer.ZipFiles(dir)) {
            state.SkipWithError("the sliced file was not completed");
            return;
        }
    }
    state.counters["layers"] = double(layers);
    state.counters["layers/s"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = triangles;
    gl.makeCurrent();
}

} // namespace

// Anti-alias levels 1 and 4.
BENCHMARK(BM_SliceToFile)->Arg(1)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false\ndefault.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
