// Reading large STL files through the plugin, weld included: the import every user waits on.
// Run: bench_meshcodec [--benchmark_filter=...]; each file is made once in a temporary folder
// and removed after its runs.
//
// Counters: "peak MB" is the growth of the resident set during one read (file pages mapped
// by the reader count too), "budget MB" is 1.5 x the file plus the mesh that comes out.

#include "modelfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

enum Format { Binary = 0, Ascii = 1 };

// A closed torus of 2 * rings * segments triangles; shared corners carry identical bits (or
// identical text), as an exporter writes them, so the weld has real work to do.
struct Torus {
    int rings;
    int segments;
    std::vector<float> grid;

    Torus(int rings, int segments) : rings(rings), segments(segments), grid(size_t(rings) * segments * 3)
    {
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
    }

    const float *corner(int r, int s) const { return &grid[(size_t(r % rings) * segments + s % segments) * 3]; }

    template <typename Visit>
    void forEachTriangle(const Visit &visit) const
    {
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                visit(corner(r, s), corner(r + 1, s), corner(r + 1, s + 1));
                visit(corner(r, s), corner(r + 1, s + 1), corner(r, s + 1));
            }
        }
    }
};

std::vector<char> binaryStl(const Torus &torus)
{
    const qint64 count = 2LL * torus.rings * torus.segments;
    std::vector<char> data(size_t(84 + 50 * count), '\0');
    qToLittleEndian<quint32>(quint32(count), data.data() + 80);
    char *out = data.data() + 84;
    torus.forEachTriangle([&](const float *a, const float *b, const float *c) {
        const float normal[3] = {0.0f, 0.0f, 1.0f};
        for (const float *p : {normal, a, b, c}) {
            for (int i = 0; i < 3; ++i, out += 4)
                qToLittleEndian<float>(p[i], out);
        }
        out += 2;
    });
    return data;
}

// Laid out the way common exporters write it: six-digit exponent notation, indented.
std::vector<char> asciiStl(const Torus &torus)
{
    // Every facet line below fits this bound, numbers included.
    constexpr size_t kFacetBound = 320;
    std::vector<char> data(64 + kFacetBound * 2 * size_t(torus.rings) * size_t(torus.segments));
    char *out = data.data();
    auto text = [&](const char *s) {
        const size_t length = std::strlen(s);
        std::memcpy(out, s, length);
        out += length;
    };
    text("solid torus\n");
    torus.forEachTriangle([&](const float *a, const float *b, const float *c) {
        text("  facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n    outer loop\n");
        for (const float *p : {a, b, c}) {
            text("      vertex");
            for (int i = 0; i < 3; ++i) {
                *out++ = ' ';
                out = std::to_chars(out, out + 32, p[i], std::chars_format::scientific, 6).ptr;
            }
            *out++ = '\n';
        }
        text("    endloop\n  endfacet\n");
    });
    text("endsolid torus\n");
    data.resize(size_t(out - data.data()));
    return data;
}

ModelFileInterface *plugin()
{
    static QPluginLoader loader(QStringLiteral(ORL_MESHCODEC_PLUGIN));
    return qobject_cast<ModelFileInterface *>(loader.instance());
}

// A field of /proc/self/status in kB; 0 where there is none.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Lets the next VmHWM reading start from the current resident set.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ReadStl(benchmark::State &state)
{
    static QTemporaryDir dir;
    const Format format = Format(state.range(1));
    const QString path = dir.filePath(format == Ascii ? "torus_ascii.stl" : "torus_binary.stl");
    const Torus torus(int(state.range(0)), 1000);
    {
        const std::vector<char> data = format == Ascii ? asciiStl(torus) : binaryStl(torus);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data.data(), qint64(data.size())) != qint64(data.size())) {
            state.SkipWithError("the fixture could not be written");
            return;
        }
    }
    const qint64 bytes = QFile(path).size();
    const qint64 triangles = 2LL * torus.rings * torus.segments;

    ModelFileInterface *iface = plugin();
    if (!iface) {
        state.SkipWithError("the meshcodec plugin did not load");
        return;
    }
    size_t vertices = 0;
    qint64 peakKb = 0;
    for (auto _ : state) {
        QSharedPointer<ModelFile> file = iface->Create();
        file->Open(path, QIODevice::ReadOnly);
        resetPeak();
        const qint64 startKb = statusKb("VmRSS");
        const QSharedPointer<OlTriMesh> mesh = file->Read();
        peakKb = qMax(peakKb, statusKb("VmHWM") - startKb);
        file->Close();
        if (!mesh || qint64(mesh->faces.size()) != triangles) {
            state.SkipWithError("the file did not read back whole");
            return;
        }
        vertices = mesh->vertices.size();
        benchmark::DoNotOptimize(mesh->vertices.data());
    }
    const double meshBytes = double(vertices) * sizeof(trimesh::vec3) + double(triangles) * sizeof(trimesh::TriMesh::Face);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = double(vertices);
    state.counters["peak MB"] = double(peakKb) / 1024.0;
    state.counters["budget MB"] = (1.5 * double(bytes) + meshBytes) / (1024.0 * 1024.0);
    QFile::remove(path);
}

} // namespace

// {rings, format}: 1500 rings are 3 million triangles (150 MB binary, 750 MB ASCII).
BENCHMARK(BM_ReadStl)
    ->ArgNames({"rings", "ascii"})
    ->Args({1500, Binary})
    ->Args({1500, Ascii})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // The plugin's debug lines would land between the figures.
    qputenv("QT_LOGGING_RULES", "orl.*.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
