// Nesting speed: 50 random convex outlines of 8 to 20 vertices, 40 to 150 units wide and high,
// on the 600 x 3000 strip. Reports the height used and the heap allocations made by start().

#include "nester.h"
#include "nestfixtures.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

void nest50(benchmark::State &state)
{
    const QList<QPolygon> parts = NestFixtures::randomConvexOutlines(50, 2024);
    Nester nester;
    // The first start makes the process-wide working storage and logging category.
    nester.start(parts);
    long allocated = 0;
    double height = 0;
    int placed = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        nester.start(parts);
        allocated += allocations.load() - before;
        state.PauseTiming();
        const QList<PolygonInfo> result = nester.getBestInfo();
        placed = result.size();
        height = 0;
        for (const PolygonInfo &info : result)
            height = qMax(height, info.rect.bottom());
        state.ResumeTiming();
    }
    state.counters["height"] = height;
    state.counters["placed"] = placed;
    state.counters["allocs_per_start"] = benchmark::Counter(double(allocated), benchmark::Counter::kAvgIterations);
}

} // namespace

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK(nest50)->Unit(benchmark::kMillisecond)->MinTime(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
