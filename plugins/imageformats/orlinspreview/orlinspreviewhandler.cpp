/*
 * Frames the shared swapped-preview routines: one layout constant steers both encoding and
 * decoding, so the two directions cannot drift apart, and writing stops when startWrite() refuses
 * the image.
 */
#include "orlinspreviewhandler.h"

#include "swappedpreview.h"

using namespace CodecFrame;

namespace {
constexpr SwappedPreviewLayout kLayout{QDataStream::BigEndian, true};
}

bool OrlinsPreviewHandler::write(const QImage &image)
{
    FileHeader header;
    if (!startWrite(image, &header))
        return false;
    return finishWrite(encodeSwappedPreview(image, header, kLayout), kField20Offset + 4);
}

bool OrlinsPreviewHandler::decodeBody(QDataStream &in, QImage *image)
{
    return decodeSwappedPreview(in, image, kLayout);
}
