#pragma once
// The node of one placed model: position, orientation, per-axis scale and mirror flags make
// its world transformation (centre on the mesh bounds, scale, rotate, mirror, move); setters
// can put the model back onto the plate afterwards. The scene's root and every model are
// instance nodes; attached meshes and supports derive from it.

#include "bvhspatial.h"
#include "meshnode.h"

#include <QVector4D>

class InstNode : public MeshNode {
    Q_OBJECT

public:
    Q_INVOKABLE InstNode();
    // post bit 0 centres the mesh on its bounds (once per resource); bit 1 also stands the
    // model on the plate at (0, 0).
    Q_INVOKABLE explicit InstNode(Object3D *meshdata, unsigned post = 0);
    InstNode(const InstNode &other);

    // Draws with the scene's programs by its display mode (the layer renderer always filled),
    // then its children.
    void Render(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    // Pickable nodes with a mesh write their pick id, hidden or not; then the children.
    void RenderPick(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    void SetAlpha(float alpha, bool recurse) override;
    // Both change where the mesh lies in the world, so the ray-hit index goes stale.
    void SetTransformation(const QMatrix4x4 &m, bool recurse) override;
    void SetHostMatrixInv(const QMatrix4x4 &m, bool recurse) override;
    void SetSelected(bool flag, const QString &type) override;
    int GetFace(int index, Triangle3D *out) override;
    void PushTriMesh(QSharedPointer<OlTriMesh> &mesh) override;
    // x and y clamped to [-500, 500] mm.
    void SetWPos(const QVector3D &pos) override;
    QVector3D GetWPos() const override;
    // Refused, not clamped, when x or y would leave [-500, 500] mm; shifts the cached boxes.
    void MoveWPos(const QVector3D &delta) override;
    QQuaternion GetWQuaternion() const override;
    void SetWQuaternion(const QQuaternion &q, bool onPlate) override;
    void ResetWQuaternion() override;
    void SetQuaternionBase(const QQuaternion &q) override;
    // Degrees, about a world axis, on top of the quaternion base.
    void AddAxisRotate(float angle, QVector3D axis) override;
    // Turns the model so that the world direction from points along the world direction to
    // (unit vectors), mirrored or not.
    void VectorRotate(const QVector3D &from, const QVector3D &to, bool onPlate) override;
    void SetWScaleBound(const QVector3D &scale, bool onPlate) override;
    // The scale; size receives the current world size from the cached box.
    QVector3D GetWScaleBound(QVector3D *size) override;
    // The scale; size receives the unscaled model size from the resource bounds.
    QVector3D GetWScaleObjectBound(QVector3D *size) const override;
    QVector4D GetMirror() const override;
    void SetMirror(QVector4D mirror, bool onPlate) override;
    BaseNode *clone() const override;
    QDataStream &StreamOut(QDataStream &stream, SceneNodeHeaderDef &header) override;
    QDataStream &StreamIn(QDataStream &stream, SceneNodeHeaderDef &header) override;
    void ResetColors(const QString &type) override;

    virtual void SetObject3D(Object3D *meshdata, unsigned post);

    // The gizmo's frame: the transformation without its mirroring.
    QMatrix4x4 GetGizmoBindMatrix();
    // This node when it is a model, else the nearest model above it; null when none.
    InstNode *BackToMainInstNode();
    // x + y + z + w of the mirror flags; odd means the winding is reversed. Supports take it
    // from their world transform instead.
    virtual int MirrorParity() const;

    // Rebuilds the ray-hit index when a transform or mesh change made it stale; the argument
    // is not used.
    void SpaceSpatial(trimesh::Vec<3, float> *unused);
    BVHSpatial *GetSpatialSpace();

protected:
    void setColor(const QVector4D &c);
    QVector4D getColor() const;
    void SetTransform(const QVector3D &position, const QVector3D &scale, const QQuaternion &orientation);

    QVector4D mColor;
    QVector4D mNormalColor{0.8046875f, 0.8046875f, 0.8046875f, 1.0f};
    QVector4D mSelectedColor{0.07421875f, 0.92578125f, 0.9296875f, 1.0f};
    float mAlpha = 1.0f;
    QVector4D mMirror{0, 0, 0, 0};
    QVector3D mPosition{0, 0, 0};
    QVector3D mScaleBound{1, 1, 1};
    QQuaternion mOrientation;
    QQuaternion mQuaternionBase;
    // A copy starts with an index of its own, stale.
    BVHSpatial mSpatial;

private:
    bool IsCCW() const;
    void setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt);
    void PutOnPlate();
    void RebuildTransform();
    void ShiftBoxes(const QVector3D &d);
};
