/*
 * Stores a layer as one record and a sequence of runs, each with its level in the high four bits
 * of the first byte. Writing quantises the pixel runs, merges neighbours that fall on the same
 * level and collects the bytes first, since header and record both need their size. Decoding walks
 * the same bytes and paints every level but 0, whose pixels keep what the image held.
 */
#include "olpimagehandler.h"

#include "pixelruns.h"

using namespace CodecFrame;

namespace {

// The blue component rounded to sixteenths, half away from zero, then one down: 0 for 0..23,
// k for 16k + 8 .. 16k + 23, 15 for 248..255.
int levelOf(quint32 argb)
{
    const int g = (int(argb & 0xFF) + 8) >> 4;
    return g > 0 ? g - 1 : 0;
}

bool isLong(int level)
{
    return level == 0 || level == 15;
}

} // namespace

bool OlpImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = runSource(source);
    header.field20 = writeLevelCount();

    std::vector<char> runs;
    runs.reserve(size_t(image.height()) * 64);
    quint64 lit = 0;
    // No pixel has level -1, so the first run always calls flush, which writes nothing while
    // length is 0.
    int level = -1;
    quint64 length = 0;
    auto flush = [&] {
        if (level > 0)
            lit += length;
        // Longer spans are split: 5000 pixels of level 0 become 0F FF (4095) and 03 89 (905), 20
        // pixels of level 3 become 3F and 35.
        const quint64 limit = isLong(level) ? 4095 : 15;
        while (length > 0) {
            const quint64 n = std::min(length, limit);
            if (isLong(level)) {
                runs.push_back(char((level << 4) | int(n >> 8)));
                runs.push_back(char(n & 0xFF));
            } else {
                runs.push_back(char((level << 4) | int(n)));
            }
            length -= n;
        }
    };
    for (const PixelRun &run : pixelRuns(image)) {
        const int l = levelOf(run.value);
        if (l != level) {
            flush();
            level = l;
        }
        length += run.length;
    }
    // The loop flushes only when the level changes, so the last span is still pending here.
    flush();

    LayerRecord record;
    record.litCount = quint32(lit);
    record.length = quint32(runs.size());
    // The extra byte is the closing zero, which record.length leaves out.
    header.totalSize = quint32(kRunDataOffset + runs.size() + 1);
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
        writeRecord(out, record);
    }
    appendBytes(&file, runs);
    file.append('\0');
    setRecords({record});
    return finishWrite(file, kRecordLengthOffset + 4);
}

bool OlpImageHandler::decodeBody(QDataStream &in, QImage *image)
{
    QIODevice *device = in.device();
    LayerRecord record;
    QByteArray runs;
    if (device->atEnd() || !readRecord(in, &record) || !readExactly(device, record.length, &runs))
        return false;
    addRecord(record);
    const quint64 total = quint64(image->width()) * quint64(image->height());
    const uchar *bytes = reinterpret_cast<const uchar *>(runs.constData());
    const int size = runs.size();
    quint64 c = 0;
    for (int i = 0; i < size && c < total;) {
        const int byte = bytes[i++];
        const int level = byte >> 4;
        quint64 count = byte & 0x0F;
        if (isLong(level)) {
            // A long run cut off before its second byte paints nothing.
            if (i >= size)
                break;
            count = (count << 8) | bytes[i++];
        }
        // Level 1 paints 31 and level 15 paints 255; levelOf maps each such grey back to its own
        // level, so encoding again is stable.
        if (level > 0)
            paintSpan(image, c, count, opaqueGrey(16 * level + 15));
        c += count;
    }
    return true;
}
