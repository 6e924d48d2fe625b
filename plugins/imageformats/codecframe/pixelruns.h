#pragma once
// The pixels of a layer image as runs of equal 32-bit ARGB values, row by row from the top as
// one sequence. Layer images are mostly long black and white spans, so every layer codec encodes
// from these runs instead of from single pixels: a plane of the one-bit codecs is one walk over
// a few thousand runs rather than over millions of pixels.

#include <QImage>

#include <algorithm>
#include <vector>

namespace CodecFrame {

struct PixelRun {
    quint32 value;
    quint32 length;
};

// image must be in QImage::Format_ARGB32.
std::vector<PixelRun> pixelRuns(const QImage &image);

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

// Collects runs of one bit (lit or not) and emits them as run bytes of the one-bit plane codecs:
// bit 7 lit, bits 0..6 the length, at most 125 pixels, except that the final run of the plane
// takes the last pixel when it continues it (so up to 126).
class PlaneRunWriter {
public:
    explicit PlaneRunWriter(std::vector<char> *out) : m_out(out) {}
    void add(bool lit, quint32 length)
    {
        if (length == 0)
            return;
        if (m_length && lit != m_lit) {
            flush(false);
            m_length = 0;
        }
        m_lit = lit;
        m_length += length;
    }
    // Writes the final run; returns the lit pixel count of the plane.
    quint64 finish()
    {
        if (m_length)
            flush(true);
        m_length = 0;
        return m_litCount;
    }

private:
    void flush(bool final);

    std::vector<char> *m_out;
    bool m_lit = false;
    quint64 m_length = 0;
    quint64 m_litCount = 0;
};

} // namespace CodecFrame
