/*
 * Adds model editing to the interactive view: tool panels, mesh import, layout, support settings,
 * scene files and preview images. initializeGL creates the panels and keeps them in toolWidgets by
 * action name. currentToolWidget remembers the last one used even after it is hidden, so the
 * refresh paths check IsHidden first. Edit commands from the panels and the scene are re-emitted
 * as this window's own signals, which lets a listener connect in one place. Adding a mesh makes
 * the GL context current, then refreshes the bounds and the clip range in that order.
 */
#include "renderworldwindow.h"

#include "gpuslicer.h"
#include "layouttoolwidget.h"
#include "loadingbar.h"
#include "maininstfilter.h"
#include "mirrortoolwidget.h"
#include "mouseactionbase.h"
#include "movetoolwidget.h"
#include "previewrender.h"
#include "renderenginewindow_form.h"
#include "rotatetoolwidget.h"
#include "scaletoolwidget.h"
#include "scene.h"

#include <QMessageBox>
#include <QResizeEvent>

namespace {

// A button of the application's own tool row: 24 pixels and 6 of spacing.
constexpr int kToolButtonPitch = 30;

bool isSupportMode(const QString &mode)
{
    return mode == QLatin1String("SupportAdd") || mode == QLatin1String("SupportDel") ||
           mode == QLatin1String("SupportEdit");
}

// The panel of that name, made and registered when there is none yet; null when there is.
template <class Panel>
Panel *newPanel(QMap<QString, ToolBarWidget *> &panels, const QString &name, Scene *scene, QWidget *window)
{
    // Null tells the caller to skip its connect calls as well, so a repeated initializeGL neither
    // replaces a panel nor connects its signals twice.
    if (panels.contains(name))
        return nullptr;
    auto *panel = new Panel(name, scene, window);
    panels.insert(name, panel);
    return panel;
}

} // namespace

RenderWorldWindow::RenderWorldWindow(QWidget *parent) : RenderEngineWindow(parent)
{
    setFocus(Qt::OtherFocusReason);
    // The base constructor could reach only its own initConnect, so the override is called here.
    // It must not call the base version, which would connect the view pad and the slider a second
    // time.
    initConnect();
}

RenderWorldWindow::~RenderWorldWindow()
{
    // These objects go before the base destructor deletes the scene, whose pointer the preview
    // renderer and the panels were given.
    delete previewRender;
    delete slicer;
    delete loadingBar;
    qDeleteAll(toolWidgets);
    toolWidgets.clear();
    toolButtonNames.clear();
}

void RenderWorldWindow::initConnect()
{
    connect(ui->leftBarsWidget, &LeftBarsWidget::doAction, this, &RenderWorldWindow::doAction);
    connect(ui->leftBarsWidget, &LeftBarsWidget::doSlice, this, &RenderWorldWindow::doSlice);
}

void RenderWorldWindow::initializeGL()
{
    RenderEngineWindow::initializeGL();
    createToolsWidgets();
    if (!scene)
        return;
    // Connections written with SIGNAL and SLOT are matched by their signature text at run time.
    // Changing a parameter type on either side still compiles but leaves the connection unmade,
    // with just a warning in the log.
    connect(scene, SIGNAL(sceneSelectChanged(BaseNode *)), this, SLOT(toolBarWidgetUpdate()), Qt::UniqueConnection);
    connect(scene, SIGNAL(moveInstCmd(BaseNode *, QVector3D)), this, SIGNAL(moveInstCmd(BaseNode *, QVector3D)),
            Qt::UniqueConnection);
    connect(scene, SIGNAL(rotInstCmd(BaseNode *, QQuaternion)), this, SIGNAL(rotInstCmd(BaseNode *, QQuaternion)),
            Qt::UniqueConnection);
    connect(scene, SIGNAL(scaleInstCmd(BaseNode *, QVector3D)), this, SIGNAL(scaleInstCmd(BaseNode *, QVector3D)),
            Qt::UniqueConnection);
    connect(scene, &Scene::mousePunchingClicked, this, &RenderWorldWindow::mousePunchingClicked, Qt::UniqueConnection);
    connect(scene, &Scene::mouseUpdatePunchingPos, this, &RenderWorldWindow::mouseUpdatePunchingPos,
            Qt::UniqueConnection);
    connect(scene, &Scene::updateSplitPlane, this, &RenderWorldWindow::updateSplitPlane, Qt::UniqueConnection);
    connect(scene, &Scene::setToolSupportAdd, this, &RenderWorldWindow::setToolSupportAdd, Qt::UniqueConnection);
    connect(scene, &Scene::setToolSupportModify, this, &RenderWorldWindow::setToolSupportModify,
            Qt::UniqueConnection);
    connect(scene, &Scene::setToolSupportDelete, this, &RenderWorldWindow::setToolSupportDelete,
            Qt::UniqueConnection);
    connect(scene, &Scene::updateToolWidget, this, &RenderWorldWindow::updateShownPanel, Qt::UniqueConnection);
    connect(scene, &Scene::hideToolWidget, this, &RenderWorldWindow::askToHideShownPanel, Qt::UniqueConnection);
}

void RenderWorldWindow::updateShownPanel()
{
    if (currentToolWidget && !currentToolWidget->IsHidden())
        currentToolWidget->UpdateWidgets(nullptr);
}

void RenderWorldWindow::askToHideShownPanel()
{
    // The panel is not hidden here; the signal passes on its name and leaves the decision to the
    // receiver.
    if (currentToolWidget && !currentToolWidget->IsHidden())
        emit hideToolWidget(currentToolWidget->GetTitile());
}

void RenderWorldWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler refits the left bar first. The open panel is placed from the bar's position
    // and width, so the reverse order would use the old geometry.
    RenderEngineWindow::resizeEvent(event);
    toolBarWidgetUpdate();
}

void RenderWorldWindow::createToolsWidgets()
{
    if (auto *panel = newPanel<MoveToolWidget>(toolWidgets, QStringLiteral("movAct"), scene, this)) {
        connect(panel, &MoveToolWidget::moveInstCmd, this, &RenderWorldWindow::moveInstCmd);
        connect(panel, &MoveToolWidget::ChangeUIMode, this, &RenderWorldWindow::ChangeUiMode);
    }
    if (auto *panel = newPanel<RotateToolWidget>(toolWidgets, QStringLiteral("rotAct"), scene, this)) {
        connect(panel, &RotateToolWidget::rotInstCmd, this, &RenderWorldWindow::rotInstCmd);
        connect(panel, &RotateToolWidget::ChangeUIMode, this, &RenderWorldWindow::ChangeUiMode);
    }
    if (auto *panel = newPanel<ScaleToolWidget>(toolWidgets, QStringLiteral("scaleAct"), scene, this))
        connect(panel, &ScaleToolWidget::scaleInstCmd, this, &RenderWorldWindow::scaleInstCmd);
    if (auto *panel = newPanel<LayoutToolWidget>(toolWidgets, QStringLiteral("layoutAct"), scene, this)) {
        connect(panel, &LayoutToolWidget::xSideLayout, this, &RenderWorldWindow::XSideLayout);
        connect(panel, &LayoutToolWidget::ySideLayout, this, &RenderWorldWindow::YSideLayout);
        connect(panel, &LayoutToolWidget::centerSideLayout, this, &RenderWorldWindow::CenterSideLayout);
        connect(panel, &LayoutToolWidget::duplicateLayout, this, &RenderWorldWindow::DuplicateSelection);
    }
    if (auto *panel = newPanel<MirrorToolWidget>(toolWidgets, QStringLiteral("mirrAct"), scene, this))
        connect(panel, &MirrorToolWidget::mirrInstCmd, this, &RenderWorldWindow::mirrInstCmd);
}

void RenderWorldWindow::toolBarButtonClicked(QString name)
{
    // A name without a panel gives null and is ignored, so actions that have no panel can be sent
    // here too.
    if (ToolBarWidget *panel = toolWidgets.value(name))
        showToolBarWidget(panel);
}

// Works as a toggle. Clicking a second tool hides the first panel and shows the new one; clicking
// the same tool again hides its panel. The pointer must not be null.
void RenderWorldWindow::showToolBarWidget(ToolBarWidget *widget)
{
    if (currentToolWidget && currentToolWidget != widget)
        currentToolWidget->HideWidgets();
    if (widget->IsHidden()) {
        // The position is looked up by the panel's title, so the title has to be the action name
        // for the panel to appear beside its button.
        const QPoint position = GetLeftToolWidgetPoint(widget->GetTitile());
        // The fields are filled before the panel is shown, so it does not appear with values from
        // an earlier selection.
        widget->UpdateWidgets(nullptr);
        widget->ShowWidgets(&position);
    } else {
        widget->HideWidgets();
    }
    // Kept even when the panel has just been hidden; the next click on it then takes the showing
    // branch.
    currentToolWidget = widget;
    update();
}

void RenderWorldWindow::toolBarWidgetUpdate()
{
    if (!currentToolWidget || currentToolWidget->IsHidden())
        return;
    const QPoint position = GetLeftToolWidgetPoint(currentToolWidget->GetTitile());
    currentToolWidget->UpdateWidgets(nullptr);
    // ShowWidgets is called on a panel that is already visible in order to move it to the new
    // position. It can do more than that: the move panel also sets its mouse mode there.
    currentToolWidget->ShowWidgets(&position);
}

// Actions of the left bar get a point at the bar's right edge, level with their button: a bar at
// (0, 0) of width 80 and an action point of (0, 120) give (80, 120). Other names are placed by
// their index in toolButtonNames, so the third one gets x = 2 * 30 = 60. A name in neither list
// has index -1 and gives x = -30.
QPoint RenderWorldWindow::GetLeftToolWidgetPoint(QString name)
{
    LeftBarsWidget *bar = ui->leftBarsWidget;
    if (getLightActionMap().contains(name))
        return bar->pos() + QPoint(bar->width(), 0) + bar->getActionPoint(name);
    return QPoint(int(toolButtonNames.indexOf(name)) * kToolButtonPitch, 0);
}

void RenderWorldWindow::SetToolButtonNameList(const QStringList &names)
{
    toolButtonNames = names;
}

QPoint RenderWorldWindow::getFramelessWorldPoint()
{
    return QPoint(0, 30);
}

void RenderWorldWindow::ChangeUiMode(QString uimode)
{
    // The left bar is hidden in the three support modes and comes back with any other mode, even
    // when there is no scene.
    ui->leftBarsWidget->setVisible(!isSupportMode(uimode));
    if (scene) {
        scene->SetMouseMode(uimode);
        // Looked up by the mode the scene reports after the switch, as toCurrentTool does, so the
        // tool that is reset is the one that receives the next input.
        if (MouseActionBase *tool = mouseActions.value(scene->GetMouseMode()))
            tool->ResetState();
    }
    update();
}

void RenderWorldWindow::AddTriMesh(QSharedPointer<OlTriMesh> mesh, const QString &type, unsigned flags, QString name)
{
    if (!scene)
        return;
    // Imports come from outside paintGL, so the context is made current before the scene can
    // create GPU objects for the mesh.
    makeCurrent();
    scene->AddTriMesh(mesh, type, flags, &name);
    boundsChanged();
}

void RenderWorldWindow::AddTriMeshToNode(QSharedPointer<OlTriMesh> mesh, const QString &type, InstNode *mainNode)
{
    if (!scene)
        return;
    makeCurrent();
    scene->AddTriMeshToNode(mesh, type, mainNode);
    boundsChanged();
}

void RenderWorldWindow::boundsChanged()
{
    // Called for its effect on the scene, hence the null outputs. It must come before
    // UpdateClipRange, which reads the scene's maximum and minimum bounds. Callers have already
    // checked that there is a scene.
    scene->GetUpdateBound(nullptr, nullptr, true);
    UpdateClipRange(nullptr, nullptr);
}

BaseNode *RenderWorldWindow::GetLastSelectedNode()
{
    return scene ? scene->GetLastSelectedNode() : nullptr;
}

void RenderWorldWindow::DuplicateSelection()
{
    if (!scene)
        return;
    makeCurrent();
    scene->DuplicateSelection();
}

void RenderWorldWindow::XSideLayout(float space)
{
    if (scene)
        scene->XSideLayout(space);
}

void RenderWorldWindow::YSideLayout(float space)
{
    if (scene)
        scene->YSideLayout(space);
}

void RenderWorldWindow::CenterSideLayout(float space)
{
    if (scene)
        scene->CenterSideLayout(space);
}

void RenderWorldWindow::SetCameraType(int type)
{
    if (!scene)
        return;
    scene->SetCameraType(type);
    // Applies a view to the camera now in use, but also moves the preset cycle on: from
    // "CENTER_TOP" the view becomes "CENTER_FACTORY".
    CenterView();
}

void RenderWorldWindow::SetDrawMode(int mode)
{
    if (!scene)
        return;
    scene->mDisplayMode = mode;
    update();
}

void RenderWorldWindow::SetPickingInfoEnable(bool enable)
{
    pickingInfoEnable = enable;
}

void RenderWorldWindow::SplitPlaneChanged(const QVector3D &point, const QVector3D &normal)
{
    if (!scene)
        return;
    scene->SplitPlaneChanged(point, normal);
    update();
}

void RenderWorldWindow::GetSplitMeshPlane(QVector3D &point, QVector3D &normal) const
{
    // Without a scene both arguments keep the values the caller gave them.
    if (!scene)
        return;
    point = scene->mSplitPlane.point;
    normal = scene->mSplitPlane.normal;
}

void RenderWorldWindow::ChangeSupportShape(const SupportShapePara &shape)
{
    if (!scene)
        return;
    scene->setSupportShape(shape);
    update();
}

void RenderWorldWindow::ChangeAutoSupportPara(const AutoSupportParameter &para)
{
    if (!scene)
        return;
    scene->setAutoSupportPara(para);
    update();
}

void RenderWorldWindow::autoConfigParaChanged(const AutoConfigSlicePara &para)
{
    if (scene)
        scene->SetAutoConfigPara(para);
}

void RenderWorldWindow::OpenSceneFile(const QString &path)
{
    // Returns both when there is no scene and when loading succeeds, so the message appears only
    // after a failed load.
    if (!scene || scene->OpenSceneFile(path))
        return;
    QMessageBox::information(this, tr("Error"), tr("Scene File Loaded Error !!"), QMessageBox::Ok);
}

void RenderWorldWindow::SaveSceneFile(const QString &path)
{
    if (!scene || !scene->SaveSceneFile(path))
        return;
    QMessageBox::information(this, tr("Completed"), tr("Scene File Saved Completed"), QMessageBox::Ok);
}

void RenderWorldWindow::SaveModelFile(QSharedPointer<ModelFile> file)
{
    if (!scene || !scene->GetMeshRoot())
        return;
    makeCurrent();
    MainInstFilter::SaveModelFile(scene->GetMeshRoot(), file, true);
}

QImage RenderWorldWindow::PreviewImage(int width, int height)
{
    if (!scene)
        return {};
    // Made at the first request and kept until the destructor, so later previews reuse the same
    // renderer.
    if (!previewRender)
        previewRender = new PreviewRender(scene, nullptr);
    // Called for every image, because the requested size can differ from the previous one.
    previewRender->createFbo(QSize(width, height), 8);
    return previewRender->renderPreviewImage(nullptr);
}
