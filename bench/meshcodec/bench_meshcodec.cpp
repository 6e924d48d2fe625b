// Reading a large binary STL through the plugin, weld included: the import every user waits on.
// Run: bench_meshcodec [--benchmark_filter=...]; the file is made once in a temporary folder.

#include "modelfile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A closed torus of 2 * rings * segments triangles; shared corners carry identical bits, as
// an exporter writes them, so the weld has real work to do.
void writeTorus(const QString &path, int rings, int segments)
{
    std::vector<float> grid(size_t(rings) * segments * 3);
    for (int r = 0; r < rings; ++r) {
        const double u = 2.0 * M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double v = 2.0 * M_PI * s / segments;
            float *p = &grid[(size_t(r) * segments + s) * 3];
            p[0] = float((60.0 + 20.0 * std::cos(v)) * std::cos(u));
            p[1] = float((60.0 + 20.0 * std::cos(v)) * std::sin(u));
            p[2] = float(20.0 * std::sin(v) + 20.0);
        }
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData(QByteArray(80, '\0').constData(), 80);
    out << quint32(2u * rings * segments);
    auto corner = [&](int r, int s) { return &grid[(size_t(r % rings) * segments + s % segments) * 3]; };
    auto triangle = [&](const float *a, const float *b, const float *c) {
        out << 0.0f << 0.0f << 1.0f;
        for (const float *p : {a, b, c})
            out << p[0] << p[1] << p[2];
        out << quint16(0);
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            triangle(corner(r, s), corner(r + 1, s), corner(r + 1, s + 1));
            triangle(corner(r, s), corner(r + 1, s + 1), corner(r, s + 1));
        }
    }
}

ModelFileInterface *plugin()
{
    static QPluginLoader loader(QStringLiteral(ORL_MESHCODEC_PLUGIN));
    return qobject_cast<ModelFileInterface *>(loader.instance());
}

void BM_ReadBinaryStl(benchmark::State &state)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("torus.stl");
    const int rings = int(state.range(0));
    const int segments = 1000;
    writeTorus(path, rings, segments);
    const qint64 bytes = QFile(path).size();
    const qint64 triangles = 2LL * rings * segments;

    ModelFileInterface *iface = plugin();
    if (!iface) {
        state.SkipWithError("the meshcodec plugin did not load");
        return;
    }
    size_t vertices = 0;
    for (auto _ : state) {
        QSharedPointer<ModelFile> file = iface->Create();
        file->Open(path, QIODevice::ReadOnly);
        const QSharedPointer<OlTriMesh> mesh = file->Read();
        file->Close();
        if (!mesh || qint64(mesh->faces.size()) != triangles) {
            state.SkipWithError("the file did not read back whole");
            return;
        }
        vertices = mesh->vertices.size();
        benchmark::DoNotOptimize(mesh->vertices.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = double(vertices);
    QFile::remove(path);
}

} // namespace

// 1000 and 1500 rings: 2 and 3 million triangles.
BENCHMARK(BM_ReadBinaryStl)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The plugin's debug lines would land between the figures.
    qputenv("QT_LOGGING_RULES", "orl.*.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
