#pragma once
// The engine's own input records, filled field by field by the caller from its support shape
// and automatic-support settings. Lengths in millimetres, angles in degrees.

#include <string>

namespace MV_AutoSupport {

struct AutoSupportPara {
    float angle = 45.0f;    // a face overhangs when its normal lies within this angle of straight down
    float distance = 3.0f;  // minimum support length; lowered to 10 when above
    float density = 15.0f;  // percent; 0 finds no support points
    bool fill = false;      // supports may stand on the model
    int style = 0;          // 0 vertical, 1 tree; other values build no trees
};

struct SupportShape {
    int shapeType = 0;
    std::string shapeName;
    std::string contactShape;
    float topPenetrate = 0.2f;
    float contactDiameter = 0.5f;
    std::string topShape;
    float topDiameter = 0.8f;
    float topLength = 1.0f; // lowered to 4.5 when above
    float topAngle = 0.0f;
    std::string midShape;
    float midDiameter = 1.2f;
    float midLength = 0.0f;
    std::string bottShape;
    float bottDiameter = 3.0f;
    float bottThickness = 1.0f;
    float bottPenetrate = 0.0f;
    float reserved = 90.0f; // always 90, not read by the engine
    std::string raftShape = "None";
    float raftHeight = 2.7f;
    float raftInner = 1.0f;
    float raftAngle = 45.0f;
};

} // namespace MV_AutoSupport
