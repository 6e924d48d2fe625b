#pragma once
// The frame every codec file shares: a 36-byte file header and, for the layer codecs, 24-byte
// layer records in front of the run data.
//
//   header: key (16 bytes, zero-padded), u32 total size, u32 level count (layer codecs) or body
//           length (preview codecs), u16 width, u16 height, u32 0, u32 0
//   record: u32 24, u32 plane index, u32 lit-pixel count, u32 run-data length, u32 0, u32 0
//
// The byte order is the codec's own; the sliced-file containers rely on the offsets below.

#include <QByteArray>
#include <QDataStream>
#include <QLoggingCategory>
#include <QtGlobal>

class QIODevice;

Q_DECLARE_LOGGING_CATEGORY(lcCodecs)

namespace CodecFrame {

constexpr int kKeySize = 16;
constexpr int kHeaderSize = 36;
constexpr int kTotalSizeOffset = 16;
constexpr int kField20Offset = 20;
constexpr int kRecordSize = 24;
constexpr int kRecordLitOffset = kHeaderSize + 8;     // 44
constexpr int kRecordLengthOffset = kHeaderSize + 12; // 48
constexpr int kRunDataOffset = kHeaderSize + kRecordSize; // 60
constexpr int kMaxSide = 0xFFFF;
// Larger pictures than any LCD has; a header asking for more is taken as corrupt rather than
// allocated.
constexpr qint64 kMaxPixels = qint64(1) << 27;
// The largest file an encoder builds in memory; a level count asking for more fails the write
// instead of exhausting memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

struct FileHeader {
    QByteArray key; // the 16 bytes as stored
    quint32 totalSize = 0;
    quint32 field20 = 0; // level count or body length
    quint16 width = 0;
    quint16 height = 0;
    quint32 reserved0 = 0;
    quint32 reserved1 = 0;
};

struct LayerRecord {
    quint32 recordSize = kRecordSize;
    quint32 plane = 0;
    quint32 litCount = 0;
    quint32 length = 0;
    quint32 reserved0 = 0;
    quint32 reserved1 = 0;
};

void writeHeader(QDataStream &out, const FileHeader &header);
bool readHeader(QDataStream &in, FileHeader *header);
void writeRecord(QDataStream &out, const LayerRecord &record);
bool readRecord(QDataStream &in, LayerRecord *record);

// The key text zero-padded to kKeySize bytes.
QByteArray paddedKey(const char *key);

// Exactly length bytes from device into out, or false. Nothing beyond what the device holds is
// allocated, so a length field from a hostile file costs no more than the file itself.
bool readExactly(QIODevice *device, qint64 length, QByteArray *out);

// Patches a u32 into an encoded file held in memory.
void putU32(QByteArray &file, int offset, quint32 value, QDataStream::ByteOrder order);
// Stores the kRecordSize bytes of record at at.
void putRecord(char *at, const LayerRecord &record, QDataStream::ByteOrder order);

} // namespace CodecFrame
