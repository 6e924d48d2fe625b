/*
 * Joins the image viewer, 3D viewer, parameter panel and play bar into one window. A file is
 * opened through the 3D viewer, whose slicedFileOpened signal informs the other three; a layer
 * value from the play bar goes out to both viewers and the panel. The view actions show and hide
 * splitter parts, sizing them with the two divide functions. Closing drops the voxel meshes, and
 * the next show asks for them again if the 3D view is on.
 */
#include "slicedfilewindow.h"

#include "machinesettingswidget.h"
#include "shelllog_p.h"
#include "slicedfile.h"
#include "slicedimage3dviewer.h"
#include "slicedimagescene.h"
#include "slicedimageviewer.h"
#include "slicedparawidget.h"
#include "slicedplaytoolbar.h"
#include "windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QUrl>

namespace {
// The first two are settings keys: with a corrected spelling the stored splitter state or folder
// would no longer be found.
const QString kMainSplitterKey = QStringLiteral("SlicedMainSpliter");
const QString kWorkingDir = QStringLiteral("WorkingDir");
const QString kUriList = QStringLiteral("text/uri-list");
} // namespace

// The machine is the first row of LcdMachineTypes until the 3D viewer reports another, so the
// table must not be empty. Actions and menus get their texts from retranslateUi at the end, once
// they all exist.
SlicedFileWindow::SlicedFileWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_machine(LcdMachineTypes[0])
{
    // Named before restoreWindowGeometry runs, since geometry is kept by object name.
    setObjectName(QStringLiteral("SlicedFileWindow"));
    m_imageScene = new SlicedImageScene(nullptr);
    m_imageViewer = new SlicedImageViewer(nullptr);
    m_viewer3D = new SlicedImage3DViewer(nullptr);
    m_playBar = new SlicedPlayToolBar(nullptr);
    m_paraWidget = new SlicedParaWidget(nullptr);

    m_openAct = newAction(QStringLiteral("Ctrl+O"), false, false);
    connect(m_openAct, &QAction::triggered, this, &SlicedFileWindow::OpenFile);
    m_saveAct = new QAction(QIcon(QStringLiteral(":/Platform/Icon/Save.png")), QString(), this);
    m_saveAct->setShortcut(QKeySequence::Save);
    connect(m_saveAct, &QAction::triggered, this, &SlicedFileWindow::SaveFile);
    m_previewAct = newAction(QString(), false, false);
    connect(m_previewAct, &QAction::triggered, this, &SlicedFileWindow::PreviewImage);
    m_machineInfoAct = newAction(QString(), false, false);
    connect(m_machineInfoAct, &QAction::triggered, this, &SlicedFileWindow::MachineInfo);
    m_view3DAct = newAction(QStringLiteral("Alt+3"), true, false);
    connect(m_view3DAct, &QAction::triggered, this, &SlicedFileWindow::View3DMesh);
    m_paraAct = newAction(QStringLiteral("Alt+P"), true, true);
    connect(m_paraAct, &QAction::triggered, this, &SlicedFileWindow::ViewParas);
    m_othersAct = newAction(QStringLiteral("Alt+O"), true, true);
    connect(m_othersAct, &QAction::triggered, this, &SlicedFileWindow::ViewOthers);
    m_checkLandAct = newAction(QStringLiteral("Alt+L"), true, false);
    connect(m_checkLandAct, &QAction::triggered, this, &SlicedFileWindow::IslandCheckMode);

    m_fileMenu = new QMenu(this);
    m_fileMenu->addAction(m_openAct);
    m_fileMenu->addAction(m_saveAct);
    m_viewMenu = new QMenu(this);
    m_viewMenu->addActions({m_previewAct, m_machineInfoAct, m_view3DAct, m_paraAct, m_othersAct});
    m_advanceMenu = new QMenu(this);
    m_advanceMenu->addAction(m_checkLandAct);
    menuBar()->addMenu(m_fileMenu);
    menuBar()->addMenu(m_viewMenu);
    menuBar()->addMenu(m_advanceMenu);

    const bool restored = restoreWindowGeometry(this);
    m_screenRect = QGuiApplication::primaryScreen()->availableGeometry();
    if (!restored) {
        m_screenRect = defaultWindowRect(m_screenRect.size());
        setGeometry(m_screenRect);
    }
    m_imageViewer->SetScene(m_imageScene);
    m_viewer3D->SetMachine(m_machine);

    m_mainSplitter = new QSplitter(Qt::Vertical, this);
    m_mainSplitter->setObjectName(kMainSplitterKey);
    m_viewSplitter = new QSplitter(Qt::Horizontal, m_mainSplitter);
    m_viewSplitter->setObjectName(QStringLiteral("SlicedViewSpliter"));
    // This order is the one the divide functions use for their lists: image, 3D, panel.
    m_viewSplitter->addWidget(m_imageViewer);
    m_viewSplitter->addWidget(m_viewer3D);
    m_viewSplitter->addWidget(m_paraWidget);
    m_viewSplitter->setOpaqueResize(true);
    m_viewSplitter->setHandleWidth(2);
    m_viewSplitter->setStretchFactor(0, 1);
    m_viewSplitter->setStretchFactor(1, 2);
    m_viewer3D->hide();
    m_mainSplitter->addWidget(m_viewSplitter);
    m_mainSplitter->addWidget(m_playBar);
    m_mainSplitter->setHandleWidth(2);
    m_mainSplitter->setCollapsible(0, false);
    // Restored after both children are added, because the saved sizes apply to widgets already in
    // the splitter.
    m_mainSplitter->restoreState(QSettings().value(kMainSplitterKey).toByteArray());
    setCentralWidget(m_mainSplitter);
    setAcceptDrops(true);

    connect(m_playBar, &SlicedPlayToolBar::valueChanged, this, &SlicedFileWindow::PlayLayer);
    connect(m_playBar, &SlicedPlayToolBar::NextRange, this, &SlicedFileWindow::NextRange);
    connect(m_playBar, &SlicedPlayToolBar::PrevRange, this, &SlicedFileWindow::PreRange);
    connect(m_playBar, &SlicedPlayToolBar::fitButtonClicked, m_imageViewer, &SlicedImageViewer::fitButtonClicked);
    connect(m_viewer3D, &SlicedImage3DViewer::machineChanged, this, &SlicedFileWindow::MachineChanged);
    connect(m_viewer3D, &SlicedImage3DViewer::autoConfigParaChanged, m_paraWidget, &SlicedParaWidget::SetAutoConfigPara);
    connect(m_viewer3D, &SlicedImage3DViewer::slicedFileOpened, m_paraWidget, &SlicedParaWidget::SlicedFileOpened);
    connect(m_viewer3D, &SlicedImage3DViewer::slicedFileOpened, m_playBar, &SlicedPlayToolBar::SlicedFileOpened);
    connect(m_viewer3D, &SlicedImage3DViewer::slicedFileOpened, m_imageViewer, &SlicedImageViewer::SlicedFileOpened);
    connect(m_paraWidget, &SlicedParaWidget::autoConfigParaChanged, m_viewer3D, &SlicedImage3DViewer::SetAutoConfigPara);
    connect(m_paraWidget, &SlicedParaWidget::autoConfigParaChanged, m_playBar, &SlicedPlayToolBar::SetAutoConfigPara);

    retranslateUi();
}

// The image viewer goes before the scene it was given. The scene, the preview label and the
// machine window were made without a parent, so they are deleted by hand. The main splitter is
// still alive here, which lets its state be saved.
SlicedFileWindow::~SlicedFileWindow()
{
    delete m_imageViewer;
    delete m_imageScene;
    delete m_viewer3D;
    delete m_previewLabel;
    delete m_machineWidget;
    QSettings().setValue(kMainSplitterKey, m_mainSplitter->saveState());
    saveWindowGeometry(this);
}

// An empty shortcut sets none. The initial check state runs no slot: the slots hang on triggered,
// which setChecked does not emit.
QAction* SlicedFileWindow::newAction(const QString& shortcut, bool checkable, bool checked)
{
    auto* action = new QAction(this);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

// A sum equal to the limit is divided anew too. With image 1000, no 3D width yet, panel 300 and
// screen 1920, b starts near 1670 and the sum near 2970, so a becomes int(1920 / 3.6) = 533 and b
// 1920 - 300 - 533 = 1087.
QList<int> SlicedFileWindow::divideFor3DView(int imageWidth, int viewerWidth, int panelMinWidth, int screenWidth)
{
    int a = imageWidth;
    float b = viewerWidth != 0 ? float(viewerWidth) : float(imageWidth) * 1.67f;
    if (float(a) + b + float(panelMinWidth) >= float(screenWidth)) {
        a = int(float(screenWidth) / 3.6f);
        b = float(screenWidth - panelMinWidth - a);
    }
    return {a, int(b), panelMinWidth};
}

// Unlike divideFor3DView it takes a viewer width of 0 as it is: 900, 0, 300 on 1920 stays {900, 0,
// 300}. With a viewer of 800 the sum is 2000 and the result {533, 1087, 300}.
QList<int> SlicedFileWindow::divideForParas(int imageWidth, int viewerWidth, int panelMinWidth, int screenWidth)
{
    int a = imageWidth;
    int b = viewerWidth;
    if (panelMinWidth + b + a >= screenWidth) {
        a = int(float(screenWidth) / 3.6f);
        b = screenWidth - panelMinWidth - a;
    }
    return {a, b, panelMinWidth};
}

// isHidden() tells whether the viewer itself was switched off; isVisible() would also be false
// while the whole window is closed.
int SlicedFileWindow::viewerWidth() const
{
    return m_viewer3D->isHidden() ? 0 : m_viewer3D->width();
}

// A row may list several suffixes parted by spaces, and rows may share them, so duplicates are
// dropped: "abc" and "abc xyz" give one pattern each for abc and xyz. Cancelling leaves the stored
// folder and the current file alone.
void SlicedFileWindow::OpenFile()
{
    QStringList suffixes;
    for (const LcdMachine& row : LcdMachineTypes) {
        for (const QString& suffix : row.suffix.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!suffixes.contains(suffix))
                suffixes << suffix;
        }
    }
    QString suffixText;
    for (const QString& suffix : qAsConst(suffixes))
        suffixText += QLatin1String(" *.") + suffix + QLatin1Char(' ');
    const QString filter = tr("Sliced Files") + QLatin1Char('(') + suffixText + QLatin1String(");;") + tr("All files")
        + QLatin1String("(*.*);;");
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Sliced File"),
                                                      QSettings().value(kWorkingDir).toString(), filter);
    if (path.isEmpty())
        return;
    QSettings().setValue(kWorkingDir, QFileInfo(path).absolutePath());
    OpenSlicedFile(path);
}

// The path is kept so that retranslateUi can rebuild the title. The mesh is requested after the
// open call, since it belongs to the file just opened.
void SlicedFileWindow::OpenSlicedFile(QString filepath)
{
    m_filePath = filepath;
    setWindowTitle(tr("Sliced File") + QLatin1Char(':') + QFileInfo(filepath).fileName());
    m_viewer3D->OpenSlicedFile(filepath);
    m_viewer3D->GenerateVoxelMesh();
}

// The panel stores its layer parameters first, so that the save which follows comes after them.
void SlicedFileWindow::SaveFile()
{
    m_paraWidget->SaveLayerParas();
    m_viewer3D->SaveFile();
}

// The change comes from the 3D viewer, so it is not sent back there. A machine window already open
// keeps the old values until MachineInfo runs again.
void SlicedFileWindow::MachineChanged(LcdMachine machine)
{
    m_machine = machine;
    m_paraWidget->SetMachine(machine);
}

// At most one preview exists: the last one is deleted first, which does nothing on the initial
// null. Closing the label merely hides it, so the pointer stays valid for this delete and the
// destructor's.
void SlicedFileWindow::PreviewImage()
{
    delete m_previewLabel;
    m_previewLabel = new QLabel(nullptr);
    m_previewLabel->setWindowTitle(tr("Preview Image"));
    m_previewLabel->setPixmap(QPixmap::fromImage(m_viewer3D->GetPrevImage()));
    m_previewLabel->setScaledContents(true);
    m_previewLabel->show();
}

void SlicedFileWindow::PlayLayer(int value)
{
    m_imageViewer->ValueChanged(value);
    m_viewer3D->ValueChanged(value);
    m_paraWidget->ValueChanged(value);
}

void SlicedFileWindow::MachineInfo()
{
    delete m_machineWidget;
    m_machineWidget = new MachineSettingsWidget(nullptr);
    m_machineWidget->setMachine(m_machine);
    m_machineWidget->setReadOnly(true);
    m_machineWidget->show();
}

// Switching off records the width that the next switch-on gives back. The viewer is shown before
// setSizes, as a hidden splitter child takes no room.
void SlicedFileWindow::View3DMesh(bool trigger)
{
    if (!trigger) {
        m_shown3DWidth = m_viewer3D->width();
        m_viewer3D->hide();
        return;
    }
    m_viewer3D->show();
    m_viewSplitter->setSizes(
        divideFor3DView(m_imageViewer->width(), m_shown3DWidth, m_paraWidget->minimumWidth(), m_screenRect.width()));
    m_viewer3D->GenerateVoxelMesh();
}

void SlicedFileWindow::ViewParas(bool trigger)
{
    if (!trigger) {
        m_paraWidget->hide();
        return;
    }
    m_paraWidget->show();
    m_viewSplitter->setSizes(
        divideForParas(m_imageViewer->width(), viewerWidth(), m_paraWidget->minimumWidth(), m_screenRect.width()));
}

// The bar gets its own height and the views the rest, keeping the total: sizes adding up to 900
// with a bar of 60 become {840, 60}.
void SlicedFileWindow::ViewOthers(bool trigger)
{
    if (!trigger) {
        m_playBar->hide();
        return;
    }
    m_playBar->show();
    int total = 0;
    for (int size : m_mainSplitter->sizes())
        total += size;
    const int bar = m_playBar->height();
    m_mainSplitter->setSizes({total - bar, bar});
}

void SlicedFileWindow::IslandCheckMode(bool trigger)
{
    m_imageViewer->SetIsLandCheck(trigger);
}

void SlicedFileWindow::NextRange(int) {}

void SlicedFileWindow::PreRange(int) {}

// The play timer stops before the meshes go, so no later tick steps through layers without them.
// The window object survives; showEvent requests the meshes again.
void SlicedFileWindow::closeEvent(QCloseEvent* event)
{
    qCDebug(lcShell) << "SlicedFileWindow::closeEvent";
    m_playBar->TerminateTimer();
    m_viewer3D->ClearMeshNodes();
    QMainWindow::closeEvent(event);
}

void SlicedFileWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

void SlicedFileWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

// A drop does not pass through OpenSlicedFile, so m_filePath and the title stay. The string is
// local: its pointer holds just for the call.
void SlicedFileWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Only the first file, read as a single layer image.
    const QString first = urls.first().toLocalFile();
    m_imageViewer->OpenFile(&first);
}

// The type check also ends recursion, as retranslateUi sets the title and that raises a change
// event of its own.
void SlicedFileWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Also brings back the meshes that closeEvent cleared. With the 3D view off nothing is built,
// since View3DMesh does it on switch-on.
void SlicedFileWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_view3DAct->isChecked())
        m_viewer3D->GenerateVoxelMesh();
}

// Before a file is opened the path is empty and the title ends at the colon. The constructor's
// call runs this version even if a subclass overrides it.
void SlicedFileWindow::retranslateUi()
{
    setWindowTitle(tr("Sliced File") + QLatin1Char(':') + QFileInfo(m_filePath).fileName());
    m_fileMenu->setTitle(tr("&File"));
    m_viewMenu->setTitle(tr("&View"));
    m_advanceMenu->setTitle(tr("&Advance"));
    m_openAct->setText(tr("&Open File"));
    m_saveAct->setText(tr("&Save File"));
    m_previewAct->setText(tr("&Preview Image"));
    m_machineInfoAct->setText(tr("&Machine Information"));
    m_view3DAct->setText(tr("3D View"));
    m_paraAct->setText(tr("Sliced Para"));
    m_othersAct->setText(tr("Others"));
    m_checkLandAct->setText(tr("Check Land"));
}
