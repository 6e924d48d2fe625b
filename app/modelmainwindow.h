#pragma once
// The model workspace inside the main frame: a splitter with the live layer view, the 3D window
// and the parameter panel, the menu bar and tool bars, the undo stack and the application's project settings. It
// is the only place where the panel, the project settings and the views are connected to each
// other; the connections are made once, at construction.
//
// Sources by concern: modelmainwindow.cpp (construction, project load and push, layout,
// connections, teardown), modelmainwindow_actions.cpp (actions, menus, tool bars, texts, recent
// files), modelmainwindow_languages.cpp (translators and font), modelmainwindow_files.cpp
// (opening files), modelmainwindow_save.cpp (saving meshes, scene and configuration files),
// modelmainwindow_drops.cpp (drag and drop), modelmainwindow_undo.cpp (edit commands and undo),
// modelmainwindow_view.cpp (view, machine, resin and camera commands), modelmainwindow_tools.cpp
// (the mesh tools and their mouse modes), modelmainwindow_sliced.cpp (the sliced-file window).

#include "lcdmachine.h"
#include "oltrimesh.h"
#include "uiresources.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QQuaternion>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>
#include <QVector3D>
#include <QVector4D>

#include <vector>

class BaseNode;
class CustomMachineDialog;
class EmbosserDialog;
class Hollower;
class InstNode;
class LoadingBar;
class ModelFile;
class ProjectFile;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileInfo;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressDialog;
class QSplitter;
class QToolBar;
class QTranslator;
class QUndoStack;
class RenderWorldWindow;
class ResinBookWidget;
class SlicedImageScene;
class SlicedMainFrameWindow;
class SlicingEngineView;
class SplitPlaneMeshDialog;
class TabToolWidget;
class Visage;
namespace VTKDrillSpace {
class VTKDrill;
}

class ModelMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ModelMainWindow(QWidget* parent = nullptr);
    ~ModelMainWindow() override;

    // Most recent first, at most ten; the open paths record themselves here whatever the
    // outcome of opening them.
    void addRecentFile(const QString& path);
    // The application's settings, owned by the window for its whole life.
    ProjectFile* project() const { return mProject; }
    RenderWorldWindow* renderWorldWindow() const { return mRenderWorldWindow; }
    // Null until the first sliced file is opened.
    SlicedMainFrameWindow* slicedFrame() const { return mSlicedFrame; }
    // Opens each file in order; without files it asks the user for them.
    void openFiles(const QStringList& files);
    // The splitter widths [layer view, 3D window, panel] as the layer view or the panel is
    // shown: as given while the three fit the reference width, else the layer view takes
    // 1 / 3.6 of it and the 3D window the rest.
    static QList<int> splitterSizes(int view, int world, int panel, int referenceWidth);

signals:
    void machineTypeSwitched(QString name);

public slots:
    void OpenFile();
    // A mesh file goes to the scene through its plugin; every file that exists is recorded in
    // the recent files, whether it opened or not.
    void ProcessFile(QString filename);
    void OpenRecent();
    void exitProgram();
    // The undo stack rebuilds the texts of its actions with each command; both slots give
    // them back their plain names.
    void undoAction();
    void redoAction();
    void languageSwitch();
    void LoadedMesh(QSharedPointer<OlTriMesh> mesh, QString filepath);
    void SaveAsFile();
    // A save that wrote no triangle says nothing.
    void WriteCompleted(quint32 tricount);
    void openSceneFile();
    void saveSceneFile();
    void exportFile();
    void importFile();

    // The 3D window reports each transform after making it, with the value before it.
    void moveInstCmd(BaseNode* node, const QVector3D& oldPosition);
    void rotInstCmd(BaseNode* node, const QQuaternion& oldRotation);
    void scaleInstCmd(BaseNode* node, const QVector3D& oldScale);
    void mirrInstCmd(BaseNode* node, const QVector4D& oldMirror);
    // Not undoable.
    void duplicateSelected();
    void deleteSelected();
    void deleteAllModels();

    // View and Configure commands.
    void PreviewImage();
    void View2D(bool trigger);
    void ViewParas(bool trigger);
    void IslandCheckMode(bool trigger);
    // The picking-information, wire-frame and points actions, told apart by their data.
    void doViewAction();
    void machineTypeSwitch();
    // The panel edited the pixel size or the build height.
    void machineSettingsChanged(const LcdMachine& machine);
    void machineSettingsReset(LcdMachine& machine);
    void showCustomMachineWidget();
    void ShowResinBookWidget();
    void cameraTypeSwitch();
    // The maker's site in the project's language, from the settings list "MakerWebAddresses".
    void aboutUs();

    // Tool actions: at most one is checked; its panel of the 3D window shows.
    void doActionTriggered();
    void doAction(QString name);
    void hideToolWidget(const QString& name);
    // The support modes of the panel lock the menus and tool bars.
    void ChangeUiMode(QString uimode);
    // Each tool works on the selected model and exists at most once at a time.
    void doMeshHollow();
    void doMeshPunching();
    void doSplitMesh();
    void doEmbosser();
    void GenFaceMesh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using Slot = void (ModelMainWindow::*)();
    // One row of the tool actions: the tool bar buttons and their menu entries.
    struct ToolActionRow {
        const char* name;
        bool checkable;
        const char* group; // "basic" or "advance": where the row sits on the tool bar
        const char* iconBase;
        const char* shortcut;
        Slot slot; // null while the command is not part of this program: the action is disabled
        const char* text;
    };
    static const ToolActionRow kToolActions[9];

    void loadProject();
    // Hands the project's machine, resin and support values to the panel and the 3D window.
    void pushProject();
    void initLayout();
    void createActions();
    void createMenus();
    void createToolBars();
    void createConnections();
    void retranslateUi();
    void loadLanguage(int index);
    bool loadModelPlugin(const QString& suffix);
    bool importModelFile(const QString& path);
    bool exportModelFile(const QString& path);
    bool openSlicedFile(const QString& path);
    // Finds the plugin for the file's suffix, remembers its folder and shows the progress bar of
    // the read or write; null without a plugin. The new file object is kept until its completion
    // signal, whose slot releases it through releaseRunningFile.
    LoadingBar* startModelFile(const QFileInfo& info, const QString& description);
    void releaseRunningFile(QObject* source);

    // Hands the current machine with the project's resin and slice values to the views.
    void pushMachine(bool withResinList);
    // The instance a tool works on while it still belongs to the scene; null once deleted.
    InstNode* toolTarget(const QPointer<InstNode>& target) const;
    InstNode* selectedInstance() const;
    void finishHollow(bool ok);
    void closePunching();
    void closeSplitMesh();
    void closeEmbosser();
    // Deletes the open tools before the views they draw into go.
    void releaseTools();

    QAction* makeAction(const QString& shortcut, bool checkable, bool checked);
    QAction* newAction(const QString& shortcut, Slot slot, bool checkable = false, bool checked = false);
    using ToggleSlot = void (ModelMainWindow::*)(bool);
    QAction* newAction(const QString& shortcut, ToggleSlot slot, bool checkable, bool checked);
    void addToolButton(QToolBar* bar, QAction* action, const QString& iconBase, const QSize& spacer);
    void updateRecentFileActions();

    QMenu* mFileMenu = nullptr;
    QMenu* mEditMenu = nullptr;
    QMenu* mConfigureMenu = nullptr;
    QMenu* mViewMenu = nullptr;
    QMenu* mHelpMenu = nullptr;
    QMenu* mRecentMenu = nullptr;
    QMenu* mLanguageMenu = nullptr;
    QMenu* mMachineMenu = nullptr;
    QMenu* mCameraMenu = nullptr;

    QMap<QString, QAction*> mActionMap;
    // The checkable tool actions, of which at most one is checked at a time.
    QMap<QString, UIResources::ActionIconPath> mToolActionMap;
    QAction* mOpenSceneAct = nullptr;
    QAction* mSaveSceneAct = nullptr;
    QAction* mImportAct = nullptr;
    QAction* mExportAct = nullptr;
    QAction* mQuitAct = nullptr;
    QAction* mDuplicateAct = nullptr;
    QAction* mDeleteSelectedAct = nullptr;
    QAction* mDeleteAllAct = nullptr;
    QAction* mPreviewAct = nullptr;
    QAction* mView2DAct = nullptr;
    QAction* mParaPanelAct = nullptr;
    QAction* mIslandCheckAct = nullptr;
    QAction* mPickingInfoAct = nullptr;
    QAction* mWireFrameAct = nullptr;
    QAction* mPointsAct = nullptr;
    QAction* mCustomMachineAct = nullptr;
    QAction* mResinAct = nullptr;
    QAction* mAboutAct = nullptr;
    QAction* mFaceGenAct = nullptr;
    QList<QAction*> mRecentActs;
    QList<QAction*> mLanguageActs;
    QList<QAction*> mCameraActs;
    QList<QAction*> mMachineActs;

    QStringList mRecentFiles;
    const int mMaxRecentFiles = 10;

    QUndoStack* mUndoStack = nullptr;
    QToolBar* mFileToolBar = nullptr;
    QToolBar* mModelToolBar = nullptr;

    // Windows and tools that exist at most once; null while closed.
    QLabel* mPreviewLabel = nullptr;
    ResinBookWidget* mResinBookWidget = nullptr;
    CustomMachineDialog* mCustomMachineDialog = nullptr;
    Hollower* mHollower = nullptr;
    QProgressDialog* mHollowProgress = nullptr;
    VTKDrillSpace::VTKDrill* mDrill = nullptr;
    SplitPlaneMeshDialog* mSplitDialog = nullptr;
    EmbosserDialog* mEmbosserDialog = nullptr;
    Visage* mVisage = nullptr;
    // The models the hollowing, the cut and the embossing work on; the user may delete them
    // while the tool is open.
    QPointer<InstNode> mHollowTarget;
    QPointer<InstNode> mSplitTarget;
    QPointer<InstNode> mEmbossTarget;

    // Owned: the scene, the layer view and the 3D window are deleted by the destructor, in that
    // order; the layer view and the 3D window sit in the splitter.
    SlicedImageScene* mSlicedImageScene = nullptr;
    RenderWorldWindow* mRenderWorldWindow = nullptr;
    SlicingEngineView* mSlicingEngineView = nullptr;
    TabToolWidget* mTabToolWidget = nullptr;
    QSplitter* mSplitter = nullptr;

    // The file object of the last open or save; with those still reading or writing, which
    // stay alive until their completion signal has been delivered.
    QSharedPointer<ModelFile> mModelFile;
    QList<QSharedPointer<ModelFile>> mRunningFiles;
    QStringList mModelSuffixes;
    QStringList mSlicedSuffixes;

    // Made for the first sliced file and kept, hidden when closed, until the program ends.
    SlicedMainFrameWindow* mSlicedFrame = nullptr;
    ProjectFile* mProject = nullptr;
    LcdMachine mMachine;
    // The primary screen's available rectangle, or the default window rectangle on a first
    // start; the splitter is sized against its width.
    QRect mRect;
    // No splitter state was stored: the panel is sized when the window first shows.
    bool mSizePanelOnShow = false;
    // Created here, installed in the application; they stay installed after the window is gone.
    std::vector<QTranslator*> mTranslators;
};
