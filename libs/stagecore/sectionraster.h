#pragma once
// Layer images drawn on the CPU from the cuts of LayerSections, giving what the stencil count
// of the layer renderer gives: a sample is lit where the cuts wind round it a positive number
// of times, sampled where the renderer samples (pixel centres, or the driver's multisample
// positions), and a pixel of several samples takes the resolved grey of its lit ones.
// Immutable: any thread may render.

#include <QImage>
#include <QPointF>
#include <QSize>

#include <memory>
#include <vector>

class LayerSections;

class SectionRaster {
public:
    // How the plate maps onto the image.
    struct Grid {
        QSize size;
        // Image position of the world origin, and pixels per millimetre; image x runs against
        // world x (the layer is seen from above, mirrored), image y against world y.
        double originX = 0, originY = 0;
        double pixelsPerMmX = 1, pixelsPerMmY = 1;
        // Sample positions within a pixel, in image axes (y down), and the grey of a pixel by
        // the number of its lit samples.
        std::vector<QPointF> samples{QPointF(0.5, 0.5)};
        std::vector<uchar> greys{0, 255};
    };

    SectionRaster(std::shared_ptr<const LayerSections> sections, Grid grid);

    // The layer at layermm, opaque black and white or grey: Format_ARGB32_Premultiplied,
    // Format_ARGB32 or Format_Grayscale8; Format_Mono where a pixel has one sample.
    QImage render(float layermm, QImage::Format format) const;

    const Grid &grid() const { return mGrid; }

private:
    std::shared_ptr<const LayerSections> mSections;
    Grid mGrid;
};
