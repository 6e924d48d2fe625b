/*
 * Moves the file header and the layer records between their structs and their stored bytes. The
 * stream functions work field by field in the byte order already set on the QDataStream, so the
 * caller sets it before the first call. The in-memory ones take the order as an argument and fill
 * places in a buffer that is already laid out. Reading checks only that enough bytes arrived;
 * judging the values is left to the caller.
 */
#include "codecframe.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>


Q_LOGGING_CATEGORY(lcCodecs, "orl.imageformats")

namespace CodecFrame {

void writeHeader(QDataStream &out, const FileHeader &header)
{
    QByteArray key = header.key.left(kKeySize);
    // A 16-byte key gets nothing appended and a shorter one is filled with zeros, so the integers
    // start at offset 16 either way.
    key.append(QByteArray(kKeySize - key.size(), '\0'));
    out.writeRawData(key.constData(), kKeySize);
    out << header.totalSize << header.field20 << header.width << header.height << header.reserved0
        << header.reserved1;
}

bool readHeader(QDataStream &in, FileHeader *header)
{
    header->key.resize(kKeySize);
    if (in.readRawData(header->key.data(), kKeySize) != kKeySize)
        return false;
    in >> header->totalSize >> header->field20 >> header->width >> header->height >> header->reserved0
        >> header->reserved1;
    return in.status() == QDataStream::Ok;
}

void writeRecord(QDataStream &out, const LayerRecord &record)
{
    out << record.recordSize << record.plane << record.litCount << record.length << record.reserved0
        << record.reserved1;
}

bool readRecord(QDataStream &in, LayerRecord *record)
{
    in >> record->recordSize >> record->plane >> record->litCount >> record->length >> record->reserved0
        >> record->reserved1;
    return in.status() == QDataStream::Ok;
}

QByteArray paddedKey(const char *key)
{
    QByteArray padded(key);
    padded.append(QByteArray(kKeySize - padded.size(), '\0'));
    return padded;
}

bool readExactly(QIODevice *device, qint64 length, QByteArray *out)
{
    out->clear();
    if (length < 0)
        return false;
    // A random-access device knows what is left, so an excessive length fails here, before
    // reserve() asks for the memory.
    if (!device->isSequential() && length > device->size() - device->pos())
        return false;
    if (length > std::numeric_limits<int>::max())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    if (!device->isSequential())
        out->reserve(int(length));
    // A read may deliver less than asked, so each pass keeps only what arrived. A length of
    // 2500000 takes 1048576, 1048576 and 402848 bytes when no read falls short.
    while (out->size() < length) {
        const qint64 want = std::min(kChunk, length - out->size());
        const int at = out->size();
        out->resize(at + int(want));
        const qint64 got = device->read(out->data() + at, want);
        if (got <= 0) {
            out->clear();
            return false;
        }
        out->resize(at + int(got));
    }
    return true;
}

namespace {

void storeU32(char *at, quint32 value, QDataStream::ByteOrder order)
{
    if (order == QDataStream::LittleEndian)
        qToLittleEndian(value, at);
    else
        qToBigEndian(value, at);
}

} // namespace

// The caller ensures that offset + 4 does not exceed the size of file.
void putU32(QByteArray &file, int offset, quint32 value, QDataStream::ByteOrder order)
{
    storeU32(file.data() + offset, value, order);
}

void putRecord(char *at, const LayerRecord &record, QDataStream::ByteOrder order)
{
    const quint32 fields[] = {record.recordSize, record.plane,     record.litCount,
                              record.length,     record.reserved0, record.reserved1};
    for (const quint32 field : fields) {
        storeU32(at, field, order);
        at += 4;
    }
}

} // namespace CodecFrame
