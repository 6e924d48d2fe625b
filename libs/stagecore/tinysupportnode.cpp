/*
 * Builds thin pins under an instance and reads their ends back. Both public generators feed one
 * loop that makes a carrier per pin, lets it build its own elements, and then hangs it in the
 * instance's pin group. The diameter kept in the carrier's shape sizes all its elements.
 */
#include "tinysupportnode.h"

#include "supportpoints_p.h"

namespace {
const QString kType = QStringLiteral("TinySupportNode");
}

TinySupportNode::TinySupportNode() = default;

TinySupportNode::TinySupportNode(Object3D *object, unsigned flags) : SupportNode(object, flags) {}

TinySupportNode::TinySupportNode(MV_AutoSupport::Vec3f lower, MV_AutoSupport::Vec3f upper,
                                 const TinyShapePara &shape)
{
    SetPara(toQt(lower), toQt(upper), shape);
}

TinySupportNode::TinySupportNode(const TinySupportNode &other) : SupportNode(other), mShape(other.mShape) {}

TinySupportNode::~TinySupportNode() = default;

BaseNode *TinySupportNode::clone() const
{
    return FinishClone(new TinySupportNode(*this));
}

void TinySupportNode::GenerateTinyPins(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins)
{
    generate(instance, pins, nullptr, GetSupportShape().mid.diameter * 0.5f);
}

void TinySupportNode::GenerateTinyPins(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins,
                                       const std::vector<TinyShapePara> &shapes)
{
    generate(instance, pins, &shapes, 0);
}

// With shapes given, diameter is not used; without them every pin gets it. A missing group ends
// the call before anything is made.
void TinySupportNode::generate(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins,
                               const std::vector<TinyShapePara> *shapes, float diameter)
{
    auto *group = GroupOf<TinySupportNode>(instance, kType);
    if (!group)
        return;
    for (size_t i = 0; i < pins.size() && (!shapes || i < shapes->size()); ++i) {
        // A skipped entry still uses up its index, so pins and shapes stay paired: if pin 1 is
        // malformed, pin 2 still takes shapes[2].
        if (pins[i].size() != 2)
            continue;
        auto *pin = new TinySupportNode();
        pin->SetPara(toQt(pins[i][0]), toQt(pins[i][1]), shapes ? (*shapes)[i] : TinyShapePara{diameter});
        group->AddChildNode(pin);
        pin->SetType(kType);
        pin->SetName(QStringLiteral("node"));
        AttachToInstance(pin, instance, true);
    }
    group->SetSelected(false, QStringLiteral("InstAllNode"));
}

// Adds elements without removing earlier ones, so it expects a carrier that has none yet. An
// element that cannot be created is left out and the others are still built.
void TinySupportNode::SetPara(QVector3D lower, QVector3D upper, const TinyShapePara &shape)
{
    // Must come first: the ball and base helpers below read their size from mShape.
    mShape = shape;
    if (auto *body = NewElement<TinySupportNode>(QStringLiteral("Cylinder"), kType, QStringLiteral("mid"))) {
        SetInstPara(body, lower, upper, mShape.diameter);
        AddChildNode(body);
    }
    SetPivotPara(upper);
    // The plate is at z = 0. A foot at or below it gets a base, one above it, resting on the model
    // for instance, gets a ball.
    if (lower.z() <= 0)
        SetBottPara(lower);
    else
        SetPivotPara(lower);
}

void TinySupportNode::SetPivotPara(QVector3D &centre)
{
    if (auto *ball = NewElement<TinySupportNode>(QStringLiteral("Sphere"), kType, QStringLiteral("pivot"))) {
        SetSpherePara(ball, centre, mShape.diameter);
        AddChildNode(ball);
    }
}

void TinySupportNode::SetBottPara(QVector3D &foot)
{
    auto *base = NewElement<TinySupportNode>(QStringLiteral("Prism"), kType, QStringLiteral("tinyground"));
    if (!base)
        return;
    // A prism as wide as it is long, standing on the foot.
    const float h = float(double(mShape.diameter) * 2.5);
    // For a diameter of 0.4 the prism is 1.0 high and 1.0 wide, running from 1.0 above the foot
    // down to it.
    SetInstPara(base, foot + QVector3D(0, 0, h), foot, h);
    AddChildNode(base);
}

void TinySupportNode::GetTinyBar(std::vector<MV_AutoSupport::Vec3f> &out)
{
    for (BaseNode *child : mChildren)
        AppendMidEnds(child, out);
}

const TinyShapePara &TinySupportNode::GetShapePara() const
{
    return mShape;
}
