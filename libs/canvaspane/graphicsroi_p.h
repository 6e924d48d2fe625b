#pragma once

#include "graphicsroirect.h"
#include "graphicsshapes_p.h"
#include "rectroianchor.h"

class QGraphicsDropShadowEffect;
class QPauseAnimation;

namespace GraphicsRoi {

class GraphicsRoiRectPrivate : public GraphicsShapes::GraphicsItemRectPrivate {
    Q_DECLARE_PUBLIC(GraphicsRoiRect)
public:
    ~GraphicsRoiRectPrivate() override;

    // The eight edge handles, in the order left, right, top, bottom and the four corners.
    RectRoiAnchor* edgeAnchors[8] = {};
    RectRoiAnchor* rotateAnchor = nullptr;
    RectRoiAnchor* centreAnchor = nullptr;
    QPauseAnimation* hideDelay = nullptr;
};

class RoiAnchorPrivate : public GraphicsShapes::GraphicsItemPointPrivate {
    Q_DECLARE_PUBLIC(RoiAnchor)
public:
    // Owned by the handle once installed as its graphics effect.
    QGraphicsDropShadowEffect* shadow = nullptr;
    int outerDistance = 13;
};

class RectRoiAnchorPrivate : public RoiAnchorPrivate {
    Q_DECLARE_PUBLIC(RectRoiAnchor)
public:
    AnchorPosType posType = Unknow;
    AnchorMoveMode moveMode = EdgeMove;
};

} // namespace GraphicsRoi
