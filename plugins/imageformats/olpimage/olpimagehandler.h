#pragma once
// Grey level runs: levels 0 and 15 in two bytes (12-bit length), levels 1 to 14 in one (4-bit length).

#include "codecimagehandler.h"

class OlpImageHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"olpImg", "OlpImageHandler", QDataStream::LittleEndian,
                                    Kind::Layer, KeyTest::LowerCaseContains};

    OlpImageHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
