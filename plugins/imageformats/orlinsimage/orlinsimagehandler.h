#pragma once
// A single plane of every non-black pixel, its run bytes packed into a QDataStream bit array
// behind the width and height.

#include "codecimagehandler.h"

class OrlinsImageHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"orlinsImg", "OrlinsImageHandler", QDataStream::BigEndian,
                                    Kind::Layer, KeyTest::Exact};

    OrlinsImageHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
