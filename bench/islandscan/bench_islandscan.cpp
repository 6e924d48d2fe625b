// The island check on a 3840 x 2400 LCD layer pair, as the viewers run it on every slider move:
// a few large shapes that mostly rest on the layer below, an overhanging ledge, and thousands of
// small dots (support tips), some of them floating.
#include "checklandthread.h"
#include "conncomanalysis.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2400;

struct LayerPair {
    QImage below;
    QImage current;
};

QImage blankLayer()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000u);
    return image;
}

const LayerPair &layerPair()
{
    static const LayerPair pair = [] {
        LayerPair made{blankLayer(), blankLayer()};
        QPainter below(&made.below);
        QPainter current(&made.current);
        for (QPainter *p : {&below, &current}) {
            p->setPen(Qt::NoPen);
            p->setBrush(Qt::white);
        }
        // Large parts: the current layer grows a little past each, and a ledge hangs off one.
        const QRect parts[] = {{200, 200, 1400, 900}, {1900, 300, 1500, 1600}, {300, 1300, 1200, 900}};
        for (const QRect &part : parts) {
            below.drawEllipse(part);
            current.drawEllipse(part.adjusted(-12, -12, 12, 12));
        }
        current.drawRect(1500, 1000, 600, 120);
        // A ring with a hole, so that labels merge along the whole inner edge.
        current.setBrush(Qt::NoBrush);
        current.setPen(QPen(Qt::white, 40));
        current.drawEllipse(QRect(2300, 700, 700, 700));
        current.setPen(Qt::NoPen);
        current.setBrush(Qt::white);
        below.setBrush(Qt::white);
        QRandomGenerator random(23);
        for (int i = 0; i < 4000; ++i) {
            const QPointF centre(random.bounded(kWidth), random.bounded(kHeight));
            const double radius = 3 + random.bounded(6.0);
            current.drawEllipse(centre, radius, radius);
            if (i % 5)
                below.drawEllipse(centre, radius * 0.6, radius * 0.6);
        }
        return made;
    }();
    return pair;
}

class ColouringThread : public CheckLandThread {
public:
    using CheckLandThread::Composition;
};

void BM_TwoPass(benchmark::State &state)
{
    QImage current = layerPair().current;
    ConnComAnalysis analysis;
    for (auto _ : state) {
        QImage labels;
        analysis.TwoPass(current, labels);
        benchmark::DoNotOptimize(labels.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_TwoPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Labelling and colouring one pair: what the worker does per request. The view holds on to
// the result it shows until the next one arrives.
void BM_Composition(benchmark::State &state)
{
    QImage below = layerPair().below;
    QImage current = layerPair().current;
    ColouringThread worker;
    QImage shown;
    for (auto _ : state) {
        QImage out;
        worker.Composition(out, below, current);
        benchmark::DoNotOptimize(out.constBits());
        shown = out;
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Composition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LabelColor(benchmark::State &state)
{
    QImage current = layerPair().current;
    ConnComAnalysis analysis;
    QImage labels;
    analysis.TwoPass(current, labels);
    for (auto _ : state) {
        QImage colours;
        analysis.LabelColor(labels, colours);
        benchmark::DoNotOptimize(colours.constBits());
    }
}
BENCHMARK(BM_LabelColor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
