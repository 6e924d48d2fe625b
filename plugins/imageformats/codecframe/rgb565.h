#pragma once
// RGB565 helpers of the preview codecs.

#include <QImage>
#include <QtGlobal>

namespace CodecFrame {

// Red and blue fields exchanged: blue in bits 11..15, green 5..10, red 0..4.
constexpr quint16 swapRedBlue(quint16 p)
{
    return quint16((p & 0x07E0) | (p >> 11) | (p << 11));
}

// A field of `bits` bits widened to 0..255 the way the decoders do: floor(v / max x 255).
constexpr int widen(int value, int max)
{
    return value * 255 / max;
}

// The RGB565 word Qt stores for an opaque colour in QImage::Format_RGB16.
constexpr quint16 toRgb565(int r, int g, int b)
{
    return quint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A swapped word q decoded to the RGB565 word of the colour it stands for.
constexpr quint16 fromSwapped(quint16 q)
{
    return toRgb565(widen(q & 31, 31), widen((q >> 5) & 63, 63), widen(q >> 11, 31));
}

inline void setPixel565(QImage *image, quint64 x, quint64 y, quint16 value)
{
    if (x < quint64(image->width()) && y < quint64(image->height()))
        reinterpret_cast<quint16 *>(image->scanLine(int(y)))[x] = value;
}

} // namespace CodecFrame
