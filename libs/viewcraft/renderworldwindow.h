#pragma once
// The model workspace of the main window: the engine window with the floating transform
// panels beside their tool buttons, the editing modes, adding meshes, scene files, mesh export
// and the preview picture; automatic supports (renderworldwindow_supports.cpp); the previews of
// the mesh tools kept as temporary nodes under the scene's root until they are accepted
// (renderworldwindow_toolmeshes.cpp); and the frame drawing with the cut line and the pick
// legend (renderworldwindow_frame.cpp). GUI thread only; every slot that deletes or uploads
// nodes makes the window's context current first.

#include "renderenginewindow.h"
#include "viewcraft_global.h"

#include "autoconfigslicepara.h"
#include "autosupportparameter.h"
#include "instnode.h"
#include "oltrimesh.h"
#include "supportshapepara.h"

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector4D>

#include <array>
#include <vector>

class BaseNode;
class GpuSlicer;
class LoadingBar;
class ModelFile;
class PreviewRender;
class ToolBarWidget;

class VIEWCRAFT_EXPORT RenderWorldWindow : public RenderEngineWindow {
    Q_OBJECT

public:
    explicit RenderWorldWindow(QWidget *parent = nullptr);
    ~RenderWorldWindow() override;

    // flags are the scene's placement flags (1 centre on the bounds, 2 also stand on the plate).
    void AddTriMesh(QSharedPointer<OlTriMesh> mesh, const QString &type, unsigned flags, QString name);
    BaseNode *GetLastSelectedNode();
    // 0 the machine camera, anything else the model camera; then the first centre view.
    void SetCameraType(int type);
    // 0 solid faces, 1 wire frame, 2 points.
    void SetDrawMode(int mode);
    void SetPickingInfoEnable(bool enable);
    void GetSplitMeshPlane(QVector3D &point, QVector3D &normal) const;
    // Names of the tool buttons the application shows outside the tool bar, in their order;
    // a panel of such a name opens beside its button.
    void SetToolButtonNameList(const QStringList &names);
    // Where the panel of that name opens: right of its tool bar button, else beside the
    // button of toolButtonNames (24 pixels and 6 of spacing apart).
    QPoint GetLeftToolWidgetPoint(QString name);

    // A failed read says so in a message box, a successful save likewise.
    void OpenSceneFile(const QString &path);
    void SaveSceneFile(const QString &path);
    // Every model with its world transformation applied.
    void SaveModelFile(QSharedPointer<ModelFile> file);
    QImage PreviewImage(int width, int height);
    // The slicer of the last run, or one made now on the scene (with no folder) when there is
    // none. Valid until the next run, a cancel or the window's end: ask again before each use.
    GpuSlicer *GetSlicer();

    void drawLegend();
    void drawSplitMeshLine();

signals:
    // Each transform signal carries the instance and its value before the change.
    void moveInstCmd(BaseNode *node, const QVector3D &oldPosition);
    void scaleInstCmd(BaseNode *node, const QVector3D &oldScale);
    void rotInstCmd(BaseNode *node, const QQuaternion &oldRotation);
    void mirrInstCmd(BaseNode *node, const QVector4D &oldMirror);
    void doAction(QString name);
    // The scene asks to hide the shown panel; carries the panel's title.
    void hideToolWidget(QString name);
    void mousePunchingClicked(QVector3D orig, QVector3D dir);
    void mouseUpdatePunchingPos(QVector3D orig, QVector3D dir);
    void updateSplitPlane(QVector3D point, QVector3D normal);
    void setToolSupportAdd();
    void setToolSupportModify();
    void setToolSupportDelete();
    // The user asked to preview the sliced file just written.
    void processFile(QString path);

public slots:
    // Shows the panel of that name, or hides it when it is shown; other names do nothing.
    void toolBarButtonClicked(QString name);
    // Asks for the sliced file to write for the selected model, then slices
    // (renderworldwindow_slice.cpp).
    void doSlice();
    // The second phase of a run, once every layer is stored: the plugin packs the container.
    void SaveSlicedFile();
    // Starts a run writing filepath, with progress and cancel in one dialog.
    void GenerateSlicedImages(const QString &filepath);
    void toolBarWidgetUpdate();
    // The tool bar is hidden in the three support modes.
    void ChangeUiMode(QString uimode);
    void XSideLayout(float space);
    void YSideLayout(float space);
    void CenterSideLayout(float space);
    void DuplicateSelection();
    void autoConfigParaChanged(const AutoConfigSlicePara &para);
    // Shows mesh (world coordinates) as the temporary node of type, made on first use.
    void UpdateDynamicMesh(QSharedPointer<OlTriMesh> mesh, const QString &type);
    // Attaches the temporary node of type to mainNode, which it then moves with.
    void MoveDynamicMeshToNode(InstNode *mainNode, const QString &type);
    void AddTriMeshToNode(QSharedPointer<OlTriMesh> mesh, const QString &type, InstNode *mainNode);
    void SplitPlaneChanged(const QVector3D &point, const QVector3D &normal);
    // The cut preview: mainMesh with the faces of the chosen piece highlighted.
    void UpdateSplitGroupFaces(QSharedPointer<OlTriMesh> mainMesh, std::vector<int> &faceIds);
    // The part kept after a cut; the cut preview is hidden.
    void UpdateSplitReserveMesh(QSharedPointer<OlTriMesh> mainMesh);
    // The temporary node of type becomes a model in place of the top-level model
    // propertyNode, at its x and y; false, with nothing changed, without both.
    bool ChangeDynamicToMainNode(const QString &type, InstNode *propertyNode);
    void UpdatePunchingMesh(std::vector<std::array<float, 3>> &points, std::vector<std::array<int, 3>> &indices);
    // Replaces the supports of the selected model by the support engine's.
    void AutoSupportGenerate();
    void ChangeSupportShape(const SupportShapePara &shape);
    void ChangeAutoSupportPara(const AutoSupportParameter &para);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void initConnect() override;

    void createToolsWidgets();
    void showToolBarWidget(ToolBarWidget *widget);
    QPoint getFramelessWorldPoint();
    // Seams for the tests: the save dialog of the slicing run and its closing messages.
    virtual QString askSlicedFilePath(const QString &proposed, const QString &filter);
    virtual bool askPreviewSlicedFile(const QString &report);
    virtual void showSlicingFailed(const QString &message);

    PreviewRender *previewRender = nullptr;
    bool pickingInfoEnable = false;
    QMap<QString, ToolBarWidget *> toolWidgets;
    ToolBarWidget *currentToolWidget = nullptr;
    QStringList toolButtonNames;
    // Of the last slicing run.
    LoadingBar *loadingBar = nullptr;
    GpuSlicer *slicer = nullptr;

private:
    // The scene's requests about the shown panel: read the selection again, or be hidden.
    void updateShownPanel();
    void askToHideShownPanel();
    // The temporary node of type among the root's children (or the root itself).
    InstNode *temporaryNode(const QString &type);
    // New bounds, layer heights and clip range after the scene's contents changed.
    void boundsChanged();
    // "/" and the selected model's file name ("unknow" without one); "/" alone without a model.
    QString GetPrefixFileName();
    // The end of a run: the report of print time and volume, or the failure said once.
    void slicingComplete(const QString &folder);
    void slicingFailed(const QString &path);
};
