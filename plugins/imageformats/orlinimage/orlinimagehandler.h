#pragma once
// One record and plane per anti-alias level; plane i marks the pixels above i x int(255 / P),
// so plane 0 holds every non-black pixel.

#include "codecimagehandler.h"

class OrlinImageHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"orlinImg", "OrlinImageHandler", QDataStream::LittleEndian,
                                    Kind::Layer, KeyTest::Exact};

    OrlinImageHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
