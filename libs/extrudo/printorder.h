#pragma once
// The order in which the G-code writer prints: the skirt, the parts of a layer, the wall loops
// of a part and its fill runs, and which part of the layer below a part takes its seams from.
//
// Coordinates are Clipper integer units, 1 mm = 1,000,000 units.

#include "extrudo_global.h"
#include "slicedlayer.h"

#include <QList>
#include <QMap>
#include <QVector>

#include <clipper.hpp>

#include <array>

// The parts ranked by the distance from p to their outline, nearest first (equal distances
// keep the parts' order). A part without outline loops ranks last.
EXTRUDO_EXPORT QList<LayerPart *> orderParts(const QList<LayerPart *> &parts, const ClipperLib::IntPoint &p);

// The part of the layer below whose seams part follows: the one whose outline box alone meets
// part's, or of several the one sharing the most area with it (the later on a tie); fallback
// when none does. Null without parts below.
EXTRUDO_EXPORT const LayerPart *referencePart(const QList<LayerPart *> &previousLayerParts, const LayerPart &part,
                                              const LayerPart *fallback);

// The number of a part's shells up to the first that holds no loop.
EXTRUDO_EXPORT int shellCount(const LayerPart &part);
// The shell printed at step j of n for a KelSettings::ShellsOrder; 0 is the outermost.
EXTRUDO_EXPORT int shellPrintOrder(int n, int j, int order);

// Where a run can be entered: the first and last point of its first line, the first and last
// point of its last line.
using RunEnds = std::array<ClipperLib::IntPoint, 4>;
// run must hold a line with points at both ends.
EXTRUDO_EXPORT RunEnds runEnds(const ClipperLib::Paths &run);

struct RunEntry {
    // Index into the runs, -1 when there is none.
    int run = -1;
    // An index into RunEnds: lines in reverse order for 2 and 3, each line reversed for 1 and 3.
    int entry = 0;
    bool reverseOrder() const { return entry >= 2; }
    bool reverseEach() const { return entry % 2 == 1; }
};
// The run and entry nearest to p; of equally near ones any.
EXTRUDO_EXPORT RunEntry nearestRunEntry(const QVector<RunEnds> &runs, const ClipperLib::IntPoint &p);

// Loops around the first layer, skirtDistance mm outside it, bridging gaps and recesses
// smaller than the layer itself. Empty without layers.
EXTRUDO_EXPORT ClipperLib::Paths skirtPaths(const QMap<int, SlicedLayer> &layers, float skirtDistance);
