#pragma once
// The pixels of a layer image as runs of equal 32-bit ARGB values, row by row from the top as
// one sequence. Layer images are mostly long black and white spans, so every layer codec encodes
// from these runs instead of from single pixels, and the image is read only once.

#include <QImage>

#include <algorithm>
#include <vector>

namespace CodecFrame {

struct PixelRun {
    quint32 value;
    quint32 length;
};

// The runs of an image that runSource gave; their values are those of the image converted to
// QImage::Format_ARGB32, whatever its format.
std::vector<PixelRun> pixelRuns(const QImage &image);
// What pixelRuns reads: the image itself when it is 32-bit ARGB, 8-bit grey, or one bit
// per pixel with both table colours (a slicer's compact layers, read without a copy), else the
// image converted to QImage::Format_ARGB32.
QImage runSource(const QImage &image);

// Paints count pixels from the linear pixel index from (row by row) with argb, clipped to the
// image. image is a 32-bit format, whose rows follow each other without padding.
inline void paintSpan(QImage *image, quint64 from, quint64 count, quint32 argb)
{
    const quint64 total = quint64(image->width()) * quint64(image->height());
    if (from >= total || count == 0)
        return;
    const quint64 end = std::min(total, from + count);
    quint32 *pixels = reinterpret_cast<quint32 *>(image->bits());
    std::fill(pixels + from, pixels + end, argb);
}

// Encoders collect bytes in a plain vector: appending one byte at a time to a QByteArray costs a
// call per byte.
inline void appendBytes(QByteArray *file, const std::vector<char> &bytes)
{
    file->append(bytes.data(), int(bytes.size()));
}

constexpr quint32 opaqueGrey(int grey)
{
    return 0xFF000000u | quint32(grey) * 0x010101u;
}

} // namespace CodecFrame
