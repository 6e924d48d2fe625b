/*
 * Exercises the 3D view windows with Qt Test: scene lifetime, GL context and viewport, camera
 * calls, overlay layout, clip limits and routing of input to mouse tools. Most tests build a shown
 * window on a test plate, wait until it is ready, drive it through its slots or through events,
 * then compare the scene's state and the calls recorded by the fixture's camera. The recording is
 * cleared just before a step whose calls are counted, because showing the window already makes
 * calls of its own. Anything that reads GL state needs the window's context made current first.
 * Two factory functions at the end hand out the test objects.
 */
#include "viewfixture.h"

#include "leftbarswidget.h"
#include "mouseactionbase.h"
#include "rangeslider.h"
#include "renderbasewindow.h"
#include "renderenginewindow.h"
#include "renderenginewindow_form.h"
#include "viewerbarswidget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace ViewTest;

namespace {

// Stands for a clip limit that cuts nothing: an open upper limit is expected as this value and an
// open lower limit as its negative.
constexpr float kOpen = std::numeric_limits<float>::max();

// The engine window with its form and tool map in reach of the tests.
class OpenEngineWindow : public RenderEngineWindow {
public:
    using RenderEngineWindow::mouseActions;
    using RenderEngineWindow::ui;
};

// Reads the viewport of whichever context is current, so the caller must have made the right
// window current; with no current context the null pointer is dereferenced. The -1 start values
// cannot pass for a real viewport if the query writes nothing.
QRect viewport()
{
    GLint v[4] = {-1, -1, -1, -1};
    QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_VIEWPORT, v);
    return QRect(v[0], v[1], v[2], v[3]);
}

// The sizes are compared first, because the loop indexes both vectors by the expected length. The
// tolerance is absolute, so 41.1121 matches any computed angle within 0.001 of it.
bool sameArgs(const CameraCall &call, const QVector<float> &expected, float eps = 1e-3f)
{
    if (call.args.size() != expected.size())
        return false;
    for (int i = 0; i < expected.size(); ++i) {
        if (std::fabs(call.args[i] - expected[i]) > eps)
            return false;
    }
    return true;
}

// A macro rather than a function because QVERIFY2 returns from the function it stands in, and here
// that has to be the test itself. The name must be a string literal, since it is joined to its
// neighbours at compile time. Only the last call of that name is checked, so earlier calls with
// other arguments do not fail it.
#define CHECK_CALL(camera, name, ...)                                                                          \
    do {                                                                                                       \
        const CameraCall call = (camera)->last(QStringLiteral(name));                                          \
        QVERIFY2(sameArgs(call, QVector<float>{__VA_ARGS__}),                                                  \
                 qPrintable(QStringLiteral("expected " name " with other arguments; calls: ") +                \
                            (camera)->names().join(QLatin1String(", ")) + QStringLiteral(", last: ") + text(call))); \
    } while (false)

using WindowStep = std::function<void(OpenEngineWindow *)>;

} // namespace

// Has to stand at global scope, since it specialises a Qt template. It lets a data row carry a
// whole action as a column, which clipLimits() fetches and runs.
Q_DECLARE_METATYPE(WindowStep)

class TestViews : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot with a partner ending in _data is not
    // run as a test for the partner, but once for each row the partner adds.
    void sceneLivesWithItsWindow();
    void eachWindowHasItsOwnContextAndScene();
    void resizeFitsCameraAndViewport_data();
    void resizeFitsCameraAndViewport();
    void formAndOverlays();
    void centerViewCycle();
    void presetsPassPlateShape_data();
    void presetsPassPlateShape();
    void fieldOfView_data();
    void fieldOfView();
    void clipLimits_data();
    void clipLimits();
    void removeAllSupportsKeepsTheModel();
    void toolPerMode();
    void inputGoesToTheModesTool_data();
    void inputGoesToTheModesTool();
    void deleteKeyDeletesTheSelection();
};

void TestViews::sceneLivesWithItsWindow()
{
    // Never shown: no context ever existed, and the scene still goes with the window.
    auto *base = new RenderBaseWindow();
    // QPointer turns null when its object is destroyed, so a scene that outlived its window would
    // show up as a pointer that is still set.
    QPointer<Scene> baseScene = base->getScene();
    QVERIFY(baseScene);
    delete base;
    QVERIFY(baseScene.isNull());

    auto *engine = new RenderEngineWindow();
    QPointer<Scene> engineScene = engine->getScene();
    QVERIFY(engineScene);
    QCOMPARE(engine->objectName(), QStringLiteral("WorldView"));
    delete engine;
    QVERIFY(engineScene.isNull());
}

void TestViews::eachWindowHasItsOwnContextAndScene()
{
    auto first = std::make_unique<ShownWindow<>>();
    auto second = std::make_unique<ShownWindow<>>();
    QVERIFY(first->ready() && second->ready());
    QVERIFY(first->scene() != second->scene());
    QCOMPARE(first->scene()->getShareContext(), first->window->context());
    QCOMPARE(second->scene()->getShareContext(), second->window->context());
    QVERIFY(first->window->context() != second->window->context());

    // Each scene frees its GPU objects in its own context, whichever window goes first.
    QOpenGLContext *expected = first->window->context();
    // Filled in by the destroyed signal, which QObject's destructor emits. By then the Scene's own
    // destructor has run, so the value tells which context was still current at the end of it.
    QOpenGLContext *currentAtDeletion = nullptr;
    first->addBox({10, 10, 10});
    connect(first->scene(), &QObject::destroyed, [&] { currentAtDeletion = QOpenGLContext::currentContext(); });
    // Makes the wrong context current on purpose. Without this the first window's context might be
    // current already, and the check would pass even if the window never switched to it before
    // deleting its scene.
    second->window->makeCurrent();
    first.reset();
    // Only the two addresses are compared; the context went with its window and must not be used
    // here.
    QCOMPARE(currentAtDeletion, expected);
    QVERIFY(second->window->isVisible());
}

void TestViews::resizeFitsCameraAndViewport_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("landscape") << QSize(640, 480);
    QTest::newRow("portrait") << QSize(300, 700);
    // A height of zero is the edge case for whatever divides by the height. The same two camera
    // calls and a 500 x 0 viewport (at ratio 1) are expected.
    QTest::newRow("no height") << QSize(500, 0);
}

void TestViews::resizeFitsCameraAndViewport()
{
    QFETCH(QSize, size);
    ShownWindow<> view;
    QVERIFY(view.ready());
    // Drops the calls made while the window was being shown, so that the exact list of names below
    // covers resetCamera() alone.
    view.camera->clear();
    // resizeGL passes the widget's size on as it is; a widget cannot get narrower than its
    // overlays through resize(), so the sizes are handed to resetCamera the way resizeGL does.
    view.window->makeCurrent();
    view.window->resetCamera(size.width(), size.height());
    const float ratio = float(view.window->devicePixelRatioF());
    CHECK_CALL(view.camera, "setScreenSize", float(size.width()), float(size.height()), ratio);
    CHECK_CALL(view.camera, "setPerspective", 30.0f, 1.0f, 5500.0f);
    QCOMPARE(view.camera->names(), (QStringList{"setScreenSize", "setPerspective"}));
    // The camera is handed the logical size with the ratio beside it, while its viewport and GL's
    // are in device pixels. At a ratio of 2, 300 x 700 becomes 600 x 1400.
    const QSize device(qRound(size.width() * ratio), qRound(size.height() * ratio));
    QCOMPARE(view.camera->getViewPort(), device);
    QCOMPARE(viewport(), QRect(QPoint(0, 0), device));
}

void TestViews::formAndOverlays()
{
    ShownWindow<OpenEngineWindow> view(testPlate(120, 68, 150), QSize(1000, 800));
    QVERIFY(view.ready());
    // The window type that exposes ui is needed here, because the overlays are compared one by one
    // with free-standing widgets.
    OpenEngineWindow *w = view.window.get();
    QCOMPARE(w->windowTitle(), QStringLiteral("WorldView"));
    QCOMPARE(w->ui->viewBarsWidget->objectName(), QStringLiteral("viewBarsWidget"));
    QCOMPARE(w->ui->leftBarsWidget->objectName(), QStringLiteral("leftBarsWidget"));
    QCOMPARE(w->ui->layerSlider->objectName(), QStringLiteral("layerSlider"));
    QCOMPARE(w->ui->viewBarsWidget->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->ui->leftBarsWidget->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->focusPolicy(), Qt::ClickFocus);
    QVERIFY(w->hasMouseTracking());
    QVERIFY(!w->getLightActionMap().isEmpty());

    // The overlays follow every resize, each as it fits itself to a view of that size.
    for (const QSize size : {QSize(1000, 800), QSize(760, 420)}) {
        w->resize(size);
        // A resize may arrive through the event loop, so the size is awaited before any geometry
        // is read.
        QTRY_COMPARE(w->size(), size);
        RangeSlider slider;
        // The reference slider takes over the size of the one in the form, so that both are fitted
        // from the same starting point.
        slider.resize(w->ui->layerSlider->size());
        slider.FitWorldView(size);
        ViewerBarsWidget pad;
        pad.FitWorldView(size);
        LeftBarsWidget bar;
        bar.FitWorldView(size);
        QCOMPARE(w->ui->layerSlider->geometry(), slider.geometry());
        QCOMPARE(w->ui->viewBarsWidget->geometry(), pad.geometry());
        QCOMPARE(w->ui->leftBarsWidget->geometry(), bar.geometry());
    }
}

void TestViews::centerViewCycle()
{
    ShownWindow<> view;
    QVERIFY(view.ready());
    Scene *scene = view.scene();
    // The plate is 120 x 68 mm, 150 mm high: D = 120.
    QCOMPARE(scene->mCenterView, QStringLiteral("CENTER_TOP"));
    // The start view is already centred from above: 2 * 120 + 105 = 345 for the distance, and 1
    // because the plate is not deeper than wide.
    CHECK_CALL(view.camera, "centerView", 2 * 120.0f + 105.0f, 1.0f);

    // The mesh goes straight into the scene here, not through the fixture's addBox(), so the test
    // makes the context current itself.
    view.window->makeCurrent();
    scene->AddTriMesh(boxMesh({0, 0, 0}, {20, 10, 30}), QStringLiteral("InstNode"), 3, nullptr);
    QVector3D max;
    QVector3D min;
    // The maximum comes first in the argument list, the minimum second. Reading the bound back
    // from the scene keeps the expected factory view right wherever the scene places the box.
    scene->GetUpdateBound(&max, &min, false);

    struct Step {
        QString view;
        QString call;
        QVector<float> args;
    };
    // One full turn of the cycle and one step beyond it, starting from CENTER_TOP. The home view
    // takes the plate's box centred on the origin, 120 / 2 = 60 and 68 / 2 = 34, and a distance of
    // 2 * 120 + 120 = 360. The third argument of setTransPos is only a placeholder, filled in by
    // the loop.
    const QVector<Step> steps = {
        {"CENTER_FACTORY", "centerFactoryView", {min.x(), min.y(), min.z(), max.x(), max.y(), max.z(), 1}},
        {"HOME_VIEWER", "centerHomeView", {-60, -34, 0, 60, 34, 150, 2 * 120.0f + 120.0f}},
        {"CENTER", "setTransPos", {0, 0, 0}},
        {"CENTER_TOP", "centerView", {2 * 120.0f + 105.0f, 1}},
        {"CENTER_FACTORY", "centerFactoryView", {min.x(), min.y(), min.z(), max.x(), max.y(), max.z(), 1}},
    };
    for (const Step &step : steps) {
        view.camera->clear();
        // Has to be read before CenterView(), since the CENTER step is expected to pass on the
        // distance the camera had until then.
        const float before = view.camera->getDistance();
        view.window->CenterView();
        QCOMPARE(scene->mCenterView, step.view);
        QVector<float> args = step.args;
        if (step.call == QLatin1String("setTransPos"))
            args[2] = before;
        // Looked up by name and not by position, because CenterView() also records a
        // setPerspective call, which fieldOfView() expects to come first.
        const CameraCall call = view.camera->last(step.call);
        QVERIFY2(sameArgs(call, args), qPrintable(step.view + QStringLiteral(": ") + text(call)));
    }

    // A direction preset leaves the cycle; the next centre view starts it again.
    view.window->TopView();
    QCOMPARE(scene->mCenterView, QStringLiteral("TOP"));
    view.window->CenterView();
    QCOMPARE(scene->mCenterView, QStringLiteral("CENTER"));
    view.window->CenterView();
    QCOMPARE(scene->mCenterView, QStringLiteral("CENTER_TOP"));
}

void TestViews::presetsPassPlateShape_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("depth");
    QTest::addColumn<bool>("wider");
    QTest::addColumn<bool>("notDeeper");
    QTest::newRow("wider than deep") << 120.0f << 68.0f << true << true;
    // The square plate tells the two flags apart: it is not strictly wider than deep, yet it is
    // not deeper either. With only the other two rows, mixing up the comparisons would go
    // unnoticed.
    QTest::newRow("square") << 100.0f << 100.0f << false << true;
    QTest::newRow("deeper than wide") << 68.0f << 120.0f << false << false;
}

void TestViews::presetsPassPlateShape()
{
    QFETCH(float, width);
    QFETCH(float, depth);
    QFETCH(bool, wider);
    QFETCH(bool, notDeeper);
    ShownWindow<> view(testPlate(width, depth, 150));
    QVERIFY(view.ready());
    RenderEngineWindow *w = view.window.get();
    // Pairs each slot with the view name it must leave in the scene and the single camera call it
    // must make.
    const struct {
        void (RenderEngineWindow::*slot)();
        const char *view;
        const char *call;
    } presets[] = {
        {&RenderEngineWindow::TopView, "TOP", "upRotate"},
        {&RenderEngineWindow::BottomView, "BOTTOM", "downRotate"},
        {&RenderEngineWindow::LeftView, "LEFT", "leftRotate"},
        {&RenderEngineWindow::RightView, "RIGHT", "rightRotate"},
    };
    for (const auto &preset : presets) {
        view.camera->clear();
        (w->*preset.slot)();
        QCOMPARE(view.scene()->mCenterView, QString::fromLatin1(preset.view));
        // The whole list is compared, so a preset that also set the perspective or centred the
        // view would fail.
        QCOMPARE(view.camera->names(), QStringList{QString::fromLatin1(preset.call)});
        QCOMPARE(view.camera->calls.first().args, QVector<float>{float(wider)});
    }
    // The loop ends on RIGHT. The first centre view goes from there to CENTER and the second to
    // CENTER_TOP, whose centerView call carries the other flag as its second argument.
    w->CenterView();
    w->CenterView();
    QCOMPARE(view.scene()->mCenterView, QStringLiteral("CENTER_TOP"));
    QCOMPARE(view.camera->last("centerView").args.value(1), float(notDeeper));
}

void TestViews::fieldOfView_data()
{
    QTest::addColumn<float>("buildHeight");
    QTest::addColumn<float>("modelTop");
    QTest::addColumn<float>("distance");
    QTest::addColumn<float>("fov");

    // The expected angle is 2 * atan(height / distance) in degrees, held between 30 and 60. Here 2
    // * atan(200 / 300) is about 67.4, so 60 is expected.
    QTest::newRow("no models: the build height stands in, limited to 60") << 200.0f << 0.0f << 300.0f << 60.0f;
    // The model's top replaces the build height: 2 * atan(150 / 400) = 41.1121.
    QTest::newRow("model top 150 at 400 mm") << 200.0f << 150.0f << 400.0f << 41.1121f;
    // A top of 40 is less than 200 / 2, so 100 is used: 2 * atan(100 / 200) = 53.1301.
    QTest::newRow("model below half the build height counts as half")
        << 200.0f << 40.0f << 200.0f << 53.1301f;
    // There is no upper cap at the build height of 100: 2 * atan(180 / 400) = 48.4555.
    QTest::newRow("model above the build height") << 100.0f << 180.0f << 400.0f << 48.4555f;
    // 2 * atan(200 / 900) is about 25.1, which is raised to 30.
    QTest::newRow("far camera limited to 30") << 200.0f << 0.0f << 900.0f << 30.0f;
}

void TestViews::fieldOfView()
{
    QFETCH(float, buildHeight);
    QFETCH(float, modelTop);
    QFETCH(float, distance);
    QFETCH(float, fov);
    ShownWindow<> view(testPlate(120, 68, buildHeight));
    QVERIFY(view.ready());
    // A model top of zero in the row means an empty plate.
    if (modelTop > 0)
        view.addBox({10, 10, modelTop});
    view.camera->setDistance(distance);
    QCOMPARE(view.camera->getDistance(), distance);
    view.camera->clear();
    view.window->CenterView();
    // value(0) yields an empty call if nothing was recorded, so the name check fails cleanly
    // instead of reading past the end. The perspective has to be the very first call, ahead of the
    // one that moves the camera.
    const CameraCall call = view.camera->calls.value(0);
    QCOMPARE(call.name, QStringLiteral("setPerspective"));
    QVERIFY2(sameArgs(call, {fov, 1.0f, 5500.0f}, 1e-3f), qPrintable(text(call)));
}

void TestViews::clipLimits_data()
{
    // Heights are layer indices of the scene's layer set, kOpenLayer for no limit, kTop and
    // kBottom for the scene's bound.
    QTest::addColumn<WindowStep>("step");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::addColumn<QList<float>>("upSignals");
    QTest::addColumn<QList<float>>("lowerSignals");

    // The codes are negative so that they cannot be mistaken for a layer index, which starts at 0.
    // clipLimits() turns them into heights.
    const int open = -1;
    const int top = -2;
    const int bottom = -3;
    // These two move the slider's handles and so test the path from slider to window; the rows
    // that call the window's own slots skip the slider's setters.
    auto up = [](int v) { return WindowStep([v](OpenEngineWindow *w) { w->ui->layerSlider->setUpValue(v); }); };
    auto low = [](int v) { return WindowStep([v](OpenEngineWindow *w) { w->ui->layerSlider->setLowerValue(v); }); };
    // Runs a and then b. Both are captured by copy, because the rows run after this function has
    // returned.
    auto both = [](WindowStep a, WindowStep b) { return WindowStep([a, b](OpenEngineWindow *w) { a(w), b(w); }); };
    // 10 mm at 0.05 mm makes 201 heights (top / thickness + 1): the range is 0 to 201.
    const int count = 201;

    QTest::newRow("new range: both ends open") << WindowStep([](OpenEngineWindow *) {}) << open << open
                                               << QList<float>{} << QList<float>{};
    QTest::newRow("upper handle inside") << up(120) << 120 << open << QList<float>{120} << QList<float>{};
    QTest::newRow("upper handle back at the top")
        << both(up(120), up(count)) << open << open << QList<float>{120, count} << QList<float>{};
    // 208 is cut to 201, and the signal carries the cut value, not the requested one.
    QTest::newRow("upper handle past the top is clamped") << up(count + 7) << open << open
                                                          << QList<float>{count} << QList<float>{};
    QTest::newRow("lower handle keeps the upper")
        << both(up(150), low(30)) << 150 << 30 << QList<float>{150} << QList<float>{30};
    // Returning to 0 opens the lower limit but is still signalled, hence 30 and then 0. The upper
    // limit stays at layer 150.
    QTest::newRow("lower handle back at the bottom keeps the upper")
        << both(both(up(150), low(30)), low(0)) << 150 << open << QList<float>{150} << QList<float>{30, 0};
    // The value becomes the upper limit and the lower end is opened. The 0 is signalled even
    // though the lower handle was there already.
    QTest::newRow("one layer shown") << WindowStep([](OpenEngineWindow *w) { w->ValueChanged(80); }) << 80 << open
                                     << QList<float>{80} << QList<float>{0};
    // 251 is cut to 201, which opens the upper limit in the same way as a handle at the top.
    QTest::newRow("layer beyond the range opens the top")
        << WindowStep([](OpenEngineWindow *w) { w->ValueChanged(count + 50); }) << open << open
        << QList<float>{count} << QList<float>{0};
    // The released value decides, not the handle: the slider was last set to 120, yet 201 opens
    // the upper limit. A release sends no signal, so the lists hold just the two earlier moves.
    QTest::newRow("upper released at the top")
        << both(both(up(120), low(30)), [](OpenEngineWindow *w) { w->RangeSliderMouseReleased(count, true); })
        << open << 30 << QList<float>{120} << QList<float>{30};
    QTest::newRow("upper released inside changes nothing")
        << both(up(120), [](OpenEngineWindow *w) { w->RangeSliderMouseReleased(120, true); }) << 120 << open
        << QList<float>{120} << QList<float>{};
    QTest::newRow("lower released at the bottom")
        << both(both(up(120), low(30)), [](OpenEngineWindow *w) { w->RangeSliderMouseReleased(0, false); })
        << 120 << open << QList<float>{120} << QList<float>{30};
    // The arguments 10 and 100 do not become limits; both ends open, and the move from 50 back to
    // the top is not signalled.
    QTest::newRow("clip range puts the handles at the ends")
        << both(up(50), [](OpenEngineWindow *w) { w->SetClipRange(10, 100); }) << open << open
        << QList<float>{50} << QList<float>{};
    // With both handles inside, the layer heights give way to the scene bound's top and bottom.
    // The handles are not moved, so no further signals arrive.
    QTest::newRow("bounds with both handles inside")
        << both(both(up(50), low(10)), [](OpenEngineWindow *w) { w->UpdateClipRange(nullptr, nullptr); }) << top
        << bottom << QList<float>{50} << QList<float>{10};
    QTest::newRow("bounds with both handles at the ends")
        << WindowStep([](OpenEngineWindow *w) { w->UpdateClipRange(nullptr, nullptr); }) << open << open
        << QList<float>{} << QList<float>{};
}

void TestViews::clipLimits()
{
    QFETCH(WindowStep, step);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(QList<float>, upSignals);
    QFETCH(QList<float>, lowerSignals);

    ShownWindow<OpenEngineWindow> view;
    QVERIFY(view.ready());
    Scene *scene = view.scene();
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.05f;
    // The layer height has to be in place before the bound is refreshed below, as the layer set
    // must then hold 10 / 0.05 + 1 = 201 heights.
    scene->SetAutoConfigPara(para);
    view.addBox({10, 10, 10});
    scene->GetUpdateBound(nullptr, nullptr, true);
    // The rows are written for exactly this layer set and slider range; if either differs, the
    // test stops here instead of failing later with misleading heights.
    QCOMPARE(scene->mLayerHeights.getCounts(), 201);
    QCOMPARE(view.window->ui->layerSlider->maximum(), 201);

    // The spies start after the setup, so signals sent while the range was being established are
    // not counted against the row.
    QSignalSpy ups(view.window.get(), &RenderEngineWindow::upValueChanged);
    QSignalSpy lowers(view.window.get(), &RenderEngineWindow::lowerValueChanged);
    step(view.window.get());

    auto expected = [&](int code, bool isUpper) {
        if (code == -1)
            return isUpper ? kOpen : -kOpen;
        if (code == -2)
            return scene->GetMaxBound().z();
        if (code == -3)
            return scene->GetMinBound().z();
        return scene->mLayerHeights.getHeight(code);
    };
    QCOMPARE(scene->mClipUpper, expected(upper, true));
    QCOMPARE(scene->mClipLower, expected(lower, false));
    QList<float> seenUps;
    for (const QList<QVariant> &args : ups)
        seenUps << args.at(0).toFloat();
    QList<float> seenLowers;
    for (const QList<QVariant> &args : lowers)
        seenLowers << args.at(0).toFloat();
    QCOMPARE(seenUps, upSignals);
    QCOMPARE(seenLowers, lowerSignals);

    float writtenUpper = 0;
    float writtenLower = 0;
    // Must come after the checks above, since this call may itself move the limits to the scene's
    // bound. The written values are therefore compared with what the scene holds afterwards, not
    // with the row.
    view.window->UpdateClipRange(&writtenUpper, &writtenLower);
    QCOMPARE(writtenUpper, scene->mClipUpper);
    QCOMPARE(writtenLower, scene->mClipLower);
}

void TestViews::removeAllSupportsKeepsTheModel()
{
    ShownWindow<> view;
    QVERIFY(view.ready());
    InstNode *model = view.addBox({10, 10, 10});
    InstNode *other = view.addBox({5, 5, 5});
    // A second model with one support of its own shows that the removal stops at the selected
    // model.
    addSupports(other, Supports::Pins);
    view.scene()->SelectedOnly(model, QStringLiteral("InstAllNode"));
    addSupports(model, Supports::All);
    QVERIFY(SupportNode::FindModelData(QStringLiteral("Sphere")));
    QCOMPARE(supportChildren(model).size(), 3);

    // In the model mode the mode's type is the model itself: only the supports may go.
    view.scene()->SetMouseMode(QStringLiteral("Normal"));
    view.window->RemoveSeletedNodeAllSupports();
    QCOMPARE(view.scene()->GetLastSelectedNode(), model);
    QVERIFY(supportChildren(model).isEmpty());
    // A removed support must also leave its parent's child list; an empty slot left behind would
    // be counted and visited as a child.
    QVERIFY(!hasNullChild(model));
    QCOMPARE(supportChildren(other).size(), 1);
}

void TestViews::toolPerMode()
{
    ShownWindow<OpenEngineWindow> view;
    QVERIFY(view.ready());
    const QMap<QString, MouseActionBase *> &tools = view.window->mouseActions;
    // Kept in alphabetical order, because QMap returns its keys sorted and the two lists are
    // compared as they stand. The class names below follow the same order and are matched by
    // index, so a new mode needs an entry at the same place in both.
    const QStringList modes = {"EmbosserAdd", "EmbosserDel", "Hollow",     "Normal",     "PunchingMesh",
                               "Rotate",      "SplitMesh",   "SupportAdd", "SupportDel", "SupportEdit"};
    QCOMPARE(tools.keys(), modes);
    const QStringList classes = {"MouseEmbosserAddAction", "MouseEmbosserDelAction", "MouseHollowAction",
                                 "MouseNormalAction",      "MousePunchingAction",    "MouseRotateAction",
                                 "MouseSplitMeshAction",   "MouseSupportAdd",        "MouseSupportDel",
                                 "MouseSupportEdit"};
    // The meta object gives a tool's own name only if its class declares Q_OBJECT; otherwise the
    // name of its base would appear here.
    for (int i = 0; i < modes.size(); ++i)
        QCOMPARE(QString::fromLatin1(tools.value(modes[i])->metaObject()->className()), classes[i]);
    QCOMPARE(view.scene()->GetMouseMode(), QStringLiteral("Normal"));
}

void TestViews::inputGoesToTheModesTool_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("handled");
    // The support tools keep keys of their own; the others hold Ctrl for adding to the selection.
    QTest::addColumn<bool>("tracksCtrl");
    QTest::newRow("select tool") << QStringLiteral("Normal") << true << true;
    QTest::newRow("support adding tool") << QStringLiteral("SupportAdd") << true << false;
    QTest::newRow("facet tool") << QStringLiteral("Rotate") << true << true;
    // No tool is registered under this name, so wheel, right press and Ctrl must all pass without
    // effect, and without a crash on the failed lookup.
    QTest::newRow("mode without a tool") << QStringLiteral("Measure") << false << false;
}

void TestViews::inputGoesToTheModesTool()
{
    QFETCH(QString, mode);
    QFETCH(bool, handled);
    QFETCH(bool, tracksCtrl);
    ShownWindow<> view;
    QVERIFY(view.ready());
    Scene *scene = view.scene();
    scene->SetMouseMode(mode);
    const float distance = view.camera->getDistance();

    // Every tool zooms by the wheel: one notch forward brings the camera 20 mm closer.
    QWheelEvent wheel(QPointF(200, 200), view.window->mapToGlobal(QPoint(200, 200)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once and does not take ownership, so an event on the stack will do
    // and the result can be checked on the next line.
    QApplication::sendEvent(view.window.get(), &wheel);
    QCOMPARE(view.camera->getDistance(), handled ? distance - 20.0f : distance);

    // A move is the scene's mouse position for picking, with a tool or without.
    QMouseEvent move(QEvent::MouseMove, QPointF(123, 145), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.window.get(), &move);
    QCOMPARE(scene->mMousePos, QPoint(123, 145));

    // A right press leaves the preset views.
    QTest::mousePress(view.window.get(), Qt::RightButton, Qt::NoModifier, QPoint(130, 150));
    QTest::mouseRelease(view.window.get(), Qt::RightButton, Qt::NoModifier, QPoint(130, 150));
    // Without a tool the view name keeps its preset, so the comparison has to come out false
    // there.
    QCOMPARE(scene->mCenterView == QLatin1String("FREE"), handled);

    QTest::keyPress(view.window.get(), Qt::Key_Control);
    QCOMPARE(scene->mCtrlHeld, tracksCtrl);
    QTest::keyRelease(view.window.get(), Qt::Key_Control);
    // Holds for every row: after the release no mode may leave the flag set, or later clicks would
    // be taken as made with Ctrl held.
    QVERIFY(!scene->mCtrlHeld);
}

void TestViews::deleteKeyDeletesTheSelection()
{
    ShownWindow<> view;
    QVERIFY(view.ready());
    InstNode *kept = view.addBox({5, 5, 5});
    InstNode *model = view.addBox({10, 10, 10});
    view.scene()->SelectedOnly(model, QStringLiteral("InstAllNode"));
    QCOMPARE(view.scene()->GetMeshRoot()->GetChildren().size(), size_t(2));

    QTest::keyClick(view.window.get(), Qt::Key_Delete);
    // Fetched again after the key press. The deleted model's pointer is compared only as an
    // address and must not be followed.
    const std::vector<BaseNode *> &left = view.scene()->GetMeshRoot()->GetChildren();
    QCOMPARE(int(std::count(left.begin(), left.end(), kept)), 1);
    QCOMPARE(int(std::count(left.begin(), left.end(), model)), 0);
}

// Run with a device pixel ratio of 2 (main's "--high-density").
class TestHighDensity : public QObject {
    Q_OBJECT

private slots:
    void cameraAndViewportTakeDevicePixels()
    {
        ShownWindow<> view(testPlate(120, 68, 150), QSize(500, 400));
        QVERIFY(view.ready());
        // Guards the numbers below, which hold only at a ratio of 2; started without that scaling,
        // the test fails here.
        QCOMPARE(view.window->devicePixelRatioF(), 2.0);
        view.camera->clear();
        view.window->resize(600, 450);
        // The resize reaches the camera through the event loop, so the test waits for the first
        // recorded call before checking its arguments.
        QTRY_VERIFY(!view.camera->calls.isEmpty());
        CHECK_CALL(view.camera, "setScreenSize", 600.0f, 450.0f, 2.0f);
        QCOMPARE(view.camera->getViewPort(), QSize(1200, 900));
        view.window->makeCurrent();
        QCOMPARE(viewport(), QRect(0, 0, 1200, 900));
    }
};

// The object is created without a parent, so whoever calls this has to see to its deletion.
QObject *makeViewsTest()
{
    return new TestViews();
}

QObject *makeHighDensityTest()
{
    return new TestHighDensity();
}

#include "tst_views.moc"
