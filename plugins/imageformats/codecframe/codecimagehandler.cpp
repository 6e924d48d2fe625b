/*
 * Runs the common part of reading and writing a codec picture and leaves the pixel data to the
 * derived class. A read goes from the key test through the header to decodeBody(), with m_state
 * deciding whether the header still has to be fetched or has already failed. Asking for the size
 * can fetch it too, and read() then carries on from there. For writing, startWrite() comes first
 * and finishWrite() stores the finished bytes.
 */
#include "codecimagehandler.h"

#include <QIODevice>
#include <QSize>
#include <QVariant>

#include <algorithm>

using namespace CodecFrame;

namespace {

bool keyMatches(const QByteArray &head, const CodecImageHandler::Traits &traits)
{
    const QByteArray key(traits.key);
    if (traits.keyTest == CodecImageHandler::KeyTest::Exact)
        return head.startsWith(key);
    // The last of the 16 bytes is left out, so at most 15 characters are searched.
    QByteArray text = head.left(kKeySize - 1);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return text.toLower().contains(key.toLower());
}

} // namespace

CodecImageHandler::CodecImageHandler(const Traits &traits) : m_traits(traits) {}

QByteArray CodecImageHandler::name() const
{
    return m_traits.key;
}

bool CodecImageHandler::canRead(QIODevice *device, const Traits &traits)
{
    if (!device) {
        qCWarning(lcCodecs, "%s::canRead() called with 0 pointer", traits.handlerName);
        return false;
    }
    const QByteArray head = device->peek(kKeySize);
    return head.size() == kKeySize && keyMatches(head, traits);
}

bool CodecImageHandler::canRead() const
{
    // In state 1 the device already stands past the key, so peeking again would test the wrong
    // bytes.
    if (m_state == 2 || (m_state == 0 && !canRead(device(), m_traits)))
        return false;
    setFormat(m_traits.key);
    return true;
}

bool CodecImageHandler::readFileHeader()
{
    // Set to error first, so that each early return below leaves the handler failed; only a
    // complete header with a matching key gets to state 1.
    m_state = 2;
    QIODevice *dev = device();
    if (!dev)
        return false;
    m_headerPos = dev->pos();
    QDataStream in(dev);
    in.setByteOrder(m_traits.byteOrder);
    if (!CodecFrame::readHeader(in, &m_header) || !keyMatches(m_header.key, m_traits))
        return false;
    // Replaces a Quality value set before the header was read.
    m_levelCount = m_header.field20;
    m_state = 1;
    return true;
}

bool CodecImageHandler::read(QImage *image)
{
    if (m_state == 2)
        return false;
    if (!image) {
        qCWarning(lcCodecs, "%s::read: cannot read into null pointer", m_traits.handlerName);
        return false;
    }
    if (m_state == 0 && !readFileHeader())
        return false;
    // A header claiming a picture no printer has is corrupt, not a reason to allocate gigabytes.
    if (qint64(m_header.width) * m_header.height > kMaxPixels)
        return false;
    QImage decoded(m_header.width, m_header.height,
                   m_traits.kind == Kind::Layer ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB16);
    // A width or height of zero ends here too, since QImage is null then.
    if (decoded.isNull())
        return false;
    decoded.fill(Qt::black);
    m_records.clear();
    QDataStream in(device());
    in.setByteOrder(m_traits.byteOrder);
    const bool ok = decodeBody(in, &decoded);
    *image = decoded;
    return ok;
}

QVariant CodecImageHandler::option(ImageOption option) const
{
    if (option == Size) {
        // Fetching the header changes the state and moves the device, hence the cast in a const
        // method.
        if (m_state == 0 && !const_cast<CodecImageHandler *>(this)->readFileHeader())
            return QVariant();
        if (m_state != 1)
            return QVariant();
        return QSize(m_header.width, m_header.height);
    }
    // This does not fetch the header; before that it gives the value from setOption(), or 0.
    if (option == Quality && m_traits.kind == Kind::Layer)
        return int(m_levelCount);
    return QVariant();
}

void CodecImageHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == Quality && m_traits.kind == Kind::Layer)
        m_levelCount = value.toInt();
}

bool CodecImageHandler::supportsOption(ImageOption option) const
{
    return option == Size || (option == Quality && m_traits.kind == Kind::Layer);
}

bool CodecImageHandler::startWrite(const QImage &image, FileHeader *header) const
{
    QIODevice *dev = device();
    // The sides must fit the header's 16-bit fields, and the area limit is the one read() applies:
    // 16384 x 8192 is exactly 2^27 and passes, 65535 x 65535 does not.
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide
        || qint64(image.width()) * image.height() > kMaxPixels || !dev || !dev->isWritable())
        return false;
    header->key = paddedKey(m_traits.key);
    header->width = quint16(image.width());
    header->height = quint16(image.height());
    return true;
}

bool CodecImageHandler::finishWrite(const QByteArray &file, int lastFieldEnd)
{
    // The device is not tested for null here, because startWrite() must have succeeded before.
    QIODevice *dev = device();
    m_headerPos = dev->pos();
    if (dev->write(file) != file.size())
        return false;
    // With the file starting at 100 and lastFieldEnd 52, the device is left at 152 rather than
    // behind the data.
    if (!dev->isSequential())
        dev->seek(m_headerPos + lastFieldEnd);
    return true;
}
