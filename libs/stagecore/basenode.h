/*
 * Declares an abstract contract: each node operation here is pure virtual, so a concrete node
 * class must supply the whole set. The calls cover drawing, parent and child links, placement,
 * flags selected by node type, and streaming. The class holds no data of its own and gives no
 * default arguments, so callers spell out each recurse, post and type value.
 */
#pragma once
// The interface through which the scene, the views, the tools, the undo commands, picking and
// the slicer address every node of a workspace tree without knowing its kind.
//
// Type rule of the flag operations: a node matches a type argument when the argument is
// "InstAllNode" or a case-sensitive substring of the node's type; the tree-element type
// "ArborNode" also counts as containing "SupportNode". An empty argument matches every node.

#include "objectbbox.h"
#include "oltrimesh.h"
#include "renderoptional.h"

#include <QDataStream>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <vector>

// Forward declarations are enough because these types appear below only as pointers and
// references; code that uses their members includes their headers itself.
class Object3D;
class QOpenGLFunctions;
class QOpenGLShaderProgram;
class Scene;
class Triangle3D;
struct SceneNodeHeaderDef;

// As a QObject, a node cannot be copied by value, so duplicates are made through clone().
class BaseNode : public QObject {
    Q_OBJECT

public:
    BaseNode() = default;
    ~BaseNode() override = default;

    virtual void Render(Scene *scene, const ShaderSpace::RenderOptional &opt) = 0;
    virtual void RenderPick(Scene *scene, const ShaderSpace::RenderOptional &opt) = 0;
    virtual void AddChildNode(BaseNode *node) = 0;
    virtual void RemoveChildNode(BaseNode *node) = 0;
    virtual void DelChildNode(BaseNode *node) = 0;
    virtual void ClearChilds() = 0;
    // Hands out a mutable reference, so a caller can change the vector without going through
    // AddChildNode() or RemoveChildNode(). Adding or removing elements while looping over it can
    // invalidate the iterators; loop over a copy in that case.
    virtual std::vector<BaseNode *> &GetChildren() = 0;
    // Not QObject::setParent(), which differs only in case and sets the QObject parent used for
    // automatic deletion.
    virtual void SetParent(BaseNode *parent) = 0;
    virtual void SetTransformation(const QMatrix4x4 &m, bool recurse) = 0;
    // The untyped result carries no length, so the size is returned through bytes.
    virtual void *TransfedBuffSize(int &bytes) = 0;
    virtual void TransformRender(QOpenGLShaderProgram *program, unsigned mode, QOpenGLFunctions *f) = 0;
    virtual void UpdateTransformBuffer(bool recurse) = 0;
    virtual void UpdateBBox(bool world) = 0;
    virtual ObjectBBox GetBBox() = 0;
    virtual void SetAlpha(float alpha, bool recurse) = 0;
    // By the type rule, "Support" matches a node of type "SupportNode", while "support" does not.
    virtual void SetSelected(bool flag, const QString &type) = 0;
    virtual void SetPickable(bool flag, const QString &type) = 0;
    virtual void SetVisable(bool flag, const QString &type) = 0;
    virtual bool IsSelected(const QString &type) const = 0;
    virtual bool IsPickable() const = 0;
    virtual bool IsVisable() const = 0;
    virtual bool HasSelected(const QString &type) const = 0;
    // BaseCommand keeps this number instead of a pointer and takes a negative one for no node, so
    // undoable nodes need ids from 0 up.
    virtual int PickId() const = 0;
    virtual BaseNode *FindPickId(int id) = 0;
    virtual int GetFace(int index, Triangle3D *out) = 0;
    virtual Object3D *GetObject3D() = 0;
    // The non-const reference needs a named QSharedPointer; a temporary does not bind to it.
    virtual void PushTriMesh(QSharedPointer<OlTriMesh> &mesh) = 0;
    virtual void DeleteSelected(const QString &type) = 0;
    virtual void SetWPos(const QVector3D &pos) = 0;
    virtual QVector3D GetWPos() const = 0;
    virtual void MoveWPos(const QVector3D &delta) = 0;
    virtual QQuaternion GetWQuaternion() const = 0;
    virtual void SetWQuaternion(const QQuaternion &q, bool post) = 0;
    virtual void ResetWQuaternion() = 0;
    virtual void SetQuaternionBase(const QQuaternion &q) = 0;
    virtual void AddAxisRotate(float angle, QVector3D axis) = 0;
    virtual void VectorRotate(const QVector3D &from, const QVector3D &to, bool post) = 0;
    virtual void SetWScaleBound(const QVector3D &size, bool post) = 0;
    virtual QVector3D GetWScaleBound(QVector3D *size) = 0;
    virtual QVector3D GetWScaleObjectBound(QVector3D *size) const = 0;
    virtual QVector4D GetMirror() const = 0;
    virtual void SetMirror(QVector4D mirror, bool post) = 0;
    virtual BaseNode *HasType(QString type, bool deep) = 0;
    virtual QString GetType() const = 0;
    virtual void SetType(const QString &type) = 0;
    virtual QString getFilePath() const = 0;
    virtual QString getFileName() const = 0;
    virtual BaseNode *clone() const = 0;
    virtual void cloneChilds(BaseNode *target) = 0;
    virtual QObject *GetObjectPtr() = 0;
    virtual bool GetFilterNodeList(QList<BaseNode *> &list, const QString &filter) = 0;
    // The header is passed by non-const reference here and in StreamIn(), so either call may
    // change the caller's copy.
    virtual QDataStream &StreamOut(QDataStream &stream, SceneNodeHeaderDef &header) = 0;
    virtual QDataStream &StreamIn(QDataStream &stream, SceneNodeHeaderDef &header) = 0;
    virtual BaseNode *GetParent() = 0;
    // Returned by value, unlike GetChildren(): changing this list leaves the tree as it is.
    virtual std::vector<BaseNode *> GetSiblings() = 0;
    virtual QMatrix4x4 GetTransform() = 0;
    virtual void SetHostMatrixInv(const QMatrix4x4 &m, bool recurse) = 0;
    virtual QMatrix4x4 GetHostMatrixInv() const = 0;
    virtual void SetTransformBuffDirty(bool dirty, bool recurse) = 0;
    virtual void ResetColors(const QString &type) = 0;
};
