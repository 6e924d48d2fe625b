// Encoding and decoding one 3840 x 2400 layer in each layer codec. Items are layers, bytes are
// the 32-bit pixels of the layer image.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2400;

// A few filled shapes with anti-aliased edges, as the slicer renders a plate of parts.
const QImage &layer()
{
    // The lambda runs once, on the first call, and all codecs then work on the same picture.
    static const QImage image = [] {
        QImage img(kWidth, kHeight, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(900, 700), 520, 430);
        painter.drawEllipse(QPointF(2900, 1700), 300, 610);
        painter.drawPolygon(QPolygonF({{1700, 300}, {2600, 520}, {2300, 1300}, {1500, 1100}}));
        // Two ellipses in one path: under the default odd-even rule the inner one is left
        // unfilled, which makes a ring 150 pixels wide with a hole of radius 250.
        QPainterPath ring;
        ring.addEllipse(QPointF(1000, 1800), 400, 400);
        ring.addEllipse(QPointF(1000, 1800), 250, 250);
        painter.drawPath(ring);
        // Ten dots to a row and four rows, 35 pixels apart: i = 23 falls in column 3, row 2, at
        // (2105, 1770). A radius of 9 leaves gaps of 17 pixels between neighbours.
        for (int i = 0; i < 40; ++i)
            painter.drawEllipse(QPointF(2000 + 35 * (i % 10), 1700 + 35 * (i / 10)), 9, 9);
        return img;
    }();
    return image;
}

QByteArray encodeLayer(const char *key, int levels)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The key picks the codec by format name, not by a file suffix. If no codec answers to it,
    // write() fails and the array stays empty, which the callers notice by their checks after the
    // loop.
    QImageWriter writer(&buffer, key);
    writer.setQuality(levels);
    writer.write(layer());
    return data;
}

void setCounters(benchmark::State &state, const QByteArray &file)
{
    state.SetItemsProcessed(state.iterations());
    // One layer is 3840 * 2400 * 4 = 36,864,000 bytes, so 59 iterations already exceed a 32-bit
    // int; the product is therefore taken in 64 bits. Counting pixels and not file bytes keeps
    // codecs with different compression comparable.
    state.SetBytesProcessed(state.iterations() * qint64(kWidth) * kHeight * 4);
    state.counters["file_KiB"] = double(file.size()) / 1024.0;
}

void encode(benchmark::State &state, const char *key)
{
    // The value comes from Arg() in the registrations below and is passed to the writer as its
    // quality.
    const int levels = int(state.range(0));
    QByteArray file;
    for (auto _ : state) {
        file = encodeLayer(key, levels);
        benchmark::DoNotOptimize(file.data());
    }
    if (file.isEmpty())
        state.SkipWithError("the codec wrote nothing");
    setCounters(state, file);
}

void decode(benchmark::State &state, const char *key)
{
    // Encoded once before the loop, so only reading is timed. An empty result is not tested here:
    // the reader then returns a null image, which is reported after the loop.
    const QByteArray file = encodeLayer(key, int(state.range(0)));
    QImage image;
    for (auto _ : state) {
        // Reading moves the buffer's position, so every pass opens a new one at the start. The
        // bytes themselves are shared with file and not copied.
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, key);
        image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image.isNull())
        state.SkipWithError("the codec read nothing");
    setCounters(state, file);
}

} // namespace

// The second argument only names the case in the report; the string after it is the key handed to
// the function.
BENCHMARK_CAPTURE(encode, olpImg, "olpImg")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, olkImg, "olkImg")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, orlinsImg, "orlinsImg")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, orlinImg, "orlinImg")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, olpImg, "olpImg")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, olkImg, "olkImg")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, orlinsImg, "orlinsImg")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, orlinImg, "orlinImg")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt looks for image format plugins under its library paths, so this directory must be known
    // before the first writer or reader looks up a key.
    QCoreApplication::addLibraryPath(QStringLiteral(ORL_BIN_DIR));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
