#pragma once
// The sliced-file window: one layer image at a time with island colouring, the voxel 3D view of
// the whole print, the file's slice and layer parameters and the play bar stepping through the
// layers. It reads nothing itself: it lays the viewers out, wires them to each other and turns
// its menu commands into calls on them.

#include "lcdmachine.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

class MachineSettingsWidget;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class SlicedImage3DViewer;
class SlicedImageScene;
class SlicedImageViewer;
class SlicedParaWidget;
class SlicedPlayToolBar;

class SlicedFileWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SlicedFileWindow(QWidget* parent = nullptr);
    ~SlicedFileWindow() override;

    QString filePath() const { return m_filePath; }

    // The view splitter's sizes [image, 3D, panel] when the 3D viewer is switched on: the 3D
    // viewer keeps its width, or gets 1.67 times the image viewer's while it has none; past the
    // screen width the image viewer gets a 3.6th of it and the 3D viewer the rest.
    static QList<int> divideFor3DView(int imageWidth, int viewerWidth, int panelMinWidth, int screenWidth);
    // The same when the panel is switched on; a hidden or empty 3D viewer gets nothing.
    static QList<int> divideForParas(int imageWidth, int viewerWidth, int panelMinWidth, int screenWidth);

public slots:
    void OpenFile();
    void OpenSlicedFile(QString filepath);
    void SaveFile();
    void MachineChanged(LcdMachine machine);
    void PreviewImage();
    void PlayLayer(int value);
    void MachineInfo();
    void View3DMesh(bool trigger);
    void ViewParas(bool trigger);
    void ViewOthers(bool trigger);
    void IslandCheckMode(bool trigger);
    void NextRange(int value);
    void PreRange(int value);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A file opened while the frame was closed gets its voxel mesh once the window shows again.
    void showEvent(QShowEvent* event) override;
    virtual void retranslateUi();

private:
    QAction* newAction(const QString& shortcut, bool checkable, bool checked);
    // The width the 3D viewer holds in the splitter, 0 while it is hidden.
    int viewerWidth() const;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_advanceMenu = nullptr;
    QAction* m_openAct = nullptr;
    QAction* m_saveAct = nullptr;
    QAction* m_previewAct = nullptr;
    QAction* m_machineInfoAct = nullptr;
    QAction* m_view3DAct = nullptr;
    QAction* m_paraAct = nullptr;
    QAction* m_othersAct = nullptr;
    QAction* m_checkLandAct = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_viewSplitter = nullptr;
    SlicedImageScene* m_imageScene = nullptr;
    SlicedImageViewer* m_imageViewer = nullptr;
    SlicedImage3DViewer* m_viewer3D = nullptr;
    SlicedParaWidget* m_paraWidget = nullptr;
    SlicedPlayToolBar* m_playBar = nullptr;
    QLabel* m_previewLabel = nullptr;
    MachineSettingsWidget* m_machineWidget = nullptr;
    LcdMachine m_machine;
    QRect m_screenRect;
    QString m_filePath;
    // The 3D viewer's width when it was last switched off; 0 before it was ever shown, when its
    // widget has no laid-out width of its own.
    int m_shown3DWidth = 0;
};
