#pragma once
// The engine's layer model: a layer's islands (parts), each with its wall loops, its solid and
// sparse fill regions and the fill lines clipped into them.

#include "extrudo_global.h"

#include <QList>

#include <clipper.hpp>

struct EXTRUDO_EXPORT LayerPart {
    // Entry 0 is the island's outline, one outer ring with its holes; entry k is entry k - 1
    // moved inward by one line width. Entries may be empty where the island is too thin.
    QList<ClipperLib::Paths> shells;
    ClipperLib::Paths solidArea;
    ClipperLib::Paths infillArea;
    // One entry per run of neighbouring fill lines, in print order.
    QList<ClipperLib::Paths> solidLines;
    // The lines of infillArea or, for a support island, of shells[0].
    QList<ClipperLib::Paths> infillLines;
    int isSupport = 0;
};

// Owns its parts; a copy holds copies of them, so a layer can live in a QMap.
struct EXTRUDO_EXPORT SlicedLayer {
    SlicedLayer() = default;
    SlicedLayer(const SlicedLayer &other);
    SlicedLayer &operator=(const SlicedLayer &other);
    SlicedLayer(SlicedLayer &&other) noexcept;
    SlicedLayer &operator=(SlicedLayer &&other) noexcept;
    ~SlicedLayer();

    QList<LayerPart *> layerParts;
    // mm: the cutting-plane z of the last object whose layer was added under this layer's key.
    float height = 0;
};
