// Slicing speed, end to end and by stage, under xvfb-run for Mesa's software renderer.
//
// BM_SliceToFile: a model sliced at 0.05 mm into the printer's sliced file: rendering,
// encoding on the writers, and the container. Models: the several-part model of benchparts.h
// (detail 1: about 200k triangles, detail 4: about 3.1M) on the 1440 x 2560 row, and the 100k
// sphere 50 mm tall on the 3840 x 2400 row. Counters: the layers, layers/s, the seconds until
// every layer was stored (layers_s) and of the container (zip_s), the process's CPU seconds
// and its peak resident memory during the run.
// BM_RenderLayers: only the layer images, one after another on this thread, as the island
// check asks for them.
// BM_EncodeLayer: only the codec, on one layer from the middle of the model.
// BM_ScanStages: the scan-converted way's stages one after another on this thread: taking the
// scene's sections, then every layer rendered as a job's writers render it, and encoded.

#include "../stagecore/benchsphere.h"
#include "benchparts.h"
#include "gpuslicer.h"
#include "orltest.h"
#include "rasterslicer.h"
#include "scene.h"
#include "sectionraster.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

enum Model { Parts = 0, Parts3M = 1, Sphere = 2 };

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The high-water mark of resident memory; resetPeak starts a new one (Linux 4.0 and later).
double peakMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A scene holding one model on its printer, sliced at 0.05 mm with the given level.
struct Bench {
    OrlTest::GlContext gl;
    std::unique_ptr<Scene> scene;
    double triangles = 0;
    QString suffix;

    Bench(Model model, int level)
    {
        if (!gl.isValid())
            return;
        scene = std::make_unique<Scene>();
        scene->setShareContext(gl.context());
        const LcdMachine &machine = LcdMachineTypes[model == Sphere ? 6 : 0];
        scene->setMachine(machine);
        AutoConfigSlicePara para;
        para.para.layerHeight = 0.05f;
        para.para.antiCount = level;
        scene->SetAutoConfigPara(para);
        const QSharedPointer<OlTriMesh> mesh =
            model == Sphere ? benchSphere(250, 201, 25.0f) : BenchParts::model(model == Parts3M ? 4 : 1);
        triangles = double(mesh->faces.size());
        scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
        scene->GetUpdateBound(nullptr, nullptr, false);
        QImage preview(800, 600, QImage::Format_ARGB32_Premultiplied);
        preview.fill(Qt::darkCyan);
        scene->SetPreviewImage(preview);
        suffix = machine.suffix.section(' ', 0, 0);
    }
    ~Bench()
    {
        gl.makeCurrent();
        scene.reset();
    }
};

void BM_SliceToFile(benchmark::State &state)
{
    Bench bench(Model(state.range(0)), int(state.range(1)));
    if (!bench.scene) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QTemporaryDir work;
    const QString dir = work.path() + "/";
    uint layers = 0;
    double layerSeconds = 0, zipSeconds = 0, cpu = 0, peak = 0;
    for (auto _ : state) {
        resetPeak();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        GpuSlicer slicer(bench.scene.get(), dir);
        QEventLoop loop;
        QObject::connect(&slicer, &GpuSlicer::generateImagesComplete, &loop, [&](uint count) {
            layers = count;
            loop.quit();
        });
        if (!slicer.GenerateLayerImages(dir + "model." + bench.suffix)) {
            state.SkipWithError("the job did not start");
            return;
        }
        loop.exec();
        layerSeconds = double(clock.nsecsElapsed()) * 1e-9;
        if (layers == 0 || !slicer.ZipFiles(dir)) {
            state.SkipWithError("the sliced file was not completed");
            return;
        }
        zipSeconds = double(clock.nsecsElapsed()) * 1e-9 - layerSeconds;
        cpu = cpuSeconds() - cpuBefore;
        peak = peakMegabytes();
    }
    state.counters["layers"] = double(layers);
    state.counters["layers/s"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["layers_s"] = layerSeconds;
    state.counters["zip_s"] = zipSeconds;
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MB"] = peak;
    state.counters["triangles"] = bench.triangles;
}

// Every layer image of the model on this thread; range(2) caps the layer count, so the slow
// cases can be sampled.
void BM_RenderLayers(benchmark::State &state)
{
    Bench bench(Model(state.range(0)), int(state.range(1)));
    if (!bench.scene) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GpuSlicer slicer(bench.scene.get(), QString());
    bench.scene->UpdateLayersQueue();
    const int total = slicer.GetLayerCount();
    const int layers = std::min<int>(total, int(state.range(2)));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < layers; ++i) {
            // Spread over the whole height, so a sample sees low and high layers alike.
            QImage image;
            slicer.GetLayerImage(&image, int(qint64(i) * total / layers));
            benchmark::DoNotOptimize(image.constBits());
        }
        seconds = double(clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["layers/s"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ms/layer"] = seconds * 1e3 / std::max(1, layers);
    state.counters["triangles"] = bench.triangles;
}

void BM_EncodeLayer(benchmark::State &state)
{
    Bench bench(Parts, int(state.range(0)));
    if (!bench.scene) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GpuSlicer slicer(bench.scene.get(), QString());
    bench.scene->UpdateLayersQueue();
    QImage image;
    slicer.GetLayerImage(&image, slicer.GetLayerCount() / 3);
    for (auto _ : state) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QImageWriter writer(&file, "olkImg");
        writer.setQuality(int(state.range(0)));
        if (!writer.write(image)) {
            state.SkipWithError("the codec refused the layer");
            return;
        }
        benchmark::DoNotOptimize(file.data().constData());
    }
}

void BM_ScanStages(benchmark::State &state)
{
    Bench bench(Model(state.range(0)), int(state.range(1)));
    if (!bench.scene) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const LcdMachine &machine = bench.scene->getMachine();
    bench.scene->UpdateLayersQueue();
    const int layers = bench.scene->mLayerHeights.getCounts();
    double prepare = 0, render = 0, encode = 0;
    for (auto _ : state) {
        RasterSlicer slicer(bench.scene.get(), nullptr);
        if (!slicer.drawsOnCpu()) {
            state.SkipWithError("the layers are drawn on the GPU here");
            return;
        }
        slicer.createFbo(QSize(machine.xRes, machine.yRes), int(state.range(1)));
        QElapsedTimer clock;
        clock.start();
        const std::shared_ptr<const SectionRaster> raster = slicer.sectionRaster();
        prepare = double(clock.nsecsElapsed()) * 1e-9;
        const QImage::Format format =
            raster->grid().samples.size() == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8;
        render = encode = 0;
        for (int i = 0; i < layers; ++i) {
            clock.restart();
            const QImage image = raster->render(bench.scene->mLayerHeights.getHeight(i), format);
            render += double(clock.nsecsElapsed()) * 1e-9;
            clock.restart();
            QBuffer file;
            file.open(QIODevice::WriteOnly);
            QImageWriter writer(&file, "olkImg");
            writer.setQuality(int(state.range(1)));
            writer.write(image);
            encode += double(clock.nsecsElapsed()) * 1e-9;
        }
    }
    state.counters["prepare_ms"] = prepare * 1e3;
    state.counters["render_ms/layer"] = render * 1e3 / std::max(1, layers);
    state.counters["encode_ms/layer"] = encode * 1e3 / std::max(1, layers);
    state.counters["triangles"] = bench.triangles;
}

} // namespace

// Model, anti-alias level.
BENCHMARK(BM_SliceToFile)
    ->Args({Parts, 1})
    ->Args({Parts, 4})
    ->Args({Parts3M, 1})
    ->Args({Sphere, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
// Model, anti-alias level, most layers.
BENCHMARK(BM_RenderLayers)
    ->Args({Parts, 1, 100000})
    ->Args({Parts, 1, 60})
    ->Args({Parts, 4, 100000})
    ->Args({Parts, 4, 60})
    ->Args({Parts3M, 1, 100000})
    ->Args({Parts3M, 1, 24})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// Anti-alias level.
BENCHMARK(BM_EncodeLayer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
// Model, anti-alias level.
BENCHMARK(BM_ScanStages)
    ->Args({Parts, 1})
    ->Args({Parts, 4})
    ->Args({Parts3M, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false\ndefault.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
