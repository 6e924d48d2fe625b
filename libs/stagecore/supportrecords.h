#pragma once
// Plain records of the support nodes: the shape a tree was built with, the width of a tiny
// pin, and a tree's trunk as manual placement reads it to find neighbouring trees.

#include "supportshapepara.h"
#include "vec.h"

// The top, middle and bottom records of a SupportShapePara, laid out as they are there.
struct TreeShapePara {
    TopSupportShape top;
    MidSupportShape mid;
    BottSupportShape bott;
};

struct TinyShapePara {
    float diameter = 0;  // mm
};

struct SupportMidSeg {
    MV_AutoSupport::Vec3f lower;  // the trunk end with the smaller z
    MV_AutoSupport::Vec3f upper;
    int reserved = 0;             // not used by the trees made here; stays 0
    int elementIndex = -1;        // the tree's position in its instance's tree group
};
