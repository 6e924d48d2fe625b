/*
 * Declares a preview handler that hands its fixed traits to the base class and overrides just the
 * writing and the decoding of the body.
 */
#pragma once
// Plain pixels, red and blue exchanged, little-endian.

#include "codecimagehandler.h"

class OlkPreviewHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"olkPrev", "OlkPreviewHandler", QDataStream::LittleEndian,
                                    Kind::Preview, KeyTest::Exact};

    OlkPreviewHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
