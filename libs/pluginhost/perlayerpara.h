#pragma once
// The values a sliced file stores for each of its layers.

#include <QMetaType>

struct PerLayerPara {
    float zLiftDistance = 0;  // mm the plate lifts after the layer
    float exposureTime = 0;   // s
    float zLiftSpeed = 0;     // mm/s
    float layerHeight = 0;    // mm
};

Q_DECLARE_METATYPE(PerLayerPara)
