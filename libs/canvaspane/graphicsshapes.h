#pragma once

// Overlay items drawn on a picture. Terms used across the family:
//  - outline: the path an item draws (a rectangle, an arc, a polyline...);
//  - hit shape: the outline stroked with the item's pen, used for picking; a cosmetic pen is
//    stroked one scene unit wide whatever its own width, so thin overlays stay easy to hit;
//  - scale source: the object whose zoom a point mark cancels, so the mark keeps its size on
//    screen (normally the picture the mark sits on).
// Bounding rectangles and hit shapes are cached and only recomputed through updateShape().

#include "canvaspane_global.h"

#include <QObject>

namespace GraphicsShapes {
Q_NAMESPACE_EXPORT(CANVASPANE_EXPORT)

// Item type numbers; the region-of-interest kinds continue after UserShapeType.
enum ShapeType {
    ShapeRect = 65537,
    ShapePoint = 65538,
    ShapeEllipse = 65539,
    ShapeLine = 65540,
    ShapePath = 65541,
    ShapePolygon = 65542,
    ShapePixmap = 65543,
    ShapeSimpleText = 65544,
    UserShapeType = 65545,
};
Q_ENUM_NS(ShapeType)

class GraphicsShapeItem;
class GraphicsItemRect;
class GraphicsItemEllipse;
class GraphicsItemPoint;
class GraphicsItemLine;
class GraphicsItemPath;
class GraphicsItemPolygon;
class GraphicsItemSimpleText;
class GraphicsLayoutItemSimpleText;
class GraphicsItemPixmap;

} // namespace GraphicsShapes
