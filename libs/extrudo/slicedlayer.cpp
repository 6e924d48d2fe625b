/*
 * Gives a layer value semantics over the raw part pointers it owns. Copying allocates new parts,
 * moving hands the pointers over and empties the source, and assignment and destruction delete the
 * parts held before.
 */
#include "slicedlayer.h"

#include <utility>

namespace {

QList<LayerPart *> copyParts(const QList<LayerPart *> &parts)
{
    QList<LayerPart *> copies;
    copies.reserve(parts.size());
    for (const LayerPart *part : parts)
        copies << new LayerPart(*part);
    return copies;
}

} // namespace

SlicedLayer::SlicedLayer(const SlicedLayer &other) : layerParts(copyParts(other.layerParts)), height(other.height)
{
}

SlicedLayer &SlicedLayer::operator=(const SlicedLayer &other)
{
    if (this != &other) {
        // Copying comes before deleting, so an allocation that throws leaves this layer as it was.
        QList<LayerPart *> copies = copyParts(other.layerParts);
        qDeleteAll(layerParts);
        layerParts = std::move(copies);
        height = other.height;
    }
    return *this;
}

SlicedLayer::SlicedLayer(SlicedLayer &&other) noexcept : layerParts(std::move(other.layerParts)), height(other.height)
{
    other.layerParts.clear();
}

SlicedLayer &SlicedLayer::operator=(SlicedLayer &&other) noexcept
{
    if (this != &other) {
        qDeleteAll(layerParts);
        layerParts = std::move(other.layerParts);
        // A pointer left behind in other would be deleted a second time by its destructor.
        other.layerParts.clear();
        height = other.height;
    }
    return *this;
}

SlicedLayer::~SlicedLayer()
{
    qDeleteAll(layerParts);
}
