#pragma once
// The workspace of one 3D view: the tree of placed models, the selection, bounds and clip
// range, the layer heights the slicer renders, the camera and copies of the machine, slice and
// support parameters. Nodes are made by type name through a registry of meta-objects, so code
// that only knows a type string makes the right node. GUI thread only; operations that create
// or delete nodes need the view's context current.

#include "autoconfigslicepara.h"
#include "autosupportparameter.h"
#include "im3d.h"
#include "lcdmachine.h"
#include "layerheightset.h"
#include "oltrimesh.h"
#include "pickedmeshinfo.h"
#include "supporteditselection.h"
#include "supportshapepara.h"

#include <QImage>
#include <QOpenGLBuffer>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QOpenGLFunctions>
#include <QPoint>
#include <QQuaternion>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <map>
#include <memory>
#include <string>

class BaseNode;
class CameraInterface;
class ConstraintSupportDetect;
class GpuTransform;
class InstNode;
class KelGizmos;
class MachineNode;
class PickingRender;
class SceneFile;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

namespace ShaderSpace {
struct RenderOptional;
}

class Scene : public QObject, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit Scene(QObject *parent = nullptr);
    ~Scene() override;

    // Models and nodes.
    // Wraps the mesh in a resource, makes a node of nodeType under the root (flags go to
    // InstNode::SetObject3D) and adds it to the selection; null for a null mesh.
    InstNode *AddTriMesh(QSharedPointer<OlTriMesh> mesh, const QString &nodeType, unsigned int flags,
                         QString *filePath);
    // Attaches a mesh made in world coordinates to an instance, where it stays.
    void AddTriMeshToNode(QSharedPointer<OlTriMesh> mesh, const QString &nodeType, InstNode *parent);
    InstNode *GetMeshRoot();
    BaseNode *FindPickId(int id);
    void ClearMeshNodes();
    void DeleteMainNode(BaseNode *node);
    // Deletes the selected nodes of the type the mouse mode acts on.
    void DeleteSelectedNodes();
    // Copies every selected model to the first free spot of the plate.
    void DuplicateSelection();
    void OnPlatform(BaseNode *node);
    // Scales the model to fill the build volume; emits scaleInstCmd with the old scale.
    void FitSizeChanged(BaseNode *node, bool uniform);
    // Arrange the selected models by their footprints, spacing mm apart: packed around the
    // plate centre, largest first; in rows along X or columns along Y from the front-left
    // corner. Only X and Y positions change; the plate edges are not enforced.
    void CenterSideLayout(float spacing);
    void XSideLayout(float spacing);
    void YSideLayout(float spacing);

    // Scene files (scene_file.cpp), with the scene's context made current. Saving stands
    // every model on the plate first (the move stays) and keeps the old file when anything
    // fails; loading replaces the models, their supports and the selection only when the whole
    // file could be read.
    bool SaveSceneFile(const QString &path);
    bool OpenSceneFile(const QString &path);

    // Selection: the list names top-level models; the last entry is the current one.
    void CtrlSelected(BaseNode *node);
    void SelectedOnly(BaseNode *node, QString nodeType);
    void SelectedAll();
    InstNode *GetLastSelectedNode();
    const QList<BaseNode *> &GetSelectedNodes() const;

    // Transforms of the selection; node is only a guard. No undo signal.
    void MoveWPos(BaseNode *node, QVector3D delta);
    void SetWQuaternion(BaseNode *node, QQuaternion q);
    void SetWScaleBound(BaseNode *node, QVector3D scale);
    void SetMirror(BaseNode *node, const QVector4D &mirror);
    // Acts on node alone and emits rotInstCmd with its orientation before.
    void VectorRotate(BaseNode *node, const QVector3D &from, const QVector3D &to, bool flag);

    // Bounds, clip range and layers.
    void GetUpdateBound(QVector3D *outMax, QVector3D *outMin, bool notify);
    void SetBound(const QVector3D &min, const QVector3D &max);
    void ResetBound();
    QVector3D GetMinBound() const;
    QVector3D GetMaxBound() const;
    void updateBBox();
    // A null pointer opens that side of the range completely.
    void UpdateClipValue(float *upper, float *lower);
    int GetLayersCount() const;
    float GetLayerIndexHeight(int index);
    float PopLayerHeight();
    void UpdateLayersQueue();

    // Parameters and the temporary files handed to the sliced-file plugins.
    void setMachine(const LcdMachine &machine);
    const LcdMachine &getMachine();
    void SetAutoConfigPara(const AutoConfigSlicePara &para);
    const AutoConfigSlicePara &getAutoConfigPara() const;
    void setAutoSupportPara(const AutoSupportParameter &para);
    const AutoSupportParameter &getAutoSupportPara() const;
    // The shape is the process-wide one of the support nodes. In "SupportEdit" the part under
    // edit is rebuilt in the new shape, with the context current, and the pick is dropped.
    void setSupportShape(const SupportShapePara &shape);
    SupportShapePara getSupportShape();
    // Each call writes the file it names.
    QString GetMachineFilePath();
    QString GetSliceParaFilePath();
    QString GetLayerParasFilePath();
    void SetPreviewImage(const QImage &image);
    QImage GetPreviewImage();

    // 0 gives the orbit camera, anything else the arcball camera.
    void SetCameraType(int type);
    CameraInterface *getCamera();
    // A placement still pending in the mode being left is dropped.
    void SetMouseMode(const QString &mode);
    QString GetMouseMode() const;

    // The view's context, current; the first call compiles the shaders, and the first scene of
    // the process creates the transform pass.
    void setShareContext(QOpenGLContext *context);
    QOpenGLContext *getShareContext() const;
    // Replaces the camera with one the scene then owns (views' tests record with it); null is
    // ignored.
    void setCamera(CameraInterface *camera);
    // The program of that name; null for an unknown name. A program that failed to build
    // stays in the table unlinked, and nodes skip it.
    QOpenGLShaderProgram *getShader(std::string name);
    // Camera, light, viewport, overhang angle and render mode; camera null means the scene's.
    void setRenderOptional(QOpenGLShaderProgram *program, CameraInterface *camera);
    // The printable volume and the clip range as eight planes.
    void setClipBox(QOpenGLShaderProgram *program);
    void drawMeshNodes(ShaderSpace::RenderOptional &opt);
    void drawPickingMeshNodes(ShaderSpace::RenderOptional &opt);
    // The build plate, rebuilt after a machine change; camera null means the scene's.
    void drawMachine(CameraInterface *camera);
    // Replaces the plate meshes under parent when the machine changed.
    void createMachineMesh(BaseNode *parent);
    BaseNode *GetMachineRoot();
    // A line of the given width from p0 to p1 in the scene camera, coloured per end.
    void drawLine(QVector3D p0, QVector3D c0, QVector3D p1, QVector3D c1, float width);
    // The picked face's normal in the rotate tool.
    void drawRotateFace();
    // The support direction at the picked point in the support tools: red on faces that look
    // up, green by how much a face looks down.
    void drawSupportPoint();
    // Every model's outline at the height of the picked point, in the support tools.
    void drawSupportOutLine();
    // The lines of the support placement in progress.
    void drawSupportStruct();
    // The cut plane while the cut tool is active; leaving the tool forgets the plane.
    void drawSplitPlane();
    // The gizmo of the gizmo mode on the current model, while gizmos are shown: translation
    // only reports a change in mGizmoChanged (the mouse tools move the model), rotation and
    // scale also apply it to the model.
    void drawGizmo();
    // Sets the gizmo mode and, for a model with a mesh, takes the gizmo's transform from it.
    static void InstBindGizmo(BaseNode *node, Im3d::GizmoMode mode);
    static void SetGizmoVisiable(bool visible);

    // Picking: a new pick buffer for the view's size; each frame's pass, pick under mMousePos
    // and cut line; the point of the plate (z = 0) under a screen position.
    void createPickingRender(int width, int height, float deviceRatio);
    void processPicking();
    PickedMeshInfo GetPickInfo(QPoint &screenPos, QVector3D &planeRef, QVector3D &reserved);
    void SetPickingMeshInfo(const PickedMeshInfo &info);
    PickedMeshInfo *GetPickingMeshInfo();
    // Stores the plane and announces it with updateSplitPlane.
    void ChangeSplitPlane(const SplitMeshPlane &plane);
    void SplitPlaneChanged(const QVector3D &point, const QVector3D &normal);

    float mClipLower = 0.0f;
    float mClipUpper = 0.0f;
    // The support placement from press to release of the support adding tool, which makes
    // and ends it; held here so the frame can draw it and a mode change can drop it.
    std::unique_ptr<ConstraintSupportDetect> mSupportDetect;
    PickedMeshInfo mPickedInfo;
    SplitMeshLine mSplitLine;
    SplitMeshPlane mSplitPlane;
    // The support part the support editing tool picked for reshaping.
    SupportEditSelection mSupportEdit;
    bool mCtrlHeld = false;
    bool mGizmoPressed = false;
    int mHeldKey = 0;
    QPoint mMousePos{-999, -999};
    QString mCenterView = QStringLiteral("CENTER");
    // 0 solid, 1 wire, 2 points; set by the view window.
    int mDisplayMode = 0;
    int mRenderMode = 0;
    // Set by drawGizmo when a drag changed the model; read and cleared by the mouse tools.
    bool mGizmoChanged = false;
    // The scale and orientation when a gizmo drag started: the values before the change.
    QVector3D mGizmoStartPos;
    QQuaternion mGizmoStartRot;
    // Read in place by the slicer and the views.
    LayerHeightSet mLayerHeights;

    static QMap<QString, QMetaObject> metaMap;
    static QMap<QString, QString> activeTypeMap;
    static QMap<QString, QVector4D> nodeNormalColors;
    static QMap<QString, QVector4D> nodeSelectedColors;
    static GpuTransform *mGpuTransfPtr;
    // The next pick id; process-wide and never reset, so ids are never reused.
    static int pickId;
    // The gizmo: shown or not, and the transform it is drawn at and changes.
    static bool gizmoVisiable;
    static Im3d::Vec3 gizmo_translation;
    static Im3d::Mat3 gizmo_rotation;
    static Im3d::Vec3 gizmo_scale;

signals:
    void LoadedMeshData(OlTriMesh *mesh);
    void update();
    void boundUpdate();
    void sceneSelectChanged(BaseNode *node);
    void updateToolWidget();
    void hideToolWidget();
    void moveInstCmd(BaseNode *node, QVector3D position);
    void rotInstCmd(BaseNode *node, QQuaternion orientation);
    void scaleInstCmd(BaseNode *node, QVector3D scale);
    void mousePunchingClicked(QVector3D orig, QVector3D dir);
    void mouseUpdatePunchingPos(QVector3D orig, QVector3D dir);
    void updateSplitPlane(QVector3D point, QVector3D normal);
    void DeleteKeyPressed();
    void setToolSupportAdd();
    void setToolSupportModify();
    void setToolSupportDelete();

private:
    static void registerTypes();
    static void registerSupportTypes();
    // A new node of a registered instance type; null for anything else.
    static InstNode *createInstNode(const QString &nodeType);
    // The model under the root that node belongs to, or null.
    InstNode *topInstance(BaseNode *node) const;
    void emitIfCurrentChanged(BaseNode *before);
    // Plate size in mm, without the unprintable margins.
    float plateWidth() const;
    float plateDepth() const;
    void rebuildLayers();
    void initGL();
    void initializeShaders();
    void initAuxiliaryGeometry();
    void initGizmos();

    QList<BaseNode *> mSelectedNodes;
    QString mMouseMode;
    bool mGLInited = false;
    QOpenGLContext *mShareContext = nullptr;
    InstNode *mRoot = nullptr;
    MachineNode *mMachineRoot = nullptr;
    bool mMachineDirty = true;
    QVector3D mMinBound;
    QVector3D mMaxBound;
    AutoConfigSlicePara mAutoConfigPara;
    CameraInterface *mCamera = nullptr;
    PickingRender *mPickingRender = nullptr;
    KelGizmos *mGizmos = nullptr;
    std::map<std::string, QOpenGLShaderProgram *> mShaders;
    QOpenGLBuffer mLineBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLVertexArrayObject *mLineVao = nullptr;
    QOpenGLBuffer mPlaneBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLVertexArrayObject *mPlaneVao = nullptr;
    QImage mPreviewImage;
    // Of the last save or load; a child of the scene.
    SceneFile *mSceneFile = nullptr;
    LcdMachine mMachine;
    AutoSupportParameter mAutoSupportPara;
};
