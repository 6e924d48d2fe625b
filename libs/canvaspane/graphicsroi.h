#pragma once

// Regions of interest on a picture. A region is a rectangle item with handles ("anchors"):
// eight on its edges and corners that resize it, one circular handle above it that rotates it,
// and a small centre dot. Handles are point marks, so they keep their size on screen.

#include "canvaspane_global.h"

#include <QColor>
#include <QObject>

namespace GraphicsRoi {
Q_NAMESPACE_EXPORT(CANVASPANE_EXPORT)

// Where a handle sits on its rectangle; "Borde" handles lie on the outline, "Outer" ones a
// fixed screen distance outside it.
enum AnchorPosType {
    Unknow = 0,
    BordeLeft = 1,
    BordeRight = 2,
    BordeTop = 4,
    BordeBottom = 8,
    BordeTopLeft = 16,
    BordeTopRight = 32,
    BordeBottomLeft = 64,
    BordeBottomRight = 128,
    InnerLeft = 256,
    InnerRight = 512,
    InnerTop = 1024,
    InnerBottom = 2048,
    OuterLeft = 4096,
    OuterRight = 8192,
    OuterTop = 16384,
    OuterBottom = 32768,
    Center = 32769,
    EllipseStart = 32770,
    EllipseStop = 32771,
    PolygonPos = 32772,
};
Q_ENUM_NS(AnchorPosType)

// What dragging a handle does: move its own edge, move it and the opposite edge mirrored,
// shrink or grow all four sides together, or rotate the region.
enum AnchorMoveMode { FixedPos = 0, EdgeMove = 1, OppositeMove = 2, WholeMove = 3, Rotation = 4 };
Q_ENUM_NS(AnchorMoveMode)

enum RoiType { RectRoi = 65546, EllipseRoi = 65547, RingRoi = 65548, PolygonRoi = 65549, UserRoiPartType = 65550 };
Q_ENUM_NS(RoiType)

enum RoiPartType {
    Anchor = 65550,
    RectAnchor = 65551,
    EllipseAnchor = 65552,
    RingAnchor = 65553,
    PolygonAnchor = 65554,
};
Q_ENUM_NS(RoiPartType)

// What every region of interest offers about its handles.
class CANVASPANE_EXPORT IRoi {
public:
    virtual ~IRoi();

    virtual void setAnchorBordeColor(const QColor& color) = 0;
    virtual void setAnchorFillColor(const QColor& color) = 0;
    virtual void setResizeAnchorVisible(bool visible) = 0;
    virtual void setRotateAnchorVisible(bool visible) = 0;
    virtual void setRotatable(bool rotatable) = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual void setMovable(bool movable) = 0;
    virtual void setCentreVisible(bool visible) = 0;
    virtual void setAnchorAutoHide(bool autoHide) = 0;

protected:
    QColor m_anchorBordeColor = QColor(153, 204, 255, 200).darker(200);
    QColor m_anchorFillColor = QColor(153, 204, 255, 200);
    bool m_rotatable = false;
    bool m_resizable = false;
    bool m_centreVisible = false;
    bool m_anchorAutoHide = false;
};

} // namespace GraphicsRoi

Q_DECLARE_INTERFACE(GraphicsRoi::IRoi, "org.qt-project.Qt.GraphicsRoiLib.IRoi")
