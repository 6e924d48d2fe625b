// Scene files of a large job: a model of about 1M triangles standing on 1,000 trees with three
// tips each, saved and opened again. Run under xvfb-run from bin/, beside the element meshes.

#include "maininstfilter.h"
#include "orltest.h"
#include "scene.h"
#include "treeelementsupportnode.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;
using MV_AutoSupport::Vec3f;

// A wavy surface over 100 x 100 mm, 708 x 708 vertices: 999,698 triangles.
QSharedPointer<OlTriMesh> surface()
{
    constexpr int n = 708;
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices.reserve(size_t(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 puts the last vertex, i = 707, exactly on +50, so the grid spans
            // -50 to 50 both ways.
            const float x = float(i) * 100.0f / (n - 1) - 50;
            const float y = float(j) * 100.0f / (n - 1) - 50;
            // The height stays between 10 and 14, above the tree tips that Trees places at 9.
            mesh->vertices.emplace_back(x, y, 12 + 2 * std::sin(x / 5) * std::cos(y / 7));
        }
    }
    mesh->faces.reserve(size_t(2) * (n - 1) * (n - 1));
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const int a = j * n + i;
            // Each grid cell is split along the diagonal from a + 1 to a + n, and both triangles
            // are wound counter-clockwise seen from above, so the normals point up.
            mesh->faces.emplace_back(a, a + 1, a + n);
            mesh->faces.emplace_back(a + 1, a + n + 1, a + n);
        }
    }
    return mesh;
}

// 1,000 trees on a 40 x 25 grid under the surface.
struct Trees {
    // The root pointers in here are owned by this object and freed in its destructor, so a Trees
    // must not be copied: two copies would free the same nodes.
    std::vector<TreeInfo::TreeElement> elements;
    Trees()
    {
        for (int i = 0; i < 1000; ++i) {
            // The grid runs from -47 to 39 * 2.4 - 47 = 46.6 in x and from -46 to 24 * 3.8 - 46 =
            // 45.2 in y, inside the surface's edges at 50.
            const float x = float(i % 40) * 2.4f - 47;
            const float y = float(i / 40) * 3.8f - 46;
            auto *root = new TreeNode(Vec3f(x, y, 6));
            for (int k = 0; k < 3; ++k)
                root->children.push_back(new TreeNode(Vec3f(x + float(k) * 0.5f - 0.5f, y + 0.5f, 9)));
            // Next to the root at z = 6 the element carries that position again and two points
            // straight below it, at z = 1 and z = 0.
            elements.push_back({root, Vec3f(x, y, 6), {Vec3f(x, y, 1), Vec3f(x, y, 0)}});
        }
    }
    ~Trees()
    {
        for (TreeInfo::TreeElement &e : elements)
            TreeNode::destroyTreeNode(e.root);
    }
};

// Holds the one scene both benchmarks work on and the temporary folder for its file, which is
// removed along with the job.
struct Job {
    OrlTest::GlContext gl;
    std::unique_ptr<Scene> scene;
    QTemporaryDir dir;
    QString path;

    // Empty when the job cannot run.
    QString prepare()
    {
        if (!gl.isValid())
            return QStringLiteral("no OpenGL context");
        scene = std::make_unique<Scene>();
        scene->setShareContext(gl.context());
        // The trees need the element meshes, so a missing one ends the preparation with a message
        // before the large model is built.
        if (!SupportNode::FindModelData(QStringLiteral("Sphere")))
            return QStringLiteral("no element meshes beside the benchmark");
        const SupportShapePara &shape = SupportShapeStructArray[SupportShapePara::Medium];
        InstNode *model = scene->AddTriMesh(surface(), QStringLiteral("InstNode"), 1, nullptr);
        model->MoveWPos(QVector3D(0, 0, 12));
        const Trees trees;
        TreeElementSupportNode::GenerateTreeElements(model, trees.elements, TreeShapePara{shape.top, shape.mid, shape.bott});
        path = QDir(dir.path()).filePath(QStringLiteral("job.scene"));
        // Saving here already checks that the scene can be written, and it gives BM_OpenScene a
        // file even when a filter leaves BM_SaveScene out.
        return scene->SaveSceneFile(path) ? QString() : QStringLiteral("the scene was not saved");
    }
    // The scene is released by hand while its context is current; left to member destruction it
    // would go without that call.
    ~Job()
    {
        gl.makeCurrent();
        scene.reset();
    }
};

// Made in main, so its context and scene go before the application does.
Job *current = nullptr;

// Valid only once main has set the pointer, which it does before running the benchmarks.
Job &job()
{
    return *current;
}

// Prepares the job once; false, with the benchmark skipped, when it cannot run.
bool ready(benchmark::State &state)
{
    // The static runs prepare() on the first call only. Later calls, from either benchmark, get
    // the stored message, so one failure skips them all.
    static const QString error = job().prepare();
    if (!error.isEmpty())
        state.SkipWithError(qPrintable(error));
    return error.isEmpty();
}

void BM_SaveScene(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        if (!job().scene->SaveSceneFile(job().path))
            state.SkipWithError("save failed");
    }
    // Size of the file the last save left, in units of 1,000,000 bytes; each round writes to the
    // same path.
    state.counters["MB"] = double(QFileInfo(job().path).size()) / 1e6;
}

void BM_OpenScene(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        if (!job().scene->OpenSceneFile(job().path))
            state.SkipWithError("open failed");
    }
}

} // namespace

// Benchmarks run in the order they are registered, so the saves measure the scene as prepare()
// built it, before any open has touched it.
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpenScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Job instance;
    current = &instance;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
