#pragma once
// One plane per anti-alias level after a single record; plane i marks the pixels at or above
// its threshold (i + 1) x int(255 / P).

#include "codecimagehandler.h"

class OlkImageHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"olkImg", "OlkImageHandler", QDataStream::LittleEndian,
                                    Kind::Layer, KeyTest::Exact};

    OlkImageHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
