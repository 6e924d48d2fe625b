// The picking pass and one pick against the solid draw of the same frame: a 1M-face model at
// 1920 x 1080, as a view runs both every frame. Run under xvfb-run for Mesa's renderer.

#include "benchsphere.h"
#include "camerainterface.h"
#include "orltest.h"
#include "renderoptional.h"
#include "scene.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The size is shared by the camera, the picking target, the framebuffer and the viewport, so both
// benchmarks cover the same 1920 x 1080 pixels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Members are destroyed in reverse order, target, then scene, then gl, so the context outlives
// what was made with it. Keep gl first.
struct Frame {
    OrlTest::GlContext gl;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<QOpenGLFramebufferObject> target;

    // Both benchmarks call this before their timing loop, so building the scene is not measured.
    // False means there is no context, and scene and target are then still null.
    bool setUp()
    {
        if (!gl.isValid())
            return false;
        scene = std::make_unique<Scene>();
        scene->setShareContext(gl.context());
        scene->UpdateClipValue(nullptr, nullptr);
        CameraInterface *camera = scene->getCamera();
        camera->setScreenSize(kWidth, kHeight, 1.0f);
        camera->setPerspective(30, 1, 5500);
        camera->setDistance(250);
        camera->addRotate(QVector3D(1, 0, 0), -60);
        // 2 * 1000 * (501 - 1) gives 1,000,000 triangles.
        scene->AddTriMesh(benchSphere(1000, 501, 40.0f), "InstNode", 3, nullptr);
        scene->createPickingRender(kWidth, kHeight, 1.0f);
        target = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                            QOpenGLFramebufferObject::CombinedDepthStencil);
        // The framebuffer stays bound after setup, and its depth attachment is what the depth
        // clear in BM_SolidDraw works on.
        target->bind();
        gl.context()->functions()->glViewport(0, 0, kWidth, kHeight);
        // The cursor is set directly, with no mouse event, to the middle of the view at (960,
        // 540).
        scene->mMousePos = QPoint(kWidth / 2, kHeight / 2);
        return true;
    }
};

void BM_SolidDraw(benchmark::State &state)
{
    Frame frame;
    if (!frame.setUp()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QOpenGLFunctions *f = frame.gl.context()->functions();
    ShaderSpace::RenderOptional opt;
    opt.sceneUniforms = true;
    opt.context = frame.gl.context();
    for (auto _ : state) {
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame.scene->drawMeshNodes(opt);
        // Waits until the GL commands are done; without it a round could end with the drawing
        // merely queued.
        f->glFinish();
    }
}

void BM_PickingPassAndPick(benchmark::State &state)
{
    Frame frame;
    if (!frame.setUp()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QOpenGLFunctions *f = frame.gl.context()->functions();
    // Counts the rounds whose pick hit a node. It is checked after the loop, so a run that never
    // hits the model is reported as an error instead of a time.
    int picked = 0;
    for (auto _ : state) {
        frame.scene->processPicking();
        picked += frame.scene->GetPickingMeshInfo()->node ? 1 : 0;
        f->glFinish();
    }
    if (picked == 0)
        state.SkipWithError("the pick found nothing under the cursor");
}

} // namespace

// Wall time is used because rendering may run outside the calling thread, where that thread's CPU
// time would miss it.
BENCHMARK(BM_SolidDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PickingPassAndPick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
