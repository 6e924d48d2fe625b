#pragma once
// The two plain preview codecs (orlins and olk) differ only in the byte order of their frame and
// in a fourth preamble word: the pixel words, red and blue exchanged, are little-endian in both.

#include "codecframe.h"

#include <QImage>

namespace CodecFrame {

struct SwappedPreviewLayout {
    QDataStream::ByteOrder byteOrder;
    bool tenWord; // the orlins preamble ends with a fourth word, 10
};

// The whole file for image; header holds key, width and height.
QByteArray encodeSwappedPreview(const QImage &image, FileHeader header, const SwappedPreviewLayout &layout);

// Paints the pixels that follow the header into image; false when the preamble or the pixels
// it announces are missing.
bool decodeSwappedPreview(QDataStream &in, QImage *image, const SwappedPreviewLayout &layout);

} // namespace CodecFrame
