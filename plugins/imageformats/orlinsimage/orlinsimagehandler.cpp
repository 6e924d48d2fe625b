/*
 * Stores an image as one lit-or-dark plane of run bytes, each with a lit flag in the top bit and
 * length - 1 below it. write() builds the bit array in memory first, because the header and record
 * in front of it carry sizes and a lit count that depend on it. decodeBody() walks the same layout
 * and accepts only a plane whose embedded size equals the image's.
 */
#include "orlinsimagehandler.h"

#include "pixelruns.h"

using namespace CodecFrame;

namespace {

constexpr quint64 kRunLimit = 128;
constexpr int kSizeBits = 32; // 16 bits of width, 16 of height, before the runs

// The bit array holds every value most significant bit first while QDataStream packs bits least
// significant first, so each byte of the sequence lands bit-reversed in the file.
constexpr uchar reversed(uchar b)
{
    // Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, 0x40 and finally 0x80.
    b = uchar((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uchar((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uchar((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Reversal undoes itself, so this one table serves both writing and reading.
struct ReverseTable {
    uchar bytes[256];
    constexpr ReverseTable() : bytes()
    {
        for (int i = 0; i < 256; ++i)
            bytes[i] = reversed(uchar(i));
    }
};
constexpr ReverseTable kReverse;

} // namespace

bool OrlinsImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = runSource(source);
    header.field20 = 1;

    std::vector<char> bits;
    bits.reserve(size_t(image.height()) * 32);
    for (const int byte : {header.width >> 8, header.width & 0xFF, header.height >> 8, header.height & 0xFF})
        bits.push_back(char(kReverse.bytes[byte]));
    quint64 lit = 0;
    bool runLit = false;
    quint64 length = 0;
    auto flush = [&] {
        if (runLit)
            lit += length;
        if (length == 0)
            return;
        // The rest after the full runs is 1 to 128, never zero: 300 lit pixels give two 0xFF bytes
        // and 0xAB for the last 44, before bit reversal.
        const quint64 full = (length - 1) / kRunLimit;
        bits.insert(bits.end(), size_t(full), char(kReverse.bytes[(runLit ? 0x80 : 0) | int(kRunLimit - 1)]));
        bits.push_back(char(kReverse.bytes[(runLit ? 0x80 : 0) | int(length - full * kRunLimit - 1)]));
        length = 0;
    };
    for (const PixelRun &run : pixelRuns(image)) {
        const bool l = run.value > 0xFF000000u;
        // Neighbouring runs of different colours merge while both are lit; an image that starts
        // lit flushes a zero length, which adds no byte.
        if (l != runLit)
            flush();
        runLit = l;
        length += run.length;
    }
    flush();

    const quint32 bitCount = quint32(bits.size()) * 8;
    LayerRecord record;
    record.litCount = quint32(lit);
    // Everything behind the record up to the end of the bit array: what the container copies.
    record.length = quint32(4 + 16 + 4 + bits.size());
    // The extra byte is the zero appended behind the bit array, which record.length leaves out.
    header.totalSize = quint32(kRunDataOffset + record.length + 1);
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
        writeRecord(out, record);
        out << quint32(0) << qint32(0) << qint32(0) << qint32(header.width) << qint32(header.height) << bitCount;
    }
    appendBytes(&file, bits);
    file.append('\0');
    setRecords({record});
    return finishWrite(file, kTotalSizeOffset + 4);
}

bool OrlinsImageHandler::decodeBody(QDataStream &in, QImage *image)
{
    QIODevice *device = in.device();
    LayerRecord record;
    if (device->atEnd() || !readRecord(in, &record))
        return false;
    quint32 reserved = 0;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    quint32 bitCount = 0;
    in >> reserved >> left >> top >> right >> bottom >> bitCount;
    QByteArray bytes;
    // The sum is done in 64 bits, so a bitCount near the 32-bit limit cannot wrap to a tiny size.
    if (in.status() != QDataStream::Ok || !readExactly(device, (qint64(bitCount) + 7) / 8, &bytes))
        return false;
    addRecord(record);

    auto byteAt = [&](quint64 bit) { return kReverse.bytes[uchar(bytes[int(bit / 8)])]; };
    // The width and height fill the first four bytes, which must exist before byteAt() reads them.
    if (bitCount < kSizeBits)
        return false;
    const int width = byteAt(0) << 8 | byteAt(8);
    const int height = byteAt(16) << 8 | byteAt(24);
    if (width <= 0 || height <= 0 || width != image->width() || height != image->height())
        return false;

    const quint64 total = quint64(width) * quint64(height);
    quint64 c = 0;
    // Runs end with the bits: a cut-off array leaves the rest of the image dark.
    for (quint64 bit = kSizeBits; c < total && bit + 8 <= bitCount; bit += 8) {
        const uchar run = byteAt(bit);
        const quint64 n = quint64(run & 0x7F) + 1;
        // Dark runs only move the position on: 0x85 lights six pixels, 0x05 skips six.
        if (run & 0x80)
            paintSpan(image, c, n, 0xFFFFFFFFu);
        c += n;
    }
    return true;
}
