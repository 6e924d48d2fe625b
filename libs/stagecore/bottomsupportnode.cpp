/*
 * Builds, rebuilds and reads back the lower end of a support tree, held as carrier nodes whose
 * children are the placed mesh elements. GenerateBottNode chooses between a plate base and one
 * carrier per foot, ChangeBottPara remakes the elements of an existing carrier, and GetElement
 * exports its two end points. The latter two tell elements apart only by the child names "bott",
 * "bottground" and "contact", so these strings must stay in step. SetContactPara has to run before
 * SetBottPara, because it shifts the foot that SetBottPara then builds to.
 */
#include "bottomsupportnode.h"

#include "supportpoints_p.h"

namespace {
const QString kType = QStringLiteral("BottomSupportNode");
const QString kAll = QStringLiteral("InstAllNode");

BottomSupportNode *newCarrier()
{
    auto *carrier = new BottomSupportNode();
    carrier->SetType(kType);
    carrier->SetName(QStringLiteral("node"));
    return carrier;
}
}

BottomSupportNode::BottomSupportNode() = default;

BottomSupportNode::BottomSupportNode(const BottomSupportNode &other)
    : SupportNode(other), mContactPoint(other.mContactPoint)
{
}

BottomSupportNode::~BottomSupportNode() = default;

BaseNode *BottomSupportNode::clone() const
{
    return FinishClone(new BottomSupportNode(*this));
}

void BottomSupportNode::GenerateBottNode(SupportNode *parent, MV_AutoSupport::Vec3f trunkLower,
                                         const std::vector<MV_AutoSupport::Vec3f> &feet, const TreeShapePara &shape)
{
    QVector3D lower = toQt(trunkLower);
    // Compared in double: a foot at the float 0.001 lies just above the plate.
    if (feet.size() == 1 && double(feet[0][2]) <= 0.001) {
        BottomSupportNode *carrier = newCarrier();
        carrier->SetBottGround(toQt(feet[0]), lower, shape.bott);
        parent->AddChildNode(carrier);
        return;
    }
    // An empty list adds nothing. With two or more feet even one at z = 0 gets a contact carrier,
    // since the plate branch needs exactly one foot.
    for (const MV_AutoSupport::Vec3f &foot : feet) {
        BottomSupportNode *carrier = newCarrier();
        QVector3D end = toQt(foot);
        // Moves end through the reference, so the next call builds to the shifted point and not to
        // the raw foot.
        carrier->SetContactPara(end, lower, shape.bott);
        carrier->SetBottPara(end, lower, shape);
        parent->AddChildNode(carrier);
    }
}

SupportNode *BottomSupportNode::SetBottGround(QVector3D ground, QVector3D trunkLower, const BottSupportShape &shape)
{
    auto *base = NewElement<SupportNode>(shape.shape, kType, QStringLiteral("bottground"));
    if (!base)
        return nullptr;
    // The new element takes over the carrier's own selection state, so a rebuilt part matches the
    // rest.
    base->SetSelected(IsSelected(kAll), kAll);
    SetInstPara(base, trunkLower, ground, shape.diameter);
    AddChildNode(base);
    return base;
}

SupportNode *BottomSupportNode::SetBottPara(QVector3D &foot, QVector3D &trunkLower, const TreeShapePara &shape)
{
    auto *element = NewElement<SupportNode>(shape.top.shape, kType, QStringLiteral("bott"));
    if (!element)
        return nullptr;
    element->SetSelected(IsSelected(kAll), kAll);
    SetInstPara(element, trunkLower, foot, shape.top.diameter);
    AddChildNode(element);
    return element;
}

SupportNode *BottomSupportNode::SetContactPara(QVector3D &foot, QVector3D &trunkLower, const BottSupportShape &shape)
{
    mContactPoint = foot;
    // If foot and trunkLower coincide, the normalized vector is zero and the foot stays where it
    // is.
    const QVector3D direction = (foot - trunkLower).normalized();
    foot += direction * shape.contactDepth;
    if (shape.contactShape == QLatin1String("None"))
        return nullptr;
    auto *ball = NewElement<SupportNode>(QStringLiteral("Sphere"), kType, QStringLiteral("contact"));
    if (!ball)
        return nullptr;
    ball->SetSelected(IsSelected(kAll), kAll);
    // Pulls the foot back by half the ball. With the trunk at z = 10, a foot at z = 2, depth 0.5
    // and diameter 1, the foot goes to 1.5 and then back to 2.0, where both the ball and the later
    // "bott" are placed.
    foot -= direction * (shape.contactDiameter * 0.5f);
    SetSpherePara(ball, foot, shape.contactDiameter);
    AddChildNode(ball);
    return ball;
}

void BottomSupportNode::ChangeBottPara(const TreeShapePara &shape, SupportNode *&made)
{
    SupportNode *ball = nullptr;
    SupportNode *base = nullptr;
    for (BaseNode *child : mChildren) {
        if (auto *element = qobject_cast<SupportNode *>(child))
            (element->GetName() == QLatin1String("contact") ? ball : base) = element;
    }
    // The old ball goes first because SetContactPara adds a new one, or none if the new shape is
    // "None".
    if (ball)
        DelChildNode(ball);
    // made is left untouched on this and the next early return, so the caller must initialise it.
    if (!base)
        return;
    const QString name = base->GetName();
    if (name != QLatin1String("bott") && name != QLatin1String("bottground"))
        return;
    QVector3D lower;
    QVector3D end;
    TakePlaced(base, lower, end);
    if (name == QLatin1String("bott")) {
        // Starts from the stored contact point because end already contains the old offset. With a
        // foot at z = 2, depth 0.5 and no ball, end is 1.5, and starting there would give 1.0.
        QVector3D foot = mContactPoint;
        SetContactPara(foot, lower, shape.bott);
        made = SetBottPara(foot, lower, shape);
    } else {
        made = SetBottGround(end, lower, shape.bott);
    }
    SetSelected(true, QStringLiteral("SupportNode"));
}

void BottomSupportNode::GetElement(MV_AutoSupport::TreeInfo::TreeElement &out)
{
    for (BaseNode *child : mChildren) {
        auto *element = qobject_cast<SupportNode *>(child);
        // The substring matches both "bott" and "bottground" but not "contact". Only the first
        // match is exported, and without one out stays unchanged.
        if (!element || !element->GetName().contains(QLatin1String("bott")))
            continue;
        QVector3D lower;
        QVector3D end;
        float diameter = 0;
        GetInstStruct(element, lower, end, diameter);
        out.trunkPoints.push_back(toEngine(lower));
        out.trunkPoints.push_back(toEngine(element->GetName() == QLatin1String("bott") ? MapToWorld(mContactPoint) : end));
        return;
    }
}
