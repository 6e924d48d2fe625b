#pragma once
// Connected regions of a layer image. A pixel is lit unless it is exactly opaque black
// (0xFF000000); transparent black counts as lit. The label grid is a 32-bit image used as a grid
// of ints: 0 where unlit, and one label of at least 2 for every 4-connected lit region (left,
// right, above, below; corners do not connect). Labels are not consecutive. No state is kept
// between calls, so separate objects may run on separate threads.

class QImage;

class ConnComAnalysis {
public:
    ConnComAnalysis() = default;

    // Replaces labels with the label grid of image (not null; read only). Always true.
    bool TwoPass(QImage &image, QImage &labels);
    // Paints a label grid: opaque black for 0 and 1, one opaque colour per label otherwise,
    // drawn from the process's rand() in scan order of first appearance. Always true.
    bool LabelColor(const QImage &labels, QImage &colours);
};
