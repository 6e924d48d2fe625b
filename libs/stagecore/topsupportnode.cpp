/*
 * Builds the tip that joins a tree to the model and rebuilds it when its shape changes. The
 * contact step comes first, because it shifts the tip in place and the top segment must end at the
 * shifted position. The unshifted contact point is kept in the carrier, so a rebuild starts from
 * it and shifts do not add up.
 */
#include "topsupportnode.h"

#include "supportpoints_p.h"

namespace {
const QString kType = QStringLiteral("TopSupportNode");
}

TopSupportNode::TopSupportNode() = default;

TopSupportNode::TopSupportNode(const TopSupportNode &other) = default;

TopSupportNode::~TopSupportNode() = default;

BaseNode *TopSupportNode::clone() const
{
    return FinishClone(new TopSupportNode(*this));
}

void TopSupportNode::GenerateTopNode(SupportNode *parent, QVector3D joint, QVector3D tip, const TopSupportShape &shape)
{
    auto *carrier = new TopSupportNode();
    carrier->SetType(kType);
    carrier->SetName(QStringLiteral("node"));
    QVector3D end = tip;
    carrier->SetContactPara(end, joint, shape);
    carrier->SetTopPara(end, joint, shape);
    parent->AddChildNode(carrier);
}

// Example with joint (0,0,0), tip (0,0,10), depth 0.2 and ball diameter 0.4: the tip moves to z =
// 10.2, then back by the radius to 10.0, where the ball is placed and the top will end. Without a
// ball it stays at 10.2. If joint and tip coincide the direction is zero and nothing shifts.
SupportNode *TopSupportNode::SetContactPara(QVector3D &tip, QVector3D &joint, const TopSupportShape &shape)
{
    mPoint = toEngine(tip);
    const QVector3D direction = (tip - joint).normalized();
    tip += direction * shape.contactDepth;
    if (shape.contactShape == QLatin1String("None"))
        return nullptr;
    auto *ball = NewElement<SupportNode>(QStringLiteral("Sphere"), kType, QStringLiteral("contact"));
    if (!ball)
        return nullptr;
    // New elements take over the carrier's selection state, so a rebuilt tip matches the rest of
    // its model.
    ball->SetSelected(IsSelected(QStringLiteral("InstAllNode")), QStringLiteral("InstAllNode"));
    tip -= direction * (shape.contactDiameter * 0.5f);
    SetSpherePara(ball, tip, shape.contactDiameter);
    AddChildNode(ball);
    return ball;
}

SupportNode *TopSupportNode::SetTopPara(QVector3D &tip, QVector3D &joint, const TopSupportShape &shape)
{
    auto *top = NewElement<SupportNode>(shape.shape, kType, QStringLiteral("top"));
    if (!top)
        return nullptr;
    top->SetSelected(IsSelected(QStringLiteral("InstAllNode")), QStringLiteral("InstAllNode"));
    SetInstPara(top, joint, tip, shape.diameter);
    AddChildNode(top);
    return top;
}

void TopSupportNode::ChangeContactPara(const TopSupportShape &shape, SupportNode *&made)
{
    if (SupportNode *ball = ChildNamed(QStringLiteral("contact"), true))
        DelChildNode(ball);
    SupportNode *old = ChildNamed(QStringLiteral("top"), true);
    if (!old)
        return;
    QVector3D joint;
    QVector3D end;
    TakePlaced(old, joint, end);
    // Only the joint is taken from the old segment. Its other end already includes the old depth
    // and radius, so the tip restarts from the stored point.
    QVector3D tip = toQt(mPoint);
    SetContactPara(tip, joint, shape);
    // Null when the new shape has no mesh; callers must check it before use.
    made = SetTopPara(tip, joint, shape);
    SetSelected(true, QStringLiteral("SupportNode"));
}
