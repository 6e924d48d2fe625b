/*
 * Turns the scene widget into an interactive view with overlay controls, camera presets, mouse
 * tools and a clip along Z. Input goes through toCurrentTool to the tool stored under the scene's
 * mouse mode, so changing the mode on the scene is enough to redirect it. The tools, the scene
 * connections and the first CenterView wait for initializeGL; before that the tool map is empty.
 * Slider values arrive as layer indices, become heights through mLayerHeights and reach the scene
 * as pointers, where null leaves a side open. The current preset and clip heights live in the
 * scene, not here.
 */
#include "renderenginewindow.h"

#include "camerainterface.h"
#include "instnode.h"
#include "mouseembosseraddaction.h"
#include "mouseembosserdelaction.h"
#include "mousehollowaction.h"
#include "mousenormalaction.h"
#include "mousepunchingaction.h"
#include "mouserotateaction.h"
#include "mousesplitmeshaction.h"
#include "mousesupportadd.h"
#include "mousesupportdel.h"
#include "mousesupportedit.h"
#include "renderenginewindow_form.h"
#include "scene.h"
#include "supportguard.h"
#include "viewcraftlog_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLShaderProgram>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinFieldOfView = 30.0f;
constexpr float kMaxFieldOfView = 60.0f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 5500.0f;
// Camera distances of the centre views beyond twice the larger plate side, mm.
constexpr float kCenterTopMargin = 105.0f;
constexpr float kHomeViewMargin = 120.0f;
} // namespace

RenderEngineWindow::RenderEngineWindow(QWidget *parent) : RenderBaseWindow(parent), ui(new Ui::RenderEngineWindow)
{
    setFormat(QSurfaceFormat::defaultFormat());
    ui->setupUi(this);
    ui->viewBarsWidget->setFocusPolicy(Qt::NoFocus);
    ui->leftBarsWidget->setFocusPolicy(Qt::NoFocus);
    ui->layerSlider->setFocus(Qt::OtherFocusReason);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt sends move events only while a button is held, and the scene's
    // mMousePos would go stale during hovering.
    setMouseTracking(true);
    // Virtual, but during this constructor the call resolves to this class's version even when a
    // subclass overrides it.
    initConnect();
}

RenderEngineWindow::~RenderEngineWindow()
{
    // Frees only the form object that holds the pointers; the overlay widgets are children of this
    // window and go with it.
    delete ui;
    ui = nullptr;
    // The tools were given the scene pointer, so they are destroyed here, before the base
    // destructor deletes the scene.
    destroyMouseActions();
}

void RenderEngineWindow::createMouseActions()
{
    // initializeGL runs again when the widget gets a new context, for example after a move to
    // another top-level window. Inserting over the old entries would drop their pointers without
    // deleting the tools.
    destroyMouseActions();
    mouseActions.insert(QStringLiteral("Normal"), new MouseNormalAction(scene));
    mouseActions.insert(QStringLiteral("Rotate"), new MouseRotateAction(scene));
    mouseActions.insert(QStringLiteral("EmbosserAdd"), new MouseEmbosserAddAction(scene));
    mouseActions.insert(QStringLiteral("EmbosserDel"), new MouseEmbosserDelAction(scene));
    mouseActions.insert(QStringLiteral("Hollow"), new MouseHollowAction(scene));
    mouseActions.insert(QStringLiteral("SplitMesh"), new MouseSplitMeshAction(scene));
    mouseActions.insert(QStringLiteral("PunchingMesh"), new MousePunchingAction(scene));
    mouseActions.insert(QStringLiteral("SupportAdd"), new MouseSupportAdd(scene));
    mouseActions.insert(QStringLiteral("SupportDel"), new MouseSupportDel(scene));
    mouseActions.insert(QStringLiteral("SupportEdit"), new MouseSupportEdit(scene));
}

void RenderEngineWindow::destroyMouseActions()
{
    qDeleteAll(mouseActions);
    mouseActions.clear();
}

template <class Event>
void RenderEngineWindow::toCurrentTool(void (MouseActionInterface::*handler)(Event *), Event *event)
{
    // QMap::value returns a null pointer for a missing key, which covers both an unknown mode and
    // the time before the tools are made.
    MouseActionBase *tool = scene ? mouseActions.value(scene->GetMouseMode()) : nullptr;
    if (tool)
        (tool->*handler)(event);
    update();
}

void RenderEngineWindow::mousePressEvent(QMouseEvent *event)
{
    toCurrentTool(&MouseActionInterface::mousePressEvent, event);
}

void RenderEngineWindow::mouseReleaseEvent(QMouseEvent *event)
{
    toCurrentTool(&MouseActionInterface::mouseReleaseEvent, event);
}

void RenderEngineWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (scene)
        scene->mMousePos = event->pos();
    toCurrentTool(&MouseActionInterface::mouseMoveEvent, event);
}

void RenderEngineWindow::wheelEvent(QWheelEvent *event)
{
    toCurrentTool(&MouseActionInterface::wheelEvent, event);
}

void RenderEngineWindow::keyPressEvent(QKeyEvent *event)
{
    // The base handler marks the key as ignored and so must run first: a tool that accepts the key
    // afterwards keeps it, otherwise Qt passes it on to the parent widget.
    QWidget::keyPressEvent(event);
    toCurrentTool(&MouseActionInterface::keyPressEvent, event);
}

void RenderEngineWindow::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    toCurrentTool(&MouseActionInterface::keyReleaseEvent, event);
}

void RenderEngineWindow::initConnect()
{
    connect(ui->viewBarsWidget, &ViewerBarsWidget::UpView, this, &RenderEngineWindow::TopView);
    connect(ui->viewBarsWidget, &ViewerBarsWidget::DownView, this, &RenderEngineWindow::BottomView);
    connect(ui->viewBarsWidget, &ViewerBarsWidget::CenterView, this, &RenderEngineWindow::CenterView);
    connect(ui->viewBarsWidget, &ViewerBarsWidget::LeftView, this, &RenderEngineWindow::LeftView);
    connect(ui->viewBarsWidget, &ViewerBarsWidget::RightView, this, &RenderEngineWindow::RightView);
    connect(ui->layerSlider, &RangeSlider::upValueChanged, this, &RenderEngineWindow::SetUpValue);
    connect(ui->layerSlider, &RangeSlider::lowerValueChanged, this, &RenderEngineWindow::SetLowerValue);
    connect(ui->layerSlider, &RangeSlider::mouseReleased, this, &RenderEngineWindow::RangeSliderMouseReleased);
}

void RenderEngineWindow::initializeGL()
{
    RenderBaseWindow::initializeGL();
    createMouseActions();
    if (scene) {
        scene->SetMouseMode(QStringLiteral("Normal"));
        // These lines run at every initializeGL. With duplicate connections, one Delete key signal
        // would delete the selection several times.
        connect(scene, &Scene::boundUpdate, this, &RenderEngineWindow::sceneBoundUpdated, Qt::UniqueConnection);
        connect(scene, &Scene::DeleteKeyPressed, this, &RenderEngineWindow::DeleteSelectedNodes, Qt::UniqueConnection);
    }
    // Advances the preset cycle by one step rather than choosing a fixed view, so the result
    // depends on the scene's mCenterView.
    CenterView();
}

void RenderEngineWindow::resizeEvent(QResizeEvent *event)
{
    ui->layerSlider->FitWorldView(event->size());
    ui->leftBarsWidget->FitWorldView(event->size());
    ui->viewBarsWidget->FitWorldView(event->size());
    // Qt's own handler leads to resizeGL, so it has to be called for the framebuffer and the
    // camera to follow the new size.
    QOpenGLWidget::resizeEvent(event);
}

void RenderEngineWindow::paintGL()
{
    if (!glFunctionsReady() || !scene)
        return;
    QOpenGLShaderProgram *shader = scene->getShader("mesh_solid");
    glClearColor(129.0f / 255.0f, 131.0f / 255.0f, 130.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_STENCIL_TEST);
    resetCamera(width(), height());
    if (shader) {
        // The shader's settings and clip box are put in place before the meshes are drawn with the
        // same "mesh_solid" shader; a null shader skips just this step.
        scene->setRenderOptional(shader, nullptr);
        scene->setClipBox(shader);
    }
    ShaderSpace::RenderOptional options = meshRenderOptions();
    scene->drawMeshNodes(options);
    scene->drawMachine(nullptr);
}

QSizeF RenderEngineWindow::plateSize() const
{
    const LcdMachine &machine = scene->getMachine();
    // xyPixel is in thousandths of a millimetre: 3840 pixels of 50 give 3840 * 50 * 0.001 = 192
    // mm. The casts come before the products, so the multiplication is done in double and cannot
    // overflow an integer type.
    return QSizeF(double(machine.xRes) * double(machine.xyPixel) * 0.001,
                  double(machine.yRes) * double(machine.xyPixel) * 0.001);
}

void RenderEngineWindow::directionView(const QString &name, void (CameraInterface::*turn)(bool))
{
    const QSizeF plate = plateSize();
    // The name must not contain "CENTER": CenterView uses that text to tell its own presets from
    // the direction views and would otherwise continue its cycle from here.
    scene->mCenterView = name;
    (scene->getCamera()->*turn)(plate.width() > plate.height());
    update();
}

void RenderEngineWindow::TopView()
{
    directionView(QStringLiteral("TOP"), &CameraInterface::upRotate);
}

void RenderEngineWindow::BottomView()
{
    directionView(QStringLiteral("BOTTOM"), &CameraInterface::downRotate);
}

void RenderEngineWindow::LeftView()
{
    directionView(QStringLiteral("LEFT"), &CameraInterface::leftRotate);
}

void RenderEngineWindow::RightView()
{
    directionView(QStringLiteral("RIGHT"), &CameraInterface::rightRotate);
}

void RenderEngineWindow::CenterView()
{
    const QSizeF plate = plateSize();
    const float x = float(plate.width());
    const float y = float(plate.height());
    const float z = scene->getMachine().zSize;
    const float d = std::max(x, y);
    CameraInterface *camera = scene->getCamera();
    const float distance = camera->getDistance();
    QVector3D maxCorner;
    QVector3D minCorner;
    // The maximum corner is passed first, then the minimum.
    scene->GetUpdateBound(&maxCorner, &minCorner, true);

    // Wide enough for the build height or the models, whichever stands higher.
    const float top = maxCorner.z() > 0.0f ? maxCorner.z() : z;
    const float fov = qRadiansToDegrees(2.0f * std::atan2(std::max(z / 2.0f, top), distance));
    camera->setPerspective(qBound(kMinFieldOfView, fov, kMaxFieldOfView), kNearPlane, kFarPlane);
    qCDebug(lcViewcraft) << "CenterView:" << scene->mCenterView;

    // A reference, so each assignment below changes the scene's own state and decides what the
    // next call does.
    QString &view = scene->mCenterView;
    // "HOME_VIEWER" and the direction names lack "CENTER" and all land here. "CENTER_TOP" and
    // "CENTER_FACTORY" contain it, so the later branches compare whole names, and the final else
    // takes "CENTER_TOP".
    if (!view.contains(QLatin1String("CENTER"))) {
        view = QStringLiteral("CENTER");
        camera->setTransPos(0.0f, 0.0f, distance);
    } else if (view == QLatin1String("CENTER")) {
        view = QStringLiteral("CENTER_TOP");
        // For a plate of 192 x 120 mm the distance is 2 * 192 + 105 = 489; the flag is true
        // because the plate is at least as wide as it is deep.
        camera->centerView(2.0f * d + kCenterTopMargin, x >= y);
    } else if (view == QLatin1String("CENTER_FACTORY")) {
        view = QStringLiteral("HOME_VIEWER");
        // The box is centred on the origin in x and y and starts at z = 0. A plate of 192 x 120 mm
        // gives corners (-96, -60, 0) and (96, 60, z) and the distance 2 * 192 + 120 = 504.
        camera->centerHomeView(QVector3D(-x / 2.0f, -y / 2.0f, 0.0f), QVector3D(x / 2.0f, y / 2.0f, z),
                               2.0f * d + kHomeViewMargin);
    } else {
        view = QStringLiteral("CENTER_FACTORY");
        camera->centerFactoryView(minCorner, maxCorner, x >= y);
    }
    update();
}

void RenderEngineWindow::applyClip(float *upper, float *lower)
{
    scene->UpdateClipValue(upper, lower);
    update();
}

void RenderEngineWindow::SetClipRange(int lower, int upper)
{
    RangeSlider *slider = ui->layerSlider;
    // The range is set before the comparisons below, which test against the slider's new ends. An
    // index equal to its end becomes null, so that side stays open instead of being cut at that
    // layer's height.
    slider->setRange(lower, upper);
    float upperHeight = scene->mLayerHeights.getHeight(upper);
    float lowerHeight = scene->mLayerHeights.getHeight(lower);
    applyClip(upper != slider->maximum() ? &upperHeight : nullptr,
              lower != slider->minimum() ? &lowerHeight : nullptr);
}

void RenderEngineWindow::sceneBoundUpdated()
{
    // One past the last layer index, so that the upper handle's end shows every layer.
    SetClipRange(0, scene->mLayerHeights.getCounts());
}

void RenderEngineWindow::SetUpValue(int upvalue)
{
    float upperHeight = scene->mLayerHeights.getHeight(upvalue);
    // The side that was not moved is passed back with the scene's current height, because null
    // would open it. With a range of 0 to 200, moving to 150 clips at getHeight(150), while moving
    // to 200 passes null for the upper side.
    float lowerHeight = scene->mClipLower;
    applyClip(upvalue != ui->layerSlider->maximum() ? &upperHeight : nullptr, &lowerHeight);
    // The signal carries the layer index converted to float, not the height in the model.
    emit upValueChanged(float(upvalue));
}

void RenderEngineWindow::SetLowerValue(int lower)
{
    // Mirrors SetUpValue: the upper height is handed back unchanged and the lower side opens at
    // the slider's minimum.
    float upperHeight = scene->mClipUpper;
    float lowerHeight = scene->mLayerHeights.getHeight(lower);
    applyClip(&upperHeight, lower != ui->layerSlider->minimum() ? &lowerHeight : nullptr);
    emit lowerValueChanged(float(lower));
}

void RenderEngineWindow::RangeSliderMouseReleased(int value, bool isUpValue)
{
    const RangeSlider *slider = ui->layerSlider;
    float upperHeight = scene->mClipUpper;
    float lowerHeight = scene->mClipLower;
    // Only a release at the end belonging to the moved handle opens that side. A release anywhere
    // else leaves the clip as the value slots set it and just repaints.
    if (isUpValue && value == slider->maximum())
        scene->UpdateClipValue(nullptr, &lowerHeight);
    else if (!isUpValue && value == slider->minimum())
        scene->UpdateClipValue(&upperHeight, nullptr);
    update();
}

void RenderEngineWindow::UpdateClipRange(float *upper, float *lower)
{
    const RangeSlider *slider = ui->layerSlider;
    float upperHeight = scene->GetMaxBound().z();
    float lowerHeight = scene->GetMinBound().z();
    const bool upperOpen = slider->upValue() == slider->maximum();
    const bool lowerOpen = slider->lowerValue() == slider->minimum();
    applyClip(upperOpen ? nullptr : &upperHeight, lowerOpen ? nullptr : &lowerHeight);
    // Read back after applyClip, so an open side reports what the scene stored for it and not the
    // bound computed above.
    if (upper)
        *upper = scene->mClipUpper;
    if (lower)
        *lower = scene->mClipLower;
}

void RenderEngineWindow::ValueChanged(int value)
{
    // The clip is not set here; it can follow only through the slider's signals connected in
    // initConnect.
    ui->layerSlider->setUpValue(value);
    ui->layerSlider->setLowerValue(0);
}

void RenderEngineWindow::SetMachine(const LcdMachine &machine)
{
    // plateSize and CenterView read the machine from the scene at each call, so later presets use
    // the new plate without anything to refresh here.
    scene->setMachine(machine);
}

void RenderEngineWindow::RemoveSeletedNodeAllSupports()
{
    // Removes the supports of the current model only, whatever the mouse mode: deleting the
    // selection of the mode's type would take the model itself in the model modes.
    if (BaseNode *node = scene->GetLastSelectedNode()) {
        SupportGuard::RemoveSupports(scene, node);
        update();
    }
}

void RenderEngineWindow::DeleteSelectedNodes()
{
    // Called from key signals and slots, outside paintGL, where this widget's context need not be
    // current. Deleting nodes may release GPU objects, which has to happen in the context that
    // owns them.
    makeCurrent();
    scene->DeleteSelectedNodes();
}

void RenderEngineWindow::ClearAllModels()
{
    makeCurrent();
    scene->ClearMeshNodes();
    update();
}

QMap<QString, UIResources::ActionIconPath> &RenderEngineWindow::getLightActionMap()
{
    return ui->leftBarsWidget->getLightActionMap();
}
