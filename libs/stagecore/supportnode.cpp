/*
 * Places support meshes under a model instance and keeps them attached as it moves. Elements store
 * the placement they were generated with; their world position is computed on demand from the
 * parent carrier's transformation and host inverse. Placing writes a segment or ball as scale,
 * rotation and position, and reading back reverses that, in current world coordinates or in those
 * of generation. Changes to a group's children run through one wrapper that reports shifted
 * positions.
 */
#include "supportnode.h"

#include "supportpoints_p.h"
#include "supportrelations_p.h"

#include <algorithm>

namespace {
const QVector4D kNormalColor(0.691f, 0.438f, 0.32f, 1.0f);
const QVector4D kSelectedColor(0.559f, 0.203f, 0.227f, 1.0f);
// GroupOf in the header spells this name as its own literal; the two must stay equal, or new
// groups would not count as carriers.
const QString kCarrierName = QStringLiteral("node");
}

SupportShapePara SupportNode::mSupportShape;

SupportNode::SupportNode()
{
    ResetColors(QString());
}

SupportNode::SupportNode(Object3D *object, unsigned flags) : InstNode(object, flags)
{
    ResetColors(QString());
}

SupportNode::SupportNode(const SupportNode &other) : InstNode(other), mName(other.mName) {}

SupportNode::~SupportNode() = default;

bool SupportNode::IsSupportType(const QString &type)
{
    return type.contains(QLatin1String("SupportNode")) || type == QLatin1String("ArborNode");
}

void SupportNode::SetName(const QString &name)
{
    mName = name;
}

QString SupportNode::GetName() const
{
    return mName;
}

void SupportNode::ResetColors(const QString &)
{
    mNormalColor = kNormalColor;
    mSelectedColor = kSelectedColor;
    setColor(mSelected ? mSelectedColor : mNormalColor);
}

// With passOn false, child carriers are neither moved nor marked dirty; direct elements are marked
// either way, since their world transform depends on this matrix.
void SupportNode::SetTransformation(const QMatrix4x4 &matrix, bool passOn)
{
    mTransformation = matrix;
    mTransfBuffDirty = true;
    for (BaseNode *child : mChildren) {
        auto *node = qobject_cast<SupportNode *>(child);
        if (!node)
            continue;
        if (node->mName == kCarrierName) {
            if (passOn)
                node->SetTransformation(matrix, true);
        } else {
            // The element's own placement stays, but it is drawn through this carrier now.
            node->mTransfBuffDirty = true;
        }
    }
}

// Example with moves along x: an element generated at 12 while the host stood at 10 is drawn at 15
// - 10 + 12 = 17 once the host is at 15.
QMatrix4x4 SupportNode::WorldTransform() const
{
    const auto *carrier = qobject_cast<const SupportNode *>(mParent);
    if (carrier && carrier->mName == kCarrierName)
        return carrier->mTransformation * carrier->mHostMatrixInv * mTransformation;
    return mTransformation;
}

QMatrix4x4 SupportNode::GetTransform()
{
    return WorldTransform();
}

int SupportNode::MirrorParity() const
{
    // An odd number of mirrored axes makes the determinant negative and reverses the winding; two
    // mirrors cancel out and give 0.
    return WorldTransform().determinant() < 0 ? 1 : 0;
}

bool SupportNode::IsGroup() const
{
    // A support's own carrier has the same name but hangs under another support node, so the
    // parent's type tells them apart.
    return mName == kCarrierName && mParent && !qobject_cast<const SupportNode *>(mParent);
}

QVector3D SupportNode::MapToWorld(const QVector3D &point) const
{
    QMatrix4x4 m = mTransformation;
    if (mName == kCarrierName)
        m = m * mHostMatrixInv;
    return m.map(point);
}

void SupportNode::SetAlpha(float alpha, bool passOn)
{
    if (mNodeType == QLatin1String("RaftSupportNode") || mName.contains(QLatin1String("ground"))) {
        mAlpha = alpha;
        mColor.setW(alpha);
    }
    if (passOn) {
        for (BaseNode *child : mChildren) {
            if (child)
                child->SetAlpha(alpha, true);
        }
    }
}

BaseNode *SupportNode::FinishClone(SupportNode *copy) const
{
    if (mObject)
        copy->mNodeState = 0;
    return copy;
}

BaseNode *SupportNode::clone() const
{
    return FinishClone(new SupportNode(*this));
}

SupportNode *SupportNode::BackToSupportNode()
{
    // Matches by substring, unlike the exact comparisons elsewhere. The climb ends with null at
    // the first parent that is not a support node.
    if (IsSupportType(mNodeType) && mName.contains(kCarrierName))
        return this;
    if (auto *parent = qobject_cast<SupportNode *>(mParent))
        return parent->BackToSupportNode();
    return nullptr;
}

InstNode *SupportNode::SetEditSel(bool selected, const QString &)
{
    // Climbs past support-typed ancestors. The instance must be deselected before this node is
    // selected, or the new selection would be cleared with the rest.
    BaseNode *node = mParent;
    for (auto *inst = qobject_cast<InstNode *>(node); inst && IsSupportType(inst->GetType());
         inst = qobject_cast<InstNode *>(node))
        node = node->GetParent();
    auto *instance = qobject_cast<InstNode *>(node);
    const QString supports = QStringLiteral("SupportNode");
    if (instance)
        instance->SetSelected(false, supports);
    InstNode::SetSelected(selected, supports);
    return instance;
}

SupportNode *SupportNode::ChildNamed(const QString &name, bool last) const
{
    SupportNode *found = nullptr;
    for (BaseNode *child : mChildren) {
        auto *node = qobject_cast<SupportNode *>(child);
        if (node && node->mName == name) {
            found = node;
            if (!last)
                break;
        }
    }
    return found;
}

SupportShapePara SupportNode::GetSupportShape()
{
    return mSupportShape;
}

void SupportNode::SetSupportShape(const SupportShapePara &shape)
{
    mSupportShape = shape;
}

void SupportNode::SetInstPara(InstNode *node, QVector3D from, QVector3D to, float diameter)
{
    // From (0, 0, 2) to (0, 0, 10) with diameter 1 gives bounds (1, 1, 8), no rotation and a
    // centre at z = 6. Swapping the ends turns the element round, which matters for tapered
    // shapes.
    const QVector3D direction = to - from;
    // Placed without the on-plate step of the instance setters: the final position overrides
    // it, and each step would cost a transform pass on the GPU.
    node->SetWScaleBound(QVector3D(diameter, diameter, direction.length()), false);
    const QQuaternion rotation = QQuaternion::rotationTo(QVector3D(0, 0, 1), direction.normalized());
    if (rotation != node->GetWQuaternion())
        node->SetWQuaternion(rotation, false);
    node->SetWPos((from + to) * 0.5f);
    // The world box follows from the new placement when it is next asked for.
    node->SetTransformBuffDirty(true, false);
}

void SupportNode::SetSpherePara(InstNode *node, QVector3D &centre, float diameter)
{
    node->SetWScaleBound(QVector3D(diameter, diameter, diameter), false);
    node->SetWPos(centre);
    node->SetTransformBuffDirty(true, false);
}

void SupportNode::SetPivotPara(InstNode *parent, QVector3D &centre, const TreeShapePara &shape)
{
    auto *ball = NewElement<SupportNode>(QStringLiteral("Sphere"), parent->GetType(), QStringLiteral("pivot"));
    if (!ball)
        return;
    SetSpherePara(ball, centre, std::min(shape.mid.diameter, shape.top.diameter));
    parent->AddChildNode(ball);
}

// The ends arrive as to, from: the reverse of SetInstPara's order.
SupportNode *SupportNode::SetMidPara(InstNode *parent, QVector3D &to, QVector3D &from, const MidSupportShape &shape)
{
    auto *mid = NewElement<SupportNode>(shape.shape, parent->GetType(), QStringLiteral("mid"));
    if (!mid)
        return nullptr;
    mid->SetSelected(parent->IsSelected(parent->GetType()), QStringLiteral("InstAllNode"));
    SetInstPara(mid, from, to, shape.diameter);
    parent->AddChildNode(mid);
    return mid;
}

namespace {

// Inverts the placement of SetInstPara for a unit element drawn with m.
void readSegment(const QMatrix4x4 &m, QVector3D &from, QVector3D &to, float &diameter)
{
    // The ends lie at z = 0.5 and -0.5 around the element's origin. With bounds (1, 1, 8) centred
    // at z = 6 they map to 10 and 2; the side point lands 0.5 from the midpoint, so the diameter
    // is 1.
    to = m.map(QVector3D(0, 0, 0.5f));
    from = m.map(QVector3D(0, 0, -0.5f));
    diameter = 2.0f * (m.map(QVector3D(0.5f, 0, 0)) - (from + to) * 0.5f).length();
}

} // namespace

void SupportNode::GetInstStruct(InstNode *element, QVector3D &from, QVector3D &to, float &diameter)
{
    readSegment(element->GetTransform(), from, to, diameter);
}

void SupportNode::TakePlaced(SupportNode *element, QVector3D &from, QVector3D &to)
{
    // Rebuilding works in the coordinates the support was generated in, so the new part
    // follows the model exactly like the parts kept.
    float diameter = 0;
    // Must come before the deletion, after which the caller's element pointer dangles.
    readSegment(element->GetTransformation(), from, to, diameter);
    DelChildNode(element);
}

// Ends are appended in pairs, from before to; when the result is false, out is untouched.
bool SupportNode::AppendMidEnds(BaseNode *child, std::vector<MV_AutoSupport::Vec3f> &out)
{
    auto *element = qobject_cast<SupportNode *>(child);
    if (!element || !element->mName.contains(QLatin1String("mid")))
        return false;
    QVector3D from;
    QVector3D to;
    float diameter = 0;
    GetInstStruct(element, from, to, diameter);
    out.push_back(toEngine(from));
    out.push_back(toEngine(to));
    return true;
}

void SupportNode::CarriersMoved(const std::map<int, int> &) {}

template <class Change>
void SupportNode::ChangeChildren(Change change)
{
    if (!IsGroup())
        return change();
    // After the change these pointers may refer to freed nodes, so they serve as addresses to
    // compare and must not be dereferenced. Removing position 1 of three reports 1 -> -1 and 2 ->
    // 1.
    const std::vector<BaseNode *> before = mChildren;
    change();
    const std::map<int, int> moved = movedPositions(before, mChildren);
    if (!moved.empty())
        CarriersMoved(moved);
}

void SupportNode::DelChildNode(BaseNode *node)
{
    // The InstNode qualifier is needed: an unqualified call would re-enter this override without
    // end.
    ChangeChildren([&] { InstNode::DelChildNode(node); });
}

void SupportNode::RemoveChildNode(BaseNode *node)
{
    ChangeChildren([&] { InstNode::RemoveChildNode(node); });
}

void SupportNode::ClearChilds()
{
    ChangeChildren([&] { InstNode::ClearChilds(); });
}

void SupportNode::DeleteSelected(const QString &type)
{
    ChangeChildren([&] { InstNode::DeleteSelected(type); });
}

void SupportNode::AttachToInstance(SupportNode *carrier, InstNode *instance, bool passOn)
{
    const QMatrix4x4 placement = instance->GetTransformation();
    carrier->SetTransformation(placement, passOn);
    // Placement times its inverse is the identity, so elements first appear where they were
    // generated. For a singular matrix inverted() returns the identity, and nothing would cancel.
    carrier->SetHostMatrixInv(placement.inverted(), true);
}
