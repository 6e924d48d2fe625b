// Support nodes for a large automatic run: 300 trees with three tips each, 300 pins and 200
// cross bars under one model, then the model's world bounds, as the automatic generation ends.
// Run under xvfb-run; the bounds need a transform pass per element.

#include "crosssupportnode.h"
#include "maininstfilter.h"
#include "orltest.h"
#include "scene.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;
using MV_AutoSupport::Vec3f;

// The support input, built once and only read by the timed rounds. The tree roots are owned here
// and freed in the destructor, so a Job must not be copied.
struct Job {
    std::vector<TreeInfo::TreeElement> trees;
    std::vector<std::vector<Vec3f>> pins;
    std::vector<std::vector<Vec3f>> bars;

    Job()
    {
        for (int i = 0; i < 300; ++i) {
            // The 300 trees stand on a 20 x 15 grid with a spacing of 4, x from -40 to 36 and y
            // from -30 to 26. Each pin stands 2 further in x, midway between neighbouring trees.
            const float x = float(i % 20) * 4 - 40;
            const float y = float(i / 20) * 4 - 30;
            auto *root = new TreeNode(Vec3f(x, y, 20));
            for (int k = 0; k < 3; ++k)
                root->children.push_back(new TreeNode(Vec3f(x + float(k) - 1, y + 1, 24)));
            trees.push_back({root, Vec3f(x, y, 20), {Vec3f(x, y, 1), Vec3f(x, y, 0)}});
            pins.push_back({Vec3f(x + 2, y, 0), Vec3f(x + 2, y, 12)});
        }
        // The positions repeat every 20 bars, so bar 0 and bar 20 coincide. Each bar rises from z
        // = 5 to z = 9 over 4 in x.
        for (int i = 0; i < 200; ++i)
            bars.push_back({Vec3f(float(i % 20) * 4 - 40, 0, 5), Vec3f(float(i % 20) * 4 - 36, 0, 9)});
    }
    ~Job()
    {
        for (TreeInfo::TreeElement &tree : trees)
            TreeNode::destroyTreeNode(tree.root);
    }
};

void BM_GenerateSupports(benchmark::State &state)
{
    OrlTest::GlContext gl;
    if (!gl.isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto scene = std::make_unique<Scene>();
    scene->setShareContext(gl.context());
    if (!SupportNode::FindModelData(QStringLiteral("Sphere"))) {
        state.SkipWithError("no element meshes beside the benchmark");
        return;
    }
    const SupportShapePara &shape = SupportShapeStructArray[SupportShapePara::Medium];
    // Set for the class once, ahead of the loop. The pins are given no shape of their own below,
    // while the bars get shape.mid and the trees treeShape.
    SupportNode::SetSupportShape(shape);
    const TreeShapePara treeShape{shape.top, shape.mid, shape.bott};
    const Job job;
    auto mesh = QSharedPointer<OlTriMesh>::create();
    // A closed pyramid of four outward-wound faces, so small that the model itself adds little to
    // the time.
    mesh->vertices = {{-50, -40, 0}, {50, -40, 0}, {0, 40, 0}, {0, 0, 30}};
    mesh->faces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    for (auto _ : state) {
        InstNode *model = scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
        TinySupportNode::GenerateTinyPins(model, job.pins);
        CrossSupportNode::GenerateCrossSupports(model, job.bars, shape.mid);
        TreeElementSupportNode::GenerateTreeElements(model, job.trees, treeShape);
        // The bounds come after all three kinds of support are generated, so their cost with every
        // element in place is part of the round.
        const ObjectBBox box = MainInstFilter::GetBBox(model, model->GetBBox());
        benchmark::DoNotOptimize(box.max[2]);
        // Clearing is left out of the time. Each round adds a model of its own, and without the
        // clearing they would pile up and later rounds would work in a fuller scene.
        state.PauseTiming();
        scene->ClearMeshNodes();
        state.ResumeTiming();
    }
    // The scene is destroyed on return, before gl, and needs the context current by then.
    gl.makeCurrent();
}

} // namespace

BENCHMARK(BM_GenerateSupports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
