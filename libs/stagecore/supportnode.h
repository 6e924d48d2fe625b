#pragma once
// Supports as nodes under the model instance they hold up. Terms:
// - carrier: a support node named "node", without a mesh. The groups under an instance (pins,
//   cross bars, trees, raft) and each support's own nodes are carriers. A carrier takes the
//   instance's transformation with the inverse it had when the support was made, so whatever
//   hangs below follows every later move, turn, scale and mirror of the model.
// - element: a support node with a mesh, named after its role ("mid" segment between joints,
//   "pivot" ball on a joint, "top" segment to a contact tip, "contact" ball, "bott" foot on
//   the model, "bottground" base on the plate, "tinyground" pin base, "raftmesh"). Elements
//   are placed in the world coordinates of the moment their support was generated.
// - pin: a thin straight support; cross bar: a brace between two trees; tree: a trunk on a
//   base or foot with branches from joints up to contact tips; raft: one mesh under a model's
//   supports.
// - element library: one shared mesh per shape ("Sphere", "Cylinder", ...), read from the
//   files "SUPPORT_<shape>" in the folder "supports" beside the executable and shared by every
//   element of every scene. Each mesh is one unit across in X and Y and one long along +Z, so
//   an element scales it by its diameter and its length.
//
// GUI thread only; nodes are made and deleted with the scene's context current.

#include "instnode.h"
#include "supportrecords.h"
#include "supportshapepara.h"
#include "vec.h"

#include <QString>
#include <QVector3D>

#include <map>
#include <vector>

class SupportNode : public InstNode {
    Q_OBJECT

public:
    Q_INVOKABLE SupportNode();
    Q_INVOKABLE explicit SupportNode(Object3D *object, unsigned flags = 0);
    // Copies the name; no children.
    SupportNode(const SupportNode &other);
    ~SupportNode() override;

    // Stores the matrix; passOn hands it on to child carriers only, so elements keep their
    // placement and follow through their carrier.
    void SetTransformation(const QMatrix4x4 &matrix, bool passOn) override;
    // Under a carrier: carrier transformation x carrier host inverse x own transformation.
    QMatrix4x4 GetTransform() override;
    // Only raft nodes and plate bases take the alpha; the call goes on to the children anyway.
    void SetAlpha(float alpha, bool passOn) override;
    BaseNode *clone() const override;
    // In a group these tell the group which of its carriers moved to another position or left.
    void DelChildNode(BaseNode *node) override;
    void RemoveChildNode(BaseNode *node) override;
    void ClearChilds() override;
    void DeleteSelected(const QString &type) override;
    // Every support type has the same two colours.
    void ResetColors(const QString &type) override;
    // Taken from the world transform rather than the mirror flags: an element made while the
    // model was mirrored must keep its faces outward once the model is mirrored back.
    int MirrorParity() const override;

    virtual void SetName(const QString &name);
    virtual QString GetName() const;
    // The nearest carrier at or above this node; null outside any support.
    virtual SupportNode *BackToSupportNode();
    // Makes this support the one selected support of its instance and returns the instance.
    // The filter is not consulted.
    virtual InstNode *SetEditSel(bool selected, const QString &filter);

    // True for "ArborNode" and every type containing "SupportNode".
    static bool IsSupportType(const QString &type);

    // The element library, read once while it is loaded; see supportnode_library.cpp.
    static void ImportStructureFromStls();
    // The library mesh whose file base name, without "SUPPORT_", is shapeName; null if none.
    static Object3D *FindModelData(QString shapeName);
    // Every scene holds the library from construction; the last one to let go with Destroy
    // frees it, in the context that made its GL objects, and the next import reads it again.
    static void AttachScene();
    static void Destroy();
    // Reads the library from folder instead of "supports" beside the executable from the next
    // import on; an empty folder restores that default.
    static void SetElementFolder(const QString &folder);

    static SupportShapePara GetSupportShape();
    static void SetSupportShape(const SupportShapePara &shape);

    // Places an element along the segment from -> to, diameter across.
    static void SetInstPara(InstNode *node, QVector3D from, QVector3D to, float diameter);
    // Places a ball of the diameter at centre.
    static void SetSpherePara(InstNode *node, QVector3D &centre, float diameter);
    // Adds a "pivot" ball under parent, as wide as the thinner of the top and middle shapes.
    static void SetPivotPara(InstNode *parent, QVector3D &centre, const TreeShapePara &shape);
    // Adds a "mid" segment from -> to under parent; null when the shape has no element mesh.
    static SupportNode *SetMidPara(InstNode *parent, QVector3D &to, QVector3D &from, const MidSupportShape &shape);
    // The segment a placed element spans, in world coordinates now.
    static void GetInstStruct(InstNode *element, QVector3D &from, QVector3D &to, float &diameter);

protected:
    // A new element over the library mesh of shape, typed and named; null when the library
    // lacks the shape.
    template <class Node>
    static Node *NewElement(const QString &shape, const QString &type, const QString &name);
    // The instance's direct child of the group type, made (typed and named "node") when
    // missing; null without an instance.
    template <class Group>
    static Group *GroupOf(InstNode *instance, const QString &type);
    // Hangs a new carrier on the instance at its placement now (see the transform rule above).
    static void AttachToInstance(SupportNode *carrier, InstNode *instance, bool passOn);
    // Whether this node is one of the groups an instance holds its supports in.
    bool IsGroup() const;
    // Called on a group after carriers left it: old position -> new position, -1 for those
    // gone, for every carrier whose position changed. Trees and bars name each other by
    // position, so their groups renumber the other side here.
    virtual void CarriersMoved(const std::map<int, int> &moved);
    // The segment of a placed element in the coordinates it was placed in; the element is then
    // removed and freed, to be rebuilt in a new shape.
    void TakePlaced(SupportNode *element, QVector3D &from, QVector3D &to);
    // Appends the world ends of child when it is a segment element named with "mid".
    static bool AppendMidEnds(BaseNode *child, std::vector<MV_AutoSupport::Vec3f> &out);
    // A point in the coordinates this carrier's support was generated in, in world coordinates
    // now.
    QVector3D MapToWorld(const QVector3D &point) const;
    // The first (or last) child support node of exactly that name.
    SupportNode *ChildNamed(const QString &name, bool last = false) const;
    // A copy's scene-file state starts at 0, as for instances.
    BaseNode *FinishClone(SupportNode *copy) const;

private:
    QMatrix4x4 WorldTransform() const;
    // Runs a change of the children and tells a group what moved.
    template <class Change>
    void ChangeChildren(Change change);

    QString mName;
    static SupportShapePara mSupportShape;
};

template <class Node>
Node *SupportNode::NewElement(const QString &shape, const QString &type, const QString &name)
{
    Object3D *mesh = FindModelData(shape);
    if (!mesh)
        return nullptr;
    auto *node = new Node(mesh);
    node->SetType(type);
    node->SetName(name);
    return node;
}

template <class Group>
Group *SupportNode::GroupOf(InstNode *instance, const QString &type)
{
    if (!instance)
        return nullptr;
    if (auto *group = qobject_cast<Group *>(instance->HasType(type, false)))
        return group;
    auto *group = new Group();
    group->SetType(type);
    group->SetName(QStringLiteral("node"));
    instance->AddChildNode(group);
    return group;
}
