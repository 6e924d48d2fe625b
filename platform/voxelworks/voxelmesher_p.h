#pragma once
// The meshing step of the voxel generator: one layer's boxes against the layers below and above.

#include "object3ddata.h"

#include <QtGlobal>

#include <vector>

class QBitArray;
class QImage;

namespace VoxelMesher {

// One layer as lit bits, 64 pixels to a word, each row starting on a new word. Bit x of a word
// is pixel x mod 64 of its run.
struct LayerBits {
    int width = 0;
    int height = 0;
    int rowWords = 0;
    std::vector<quint64> words;

    LayerBits() = default;
    LayerBits(int w, int h);
    const quint64 *row(int y) const { return words.data() + size_t(y) * size_t(rowWords); }
    quint64 *row(int y) { return words.data() + size_t(y) * size_t(rowWords); }
    bool empty() const;
    // False for a layer that could not be read (and for a moved-from one).
    bool valid() const { return width > 0 && height > 0 && words.size() == size_t(rowWords) * size_t(height); }
    bool sameSize(const LayerBits &other) const { return width == other.width && height == other.height; }
};

// From the plugins' form: width x height bits, row after row without padding. Empty bits when
// the count does not match.
LayerBits fromBitArray(const QBitArray &bits, int width, int height);
// Lit where a pixel is not black.
LayerBits fromImage(const QImage &image);

// Where the boxes go: pixel (0, 0) lies at the far left corner the slicer maps it to.
struct Geometry {
    float pitchX = 0.05f;  // mm per pixel
    float pitchY = 0.05f;
    float layerHeight = 0.05f;
    int width = 0;   // pixels of the screen
    int height = 0;
};

// Appends the faces of layer number layer that border on unlit space; below and above are the
// neighbouring layers or null at the ends. All three have one size.
void meshLayer(const LayerBits *below, const LayerBits &layer, const LayerBits *above, int index,
               const Geometry &geometry, Object3DData &out);

} // namespace VoxelMesher
