#include "modelmainwindow.h"

#include "oltrimesh.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "scene.h"
#include "slicedimagescene.h"
#include "slicedmainframewindow.h"
#include "slicingengineview.h"
#include "tabtoolwidget.h"
#include "windowgeometry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kSplitterKey = QStringLiteral("splitterSizes");

// The width at which the panel shows its forms whole. They sit in scroll areas, whose own size
// hint leaves the contents out.
int panelWidth(const QWidget* panel)
{
    int width = qMax(panel->minimumWidth(), panel->sizeHint().width());
    for (const QScrollArea* area : panel->findChildren<QScrollArea*>()) {
        if (!area->widget())
            continue;
        const QStyle* style = panel->style();
        const int margins = 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width()
            + style->pixelMetric(QStyle::PM_LayoutLeftMargin) + style->pixelMetric(QStyle::PM_LayoutRightMargin);
        width = qMax(width, area->widget()->sizeHint().width() + margins);
    }
    return width;
}
} // namespace

ModelMainWindow::ModelMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ModelMainWindow"));
    // The mesh plugin's reader thread delivers its meshes through queued connections.
    qRegisterMetaType<QSharedPointer<OlTriMesh>>("QSharedPointer<OlTriMesh>");
    mModelSuffixes = QStringList{QStringLiteral("stl"), QStringLiteral("obj")};

    mSlicedImageScene = new SlicedImageScene(nullptr);
    // Its scene exists from here on, so the project's values reach it before OpenGL starts.
    mRenderWorldWindow = new RenderWorldWindow(nullptr);
    mSlicingEngineView = new SlicingEngineView(mRenderWorldWindow, nullptr);
    mTabToolWidget = new TabToolWidget(this);
    setAcceptDrops(true);

    loadProject();
    initLayout();
    createActions();
    createMenus();
    createToolBars();
    createConnections();
    retranslateUi();
}

ModelMainWindow::~ModelMainWindow()
{
    releaseTools();
    QSettings settings;
    if (mSplitter)
        settings.setValue(kSplitterKey, mSplitter->saveState());
    // Saves its own geometry and splitter.
    delete mSlicedFrame;
    mSlicedFrame = nullptr;
    delete mSlicingEngineView;
    mSlicingEngineView = nullptr;
    delete mSlicedImageScene;
    mSlicedImageScene = nullptr;
    // Deletes its scene with its own context current.
    delete mRenderWorldWindow;
    mRenderWorldWindow = nullptr;
    // Writes the settings file and the machine, resin and support files it exports.
    delete mProject;
    mProject = nullptr;
    saveWindowGeometry(this);
}

void ModelMainWindow::loadProject()
{
    delete mProject;
    mProject = new ProjectFile();
    mProject->LoadProject(nullptr);
    loadLanguage(mProject->GetLanguage());
    mMachine = mProject->GetMachine();
    mRecentFiles = mProject->GetRecentFiles();
    pushProject();
}

void ModelMainWindow::pushProject()
{
    mRenderWorldWindow->SetMachine(mMachine);
    mTabToolWidget->SetMachine(mMachine);
    mTabToolWidget->SetResinTypeList(mProject->GetResinTypeList());
    mTabToolWidget->SetResinPara(mProject->GetResinPara());
    mTabToolWidget->SetAutoConfigPara(mProject->GetAutoConfigPara());
    mTabToolWidget->SetSupportShape(mProject->GetSupportShape());
    mTabToolWidget->SetAutoSupportPara(mProject->GetAutoSupportPara());
    mRenderWorldWindow->autoConfigParaChanged(mProject->GetAutoConfigPara());
    mRenderWorldWindow->ChangeSupportShape(mProject->GetSupportShape());
    mRenderWorldWindow->ChangeAutoSupportPara(mProject->GetAutoSupportPara());
}

void ModelMainWindow::initLayout()
{
    mSlicingEngineView->SetScene(mSlicedImageScene);
    mSlicingEngineView->hide();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    mSplitter = new QSplitter(Qt::Horizontal, central);
    mSplitter->addWidget(mSlicingEngineView);
    mSplitter->addWidget(mRenderWorldWindow);
    mSplitter->addWidget(mTabToolWidget);
    mSplitter->setHandleWidth(2);
    layout->addWidget(mSplitter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCentralWidget(central);

    const bool restored = restoreWindowGeometry(this);
    mRect = QGuiApplication::primaryScreen()->availableGeometry();
    if (!restored) {
        mRect = defaultWindowRect(mRect.size());
        setGeometry(mRect);
    }
    mRenderWorldWindow->getScene()->SetCameraType(mProject->GetCameraType());
    // The 3D window takes what the window gains or loses. On a first start the panel gets the
    // width its forms need once it is laid out: Qt's own split would cut them off.
    mSplitter->setStretchFactor(0, 0);
    mSplitter->setStretchFactor(1, 1);
    mSplitter->setStretchFactor(2, 0);
    mSizePanelOnShow = !mSplitter->restoreState(QSettings().value(kSplitterKey).toByteArray());
}

void ModelMainWindow::createConnections()
{
    // The layer view follows either handle of the 3D window's layer slider, at whole layers.
    const auto showLayer = [this](float layer) { mSlicingEngineView->ValueChanged(static_cast<int>(layer)); };
    connect(mRenderWorldWindow, &RenderEngineWindow::upValueChanged, mSlicingEngineView, showLayer);
    connect(mRenderWorldWindow, &RenderEngineWindow::lowerValueChanged, mSlicingEngineView, showLayer);
    // The 3D window's support tools check the matching button of the panel.
    connect(mRenderWorldWindow, &RenderWorldWindow::setToolSupportAdd, mTabToolWidget, &TabToolWidget::SetToolSupportAdd);
    connect(mRenderWorldWindow, &RenderWorldWindow::setToolSupportDelete, mTabToolWidget, &TabToolWidget::SetToolSupportDelete);
    connect(mRenderWorldWindow, &RenderWorldWindow::setToolSupportModify, mTabToolWidget, &TabToolWidget::SetToolSupportModify);
    // A file dropped on the 3D window, or the preview of a finished slicing run.
    connect(mRenderWorldWindow, &RenderWorldWindow::processFile, this, &ModelMainWindow::ProcessFile);
    connect(this, &ModelMainWindow::machineTypeSwitched, mProject, &ProjectFile::machineTypeChanged);
    // Every transform of the 3D window becomes an undo step.
    connect(mRenderWorldWindow, &RenderWorldWindow::moveInstCmd, this, &ModelMainWindow::moveInstCmd);
    connect(mRenderWorldWindow, &RenderWorldWindow::rotInstCmd, this, &ModelMainWindow::rotInstCmd);
    connect(mRenderWorldWindow, &RenderWorldWindow::scaleInstCmd, this, &ModelMainWindow::scaleInstCmd);
    connect(mRenderWorldWindow, &RenderWorldWindow::mirrInstCmd, this, &ModelMainWindow::mirrInstCmd);
    // The 3D window's own tool buttons share the one-checked rule of the tool actions.
    connect(mRenderWorldWindow, &RenderWorldWindow::doAction, this, &ModelMainWindow::doAction);
    connect(mRenderWorldWindow, &RenderWorldWindow::hideToolWidget, this, &ModelMainWindow::hideToolWidget);

    // The panel's edits reach the project, which stores and saves them, and the 3D window where
    // it uses them; the records the project loads come back to both.
    connect(mTabToolWidget, &TabToolWidget::ChangeUIMode, this, &ModelMainWindow::ChangeUiMode);
    connect(mTabToolWidget, &TabToolWidget::ChangeUIMode, mRenderWorldWindow, &RenderWorldWindow::ChangeUiMode);
    connect(mTabToolWidget, &TabToolWidget::AutoSupports, mRenderWorldWindow, &RenderWorldWindow::AutoSupportGenerate);
    connect(mTabToolWidget, &TabToolWidget::RemoveSeletedNodeAllSupports, mRenderWorldWindow,
            &RenderEngineWindow::RemoveSeletedNodeAllSupports);
    connect(mTabToolWidget, &TabToolWidget::DeleteSelectedSupports, mRenderWorldWindow, &RenderEngineWindow::DeleteSelectedNodes);
    connect(mTabToolWidget, &TabToolWidget::MachineSettingsChanged, this, &ModelMainWindow::machineSettingsChanged);
    connect(mTabToolWidget, &TabToolWidget::MachineSettingsReset, this, &ModelMainWindow::machineSettingsReset);
    connect(mTabToolWidget, &TabToolWidget::resinTypeChanged, mProject, &ProjectFile::resinTypeChanged);
    connect(mTabToolWidget, &TabToolWidget::resinParaChanged, mProject, &ProjectFile::resinParaChanged);
    connect(mTabToolWidget, &TabToolWidget::resinParaReset, mProject, &ProjectFile::resinParaReset);
    connect(mTabToolWidget, &TabToolWidget::autoConfigParaChanged, mProject, &ProjectFile::autoConfigParaChanged);
    connect(mTabToolWidget, &TabToolWidget::autoConfigParaChanged, mRenderWorldWindow, &RenderWorldWindow::autoConfigParaChanged);
    connect(mTabToolWidget, &TabToolWidget::SupportShapeChanged, mProject, &ProjectFile::SupportShapeChanged);
    connect(mTabToolWidget, &TabToolWidget::ChangeSupportShape, mProject, &ProjectFile::ChangeSupportShape);
    connect(mTabToolWidget, &TabToolWidget::ChangeAutoSupportPara, mProject, &ProjectFile::ChangeAutoSupportPara);
    connect(mTabToolWidget, &TabToolWidget::ChangeSupportShape, mRenderWorldWindow, &RenderWorldWindow::ChangeSupportShape);
    connect(mTabToolWidget, &TabToolWidget::ChangeAutoSupportPara, mRenderWorldWindow, &RenderWorldWindow::ChangeAutoSupportPara);
    connect(mTabToolWidget, &TabToolWidget::resetSupportShapePara, mProject, &ProjectFile::resetSupportShapePara);
    connect(mTabToolWidget, &TabToolWidget::resetAutoSupportPara, mProject, &ProjectFile::resetAutoSupportPara);
    connect(mProject, &ProjectFile::ResinTypeLoaded, mTabToolWidget, &TabToolWidget::SetResinPara);
    connect(mProject, &ProjectFile::SupportShapeLoaded, mTabToolWidget, &TabToolWidget::SetSupportShape);
    connect(mProject, &ProjectFile::AutoSupportParaLoaded, mTabToolWidget, &TabToolWidget::SetAutoSupportPara);
    connect(mProject, &ProjectFile::SupportShapeLoaded, mRenderWorldWindow, &RenderWorldWindow::ChangeSupportShape);
    connect(mProject, &ProjectFile::AutoSupportParaLoaded, mRenderWorldWindow, &RenderWorldWindow::ChangeAutoSupportPara);
}

void ModelMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!mSizePanelOnShow)
        return;
    mSizePanelOnShow = false;
    // After the pending polish and layout requests, when the application's style sheet counts.
    QTimer::singleShot(0, this, [this] {
        const int panel = panelWidth(mTabToolWidget);
        mSplitter->setSizes({0, qMax(0, mSplitter->width() - panel), panel});
    });
}

void ModelMainWindow::closeEvent(QCloseEvent* event)
{
    mRenderWorldWindow->ClearAllModels();
    event->accept();
}

void ModelMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
