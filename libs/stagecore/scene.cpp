/*
 * Builds and edits the tree of models in a 3D view, keeps the list of selected ones, derives
 * bounds and layer heights from them, and draws the build plate, helper lines and cut plane with
 * OpenGL. Nodes come from a map of type string to meta-object, are hung under one root and then
 * selected; the last selected entry is the current model. GetUpdateBound, SetBound and new slice
 * parameters end in one rebuild of the layer heights. Shaders and helper buffers are made by
 * setShareContext, and line, cut-plane and plate drawing returns early until then. A machine
 * change only marks the plate stale for the next drawMachine.
 */
#include "scene.h"

#include "autoconfigsliceparafile.h"
#include "cameramachine.h"
#include "cameramodel.h"
#include "constraintsupportdetect.h"
#include "gputransform.h"
#include "hollownode.h"
#include "instnode.h"
#include "kelgizmos.h"
#include "lcdmachinefile.h"
#include "machinenode.h"
#include "maininstfilter.h"
#include "object3d.h"
#include "os_wrapper_functions.h"
#include "pickingrender.h"
#include "renderoptional.h"
#include "splitnode.h"
#include "supportnode.h"
#include "textstrnode.h"

#include <QLoggingCategory>
#include <QFile>
#include <QRegularExpression>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcScene, "orl.stagecore.scene")

int Scene::pickId = 0;
GpuTransform *Scene::mGpuTransfPtr = nullptr;
QMap<QString, QMetaObject> Scene::metaMap;
QMap<QString, QString> Scene::activeTypeMap;

QMap<QString, QVector4D> Scene::nodeNormalColors = {
    {QStringLiteral("InstNode"), QVector4D(0.8046875f, 0.8046875f, 0.8046875f, 1.0f)},
    {QStringLiteral("splitResNode"), QVector4D(0.691f, 0.438f, 0.32f, 1.0f)},
    {QStringLiteral("punchingNode"), QVector4D(0.691f, 0.438f, 0.32f, 1.0f)},
};

QMap<QString, QVector4D> Scene::nodeSelectedColors = {
    {QStringLiteral("InstNode"), QVector4D(0.07421875f, 0.92578125f, 0.9296875f, 1.0f)},
    {QStringLiteral("splitResNode"), QVector4D(0.559f, 0.203f, 0.227f, 1.0f)},
    {QStringLiteral("punchingNode"), QVector4D(0.559f, 0.203f, 0.227f, 1.0f)},
};

namespace {
// Stands for an open clip side: in setClipBox the distances mClipUpper - z and z - mClipLower then
// stay positive at every model height.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// The names are fixed, so each write replaces the file of the call before, also one made by
// another scene in the same temporary directory. Use or copy a file before asking for the next
// one.
QString tempFile(const char *name)
{
    return OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR")) + QLatin1Char('/')
           + QLatin1String(name);
}
}

// The type maps must be filled before the first node is requested, since createInstNode finds
// classes only there. AttachScene has its counterpart in the Destroy call of the destructor.
Scene::Scene(QObject *parent) : QObject(parent), mCamera(new CameraModel())
{
    registerTypes();
    SupportNode::AttachScene();
}

// Shader programs, vertex arrays and buffers are released here, so the view's context has to be
// current. Both node trees go before SupportNode::Destroy, while what the support nodes share
// still exists. Destroying a buffer that was never created does nothing, so a scene that never got
// a context can be deleted too.
Scene::~Scene()
{
    delete mCamera;
    delete mPickingRender;
    delete mRoot;
    delete mMachineRoot;
    SupportNode::Destroy();
    for (auto &entry : mShaders)
        delete entry.second;
    delete mGizmos;
    delete mLineVao;
    delete mPlaneVao;
    mLineBuffer.destroy();
    mPlaneBuffer.destroy();
}

// Runs for each new scene although the maps are static: inserting an existing key replaces its
// value with the same one, so repeating it changes nothing.
void Scene::registerTypes()
{
    metaMap.insert(QStringLiteral("MeshNode"), MeshNode::staticMetaObject);
    metaMap.insert(QStringLiteral("InstNode"), InstNode::staticMetaObject);
    metaMap.insert(QStringLiteral("textNode"), TextStrNode::staticMetaObject);
    metaMap.insert(QStringLiteral("hollowNode"), HollowNode::staticMetaObject);
    metaMap.insert(QStringLiteral("splitNode"), SplitNode::staticMetaObject);
    // Cut results and punching nodes are plain InstNode objects; only their type string sets them
    // apart. That string matters, because topInstance accepts "InstNode" alone.
    metaMap.insert(QStringLiteral("splitResNode"), InstNode::staticMetaObject);
    metaMap.insert(QStringLiteral("punchingNode"), InstNode::staticMetaObject);
    registerSupportTypes();

    // Maps the mouse mode to the node type that DeleteSelectedNodes removes. A mode that is not
    // listed yields an empty type, which that method treats as a case of its own.
    activeTypeMap = {
        {QStringLiteral("Normal"), QStringLiteral("InstNode")},
        {QStringLiteral("Rotate"), QStringLiteral("InstNode")},
        {QStringLiteral("EmbosserAdd"), QStringLiteral("textNode")},
        {QStringLiteral("EmbosserDel"), QStringLiteral("textNode")},
        {QStringLiteral("Hollow"), QStringLiteral("hollowNode")},
        {QStringLiteral("SplitMesh"), QStringLiteral("splitNode")},
        {QStringLiteral("SupportDel"), QStringLiteral("SupportNode")},
        {QStringLiteral("SupportAdd"), QStringLiteral("SupportNode")},
        {QStringLiteral("SupportEdit"), QStringLiteral("SupportNode")},
    };
}

InstNode *Scene::createInstNode(const QString &nodeType)
{
    // constFind leaves the map as it is for an unknown name, where operator[] would add an empty
    // meta-object under it.
    const auto it = metaMap.constFind(nodeType);
    if (it == metaMap.constEnd()) {
        qCWarning(lcScene) << "no node class for" << nodeType;
        return nullptr;
    }
    // newInstance only works for a class whose default constructor is Q_INVOKABLE and returns null
    // otherwise. The cast then gives null as well, so that case ends in the same warning, and
    // deleting a null object is harmless.
    QObject *object = it.value().newInstance();
    auto *node = qobject_cast<InstNode *>(object);
    if (!node) {
        qCWarning(lcScene) << nodeType << "is no instance type";
        delete object;
    }
    // The new node has no parent yet; the caller owns it until AddChildNode puts it into a tree.
    return node;
}

InstNode *Scene::AddTriMesh(QSharedPointer<OlTriMesh> mesh, const QString &nodeType, unsigned int flags,
                            QString *filePath)
{
    // The root is made before the mesh is checked, so GetMeshRoot returns a node after the first
    // call even if that call was given a null mesh.
    if (!mRoot) {
        mRoot = new InstNode();
        mRoot->SetType(QStringLiteral("root"));
    }
    if (!mesh) {
        qCWarning(lcScene) << "Error, mesh == nullptr";
        return nullptr;
    }
    qCDebug(lcScene) << "AddTriMesh: " << (filePath ? *filePath : QString());
    qCDebug(lcScene) << "faces:" << mesh->faces.size();
    qCDebug(lcScene) << "vertices: " << mesh->vertices.size();
    if (!mesh->vertices.empty()) {
        const auto &v = mesh->vertices[0];
        qCDebug(lcScene).noquote() << "vert[0] = " << QString("%1,%2,%3").arg(v[0]).arg(v[1]).arg(v[2]);
    }

    // The node is made before the Object3D, so an unknown type returns without leaving an unowned
    // resource behind.
    InstNode *node = createInstNode(nodeType);
    if (!node)
        return nullptr;
    auto *object = new Object3D(mesh, filePath);
    node->SetType(nodeType);
    node->SetObject3D(object, flags);
    mRoot->AddChildNode(node);
    // Has to follow SetType and AddChildNode, because topInstance checks both the type and that
    // the parent is the root. A node of another type, such as "splitResNode", fails that check and
    // leaves the selection as it was.
    CtrlSelected(node);
    return node;
}

void Scene::AddTriMeshToNode(QSharedPointer<OlTriMesh> mesh, const QString &nodeType, InstNode *parent)
{
    if (!parent)
        return;
    InstNode *node = createInstNode(nodeType);
    if (!node)
        return;
    auto *object = new Object3D(mesh, nullptr);
    parent->AddChildNode(node);
    node->SetType(nodeType);
    node->SetObject3D(object, 0);
    // The node takes over the parent's transform together with its inverse, and the two cancel out
    // at this moment. With a parent moved by 10 along X, a vertex at x = 25 is shifted by +10 and
    // -10 and stays at 25. The parent's matrix must be invertible, as inverted() returns the
    // identity for a singular one.
    const QMatrix4x4 host = parent->GetTransformation();
    node->SetTransformation(host, true);
    node->SetHostMatrixInv(host.inverted(), true);
}

InstNode *Scene::GetMeshRoot()
{
    return mRoot;
}

BaseNode *Scene::FindPickId(int id)
{
    return mRoot ? mRoot->FindPickId(id) : nullptr;
}

// The root itself stays, so a pointer from GetMeshRoot remains valid. The selection has to be
// emptied along with the children because it holds bare pointers to them.
void Scene::ClearMeshNodes()
{
    if (mRoot)
        mRoot->ClearChilds();
    mSelectedNodes.clear();
}

void Scene::DeleteMainNode(BaseNode *node)
{
    // The selection entry is taken out first, so the list holds no pointer to the node once the
    // root has dropped it.
    if (mSelectedNodes.removeOne(node) && mPickedInfo.node == node)
        mPickedInfo.node = nullptr;
    if (mRoot)
        mRoot->DelChildNode(node);
}

void Scene::DeleteSelectedNodes()
{
    if (mRoot) {
        const QString type = activeTypeMap.value(mMouseMode);
        mRoot->DeleteSelected(type);
        mRoot->DelChildNode(nullptr);
        // The picked node may be among those just deleted, so the pick is dropped without looking
        // at it.
        mPickedInfo.node = nullptr;
        // A mode without a mapping acts on every selected node, models included, so the list
        // drops whatever is no longer a model under the root.
        const std::vector<BaseNode *> &models = mRoot->GetChildren();
        // Entries may already point to deleted nodes. They are only compared by address with the
        // remaining children and never dereferenced, and this must stay so.
        mSelectedNodes.erase(std::remove_if(mSelectedNodes.begin(), mSelectedNodes.end(),
                                            [&models](BaseNode *n) {
                                                return std::find(models.begin(), models.end(), n) == models.end();
                                            }),
                             mSelectedNodes.end());
        // After deleting models the first remaining one becomes the selection, so the tools keep a
        // current model. In modes that delete supports, texts or other parts, the model selection
        // stands as it is.
        if (type == QLatin1String("InstNode") || type.isEmpty()) {
            if (models.empty())
                mSelectedNodes.clear();
            else
                SelectedOnly(models.front(), QStringLiteral("InstAllNode"));
        }
    }
    emit update();
}

float Scene::plateWidth() const
{
    // xyPixel is in micrometres, hence the factor 0.001. For example 2560 pixels of 47 give 120.32
    // mm, and a blank margin of 0.32 mm leaves 120 mm. The plate is centred on the origin, so x
    // then runs from -60 to 60.
    return float(mMachine.xRes) * mMachine.xyPixel * 0.001f - mMachine.xBlank;
}

float Scene::plateDepth() const
{
    return float(mMachine.yRes) * mMachine.xyPixel * 0.001f - mMachine.yBlank;
}

// Tries a grid of positions for each selected model and takes the first whose footprint is free.
// Copies join the root at once, so the next source sees the earlier copies as obstacles. If the
// model is larger than the plate, has no valid box or finds no free spot, its copy goes to the
// plate centre.
void Scene::DuplicateSelection()
{
    if (!mRoot)
        return;
    const float W = plateWidth();
    const float D = plateDepth();
    const QList<BaseNode *> sources = mSelectedNodes;
    for (BaseNode *entry : sources) {
        auto *source = qobject_cast<InstNode *>(entry);
        if (!source)
            continue;
        const ObjectBBox box = MainInstFilter::GetBBox(source, source->GetBBox());
        const float w = box.max[0] - box.min[0];
        const float d = box.max[1] - box.min[1];

        // Tests a footprint of w by d centred on (x, y) against every model under the root, the
        // source included. Only a positive overlap on both axes counts, so boxes that merely touch
        // are free.
        auto isFree = [&](float x, float y) {
            for (BaseNode *child : mRoot->GetChildren()) {
                if (!child)
                    continue;
                // Boxes are refreshed before reading, so models that were moved or just added are
                // tested where they stand now.
                child->UpdateBBox(true);
                const ObjectBBox other = child->GetBBox();
                const float overlapX = std::min(x + w / 2, other.max[0]) - std::max(x - w / 2, other.min[0]);
                const float overlapY = std::min(y + d / 2, other.max[1]) - std::max(y - d / 2, other.min[1]);
                if (overlapX > 0 && overlapY > 0)
                    return false;
            }
            return true;
        };

        float targetX = 0.0f;
        float targetY = 0.0f;
        // A model wider or deeper than the plate skips the search, as no grid position could hold
        // it.
        if (box.valid && w <= W && d <= D) {
            bool found = false;
            // The centre starts half a model inside the plate edge and advances by the model size
            // plus a 1 mm gap. On a 120 x 68 mm plate a 20 x 20 mm model is tried at x = -50, -29,
            // -8, 13, 34 and y = -24, -3, 18. Y runs fastest, so a column fills from front to back
            // before the next one begins.
            for (float x = w / 2 - W / 2; !found && x <= W / 2 - w / 2; x += w + 1.0f) {
                for (float y = d / 2 - D / 2; !found && y <= D / 2 - d / 2; y += d + 1.0f) {
                    if (isFree(x, y)) {
                        targetX = x;
                        targetY = y;
                        found = true;
                    }
                }
            }
        }

        BaseNode *copy = source->clone();
        source->cloneChilds(copy);
        // The copy is not entered in mSelectedNodes, so its selected state is switched off to
        // agree with the list; the sources stay selected.
        copy->SetSelected(false, QStringLiteral("InstAllNode"));
        mRoot->AddChildNode(copy);
        const QVector3D position = copy->GetWPos();
        // The move is relative, so the target is turned into an offset from the present position.
        // Zero for z keeps the height of the source.
        copy->MoveWPos(QVector3D(targetX - position.x(), targetY - position.y(), 0));
    }
    emit update();
}

// Moves the selected models, not the node passed in; node only decides whether bounds and layers
// are refreshed afterwards. Without that refresh the layer heights would still end at the old top.
void Scene::OnPlatform(BaseNode *node)
{
    for (BaseNode *entry : mSelectedNodes) {
        auto *inst = qobject_cast<InstNode *>(entry);
        if (!inst)
            continue;
        const ObjectBBox box = MainInstFilter::GetBBox(inst, inst->GetBBox());
        // Shifting by the negated lowest z works both ways: a model starting at 3.2 goes down by
        // 3.2, one sunk to -1 goes up by 1. The finite test keeps an empty box with infinite
        // corners from sending the model to infinity.
        if (box.valid && std::isfinite(box.min[2]))
            inst->MoveWPos(QVector3D(0, 0, -box.min[2]));
    }
    if (node)
        GetUpdateBound(nullptr, nullptr, true);
}

void Scene::FitSizeChanged(BaseNode *node, bool uniform)
{
    if (!node)
        return;
    QVector3D size(1, 1, 1);
    const QVector3D oldScale = node->GetWScaleBound(&size);
    // The tightest axis decides. With a volume of 120 x 68 x 150 and a size of 40 x 34 x 50 the
    // ratios are 3, 2 and 3, so f is 2. An axis of zero size gives infinity and loses to the
    // others; only when no axis has a usable ratio does the test below return.
    const float f =
        std::min(plateWidth() / size.x(), std::min(plateDepth() / size.y(), mMachine.zSize / size.z()));
    // A model without extent cannot be fitted.
    if (!(std::isfinite(f) && f > 0.0f))
        return;
    QVector3D scale = oldScale * f;
    // A uniform fit takes the smallest axis for all three, so the result cannot exceed the volume:
    // (2, 2, 4) becomes (2, 2, 2). Otherwise the model keeps its differing axis scales.
    if (uniform) {
        const float smallest = std::min(scale.x(), std::min(scale.y(), scale.z()));
        scale = QVector3D(smallest, smallest, smallest);
    }
    node->SetWScaleBound(scale, true);
    // Sent after the change but with the scale from before it, which is the value an undo such as
    // ScaleCommand has to hold; the new scale can be read from the node.
    emit scaleInstCmd(node, oldScale);
}

// Walks up from a picked part, such as a support, to the first ancestor typed "InstNode". If that
// one does not hang directly under the root the answer is null; the search does not go on to a
// higher instance.
InstNode *Scene::topInstance(BaseNode *node) const
{
    for (BaseNode *n = node; n; n = n->GetParent()) {
        if (n->GetType() == QLatin1String("InstNode"))
            return n->GetParent() == mRoot ? qobject_cast<InstNode *>(n) : nullptr;
    }
    return nullptr;
}

// The caller reads the last entry before it touches the list and passes it here. Changes further
// up the list stay silent: removing A from {A, B} sends nothing, while removing B announces A.
void Scene::emitIfCurrentChanged(BaseNode *before)
{
    BaseNode *now = mSelectedNodes.isEmpty() ? nullptr : mSelectedNodes.last();
    if (now != before)
        emit sceneSelectChanged(now);
}

// Toggles a model in the selection. A model selected again is appended and so becomes current:
// from {A, B}, clicking A gives {B} without a signal, and clicking A again gives {B, A} and
// announces A. A node that belongs to no model leaves the list alone.
void Scene::CtrlSelected(BaseNode *node)
{
    BaseNode *before = mSelectedNodes.isEmpty() ? nullptr : mSelectedNodes.last();
    InstNode *inst = mRoot ? topInstance(node) : nullptr;
    if (inst) {
        inst->SetSelected(!inst->IsSelected(QStringLiteral("InstNode")), QStringLiteral("InstAllNode"));
        // A click never leaves the scene with nothing selected.
        if (!mRoot->HasSelected(QStringLiteral("InstNode")))
            inst->SetSelected(true, QStringLiteral("InstAllNode"));
        if (inst->IsSelected(QStringLiteral("InstNode"))) {
            if (!mSelectedNodes.contains(inst))
                mSelectedNodes.append(inst);
        } else {
            mSelectedNodes.removeAll(inst);
        }
    }
    emitIfCurrentChanged(before);
}

void Scene::SelectedOnly(BaseNode *node, QString nodeType)
{
    BaseNode *before = mSelectedNodes.isEmpty() ? nullptr : mSelectedNodes.last();
    InstNode *inst = mRoot ? topInstance(node) : nullptr;
    if (inst) {
        // Clearing starts at the root and so covers the chosen model as well; it has to come
        // before that model is selected.
        mRoot->SetSelected(false, nodeType);
        inst->SetSelected(true, nodeType);
        mSelectedNodes = {inst};
    }
    emitIfCurrentChanged(before);
}

// Takes the direct children of the root whatever their type, unlike CtrlSelected and SelectedOnly,
// which go through topInstance. The last child becomes the current one.
void Scene::SelectedAll()
{
    BaseNode *before = mSelectedNodes.isEmpty() ? nullptr : mSelectedNodes.last();
    mSelectedNodes.clear();
    if (mRoot) {
        for (BaseNode *child : mRoot->GetChildren()) {
            if (!child)
                continue;
            child->SetSelected(true, QStringLiteral("InstAllNode"));
            mSelectedNodes.append(child);
        }
    }
    emitIfCurrentChanged(before);
}

// Also null when the current entry is not an InstNode, so callers have to check the result even
// with a selection present.
InstNode *Scene::GetLastSelectedNode()
{
    if (!mRoot || mSelectedNodes.isEmpty())
        return nullptr;
    return qobject_cast<InstNode *>(mSelectedNodes.last());
}

const QList<BaseNode *> &Scene::GetSelectedNodes() const
{
    return mSelectedNodes;
}

void Scene::MoveWPos(BaseNode *node, QVector3D delta)
{
    if (!node)
        return;
    for (BaseNode *entry : mSelectedNodes)
        entry->MoveWPos(delta);
}

void Scene::SetWQuaternion(BaseNode *node, QQuaternion q)
{
    if (!node)
        return;
    for (BaseNode *entry : mSelectedNodes)
        entry->SetWQuaternion(q, true);
}

void Scene::SetWScaleBound(BaseNode *node, QVector3D scale)
{
    if (!node)
        return;
    for (BaseNode *entry : mSelectedNodes)
        entry->SetWScaleBound(scale, true);
}

void Scene::SetMirror(BaseNode *node, const QVector4D &mirror)
{
    if (!node)
        return;
    for (BaseNode *entry : mSelectedNodes)
        entry->SetMirror(mirror, true);
}

void Scene::VectorRotate(BaseNode *node, const QVector3D &from, const QVector3D &to, bool flag)
{
    if (!node)
        return;
    // The orientation must be read before the rotation, because the signal carries the old value
    // and the node already holds the new one by then.
    const QQuaternion before = node->GetWQuaternion();
    node->VectorRotate(from, to, flag);
    emit rotInstCmd(node, before);
}

// The layer heights depend on the layer height parameter and the top of the bounds, so a method
// that changes either should end here. mLayerHeights is read in place, so readers see the new
// heights at once.
void Scene::rebuildLayers()
{
    mLayerHeights.set(mAutoConfigPara.para.layerHeight, mMaxBound.z());
    mLayerHeights.update();
}

// Recomputes the bounds from the models; without a root the stored ones are kept and still handed
// out. Either output may be null. The clip range is left alone, in contrast to SetBound.
void Scene::GetUpdateBound(QVector3D *outMax, QVector3D *outMin, bool notify)
{
    if (mRoot) {
        const ObjectBBox box = MainInstFilter::GetBBox(mRoot, mRoot->GetBBox());
        mMaxBound = box.maxbound();
        mMinBound = box.minbound();
        // An empty scene has infinite corners.
        if (std::isinf(mMaxBound.z()))
            mMaxBound = QVector3D(0, 0, 0);
        if (std::isinf(mMinBound.z()))
            mMinBound = QVector3D(0, 0, 0);
    }
    if (outMax)
        *outMax = mMaxBound;
    if (outMin)
        *outMin = mMinBound;
    rebuildLayers();
    if (notify)
        emit boundUpdate();
}

void Scene::SetBound(const QVector3D &min, const QVector3D &max)
{
    mMinBound = min;
    mMaxBound = max;
    // The clip range follows the new bounds, so a cut set earlier through UpdateClipValue is
    // replaced.
    mClipLower = min.z();
    mClipUpper = max.z();
    rebuildLayers();
}

void Scene::ResetBound()
{
    mMinBound = mMaxBound = QVector3D(0, 0, 0);
}

QVector3D Scene::GetMinBound() const
{
    return mMinBound;
}

QVector3D Scene::GetMaxBound() const
{
    return mMaxBound;
}

void Scene::updateBBox()
{
    MainInstFilter::UpdateBBox(mRoot, true);
}

void Scene::UpdateClipValue(float *upper, float *lower)
{
    mClipUpper = upper ? *upper : kFloatMax;
    mClipLower = lower ? *lower : -kFloatMax;
}

int Scene::GetLayersCount() const
{
    return mLayerHeights.getCounts();
}

float Scene::GetLayerIndexHeight(int index)
{
    return mLayerHeights.getHeight(index);
}

float Scene::PopLayerHeight()
{
    return mLayerHeights.popHeight();
}

void Scene::UpdateLayersQueue()
{
    rebuildLayers();
}

void Scene::setMachine(const LcdMachine &machine)
{
    mMachine = machine;
    // The plate meshes are not rebuilt here, because that creates textures and needs the context
    // current. drawMachine does it on its next call.
    mMachineDirty = true;
    emit update();
}

const LcdMachine &Scene::getMachine()
{
    return mMachine;
}

void Scene::SetAutoConfigPara(const AutoConfigSlicePara &para)
{
    mAutoConfigPara = para;
    // The layer height may have changed. The bounds have not, yet boundUpdate is sent so that
    // listeners read the new layers.
    rebuildLayers();
    emit boundUpdate();
}

const AutoConfigSlicePara &Scene::getAutoConfigPara() const
{
    return mAutoConfigPara;
}

void Scene::setAutoSupportPara(const AutoSupportParameter &para)
{
    // Nothing is redrawn from here; the angle reaches the shaders at the next setRenderOptional.
    mAutoSupportPara = para;
}

const AutoSupportParameter &Scene::getAutoSupportPara() const
{
    return mAutoSupportPara;
}

// An empty path when the file could not be written: a stale file of an earlier job must never
// be packed into a new sliced file as if it held this scene's parameters.
QString Scene::GetMachineFilePath()
{
    const QString path = tempFile("machine.mac");
    if (LcdMachineFile::Write(path, mMachine))
        return path;
    qCWarning(lcScene) << "could not write" << path;
    return QString();
}

// Follows the rule of GetMachineFilePath: an empty result means there is no usable file.
QString Scene::GetSliceParaFilePath()
{
    const QString path = tempFile("slice.para");
    if (AutoConfigSliceParaFile::Write(path, mAutoConfigPara))
        return path;
    qCWarning(lcScene) << "could not write" << path;
    return QString();
}

QString Scene::GetLayerParasFilePath()
{
    return tempFile("layerparas.csv");
}

void Scene::SetPreviewImage(const QImage &image)
{
    mPreviewImage = image;
}

QImage Scene::GetPreviewImage()
{
    return mPreviewImage;
}

// The old camera is deleted, so pointers taken from getCamera earlier must not be used afterwards.
// The casts give both branches of the conditional one common type.
void Scene::SetCameraType(int type)
{
    CameraInterface *camera = type == 0 ? static_cast<CameraInterface *>(new CameraMachine())
                                        : static_cast<CameraInterface *>(new CameraModel());
    mCenterView = QStringLiteral("CENTER");
    delete mCamera;
    mCamera = camera;
}

void Scene::setCamera(CameraInterface *camera)
{
    // Passing the camera already in use must do nothing; otherwise it would be deleted and then
    // stored again.
    if (!camera || camera == mCamera)
        return;
    delete mCamera;
    mCamera = camera;
}

CameraInterface *Scene::getCamera()
{
    return mCamera;
}

void Scene::SetMouseMode(const QString &mode)
{
    // Its release goes to the new mode's tool, which would leave it drawn and dangling.
    if (mode != mMouseMode)
        mSupportDetect.reset();
    mMouseMode = mode;
}

QString Scene::GetMouseMode() const
{
    return mMouseMode;
}

void Scene::setShareContext(QOpenGLContext *context)
{
    mShareContext = context;
    initGL();
}

QOpenGLContext *Scene::getShareContext() const
{
    return mShareContext;
}

void Scene::initGL()
{
    // Runs once, and only while the shared context is the current one. A call that comes too early
    // returns without setting the flag, so a later setShareContext can still do the work.
    if (mGLInited || !mShareContext || QOpenGLContext::currentContext() != mShareContext)
        return;
    mGLInited = true;
    // Resolves the GL entry points and so has to precede every gl call of this class.
    initializeOpenGLFunctions();
    glClearColor(129.0f / 255.0f, 131.0f / 255.0f, 130.0f / 255.0f, 1.0f);
    initializeShaders();
    initAuxiliaryGeometry();
    initGizmos();
    SupportNode::ImportStructureFromStls();
    if (!mGpuTransfPtr)
        mGpuTransfPtr = new GpuTransform(this, nullptr);
}

void Scene::initializeShaders()
{
    struct Source {
        const char *name;
        const char *vertex;
        const char *geometry;
        const char *fragment;
    };
    static const Source sources[] = {
        {"mesh_base", "mesh_base.vert", nullptr, "mesh_base.frag"},
        {"mesh_wire", "mesh_wire.vert", "mesh_wire.geom", "mesh_wire.frag"},
        {"mesh_point", "mesh_wire.vert", nullptr, "meshpoints.frag"},
        {"mesh_solid", "mesh.vert", "mesh.geom", "mesh.frag"},
        {"meshcolorsolid", "mesh_color.vert", "mesh_color.geom", "mesh_color.frag"},
        {"machine", "machine.vert", "machine.geom", "machine.frag"},
        {"preview", "prevmesh.vert", "prevmesh.geom", "prevmesh.frag"},
        {"raster_slice", "rasterslice.vert", nullptr, "rasterslice.frag"},
        {"mesh_picking", "meshslect.vert", nullptr, "meshpicking.frag"},
        {"lines", "lines.vert", nullptr, "lines.frag"},
        {"plane", "plane.vert", nullptr, "plane.frag"},
        {"mesh_outline", "mesholine.vert", "mesholine.geom", "mesholine.frag"},
    };
    for (const Source &source : sources) {
        auto *program = new QOpenGLShaderProgram();
        bool built = program->addShaderFromSourceFile(QOpenGLShader::Vertex,
                                                      QStringLiteral(":/GLSL/") + QLatin1String(source.vertex));
        if (source.geometry)
            built = program->addShaderFromSourceFile(QOpenGLShader::Geometry,
                                                     QStringLiteral(":/GLSL/") + QLatin1String(source.geometry))
                    && built;
        built = program->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                                 QStringLiteral(":/GLSL/") + QLatin1String(source.fragment))
                && built;
        // The mesh resources feed positions, colours and texture coordinates at 0, 1 and 2.
        program->bindAttributeLocation("qt_Vertex", 0);
        // Attribute locations take effect when the program is linked, so they have to be bound
        // before link().
        program->bindAttributeLocation("qt_Color", 1);
        program->bindAttributeLocation("qt_MultiTexCoord0", 2);
        if (!built || !program->link())
            qCWarning(lcScene) << "shader program" << source.name << "failed:" << program->log();
        // Stored even when the build failed, so callers must test isLinked() as well as null.
        mShaders[source.name] = program;
    }
}

QOpenGLShaderProgram *Scene::getShader(std::string name)
{
    // operator[] adds a null entry for an unknown name. That is harmless, as the destructor may
    // delete null.
    return mShaders[name];
}

// Uniforms can only be set on a bound program. It is released again at the end, so the caller has
// to bind it before drawing.
void Scene::setRenderOptional(QOpenGLShaderProgram *program, CameraInterface *camera)
{
    if (!program)
        return;
    CameraInterface *cam = camera ? camera : mCamera;
    const QSize screen = cam->getViewPort();
    program->bind();
    program->setUniformValue("qt_ViewMatrix", cam->getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", cam->getProjMatrix());
    program->setUniformValue("viewport", QVector2D(float(screen.width()), float(screen.height())));
    const float width = float(mMachine.xRes) * mMachine.xyPixel * 0.001f;
    const float depth = float(mMachine.yRes) * mMachine.xyPixel * 0.001f;
    // The light stands above the corner at negative x and y, at twice the build height. The full
    // pixel area is used here, without taking off the blank margins.
    program->setUniformValue("qt_lightPos", QVector3D(-width / 2.0f, -depth / 2.0f, 2.0f * mMachine.zSize));
    program->setUniformValue("qt_angleRange", QVector2D(0.0f, mAutoSupportPara.angle));
    program->setUniformValue("qt_renderMode", mRenderMode);
    program->release();
}

void Scene::setClipBox(QOpenGLShaderProgram *program)
{
    if (!program)
        return;
    const float W = plateWidth();
    const float D = plateDepth();
    const float H = mMachine.zSize;
    // One plane (a, b, c, d) per column: distance = a x + b y + c z + d.
    const QVector4D volume[4] = {{0, -1, 0, -D / 2}, {0, 1, 0, -D / 2}, {-1, 0, 0, -W / 2}, {1, 0, 0, -W / 2}};
    // The first two planes bound the build height and are negative inside, with 0.0001 of
    // tolerance below z = 0. The last two describe the clip range with the opposite sign:
    // mClipUpper - z and z - mClipLower are positive within it. A shader has to test the two pairs
    // differently.
    const QVector4D heights[4] = {{0, 0, 1, -H}, {0, 0, -1, -0.0001f}, {0, 0, -1, mClipUpper}, {0, 0, 1, -mClipLower}};
    QMatrix4x4 clipbox1;
    QMatrix4x4 clipbox2;
    for (int i = 0; i < 4; ++i) {
        clipbox1.setColumn(i, volume[i]);
        clipbox2.setColumn(i, heights[i]);
    }
    program->bind();
    program->setUniformValue("clipbox1", clipbox1);
    program->setUniformValue("clipbox2", clipbox2);
    program->release();
}

void Scene::drawMeshNodes(ShaderSpace::RenderOptional &opt)
{
    glEnable(GL_BLEND);
    // Colour is blended by source alpha, while the alpha written to the target is that of the
    // source alone.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glDisable(GL_CULL_FACE);
    if (mRoot)
        mRoot->Render(this, opt);
}

void Scene::drawPickingMeshNodes(ShaderSpace::RenderOptional &opt)
{
    if (mRoot)
        mRoot->RenderPick(this, opt);
}

// There is one stale flag for the whole scene, so after a machine change only the first parent
// passed in gets new meshes. A null parent leaves the flag set.
void Scene::createMachineMesh(BaseNode *parent)
{
    if (!mMachineDirty || !parent)
        return;
    parent->ClearChilds();
    QString model = mMachine.type;
    // Resource names contain no spaces: a machine type "AB 12" looks for plat_front_AB12.png.
    model.remove(QRegularExpression(QStringLiteral("\\s")));
    const QString front = QStringLiteral(":/Platform/Icon/plat_front_") + model + QStringLiteral(".png");
    struct Piece {
        QSharedPointer<OlTriMesh> mesh;
        QString texture;
        // True for a piece that needs its own transform; the others are used where their mesh data
        // puts them.
        bool placed;
    };
    const Piece pieces[] = {
        {MachineNode::PlatInnerMeshData(mMachine), QStringLiteral(":/Platform/Icon/plat_grid.png"), false},
        {MachineNode::PlatOuterMeshData(mMachine), QStringLiteral(":/Platform/Icon/plat_huan.png"), false},
        {MachineNode::PlatFrontMeshData(mMachine), front, true},
    };
    for (const Piece &piece : pieces) {
        auto *node = new MachineNode(mMachine, new Object3D(piece.mesh, nullptr));
        node->CreateTexture(piece.texture);
        if (piece.placed)
            node->SetTransformation(MachineNode::PlatFrontTransform(mMachine), false);
        parent->AddChildNode(node);
    }
    qCDebug(lcScene) << "Scene::createMachineMesh" << front;
    mMachineDirty = false;
}

BaseNode *Scene::GetMachineRoot()
{
    return mMachineRoot;
}

void Scene::drawMachine(CameraInterface *camera)
{
    if (!mGLInited)
        return;
    CameraInterface *cam = camera ? camera : mCamera;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);

    ShaderSpace::RenderOptional opt;
    // The uniforms are set by hand below, from the camera passed in rather than always the
    // scene's.
    opt.sceneUniforms = false;
    opt.depthTest = true;
    opt.primitive = GL_TRIANGLES;
    opt.shaderName = "machine";
    opt.context = mShareContext;

    if (!mMachineRoot)
        mMachineRoot = new MachineNode(mMachine, nullptr);
    createMachineMesh(mMachineRoot);

    QOpenGLShaderProgram *program = getShader("machine");
    if (!program || !program->isLinked())
        return;
    const QSize screen = cam->getViewPort();
    program->bind();
    program->setUniformValue("qt_ViewMatrix", cam->getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", cam->getProjMatrix());
    program->setUniformValue("viewport", QVector2D(float(screen.width()), float(screen.height())));
    // The last column of the inverse view matrix is the camera position in world space: a view
    // that shifts the world by -100 along z gives (0, 0, 100).
    program->setUniformValue("qt_CameraPos", cam->getViewMatrixInv().column(3).toVector3D());
    const float width = float(mMachine.xRes) * mMachine.xyPixel * 0.001f;
    const float depth = float(mMachine.yRes) * mMachine.xyPixel * 0.001f;
    program->setUniformValue("qt_lightPos", QVector3D(width / 2.0f, depth / 2.0f, mMachine.zSize));
    program->release();
    mMachineRoot->Render(this, opt);
}

void Scene::initAuxiliaryGeometry()
{
    // Line: two vertices of position and colour; plane: four of position and uv.
    struct Layout {
        QOpenGLVertexArrayObject **vao;
        QOpenGLBuffer *buffer;
        QOpenGLBuffer::UsagePattern usage;
        int secondSize;
        int stride;
    };
    // Strides are in bytes: 24 is six floats of position and colour, 20 is five of position and
    // uv.
    const Layout layouts[] = {{&mLineVao, &mLineBuffer, QOpenGLBuffer::DynamicDraw, 3, 24},
                              {&mPlaneVao, &mPlaneBuffer, QOpenGLBuffer::StaticDraw, 2, 20}};
    for (const Layout &layout : layouts) {
        *layout.vao = new QOpenGLVertexArrayObject();
        (*layout.vao)->create();
        (*layout.vao)->bind();
        layout.buffer->create();
        layout.buffer->setUsagePattern(layout.usage);
        layout.buffer->bind();
        // Room for four vertices: the plane uses its 80 bytes fully, the line only 48 of its 96.
        layout.buffer->allocate(layout.stride * 4);
        glEnableVertexAttribArray(0);
        // Records the currently bound buffer in the bound vertex array, so both must be bound at
        // this point. Drawing later needs only the vertex array.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, layout.stride, nullptr);
        glEnableVertexAttribArray(1);
        // The second attribute starts at byte 12, after the three position floats.
        glVertexAttribPointer(1, layout.secondSize, GL_FLOAT, GL_FALSE, layout.stride,
                              reinterpret_cast<const void *>(quintptr(12)));
        (*layout.vao)->release();
        layout.buffer->release();
    }
}

void Scene::drawLine(QVector3D p0, QVector3D c0, QVector3D p1, QVector3D c1, float width)
{
    QOpenGLShaderProgram *program = getShader("lines");
    if (!mLineVao || !program || !program->isLinked())
        return;
    const float data[12] = {p0.x(), p0.y(), p0.z(), c0.x(), c0.y(), c0.z(),
                            p1.x(), p1.y(), p1.z(), c1.x(), c1.y(), c1.z()};
    mLineBuffer.bind();
    // Overwrites the start of the one shared line buffer, so each line is drawn before the next is
    // written.
    mLineBuffer.write(0, data, int(sizeof(data)));
    mLineBuffer.release();
    glLineWidth(width);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    program->bind();
    program->setUniformValue("qt_ViewMatrix", mCamera->getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", mCamera->getProjMatrix());
    program->setUniformValue("qt_ModelMatrix", QMatrix4x4());
    mLineVao->bind();
    glDrawArrays(GL_LINES, 0, 2);
    mLineVao->release();
    program->release();
    glLineWidth(1.0f);
    // Depth test and blending are off after a line, whatever they were before; drawing that
    // follows has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void Scene::drawRotateFace()
{
    if (mMouseMode != QLatin1String("Rotate") || !mPickedInfo.node)
        return;
    const QVector3D red(1, 0, 0);
    drawLine(mPickedInfo.hitPoint, red, mPickedInfo.hitPoint + 6.0f * mPickedInfo.face.normal, red, 4.0f);
}

void Scene::drawSupportPoint()
{
    const bool supportTool = mMouseMode == QLatin1String("SupportAdd") || mMouseMode == QLatin1String("SupportEdit");
    if (!supportTool || !mPickedInfo.node)
        return;
    // For a unit normal this is -z: a face looking straight down gives 1 and full green, (0.6, 0,
    // -0.8) gives 0.8, and a vertical wall gives 0 and black. The limit of -0.001 keeps rounding
    // noise on a wall from turning the line red.
    const float down = QVector3D::dotProduct(QVector3D(0, 0, -1), mPickedInfo.face.normal);
    const QVector3D colour = down < -0.001f ? QVector3D(1, 0, 0) : QVector3D(0, down, 0);
    drawLine(mPickedInfo.hitPoint, colour, mPickedInfo.hitPoint + 3.0f * mPickedInfo.face.normal, colour, 4.0f);
}

void Scene::drawSupportOutLine()
{
    const bool supportTool = mMouseMode == QLatin1String("SupportAdd") || mMouseMode == QLatin1String("SupportEdit");
    QOpenGLShaderProgram *program = getShader("mesh_outline");
    if (!supportTool || !mPickedInfo.node || !mRoot || !program || !program->isLinked())
        return;
    QOpenGLFunctions_3_0 *gl = mShareContext->versionFunctions<QOpenGLFunctions_3_0>();
    // Null when the context cannot offer the 3.0 functions, as in a core profile. Fixed-function
    // lighting does not exist there, so switching it is skipped.
    const bool fixedFunction = gl && gl->initializeOpenGLFunctions();
    if (fixedFunction)
        gl->glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glLineWidth(5.0f);
    program->bind();
    program->setUniformValue("qt_ViewProjectionMatrix", mCamera->getViewProjMatrix());
    // The height of the picked point selects where the outline is taken, so it follows the mouse.
    program->setUniformValue("layermm", mPickedInfo.hitPoint.z());
    program->release();
    ShaderSpace::RenderOptional opt;
    opt.sceneUniforms = false;
    opt.depthTest = true;
    opt.primitive = GL_TRIANGLES;
    opt.shaderName = "mesh_outline";
    opt.context = mShareContext;
    mRoot->Render(this, opt);
    if (fixedFunction)
        gl->glEnable(GL_LIGHTING);
    glLineWidth(1.0f);
}

void Scene::drawSplitPlane()
{
    if (mMouseMode != QLatin1String("SplitMesh"))
        mSplitPlane.valid = false;
    QOpenGLShaderProgram *program = getShader("plane");
    if (!mSplitPlane.valid || !mPlaneVao || !program || !program->isLinked())
        return;
    // 300 x 300 mm in z = 0, the texture repeating every 20 mm.
    const float half = 150.0f;
    // The uv values run from -15 to 15 across 300 mm, so one uv unit spans 10 mm.
    const float uv = 15.0f;
    // The corners are in strip order, left then right for each row, so four vertices make two
    // triangles sharing a diagonal.
    const float data[20] = {-half, -half, 0, -uv, -uv, half, -half, 0, uv, -uv,
                            -half, half,  0, -uv, uv,  half, half,  0, uv, uv};
    mPlaneBuffer.bind();
    mPlaneBuffer.write(0, data, int(sizeof(data)));
    mPlaneBuffer.release();
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    QMatrix4x4 model;
    // The rotation is applied to the vertices first and the translation second. With normal (1, 0,
    // 0) and point (20, 0, 0) the square ends up in the plane x = 20.
    model.translate(mSplitPlane.point);
    model.rotate(QQuaternion::rotationTo(QVector3D(0, 0, 1), mSplitPlane.normal));
    program->bind();
    program->setUniformValue("qt_ViewProjectionMatrix", mCamera->getViewProjMatrix());
    program->setUniformValue("qt_ModelMatrix", model);
    mPlaneVao->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    mPlaneVao->release();
    program->release();
}

void Scene::SetPickingMeshInfo(const PickedMeshInfo &info)
{
    mPickedInfo = info;
}

PickedMeshInfo *Scene::GetPickingMeshInfo()
{
    // Hands out the member itself, so writing through the pointer changes the scene's pick
    // directly.
    return &mPickedInfo;
}

void Scene::ChangeSplitPlane(const SplitMeshPlane &plane)
{
    mSplitPlane = plane;
    emit updateSplitPlane(plane.point, plane.normal);
}

// Takes point and normal without sending updateSplitPlane, so a receiver of that signal can report
// back without starting a loop. Whether the plane is valid stays unchanged.
void Scene::SplitPlaneChanged(const QVector3D &point, const QVector3D &normal)
{
    mSplitPlane.point = point;
    mSplitPlane.normal = normal;
}
