// A 100k-triangle model about 50 mm tall sliced at 0.05 mm on the 3840 x 2400 printer into an
// olk-family file, end to end: rendering, encoding on the writers, and the container.
// Run under xvfb-run for Mesa's software renderer.

#include "gpuslicer.h"
#include "orltest.h"
#include "scene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A closed sphere of about 2 * rings * segments triangles standing on the plate.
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
    const QSharedPointer<OlTriMesh> mesh = sphere(250, 201, 25.0f);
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
