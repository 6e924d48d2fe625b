/*
 * Implements a tree node that places a shared Object3D in the scene and owns its children. Matrix
 * changes mark the transformed vertices dirty; EnsureTransformBuffer recomputes them on demand,
 * and world boxes and merged meshes are then built from them. A computed box is kept until
 * SetTransformBuffDirty drops it. Flags, searches, cloning and deletion walk the child list, which
 * may hold null slots, so the walks test for null before using a child. StreamOut and StreamIn
 * store the node's state and flags in one section of a scene file.
 */
#include "meshnode.h"

#include "gputransform.h"
#include "object3d.h"
#include "scene.h"
#include "scenenodeheaderdef.h"
#include "triangle3d.h"

#include <QIODevice>
#include <QOpenGLShaderProgram>

#include <algorithm>

namespace {
constexpr int kStateSection = 0;
// These bits are written to scene files, so their values must stay as they are. A selected and
// pickable but hidden node stores 1 + 4 = 5.
constexpr qint32 kSelectedBit = 1 << 0;
constexpr qint32 kVisibleBit = 1 << 1;
constexpr qint32 kPickableBit = 1 << 2;
}

ProcessFilter MeshNode::mFilters;

MeshNode::MeshNode() = default;

// Registers with the mesh object, whose list of nodes decides in the destructor when the object is
// deleted. A null mesh takes no pick id.
MeshNode::MeshNode(Object3D *mesh) : mObject(mesh)
{
    if (mObject) {
        mPickId = Scene::pickId++;
        mObject->AddNode(this);
    }
}

// The copy shares the mesh object and registers as one more user of it, but gets its own pick id.
// Parent, children and transformed vertices are not copied; the empty buffer makes
// EnsureTransformBuffer compute a new one.
MeshNode::MeshNode(const MeshNode &other)
    : BaseNode(),
      mNodeType(other.mNodeType),
      mObject(other.mObject),
      mTransformation(other.mTransformation),
      mHostMatrixInv(other.mHostMatrixInv),
      mPickable(other.mPickable),
      mVisable(other.mVisable),
      mSelected(other.mSelected),
      mNodeState(other.mNodeState),
      mBBox(other.mBBox)
{
    mPickId = Scene::pickId++;
    if (mObject)
        mObject->AddNode(this);
}

MeshNode::~MeshNode()
{
    // The last node to leave the shared object deletes it, so this node must leave before the list
    // is tested.
    if (mObject) {
        mObject->DelNode(this);
        if (mObject->RefNodes().empty())
            delete mObject;
    }
    for (BaseNode *child : mChildren)
        delete child;
}

void MeshNode::Render(Scene *, const ShaderSpace::RenderOptional &) {}

void MeshNode::RenderPick(Scene *, const ShaderSpace::RenderOptional &) {}

// Ownership passes to this node, which deletes its children. Null is accepted and takes a slot;
// cloneChilds relies on that.
void MeshNode::AddChildNode(BaseNode *node)
{
    if (node)
        node->SetParent(this);
    mChildren.push_back(node);
}

// Only unlinks: the caller owns the node afterwards, and its parent pointer is left unchanged.
// Passing null drops the empty slots that DeleteSelected leaves.
void MeshNode::RemoveChildNode(BaseNode *node)
{
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), node), mChildren.end());
}

void MeshNode::DelChildNode(BaseNode *node)
{
    const auto end = std::remove(mChildren.begin(), mChildren.end(), node);
    // Must be worked out before the erase, which invalidates the iterator. A node that is not a
    // child here is not deleted.
    const bool found = end != mChildren.end();
    mChildren.erase(end, mChildren.end());
    if (found)
        delete node;
}

void MeshNode::ClearChilds()
{
    for (BaseNode *child : mChildren)
        delete child;
    mChildren.clear();
}

std::vector<BaseNode *> &MeshNode::GetChildren()
{
    return mChildren;
}

void MeshNode::SetParent(BaseNode *parent)
{
    mParent = parent;
}

// With recurse, every descendant receives this same matrix; it replaces theirs and is not
// multiplied with it.
void MeshNode::SetTransformation(const QMatrix4x4 &m, bool recurse)
{
    mTransformation = m;
    mTransfBuffDirty = true;
    if (recurse) {
        for (BaseNode *child : mChildren) {
            if (child)
                child->SetTransformation(m, true);
        }
    }
}

// Sizes the buffer to the mesh's vertex count before handing out its memory: 100 vertices give
// 1200 bytes. A later resize can move the memory, so the pointer should not be kept.
void *MeshNode::TransfedBuffSize(int &bytes)
{
    bytes = 0;
    const QSharedPointer<OlTriMesh> mesh = mObject ? mObject->GetData() : QSharedPointer<OlTriMesh>();
    if (mesh && mesh->vertices.size() != mTransfedVerts.size())
        mTransfedVerts.resize(mesh->vertices.size());
    bytes = int(mTransfedVerts.size() * sizeof(trimesh::Vec<3, float>));
    return mTransfedVerts.data();
}

// The object's own matrix applies first, then the node's placement. It needs an object, so callers
// test mObject before calling.
QMatrix4x4 MeshNode::DrawMatrix()
{
    return GetTransform() * mObject->GetMatrix();
}

void MeshNode::TransformRender(QOpenGLShaderProgram *program, unsigned mode, QOpenGLFunctions *f)
{
    if (!mObject || !mVisable)
        return;
    program->setUniformValue("qt_ModelMatrix", DrawMatrix());
    mObject->TransformRender(program, mode, f);
}

// An empty buffer counts as dirty whatever the flag says, which covers fresh copies. While there
// is no transformer or no object the flag stays set, so a later call tries again.
void MeshNode::EnsureTransformBuffer()
{
    if (mTransfedVerts.empty())
        mTransfBuffDirty = true;
    if (Scene::mGpuTransfPtr && mObject && mTransfBuffDirty) {
        Scene::mGpuTransfPtr->performComputation(this);
        mTransfBuffDirty = false;
    }
}

void MeshNode::UpdateTransformBuffer(bool recurse)
{
    EnsureTransformBuffer();
    if (recurse) {
        for (BaseNode *child : mChildren) {
            if (child)
                child->UpdateTransformBuffer(true);
        }
    }
}

// A valid box is kept whichever space is asked for, so SetTransformBuffDirty has to clear it
// before a new one can be computed. World boxes come from the transformed vertices, local ones
// from the object's own points.
void MeshNode::UpdateBBox(bool world)
{
    if (!mObject || mBBox.valid)
        return;
    const std::vector<trimesh::Vec<3, float>> *points = nullptr;
    if (world) {
        EnsureTransformBuffer();
        points = &mTransfedVerts;
    } else {
        points = mObject->GetVertsPtr();
    }
    ObjectBBox box;
    if (points) {
        for (size_t i = 0; i < points->size(); ++i)
            box.addPoint((*points)[i], int(i));
    }
    mBBox = box;
}

ObjectBBox MeshNode::GetBBox()
{
    return mBBox;
}

void MeshNode::SetAlpha(float, bool) {}

// A type matches when it is part of the node's type name, so a shorter name selects a whole
// family; InstAllNode matches every node.
bool MeshNode::MatchesType(const QString &type) const
{
    if (type == QLatin1String("InstAllNode") || mNodeType.contains(type))
        return true;
    // Tree elements predate the common suffix but belong to the supports.
    return mNodeType == QLatin1String("ArborNode") && QStringLiteral("SupportNode").contains(type);
}

void MeshNode::SetSelected(bool flag, const QString &type)
{
    if (MatchesType(type))
        mSelected = flag;
    for (BaseNode *child : mChildren) {
        if (child)
            child->SetSelected(flag, type);
    }
}

// Unlike SetSelected, the type filters only the node this is called on. Its descendants are called
// with InstAllNode and take the flag whatever their type, even when this node did not match.
// SetVisable works the same way.
void MeshNode::SetPickable(bool flag, const QString &type)
{
    if (MatchesType(type))
        mPickable = flag;
    for (BaseNode *child : mChildren) {
        if (child)
            child->SetPickable(flag, QStringLiteral("InstAllNode"));
    }
}

void MeshNode::SetVisable(bool flag, const QString &type)
{
    if (MatchesType(type))
        mVisable = flag;
    for (BaseNode *child : mChildren) {
        if (child)
            child->SetVisable(flag, QStringLiteral("InstAllNode"));
    }
}

bool MeshNode::IsSelected(const QString &type) const
{
    return mSelected && MatchesType(type);
}

bool MeshNode::IsPickable() const
{
    return mPickable;
}

bool MeshNode::IsVisable() const
{
    return mVisable;
}

bool MeshNode::HasSelected(const QString &type) const
{
    if (IsSelected(type))
        return true;
    return std::any_of(mChildren.begin(), mChildren.end(),
                       [&type](const BaseNode *child) { return child && child->HasSelected(type); });
}

int MeshNode::PickId() const
{
    return mPickId;
}

// Depth first, testing a node before its children; null when no node has the id.
BaseNode *MeshNode::FindPickId(int id)
{
    if (mPickId == id)
        return this;
    for (BaseNode *child : mChildren) {
        if (!child)
            continue;
        if (BaseNode *hit = child->FindPickId(id))
            return hit;
    }
    return nullptr;
}

int MeshNode::GetFace(int index, Triangle3D *out)
{
    return FaceInWorld(index, out, false);
}

// Returns 3 on success, -1 without an object and -2 without a mesh or for an index out of range;
// out is untouched in both failures.
int MeshNode::FaceInWorld(int index, Triangle3D *out, bool reversed)
{
    if (!mObject)
        return -1;
    const QSharedPointer<OlTriMesh> mesh = mObject->GetData();
    if (!mesh || index < 0 || size_t(index) >= mesh->faces.size())
        return -2;
    const trimesh::TriMesh::Face &face = mesh->faces[size_t(index)];
    // Reversed swaps the last two corners, so a face (4, 5, 6) is read as (4, 6, 5) and its
    // winding flips.
    const int order[3] = {0, reversed ? 2 : 1, reversed ? 1 : 2};
    out->setFaceId(index);
    for (int i = 0; i < 3; ++i) {
        const trimesh::Vec<3, float> &p = mesh->vertices[size_t(face[order[i]])];
        out->v[i] = QVector3D(p[0], p[1], p[2]);
    }
    out->Transform(DrawMatrix(), true);
    // Taken from the corners after they are transformed, so the normal fits the world triangle.
    out->UpdateNormalFromGeom();
    return 3;
}

Object3D *MeshNode::GetObject3D()
{
    return mObject;
}

void MeshNode::PushTriMesh(QSharedPointer<OlTriMesh> &mesh)
{
    if (!mObject || !mesh)
        return;
    EnsureTransformBuffer();
    // Read before the vertices are appended, because it is the offset of the new faces: with 8
    // vertices already there, a face (0, 1, 2) becomes (8, 9, 10).
    const int base = int(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), mTransfedVerts.begin(), mTransfedVerts.end());
    const QSharedPointer<OlTriMesh> own = mObject->GetData();
    if (!own)
        return;
    mesh->faces.reserve(mesh->faces.size() + own->faces.size());
    for (const trimesh::TriMesh::Face &f : own->faces)
        mesh->faces.emplace_back(f[0] + base, f[1] + base, f[2] + base);
}

// Tests the descendants, not the node itself. Deleting a selected child takes its whole subtree
// along, unselected nodes included.
void MeshNode::DeleteSelected(const QString &type)
{
    // Slots of deleted children stay as null until the caller compacts the list.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        BaseNode *child = mChildren[i];
        if (!child)
            continue;
        if (child->IsSelected(type)) {
            // Cleared before the delete, so the list holds no pointer to a node being destroyed.
            mChildren[i] = nullptr;
            delete child;
        } else if (child->HasSelected(type)) {
            child->DeleteSelected(type);
        }
    }
}

// From here to SetMirror the placement setters do nothing and the getters return fixed neutral
// values: the origin, no rotation, scale 1 and a zero mirror vector.
void MeshNode::SetWPos(const QVector3D &) {}

QVector3D MeshNode::GetWPos() const
{
    return QVector3D(0, 0, 0);
}

void MeshNode::MoveWPos(const QVector3D &) {}

QQuaternion MeshNode::GetWQuaternion() const
{
    return QQuaternion();
}

void MeshNode::SetWQuaternion(const QQuaternion &, bool) {}

void MeshNode::ResetWQuaternion() {}

void MeshNode::SetQuaternionBase(const QQuaternion &) {}

void MeshNode::AddAxisRotate(float, QVector3D) {}

void MeshNode::VectorRotate(const QVector3D &, const QVector3D &, bool) {}

void MeshNode::SetWScaleBound(const QVector3D &, bool) {}

QVector3D MeshNode::GetWScaleBound(QVector3D *)
{
    return QVector3D(1, 1, 1);
}

QVector3D MeshNode::GetWScaleObjectBound(QVector3D *) const
{
    return QVector3D(1, 1, 1);
}

QVector4D MeshNode::GetMirror() const
{
    return QVector4D(0, 0, 0, 0);
}

void MeshNode::SetMirror(QVector4D, bool) {}

// Compares the full type name, unlike MatchesType. The node itself counts as a hit; without deep
// the search ends at the direct children.
BaseNode *MeshNode::HasType(QString type, bool deep)
{
    if (mNodeType == type)
        return this;
    for (BaseNode *child : mChildren) {
        if (!child)
            continue;
        if (child->GetType() == type)
            return child;
        if (deep) {
            if (BaseNode *hit = child->HasType(type, true))
                return hit;
        }
    }
    return nullptr;
}

QString MeshNode::GetType() const
{
    return mNodeType;
}

void MeshNode::SetType(const QString &type)
{
    mNodeType = type;
    ResetColors(type);
}

QString MeshNode::getFilePath() const
{
    return mObject ? mObject->getFilePath() : QString();
}

QString MeshNode::getFileName() const
{
    return mObject ? mObject->getFileName() : QString();
}

// Copies this node alone; cloneChilds adds the subtree.
BaseNode *MeshNode::clone() const
{
    auto *copy = new MeshNode(*this);
    // The state belongs to the stored node, not to its copies.
    copy->mNodeState = 0;
    return copy;
}

// Null slots are copied too, so the children keep their positions. The target must be another
// node, since appending to the list being walked would invalidate the loop.
void MeshNode::cloneChilds(BaseNode *target)
{
    for (BaseNode *child : mChildren) {
        if (!child) {
            target->AddChildNode(nullptr);
            continue;
        }
        BaseNode *copy = child->clone();
        child->cloneChilds(copy);
        target->AddChildNode(copy);
    }
}

QObject *MeshNode::GetObjectPtr()
{
    return this;
}

// The result tells whether the filter name is known, not whether a node passed. Hits are appended,
// parents before children, and the list is not cleared first.
bool MeshNode::GetFilterNodeList(QList<BaseNode *> &list, const QString &filter)
{
    const auto it = mFilters.constFind(filter);
    if (it == mFilters.constEnd())
        return false;
    if (it.value()(this))
        list.append(this);
    for (BaseNode *child : mChildren) {
        if (child)
            child->GetFilterNodeList(list, filter);
    }
    return true;
}

QDataStream &MeshNode::StreamOut(QDataStream &stream, SceneNodeHeaderDef &header)
{
    const qint64 start = stream.device()->pos();
    header.sectionOffset[kStateSection] = quint32(start);
    const qint32 flags = (mSelected ? kSelectedBit : 0) | (mVisable ? kVisibleBit : 0) | (mPickable ? kPickableBit : 0);
    stream << mNodeState << flags;
    header.sectionLength[kStateSection] = quint32(stream.device()->pos() - start);
    return stream;
}

QDataStream &MeshNode::StreamIn(QDataStream &stream, SceneNodeHeaderDef &header)
{
    if (!stream.device()->seek(header.sectionOffset[kStateSection])) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return stream;
    }
    qint32 state = 0;
    qint32 flags = 0;
    stream >> state >> flags;
    // The members are set only after both values were read, so a section cut short leaves the node
    // as it was.
    if (stream.status() != QDataStream::Ok)
        return stream;
    mNodeState = state;
    mSelected = flags & kSelectedBit;
    mVisable = flags & kVisibleBit;
    mPickable = flags & kPickableBit;
    return stream;
}

BaseNode *MeshNode::GetParent()
{
    return mParent;
}

// Returns a copy of the parent's list, this node and null slots included; changing it does not
// change the tree.
std::vector<BaseNode *> MeshNode::GetSiblings()
{
    return mParent ? mParent->GetChildren() : std::vector<BaseNode *>();
}

QMatrix4x4 MeshNode::GetTransform()
{
    // A mesh attached to an instance follows it: the instance's placement times the inverse it
    // had when the mesh was attached.
    if (mParent && mParent->GetType() == QLatin1String("InstNode")) {
        // If the instance stood at x = 10 when the mesh was attached and is now at x = 25, the
        // product moves the mesh by 15. The node's own mTransformation plays no part in this case.
        if (auto *host = qobject_cast<MeshNode *>(mParent))
            return host->GetTransformation() * mHostMatrixInv;
    }
    return mTransformation;
}

// A child that is not a MeshNode ends the walk down its branch.
void MeshNode::SetHostMatrixInv(const QMatrix4x4 &m, bool recurse)
{
    mHostMatrixInv = m;
    if (recurse) {
        for (BaseNode *child : mChildren) {
            if (auto *node = qobject_cast<MeshNode *>(child))
                node->SetHostMatrixInv(m, true);
        }
    }
}

QMatrix4x4 MeshNode::GetHostMatrixInv() const
{
    return mHostMatrixInv;
}

void MeshNode::SetTransformBuffDirty(bool dirty, bool recurse)
{
    mTransfBuffDirty = dirty;
    // Dropped even when dirty is false, so the next UpdateBBox computes the box anew.
    mBBox.valid = false;
    if (recurse) {
        for (BaseNode *child : mChildren) {
            if (child)
                child->SetTransformBuffDirty(dirty, true);
        }
    }
}

void MeshNode::ResetColors(const QString &) {}

// The stored matrix as it was set; GetTransform is the one that follows a host instance.
QMatrix4x4 MeshNode::GetTransformation() const
{
    return mTransformation;
}
