#pragma once
// The one implementation of the node tree: type string, selection, pick and visibility flags,
// pick id, cached box, transformation with its host matrix, and the cache of world-space
// vertices. Every concrete node derives from it; the placement operations do nothing here.
//
// A node owns its children and deletes them with itself; it shares its mesh resource with
// other nodes and deletes the resource when it is the last to let go. Nodes are created and
// deleted on the GUI thread with the scene's context current.

#include "basenode.h"
#include "processfilter.h"

class MeshNode : public BaseNode {
    Q_OBJECT

public:
    Q_INVOKABLE MeshNode();
    // Takes a new pick id and registers with the resource when it is not null.
    explicit MeshNode(Object3D *mesh);
    // Shares the resource, copies placement, flags, state, box and type; no children, no
    // parent, a new pick id.
    MeshNode(const MeshNode &other);
    ~MeshNode() override;

    void Render(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    void RenderPick(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    void AddChildNode(BaseNode *node) override;
    void RemoveChildNode(BaseNode *node) override;
    void DelChildNode(BaseNode *node) override;
    void ClearChilds() override;
    std::vector<BaseNode *> &GetChildren() override;
    void SetParent(BaseNode *parent) override;
    void SetTransformation(const QMatrix4x4 &m, bool recurse) override;
    void *TransfedBuffSize(int &bytes) override;
    void TransformRender(QOpenGLShaderProgram *program, unsigned mode, QOpenGLFunctions *f) override;
    void UpdateTransformBuffer(bool recurse) override;
    void UpdateBBox(bool world) override;
    ObjectBBox GetBBox() override;
    void SetAlpha(float alpha, bool recurse) override;
    void SetSelected(bool flag, const QString &type) override;
    void SetPickable(bool flag, const QString &type) override;
    void SetVisable(bool flag, const QString &type) override;
    bool IsSelected(const QString &type) const override;
    bool IsPickable() const override;
    bool IsVisable() const override;
    bool HasSelected(const QString &type) const override;
    int PickId() const override;
    BaseNode *FindPickId(int id) override;
    int GetFace(int index, Triangle3D *out) override;
    Object3D *GetObject3D() override;
    void PushTriMesh(QSharedPointer<OlTriMesh> &mesh) override;
    void DeleteSelected(const QString &type) override;
    void SetWPos(const QVector3D &pos) override;
    QVector3D GetWPos() const override;
    void MoveWPos(const QVector3D &delta) override;
    QQuaternion GetWQuaternion() const override;
    void SetWQuaternion(const QQuaternion &q, bool post) override;
    void ResetWQuaternion() override;
    void SetQuaternionBase(const QQuaternion &q) override;
    void AddAxisRotate(float angle, QVector3D axis) override;
    void VectorRotate(const QVector3D &from, const QVector3D &to, bool post) override;
    void SetWScaleBound(const QVector3D &size, bool post) override;
    QVector3D GetWScaleBound(QVector3D *size) override;
    QVector3D GetWScaleObjectBound(QVector3D *size) const override;
    QVector4D GetMirror() const override;
    void SetMirror(QVector4D mirror, bool post) override;
    BaseNode *HasType(QString type, bool deep) override;
    QString GetType() const override;
    void SetType(const QString &type) override;
    QString getFilePath() const override;
    QString getFileName() const override;
    BaseNode *clone() const override;
    void cloneChilds(BaseNode *target) override;
    QObject *GetObjectPtr() override;
    bool GetFilterNodeList(QList<BaseNode *> &list, const QString &filter) override;
    QDataStream &StreamOut(QDataStream &stream, SceneNodeHeaderDef &header) override;
    QDataStream &StreamIn(QDataStream &stream, SceneNodeHeaderDef &header) override;
    BaseNode *GetParent() override;
    std::vector<BaseNode *> GetSiblings() override;
    // The own transformation, or, under an "InstNode" parent, parent x host matrix inverse.
    QMatrix4x4 GetTransform() override;
    void SetHostMatrixInv(const QMatrix4x4 &m, bool recurse) override;
    QMatrix4x4 GetHostMatrixInv() const override;
    void SetTransformBuffDirty(bool dirty, bool recurse) override;
    void ResetColors(const QString &type) override;

    // The stored transformation, without the host rule of GetTransform().
    QMatrix4x4 GetTransformation() const;

    // Runs the named process ("MergeVerts") over copies of the meshes of this subtree that
    // the named filter lets through, split over worker threads (meshnode_process.cpp). True at
    // once; the result arrives through processCompleted, a null mesh when there were none.
    // The node must live until then.
    bool ProcessMeshList(const QString &filter, const QString &process);

    static ProcessFilter mFilters;

signals:
    void setProgress(qint64 fraction, qint64 total);
    void processCompleted(QSharedPointer<OlTriMesh> meshdata);

protected:
    bool MatchesType(const QString &type) const;
    // Vertices and faces of each resource mesh of the subtree, in tree order; a node with a
    // resource that the filter rejects is passed over with its children.
    void GetMeshList(QList<OlTriMesh> &list, const QString &filter);
    // Fills the world-space vertex cache when it is empty or dirty and a transform pass exists.
    void EnsureTransformBuffer();
    // The matrix a resource is drawn with: GetTransform() x the resource's mesh matrix.
    QMatrix4x4 DrawMatrix();
    // GetFace with the points of the face in its own order, or with the last two swapped.
    int FaceInWorld(int index, Triangle3D *out, bool reversed);

    bool mTransfBuffDirty = true;
    std::vector<trimesh::Vec<3, float>> mTransfedVerts;
    QString mNodeType;
    Object3D *mObject = nullptr;
    std::vector<BaseNode *> mChildren;
    BaseNode *mParent = nullptr;
    QMatrix4x4 mTransformation;
    QMatrix4x4 mHostMatrixInv;
    bool mPickable = true;
    bool mVisable = true;
    bool mSelected = false;
    qint32 mNodeState = 0;
    ObjectBBox mBBox;
    int mPickId = -1;
};
