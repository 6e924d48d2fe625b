/*
 * Keeps a model's placement as separate parts (position, scale, orientation, mirror flags) and
 * rebuilds the node's matrix from them when a setter changes one. A move shifts the cached boxes
 * by the same vector, while a turn, scaling or mirroring marks the transformed vertices dirty and
 * can then set the model on the plate. From the same state the class draws the mesh for view and
 * picking, appends its world triangles to a merged mesh, and writes and reads a position section
 * in a data stream.
 */
#include "instnode.h"

#include "maininstfilter.h"
#include "object3d.h"
#include "scene.h"
#include "scenenodeheaderdef.h"
#include "triangle3d.h"

#include "camerainterface.h"

#include <QIODevice>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace {
constexpr float kPlacementLimit = 500.0f;
constexpr int kPositionSection = 1;

bool insideLimit(float v)
{
    // Both limits are allowed values. NaN fails either comparison and so counts as outside.
    return v >= -kPlacementLimit && v <= kPlacementLimit;
}

QVector4D withAlpha(const QVector4D &c, float alpha)
{
    return QVector4D(c.x(), c.y(), c.z(), alpha);
}
}

InstNode::InstNode()
{
    mColor = mSelectedColor;
    mPickId = Scene::pickId++;
}

InstNode::InstNode(Object3D *meshdata, unsigned post) : MeshNode(meshdata)
{
    mColor = mSelectedColor;
    SetObject3D(meshdata, post);
}

InstNode::InstNode(const InstNode &other)
    : MeshNode(other),
      mColor(other.mColor),
      mNormalColor(other.mNormalColor),
      mSelectedColor(other.mSelectedColor),
      mMirror(other.mMirror),
      mPosition(other.mPosition),
      mScaleBound(other.mScaleBound),
      mOrientation(other.mOrientation),
      mQuaternionBase(other.mQuaternionBase)
{
}

void InstNode::SetObject3D(Object3D *meshdata, unsigned post)
{
    // Unregistering comes first, so setting the same object again still ends with this node
    // registered. A null object just detaches the node.
    if (mObject)
        mObject->DelNode(this);
    mObject = meshdata;
    if (mObject)
        mObject->AddNode(this);
    mTransfBuffDirty = true;
    mSpatial.setStale();
    UpdateBBox(false);

    if (post != 0 && mObject) {
        // Bit 1 of post centres the mesh; bit 2, read only along with it, also stands it on the
        // plate. A box from (10, 10, 5) to (30, 50, 25) has its centre at (20, 30, 15). With post
        // 1 the node's box runs from -10 to 10 in z. With post 3 the position becomes z = 10 and
        // the box runs from 0 to 20.
        ObjectBBox bounds = mBBox;
        const QVector3D center = bounds.valid ? (bounds.minbound() + bounds.maxbound()) / 2.0f : QVector3D();
        QMatrix4x4 matrix = mObject->GetMatrix();
        if (post & 1u) {
            float lift = center.z();
            if (post & 2u) {
                // The box is placed by hand below, so not through SetWPos, which shifts it.
                mPosition = QVector3D(0, 0, center.z() - bounds.min[2]);
                RebuildTransform();
                lift = bounds.min[2];
            }
            matrix.translate(-center);
            bounds.moveBBox(-center);
            mBBox.moveBBox(QVector3D(-center.x(), -center.y(), -lift));
        }
        // The centring lives in the shared resource, so every node drawing it sees it.
        mObject->SetMatrix(matrix);
        mObject->SetBounds(bounds.minbound(), bounds.maxbound());
    }
    mTransfBuffDirty = false;
}

// The arguments go into the matrix only and not into the stored parts, so the next
// RebuildTransform replaces whatever was passed here.
void InstNode::SetTransform(const QVector3D &position, const QVector3D &scale, const QQuaternion &orientation)
{
    QMatrix4x4 centre;
    if (mObject)
        centre.translate(-mObject->GetCenter());
    QMatrix4x4 s;
    s.scale(scale);
    QMatrix4x4 r;
    r.rotate(orientation);
    QMatrix4x4 t;
    t.translate(position);
    QMatrix4x4 m;
    for (int i = 0; i < 3; ++i) {
        if (mMirror[i] == 1.0f)
            m(i, i) = -1.0f;
    }
    // Read from the right: centre the mesh, scale, turn, mirror, move. Mirroring comes after the
    // turn, so it flips world axes, which VectorRotate relies on. With x mirrored and the position
    // at x = 50, a point 10 right of the centre lands at 40 if nothing is scaled or turned.
    SetTransformation(t * m * r * s * centre, true);
}

void InstNode::RebuildTransform()
{
    SetTransform(mPosition, mScaleBound, mOrientation);
}

void InstNode::SetTransformation(const QMatrix4x4 &m, bool recurse)
{
    MeshNode::SetTransformation(m, recurse);
    // The tree is only marked here and rebuilt at the next SpaceSpatial, so a series of small
    // moves costs one build.
    mSpatial.setStale();
}

void InstNode::SetHostMatrixInv(const QMatrix4x4 &m, bool recurse)
{
    MeshNode::SetHostMatrixInv(m, recurse);
    mSpatial.setStale();
}

void InstNode::SpaceSpatial(trimesh::Vec<3, float> *)
{
    if (mSpatial.isStale())
        mSpatial.build(this);
}

BVHSpatial *InstNode::GetSpatialSpace()
{
    // Returned as it stands, possibly stale: call SpaceSpatial first.
    return &mSpatial;
}

void InstNode::ShiftBoxes(const QVector3D &d)
{
    // Valid for pure translations only, where it saves a new transform pass. A child that is not
    // an InstNode ends its branch.
    mBBox.moveBBox(d);
    for (BaseNode *child : mChildren) {
        if (auto *inst = qobject_cast<InstNode *>(child))
            inst->ShiftBoxes(d);
    }
}

void InstNode::PutOnPlate()
{
    // The boxes are refreshed first because the turn or scaling before this call has outdated
    // them. A lowest point at z = -3.5 lifts the model by 3.5, and one above the plate lowers it.
    MainInstFilter::UpdateBBox(this, true);
    const ObjectBBox box = MainInstFilter::GetBBox(this, GetBBox());
    // Without world boxes (no transform pass yet) there is no lowest point to rest on.
    if (box.valid && std::isfinite(box.min[2]))
        MoveWPos(QVector3D(0, 0, -box.min[2]));
}

void InstNode::SetWPos(const QVector3D &pos)
{
    // x and y are clamped and z is left free: a request for x = 620 places the model at 500. The
    // boxes shift by the clamped difference, so from 480 they move by 20 and not by 140.
    const QVector3D placed(qBound(-kPlacementLimit, pos.x(), kPlacementLimit),
                           qBound(-kPlacementLimit, pos.y(), kPlacementLimit), pos.z());
    // The cached world boxes follow as in a move; a position that is not finite has none to keep.
    const QVector3D delta = placed - mPosition;
    if (std::isfinite(delta.x()) && std::isfinite(delta.y()) && std::isfinite(delta.z()))
        ShiftBoxes(delta);
    else
        SetTransformBuffDirty(true, true);
    mPosition = placed;
    RebuildTransform();
}

QVector3D InstNode::GetWPos() const
{
    return mPosition;
}

void InstNode::MoveWPos(const QVector3D &delta)
{
    // Unlike SetWPos, this drops the whole move when x or y would leave the limit: at x = 490 a
    // move by (20, 0, 5) does not change the height either.
    const QVector3D moved = mPosition + delta;
    if (!insideLimit(moved.x()) || !insideLimit(moved.y()) || std::isnan(moved.z()))
        return;
    mPosition = moved;
    ShiftBoxes(delta);
    RebuildTransform();
}

QQuaternion InstNode::GetWQuaternion() const
{
    return mOrientation;
}

void InstNode::SetWQuaternion(const QQuaternion &q, bool onPlate)
{
    // Marked dirty before PutOnPlate asks for boxes, as the cached vertices belong to the old
    // orientation. The rotation base is left alone.
    SetTransformBuffDirty(true, true);
    mOrientation = q;
    RebuildTransform();
    if (onPlate)
        PutOnPlate();
}

void InstNode::ResetWQuaternion()
{
    // The base is cleared as well, or the next AddAxisRotate would bring the old turn back.
    mQuaternionBase = QQuaternion();
    SetWQuaternion(QQuaternion(), true);
}

void InstNode::SetQuaternionBase(const QQuaternion &q)
{
    mQuaternionBase = q;
}

void InstNode::AddAxisRotate(float angle, QVector3D axis)
{
    // The angle, in degrees, counts from the base and not from the last call: 10 followed by 25
    // ends at 25, not 35. To add a new turn to a finished one, the base must first be set to the
    // present orientation.
    SetWQuaternion(QQuaternion::fromAxisAndAngle(axis, angle) * mQuaternionBase, true);
}

void InstNode::VectorRotate(const QVector3D &worldFrom, const QVector3D &worldTo, bool onPlate)
{
    // Directions that almost agree need no turn, and their cross product would be too short to
    // give an axis.
    if ((worldTo - worldFrom).length() < 0.001f)
        return;
    // The orientation acts before the mirroring: on a mirrored model the world's turn is the
    // mirrored turn of the orientation.
    QVector3D from = worldFrom;
    QVector3D to = worldTo;
    for (int i = 0; i < 3; ++i) {
        if (mMirror[i] == 1.0f) {
            from[i] = -from[i];
            to[i] = -to[i];
        }
    }
    // Both vectors must have unit length, as their dot product is taken as the cosine; the clamp
    // only keeps rounding from pushing acos out of its range. From (1, 0, 0) to (0, 0, -1) the
    // axis is (0, 1, 0) and the angle 90 degrees, so s and c are both about 0.707. With x mirrored
    // the start becomes (-1, 0, 0) and the axis (0, -1, 0), the same turn the other way round.
    QVector3D axis = QVector3D::crossProduct(from, to);
    const double cosine = qBound(-1.0, double(QVector3D::dotProduct(from, to)), 1.0);
    const double angle = std::acos(cosine);
    const double s = std::sin(angle / 2.0);
    const double c = std::cos(angle / 2.0);
    // Opposite directions have no cross product to turn about.
    if (std::fabs(s - 1.0) < 0.001 && c < 0.001)
        axis = QVector3D(1, 0, 0);
    const QQuaternion q = QQuaternion(float(c), float(s) * axis.normalized()).normalized();
    // The new turn acts after the present orientation. Storing the result as the base lets a later
    // AddAxisRotate continue from here.
    mQuaternionBase = q * mOrientation;
    SetWQuaternion(mQuaternionBase, onPlate);
}

void InstNode::SetWScaleBound(const QVector3D &scale, bool onPlate)
{
    // An unchanged scale keeps the transformed vertices, but the matrix is still rebuilt and the
    // model can still be set on the plate.
    if (scale != mScaleBound)
        SetTransformBuffDirty(true, true);
    mScaleBound = scale;
    RebuildTransform();
    if (onPlate)
        PutOnPlate();
}

QVector3D InstNode::GetWScaleBound(QVector3D *size)
{
    // Gives the size of the node's cached box, whereas GetWScaleObjectBound gives that of the
    // shared mesh before this node's scaling. Without a mesh the caller's size is left untouched.
    if (size && mObject)
        *size = mBBox.maxbound() - mBBox.minbound();
    return mScaleBound;
}

QVector3D InstNode::GetWScaleObjectBound(QVector3D *size) const
{
    if (size && mObject)
        *size = mObject->GetMaxBound() - mObject->GetMinBound();
    return mScaleBound;
}

QVector4D InstNode::GetMirror() const
{
    return mMirror;
}

void InstNode::SetMirror(QVector4D mirror, bool onPlate)
{
    if (mirror != mMirror)
        SetTransformBuffDirty(true, true);
    mMirror = mirror;
    // Attached meshes take the flags too, so their winding follows the model's.
    std::vector<InstNode *> pending;
    for (BaseNode *child : mChildren) {
        if (auto *inst = qobject_cast<InstNode *>(child))
            pending.push_back(inst);
    }
    // Walks all levels below with a stack of its own. Only the flags are copied; the nodes'
    // matrices are not rebuilt from them here.
    while (!pending.empty()) {
        InstNode *node = pending.back();
        pending.pop_back();
        node->mMirror = mirror;
        for (BaseNode *child : node->mChildren) {
            if (auto *inst = qobject_cast<InstNode *>(child))
                pending.push_back(inst);
        }
    }
    RebuildTransform();
    if (onPlate)
        PutOnPlate();
}

int InstNode::MirrorParity() const
{
    // Each flag is 0 or 1. One flip, (1, 0, 0, 0), gives 1 and reverses the winding; two, (1, 1,
    // 0, 0), give 2 and amount to a half turn that keeps it. The w flag counts here although
    // SetTransform flips no axis for it.
    return int(mMirror.x() + mMirror.y() + mMirror.z() + mMirror.w());
}

bool InstNode::IsCCW() const
{
    return MirrorParity() % 2 == 0;
}

QMatrix4x4 InstNode::GetGizmoBindMatrix()
{
    // Applying the same flips once more makes their number even, so the resulting axes keep their
    // handedness on a mirrored model.
    QMatrix4x4 unmirror;
    for (int i = 0; i < 3; ++i) {
        if (mMirror[i] == 1.0f)
            unmirror(i, i) = -1.0f;
    }
    return GetTransform() * unmirror;
}

InstNode *InstNode::BackToMainInstNode()
{
    for (BaseNode *node = this; node; node = node->GetParent()) {
        // The type string decides and not the class, because supports and cavities are InstNodes
        // too. An instance finds itself at the first step.
        if (node->GetType() == QLatin1String("InstNode"))
            return qobject_cast<InstNode *>(node);
    }
    return nullptr;
}

void InstNode::setColor(const QVector4D &c)
{
    // The alpha of c is dropped in favour of mAlpha, so a colour change cannot alter the
    // transparency.
    mColor = withAlpha(c, mAlpha);
}

QVector4D InstNode::getColor() const
{
    return mColor;
}

void InstNode::ResetColors(const QString &type)
{
    // A type without an entry keeps the colours the node already has.
    const auto normal = Scene::nodeNormalColors.constFind(type);
    if (normal != Scene::nodeNormalColors.constEnd())
        mNormalColor = normal.value();
    const auto selected = Scene::nodeSelectedColors.constFind(type);
    if (selected != Scene::nodeSelectedColors.constEnd())
        mSelectedColor = selected.value();
    setColor(mSelected ? mSelectedColor : mNormalColor);
}

void InstNode::SetSelected(bool flag, const QString &type)
{
    MeshNode::SetSelected(flag, type);
    // Only the colour depends on the type matching here; the base class gets the call in any case.
    if (MatchesType(type))
        setColor(flag ? mSelectedColor : mNormalColor);
}

void InstNode::Render(Scene *scene, const ShaderSpace::RenderOptional &opt)
{
    QOpenGLShaderProgram *program = nullptr;
    GLenum polygonMode = GL_FILL;
    // A layer image is a cross-section by stencil parity: it must be drawn filled whatever
    // the view shows.
    const bool layer = opt.shaderName == "raster_slice";
    const int displayMode = layer ? 0 : scene->mDisplayMode;
    if (displayMode == 1) {
        program = scene->getShader("mesh_wire");
        polygonMode = GL_LINE;
    } else if (displayMode == 2) {
        program = scene->getShader("mesh_point");
        polygonMode = GL_POINT;
    } else {
        // The shader for vertex colours replaces the plain solid one only, and only if the mesh
        // has colours; other passes keep the shader they asked for.
        const bool coloured = opt.shaderName == "mesh_solid" && mObject && mObject->GetData()
                              && !mObject->GetData()->colors.empty();
        program = scene->getShader(coloured ? "meshcolorsolid" : opt.shaderName);
    }
    // glPolygonMode is not part of QOpenGLFunctions, hence the versioned functions. If the context
    // cannot supply them, the mode and point size are left as they are.
    QOpenGLFunctions_3_0 *gl = opt.context ? opt.context->versionFunctions<QOpenGLFunctions_3_0>() : nullptr;
    if (gl && gl->initializeOpenGLFunctions()) {
        gl->glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        gl->glPointSize(3.0f);
    }
    if (program && program->isLinked()) {
        if (opt.sceneUniforms) {
            scene->setRenderOptional(program, nullptr);
            scene->setClipBox(program);
            // With the camera below height 1 an alpha of 0 is requested. This class ignores it,
            // but an override may apply it. There is no recursion, as each child gets its own
            // request in its own Render.
            const float cameraZ = scene->getCamera()->getViewMatrixInv().column(3).z();
            SetAlpha(cameraZ < 1.0f ? 0.0f : 1.0f, false);
        }
        if (mObject && mVisable && opt.context) {
            program->bind();
            setRenderOptional(program, opt);
            mObject->Render(program, opt.primitive, opt.context->functions());
            program->release();
        }
    }
    // Restored before the children draw, as each sets the mode for itself. They are drawn even
    // when this node is hidden or has no mesh.
    if (gl && polygonMode != GL_FILL)
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (BaseNode *child : mChildren) {
        if (child)
            child->Render(scene, opt);
    }
}

void InstNode::setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt)
{
    program->setUniformValue("material.ambient", QVector3D(0.19225f, 0.19225f, 0.19225f));
    program->setUniformValue("material.diffuse", QVector3D(0.85164f, 0.85164f, 0.85164f));
    program->setUniformValue("material.specular", QVector3D(0.508273f, 0.508273f, 0.508273f));
    program->setUniformValue("material.shininess", 0.4f);
    program->setUniformValue("qt_objectColor", mColor);
    program->setUniformValue("qt_ModelMatrix", DrawMatrix());
    program->setUniformValue("qt_Mirror", MirrorParity());
    if (!QOpenGLContext::currentContext())
        return;
    QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
    // An almost transparent node is drawn without the depth test, which also keeps it from writing
    // depth and hiding what lies behind.
    if (mColor.w() > 0.1f && opt.depthTest)
        f->glEnable(GL_DEPTH_TEST);
    else
        f->glDisable(GL_DEPTH_TEST);
    // A mirrored mesh winds the other way on screen, so the front side is switched to match. It is
    // set for each node, since the next may differ.
    f->glFrontFace(IsCCW() ? GL_CCW : GL_CW);
}

void InstNode::RenderPick(Scene *scene, const ShaderSpace::RenderOptional &opt)
{
    QOpenGLShaderProgram *program = scene->getShader(opt.shaderName);
    if (program && program->isLinked() && mObject && mPickable && opt.context) {
        program->bind();
        program->setUniformValue("qt_ObjectIndex", mPickId);
        program->setUniformValue("qt_ModelMatrix", DrawMatrix());
        // A node that is almost transparent in the view writes no id, so a pick reaches what is
        // behind it.
        if (mColor.w() > 0.1f)
            mObject->Render(program, opt.primitive, opt.context->functions());
        program->release();
    }
    for (BaseNode *child : mChildren) {
        if (child)
            child->RenderPick(scene, opt);
    }
}

void InstNode::SetAlpha(float alpha, bool recurse)
{
    // Models always stay opaque; supports below apply the argument.
    mAlpha = 1.0f;
    if (recurse) {
        for (BaseNode *child : mChildren) {
            if (auto *inst = qobject_cast<InstNode *>(child))
                inst->SetAlpha(alpha, true);
        }
    }
}

int InstNode::GetFace(int index, Triangle3D *out)
{
    // A mirrored model keeps its normals pointing outwards.
    return FaceInWorld(index, out, !IsCCW());
}

void InstNode::PushTriMesh(QSharedPointer<OlTriMesh> &mesh)
{
    if (!mObject || !mesh)
        return;
    // Refreshes the world vertices before they are copied. The base is the vertex count before
    // appending: in a mesh with 100 vertices the face (0, 1, 2) becomes (100, 101, 102), or (100,
    // 102, 101) on a mirrored model so that it still faces outwards.
    UpdateTransformBuffer(false);
    const int base = int(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), mTransfedVerts.begin(), mTransfedVerts.end());
    const QSharedPointer<OlTriMesh> own = mObject->GetData();
    if (!own)
        return;
    const bool ccw = IsCCW();
    mesh->faces.reserve(mesh->faces.size() + own->faces.size());
    for (const trimesh::TriMesh::Face &f : own->faces) {
        if (ccw)
            mesh->faces.emplace_back(f[0] + base, f[1] + base, f[2] + base);
        else
            mesh->faces.emplace_back(f[0] + base, f[2] + base, f[1] + base);
    }
}

BaseNode *InstNode::clone() const
{
    auto *copy = new InstNode(*this);
    if (mObject)
        copy->mNodeState = 0;
    return copy;
}

QDataStream &InstNode::StreamOut(QDataStream &stream, SceneNodeHeaderDef &header)
{
    MeshNode::StreamOut(stream, header);
    const qint64 start = stream.device()->pos();
    // The offset is an absolute position in the device, which StreamIn seeks to; there an offset
    // of 0 means that the section is absent.
    header.sectionOffset[kPositionSection] = quint32(start);
    // The reader centres the stored mesh on its box and moves that centre here: the position
    // would be off by the difference for a turned asymmetric model or one with side text.
    const ObjectBBox stored = MainInstFilter::GetMeshBBox(
        this, MainInstFilter::Model | MainInstFilter::Hollow | MainInstFilter::Texts);
    const QVector3D centre = stored.valid ? (stored.minbound() + stored.maxbound()) / 2.0f : mPosition;
    // A node without a model box (a preview) has no height of its own above the plate.
    const ObjectBBox model =
        MainInstFilter::GetBBox(this, ObjectBBox(), {QStringLiteral("InstNode"), QStringLiteral("textNode")});
    const float bottom = model.valid && std::isfinite(model.min[2]) ? model.min[2] : 0.0f;
    // The third value is the height of the underside, not of the centre as in x and y.
    stream << QVector3D(centre.x(), centre.y(), bottom);
    header.sectionLength[kPositionSection] = quint32(stream.device()->pos() - start);
    return stream;
}

QDataStream &InstNode::StreamIn(QDataStream &stream, SceneNodeHeaderDef &header)
{
    MeshNode::StreamIn(stream, header);
    if (stream.status() != QDataStream::Ok || header.sectionOffset[kPositionSection] == 0)
        return stream;
    // A failed seek is reported through the stream's status, the only error channel this method
    // has.
    if (!stream.device()->seek(header.sectionOffset[kPositionSection])) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return stream;
    }
    QVector3D position;
    stream >> position;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Values that are not finite are refused before they can reach the matrix. Good ones are added
    // to the place the node has after MeshNode::StreamIn, as MoveWPos is relative.
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || !std::isfinite(position.z()))
        stream.setStatus(QDataStream::ReadCorruptData);
    else
        MoveWPos(position);
    return stream;
}
