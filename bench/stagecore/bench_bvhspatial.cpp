// The ray-hit index on generated spheres: the build on all threads (100k and 1M faces) and
// nearest-hit queries on one thread (100k faces), as the manual support tools use them.

#include "benchsphere.h"
#include "bvhspatial.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// 2 * rings * (segments - 1) faces.
QSharedPointer<OlTriMesh> sphereOf(int64_t faces)
{
    return faces >= 1000000 ? benchSphere(1000, 501, 40.0f) : benchSphere(250, 201, 40.0f);
}

void BM_Build(benchmark::State &state)
{
    const QSharedPointer<OlTriMesh> mesh = sphereOf(state.range(0));
    for (auto _ : state) {
        BVHSpatial index;
        index.build(mesh);
        benchmark::DoNotOptimize(index.root());
    }
    state.counters["faces"] = double(mesh->faces.size());
}

// Rays from a shell around the sphere towards random points of its box: most hit, some pass
// by, as clicks around a model do.
void BM_Queries(benchmark::State &state)
{
    const QSharedPointer<OlTriMesh> mesh = sphereOf(state.range(0));
    BVHSpatial index;
    index.build(mesh);
    std::mt19937 random(26);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 100000; ++i) {
        trimesh::vec3 from(unit(random), unit(random), unit(random));
        const float l = std::sqrt(from[0] * from[0] + from[1] * from[1] + from[2] * from[2]);
        from = from * (150.0f / l) + trimesh::vec3(0.0f, 0.0f, 40.0f);
        const trimesh::vec3 to(45.0f * unit(random), 45.0f * unit(random), 40.0f + 45.0f * unit(random));
        trimesh::vec3 dir = to - from;
        dir = dir * (1.0f / std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]));
        rays.emplace_back(from, dir);
    }
    int64_t hits = 0;
    for (auto _ : state) {
        for (const Ray &ray : rays) {
            HitRecord record;
            hits += index.hit(ray, 0.001f, 1e30f, record) ? 1 : 0;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rays.size()));
    state.counters["rays/s"] = benchmark::Counter(double(rays.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["hit share"] = double(hits) / double(int64_t(state.iterations()) * int64_t(rays.size()));
    state.counters["faces"] = double(mesh->faces.size());
}

} // namespace

BENCHMARK(BM_Build)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Queries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
