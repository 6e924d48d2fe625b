#pragma once
// Plain pixels, red and blue exchanged, each word low byte first inside a big-endian frame.

#include "codecimagehandler.h"

class OrlinsPreviewHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"orlinsPrev", "OrlinsPreviewHandler", QDataStream::BigEndian,
                                    Kind::Preview, KeyTest::Exact};

    OrlinsPreviewHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
