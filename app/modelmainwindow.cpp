#include "modelmainwindow.h"

#include "oltrimesh.h"
#include "projectfile.h"
#include "tabtoolwidget.h"
#include "windowgeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
const QString kGeometryGroup = QStringLiteral("WindowGeometry");
const QString kSplitterKey = QStringLiteral("splitterSizes");
} // namespace

ModelMainWindow::ModelMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ModelMainWindow"));
    // The mesh plugin's reader thread delivers its meshes through queued connections.
    qRegisterMetaType<QSharedPointer<OlTriMesh>>("QSharedPointer<OlTriMesh>");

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
    QSettings settings;
    if (mSplitter)
        settings.setValue(kSplitterKey, mSplitter->saveState());
    // Writes the settings file and the machine, resin and support files it exports.
    delete mProject;
    mProject = nullptr;
    settings.beginGroup(kGeometryGroup);
    settings.setValue(objectName(), saveGeometry());
    settings.endGroup();
}

void ModelMainWindow::loadProject()
{
    delete mProject;
    mProject = new ProjectFile();
    mProject->LoadProject(nullptr);
    loadLanguage(mProject->GetLanguage());
    mMachine = mProject->GetMachine();
    mRecentFiles = mProject->GetRecentFiles();

    mTabToolWidget->SetMachine(mMachine);
    mTabToolWidget->SetResinTypeList(mProject->GetResinTypeList());
    mTabToolWidget->SetResinPara(mProject->GetResinPara());
    mTabToolWidget->SetAutoConfigPara(mProject->GetAutoConfigPara());
    mTabToolWidget->SetSupportShape(mProject->GetSupportShape());
    mTabToolWidget->SetAutoSupportPara(mProject->GetAutoSupportPara());
}

void ModelMainWindow::initLayout()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    mSplitter = new QSplitter(Qt::Horizontal, central);
    mSplitter->addWidget(mTabToolWidget);
    mSplitter->setHandleWidth(2);
    layout->addWidget(mSplitter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCentralWidget(central);

    QSettings settings;
    settings.beginGroup(kGeometryGroup);
    const bool restored = restoreGeometry(settings.value(objectName()).toByteArray());
    settings.endGroup();
    mRect = QGuiApplication::primaryScreen()->availableGeometry();
    if (!restored) {
        mRect = defaultWindowRect(mRect.size());
        setGeometry(mRect);
    }
    mSplitter->restoreState(settings.value(kSplitterKey).toByteArray());
}

void ModelMainWindow::createConnections()
{
    connect(this, &ModelMainWindow::machineTypeSwitched, mProject, &ProjectFile::machineTypeChanged);

    // The panel's edits reach the project, which stores and saves them; the records it loads
    // come back to the panel.
    connect(mTabToolWidget, &TabToolWidget::resinTypeChanged, mProject, &ProjectFile::resinTypeChanged);
    connect(mTabToolWidget, &TabToolWidget::resinParaChanged, mProject, &ProjectFile::resinParaChanged);
    connect(mTabToolWidget, &TabToolWidget::resinParaReset, mProject, &ProjectFile::resinParaReset);
    connect(mTabToolWidget, &TabToolWidget::autoConfigParaChanged, mProject, &ProjectFile::autoConfigParaChanged);
    connect(mTabToolWidget, &TabToolWidget::SupportShapeChanged, mProject, &ProjectFile::SupportShapeChanged);
    connect(mTabToolWidget, &TabToolWidget::ChangeSupportShape, mProject, &ProjectFile::ChangeSupportShape);
    connect(mTabToolWidget, &TabToolWidget::ChangeAutoSupportPara, mProject, &ProjectFile::ChangeAutoSupportPara);
    connect(mTabToolWidget, &TabToolWidget::resetSupportShapePara, mProject, &ProjectFile::resetSupportShapePara);
    connect(mTabToolWidget, &TabToolWidget::resetAutoSupportPara, mProject, &ProjectFile::resetAutoSupportPara);
    connect(mProject, &ProjectFile::ResinTypeLoaded, mTabToolWidget, &TabToolWidget::SetResinPara);
    connect(mProject, &ProjectFile::SupportShapeLoaded, mTabToolWidget, &TabToolWidget::SetSupportShape);
    connect(mProject, &ProjectFile::AutoSupportParaLoaded, mTabToolWidget, &TabToolWidget::SetAutoSupportPara);
}

void ModelMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
