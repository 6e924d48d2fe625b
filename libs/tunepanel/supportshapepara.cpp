/*
 * Holds the choice lists of the shape editor and the three built-in support presets, and registers
 * the shape records with Qt's meta type system. Each preset is made by preset(), which combines
 * its row of PresetValues with the shape names and angles common to all three. Both preset tables
 * are indexed by eShapeType, so their order has to follow the enum.
 */
#include "supportshapepara.h"

#include <iterator>

// Built in this order within this file: the name lists, the preset names, then the presets,
// which copy the already built names.
const QStringList TopContactShapeList = {QStringLiteral("None"), QStringLiteral("Sphere")};
const QStringList TopShapeList = {QStringLiteral("Cone"), QStringLiteral("Pyramid")};
const QStringList MidShapeList = {QStringLiteral("Cube"), QStringLiteral("Cylinder"), QStringLiteral("Prism")};
const QStringList BottShapeList = {QStringLiteral("Skate"), QStringLiteral("Cube"), QStringLiteral("Cylinder"),
                                   QStringLiteral("Prism")};
const QStringList BottContactShapeList = {QStringLiteral("None"), QStringLiteral("Sphere")};
const QStringList RaftShapeList = {QStringLiteral("None"), QStringLiteral("Cell"), QStringLiteral("Outline")};

const QString SupportShapeType[3] = {QStringLiteral("Light"), QStringLiteral("Medium"), QStringLiteral("Heavy")};

namespace {

// The rows of SupportShapeStructArray fill these fields by position, so moving a field silently
// reassigns the numbers there.
struct PresetValues {
    float topContactDepth, topContactDiameter, topDiameter, topLength;
    float midDiameter;
    float bottDiameter, bottThickness, bottContactDiameter, bottContactDepth;
};

SupportShapePara preset(SupportShapePara::eShapeType type, const PresetValues& v)
{
    SupportShapePara p;
    p.shapeType = type;
    p.typeName = SupportShapeType[type];
    // The braces follow the member order of the records in the header; 72 is the top's angle in
    // degrees.
    p.top = {QStringLiteral("None"), v.topContactDepth, v.topContactDiameter, QStringLiteral("Cone"),
             v.topDiameter, v.topLength, 72};
    p.mid = {QStringLiteral("Cylinder"), v.midDiameter, 0};
    p.bott = {QStringLiteral("Skate"), v.bottDiameter, v.bottThickness, QStringLiteral("None"),
              v.bottContactDiameter, v.bottContactDepth};
    // The raft carries its sizes even with the shape "None", so choosing another shape starts from
    // 2.7 mm, 1 mm and 45 degrees.
    p.raft = {QStringLiteral("None"), 2.7f, 1, 45};
    return p;
}

} // namespace

const SupportShapePara SupportShapeStructArray[3] = {
    preset(SupportShapePara::Light, {0.3f, 0.5f, 0.8f, 2, 0.8f, 10, 0.5f, 0.4f, 0.2f}),
    preset(SupportShapePara::Medium, {0.4f, 0.8f, 1.2f, 2, 1.2f, 12, 1, 0.6f, 0.2f}),
    preset(SupportShapePara::Heavy, {0.6f, 1.0f, 1.5f, 3, 1.5f, 12, 2, 0.8f, 0.03f}),
};

// Compares with the built-in presets, case included: "Heavy" sets 2, "heavy" changes nothing. Only
// shapeType is written; typeName and the sub-records keep their values.
SupportShapePara::eShapeType SupportShapePara::getSupportShapeType(const QString& name)
{
    for (int i = 0; i < int(std::size(SupportShapeStructArray)); ++i) {
        if (name == SupportShapeStructArray[i].typeName) {
            shapeType = i;
            break;
        }
    }
    return eShapeType(shapeType);
}

static void registerSupportShapeMetaTypes()
{
    qRegisterMetaType<TopSupportShape>("TopSupportShape");
    qRegisterMetaType<MidSupportShape>("MidSupportShape");
    qRegisterMetaType<BottSupportShape>("BottSupportShape");
    qRegisterMetaType<RaftSupportShape>("RaftSupportShape");
    qRegisterMetaType<SupportShapePara>("SupportShapePara");
}
// Runs the registration during static initialisation, so queued connections can carry these
// records without a call from the application.
Q_CONSTRUCTOR_FUNCTION(registerSupportShapeMetaTypes)
