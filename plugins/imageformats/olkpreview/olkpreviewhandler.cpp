/*
 * Binds the shared swapped-preview encoder and decoder to a little-endian frame with the
 * three-word, 12-byte preamble; a file is built only after startWrite succeeds.
 */
#include "olkpreviewhandler.h"

#include "swappedpreview.h"

using namespace CodecFrame;

namespace {
constexpr SwappedPreviewLayout kLayout{QDataStream::LittleEndian, false};
}

bool OlkPreviewHandler::write(const QImage &image)
{
    FileHeader header;
    if (!startWrite(image, &header))
        return false;
    return finishWrite(encodeSwappedPreview(image, header, kLayout), kField20Offset + 4);
}

bool OlkPreviewHandler::decodeBody(QDataStream &in, QImage *image)
{
    return decodeSwappedPreview(in, image, kLayout);
}
