/*
 * Writes and reads a preview as a header, a short preamble of 32-bit words and two bytes per pixel
 * without row padding. Encoding settles both size fields first, because the header goes out before
 * the pixels, then fills the pixel area in place. Decoding starts behind the header and reads
 * preamble and pixel block whole before it paints anything, so a short file leaves the image
 * untouched.
 */
#include "swappedpreview.h"

#include "rgb565.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace CodecFrame {

namespace {

constexpr quint32 kSecondWord = 42;
constexpr quint32 kFourthWord = 10;

int preambleSize(const SwappedPreviewLayout &layout)
{
    return layout.tenWord ? 16 : 12;
}

} // namespace

QByteArray encodeSwappedPreview(const QImage &source, FileHeader header, const SwappedPreviewLayout &layout)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB16, Qt::ColorOnly);
    const int pixelBytes = 2 * image.width() * image.height();
    // Preamble and pixels together, header excluded: a 4 x 2 image with the fourth word gives 16 +
    // 16 = 32.
    header.field20 = quint32(preambleSize(layout) + pixelBytes);
    header.totalSize = quint32(kHeaderSize) + header.field20;
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(layout.byteOrder);
        writeHeader(out, header);
        out << quint32(image.width()) << kSecondWord << quint32(image.height());
        if (layout.tenWord)
            out << kFourthWord;
    }
    const int at = file.size();
    file.resize(at + pixelBytes);
    uchar *pixels = reinterpret_cast<uchar *>(file.data() + at);
    for (int y = 0; y < image.height(); ++y) {
        // Rows of a 16-bit QImage are padded to four bytes, so each is fetched anew: at width 3 a
        // row takes 8 bytes here but 6 in the file.
        const quint16 *line = reinterpret_cast<const quint16 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, pixels += 2)
            qToLittleEndian(swapRedBlue(line[x]), pixels);
    }
    return file;
}

bool decodeSwappedPreview(QDataStream &in, QImage *image, const SwappedPreviewLayout &layout)
{
    QIODevice *device = in.device();
    if (device->atEnd())
        return false;
    // The byte order is the one already set on the stream; layout only decides whether a fourth
    // word follows.
    quint32 width = 0, second = 0, height = 0, fourth = 0;
    in >> width >> second >> height;
    if (layout.tenWord)
        in >> fourth;
    if (in.status() != QDataStream::Ok)
        return false;
    // Checked before multiplying: a product past 64 bits would wrap to a few bytes and leave
    // billions of rows to walk.
    constexpr quint64 kMaxPixelBytes = quint64(std::numeric_limits<int>::max());
    if (height != 0 && quint64(width) > kMaxPixelBytes / 2 / height)
        return false;
    const quint64 pixelBytes = 2 * quint64(width) * quint64(height);
    QByteArray pixels;
    if (!readExactly(device, qint64(pixelBytes), &pixels))
        return false;
    // Only pixels inside the image are painted, so only those are visited.
    const quint64 rows = std::min<quint64>(height, quint64(image->height()));
    const quint64 columns = std::min<quint64>(width, quint64(image->width()));
    const uchar *bytes = reinterpret_cast<const uchar *>(pixels.constData());
    for (quint64 y = 0; y < rows; ++y) {
        // Rows step by the file's width, not by columns, so a preview wider than the image is
        // cropped instead of sheared.
        const uchar *p = bytes + 2 * y * width;
        for (quint64 x = 0; x < columns; ++x, p += 2)
            setPixel565(image, x, y, fromSwapped(qFromLittleEndian<quint16>(p)));
    }
    return true;
}

} // namespace CodecFrame
