#pragma once
// The shape of supports, from top to bottom: the contact tip that touches the model, the top
// section below it, the middle column, the base on the build platform with its lower contact,
// and the raft under all supports. Shape names are stored as the English words listed below,
// case included; editors show their translations.

#include <QMetaType>
#include <QString>
#include <QStringList>

struct TopSupportShape {
    QString contactShape;       // "None" or "Sphere"
    float contactDepth = 0;     // mm the tip enters the model (the penetration)
    float contactDiameter = 0;  // mm
    QString shape;              // "Cone" or "Pyramid"
    float diameter = 0;         // mm
    float length = 0;           // mm
    float angle = 0;            // degrees
};

struct MidSupportShape {
    QString shape;       // "Cube", "Cylinder" or "Prism"
    float diameter = 0;  // mm
    float length = 0;    // mm; shown but not editable, 0 in every preset
};

struct BottSupportShape {
    QString shape;              // base on the platform: "Skate", "Cube", "Cylinder" or "Prism"
    float diameter = 0;         // mm, the touch diameter
    float thickness = 0;        // mm
    QString contactShape;       // lower contact: "None" or "Sphere"
    float contactDiameter = 0;  // mm
    float contactDepth = 0;     // mm
};

// The raft kinds offered here are a subset of the support engine's "None", "Hull", "Cell",
// "Outline"; the consumer passes the name's position in that list as the engine's raft kind.
struct RaftSupportShape {
    QString shape;        // "None", "Cell" or "Outline"
    float thickness = 0;  // mm
    float inner = 0;      // mm, inner thickness
    float angle = 0;      // degrees
};

struct SupportShapePara {
    enum eShapeType : int { Light = 0, Medium = 1, Heavy = 2 };

    int shapeType = Light;  // the preset the record belongs to; indexes the two preset tables
    QString typeName;       // that preset's name
    TopSupportShape top;
    MidSupportShape mid;
    BottSupportShape bott;
    RaftSupportShape raft;

    // Sets shapeType from an exact preset name and returns it; any other name keeps it as it is.
    eShapeType getSupportShapeType(const QString& name);
};

// "Light", "Medium", "Heavy", indexed by SupportShapePara::eShapeType.
extern const QString SupportShapeType[3];

// The built-in presets, indexed by SupportShapePara::eShapeType.
extern const SupportShapePara SupportShapeStructArray[3];

// The names each choice box of the shape editor offers; item i of a box stands for entry i.
extern const QStringList TopContactShapeList;   // top.contactShape
extern const QStringList TopShapeList;          // top.shape
extern const QStringList MidShapeList;          // mid.shape
extern const QStringList BottShapeList;         // bott.shape
extern const QStringList BottContactShapeList;  // bott.contactShape
extern const QStringList RaftShapeList;         // raft.shape

// Registered under their own names when the library loads.
Q_DECLARE_METATYPE(TopSupportShape)
Q_DECLARE_METATYPE(MidSupportShape)
Q_DECLARE_METATYPE(BottSupportShape)
Q_DECLARE_METATYPE(RaftSupportShape)
Q_DECLARE_METATYPE(SupportShapePara)
