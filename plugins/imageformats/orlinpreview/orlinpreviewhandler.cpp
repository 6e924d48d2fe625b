/*
 * Converts between a QImage and little-endian RGB565 runs. Writing gathers equal neighbouring
 * pixels, across row ends too, then puts the body behind a header that holds its size. Reading
 * fetches exactly that many bytes and paints the runs in row order, so both directions must agree
 * on the flag bit and the count word.
 */
#include "orlinpreviewhandler.h"

#include "rgb565.h"

#include <QtEndian>

using namespace CodecFrame;

namespace {

constexpr quint16 kRepeatFlag = 0x0020; // the lowest green bit
// The count word keeps length - 1 in its lower twelve bits, so 4096 is the longest run that fits.
constexpr quint32 kRunLimit = 4096;

void appendWord(QByteArray *out, quint16 word)
{
    out->append(char(word & 0xFF)).append(char(word >> 8));
}

} // namespace

bool OrlinPreviewHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = source.convertToFormat(QImage::Format_RGB16, Qt::ColorOnly);

    QByteArray body;
    quint16 value = 0;
    quint32 length = 0;
    auto flush = [&] {
        if (length == 1) {
            // With the flag left set, the reader would take the next colour for a count.
            appendWord(&body, value & ~kRepeatFlag);
        } else if (length > 1) {
            // Three pixels of 0xF800 become 0xF820 and 0x3002; the reader masks off the 0x3000 and
            // adds one.
            appendWord(&body, value | kRepeatFlag);
            appendWord(&body, quint16(0x3000 | (length - 1)));
        }
        length = 0;
    };
    for (int y = 0; y < image.height(); ++y) {
        const quint16 *line = reinterpret_cast<const quint16 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (length && (line[x] != value || length == kRunLimit))
                flush();
            value = line[x];
            ++length;
        }
    }
    // The last run has no differing pixel behind it to end it.
    flush();

    header.field20 = quint32(body.size());
    header.totalSize = quint32(kHeaderSize + body.size());
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
    }
    file.append(body);
    return finishWrite(file, kField20Offset + 4);
}

bool OrlinPreviewHandler::decodeBody(QDataStream &in, QImage *image)
{
    QIODevice *device = in.device();
    QByteArray body;
    if (device->atEnd() || !readExactly(device, header().field20, &body))
        return false;
    const uchar *bytes = reinterpret_cast<const uchar *>(body.constData());
    const int size = body.size();
    const quint64 width = quint64(image->width());
    const quint64 total = width * quint64(image->height());
    quint64 position = 0;
    // A lone byte at the end is ignored, and data that stops early leaves the remaining pixels
    // untouched.
    for (int i = 0; i + 2 <= size && position < total;) {
        const quint16 word = qFromLittleEndian<quint16>(bytes + i);
        i += 2;
        quint64 count = 1;
        if (word & kRepeatFlag) {
            // A repeat flag without its count word ends the data.
            if (i + 2 > size)
                break;
            count = quint64(qFromLittleEndian<quint16>(bytes + i) & 0x0FFF) + 1;
            i += 2;
        }
        // Green keeps only its upper five bits: the lowest one is the repeat flag.
        const quint16 colour =
            toRgb565(widen((word >> 11) & 31, 31), widen((word >> 6) & 31, 31), widen(word & 31, 31));
        // A run may cross rows, but one reaching past the image is cut at its last pixel.
        for (const quint64 end = std::min(total, position + count); position < end; ++position)
            setPixel565(image, position % width, position / width, colour);
    }
    return true;
}
