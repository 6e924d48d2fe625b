#pragma once
// RGB565 runs; the lowest green bit flags a repeat word that carries the run length.

#include "codecimagehandler.h"

class OrlinPreviewHandler : public CodecImageHandler {
public:
    static constexpr Traits kTraits{"orlinPrev", "OrlinPreviewHandler", QDataStream::LittleEndian,
                                    Kind::Preview, KeyTest::Exact};

    OrlinPreviewHandler() : CodecImageHandler(kTraits) {}
    bool write(const QImage &image) override;

protected:
    bool decodeBody(QDataStream &in, QImage *image) override;
};
