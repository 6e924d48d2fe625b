#pragma once
// The one-bit planes of the olk and orlin codecs, built from one pass over the image.
//
// Plane thresholds rise with the plane index, so a pixel is lit in planes 0 .. level - 1 for
// its own level, and plane i changes between two neighbouring pixels exactly when i lies
// between their levels. The pixels are therefore turned into levels once, and every plane keeps
// only the positions where it changes: writing a plane walks those few positions instead of
// every run of the image again, and an anti-aliased edge costs one position per plane it
// crosses.
//
// Run bytes: bit 7 lit, bits 0..6 the length, at most 125 pixels, except that the final run of
// a plane takes the last pixel when it continues it (so up to 126).

#include "pixelruns.h"

#include <QtGlobal>

#include <vector>

namespace CodecFrame {

class LitPlanes {
public:
    // levels: the runs of the image with each value replaced by its level (0 .. planes).
    LitPlanes(const std::vector<PixelRun> &levels, quint32 planes);

    // The fewest run bytes any image of pixelCount pixels takes in one plane: what decides
    // whether planeCount planes can be stored at all, before anything is allocated for them.
    static quint64 minimumPlaneBytes(quint64 pixelCount) { return (pixelCount + 125) / 126; }

    // Room plane i may need at most, from the out given to write.
    quint64 maximumBytes(quint32 plane) const;
    // Writes the run bytes of plane i from out on and returns their end (the bytes behind it,
    // up to maximumBytes, may be overwritten too); adds the plane's lit pixels to *lit.
    char *write(quint32 plane, char *out, quint64 *lit) const;

private:
    quint64 m_pixels = 0;
    quint32 m_firstLevel = 0;
    std::vector<quint32> m_offsets; // plane i changes at m_changes[m_offsets[i] .. m_offsets[i + 1])
    std::vector<quint32> m_changes; // pixel positions, rising within a plane
};

} // namespace CodecFrame
