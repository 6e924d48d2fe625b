#pragma once
// File handling both sliced-file plugins share: how a container file is opened, and how the
// layer image files the slicer leaves are read and copied.

#include <QByteArray>
#include <QDataStream>
#include <QFileDevice>
#include <QString>

#include <memory>

namespace ContainerIo {

// The frame of the codec files (the image codecs' 36-byte header and 24-byte layer record).
constexpr int kCodecKeySize = 16;
constexpr int kCodecHeaderSize = 36;
constexpr int kCodecBodyLengthOffset = 20; // of a preview file: the bytes behind the header
constexpr quint32 kCodecRecordSize = 24;
constexpr int kCodecLitOffset = 44;
constexpr int kCodecLengthOffset = 48;
constexpr int kCodecRunDataOffset = 60;

// A container opened for writing only is a save file, so that only a complete container ever
// takes the target name; anything else is a plain file. Null when it cannot be opened.
std::unique_ptr<QFileDevice> open(const QString &path, QIODevice::OpenMode mode);

// Reads a layer file's header and record: its lit-pixel count and the length of the data
// behind the record, checked against the file. The file is left at that data.
bool readLayerRecord(QIODevice &layer, QDataStream::ByteOrder order, quint32 *lit, quint32 *length);

// Copies length bytes through one buffer; false on a short read or write.
bool copyBytes(QIODevice &from, QIODevice &to, qint64 length);

// A codec key zero-padded to kCodecKeySize bytes.
QByteArray paddedKey(const char *key);

// A float as INI text with a fixed number of decimals.
QString fixed(double value, int decimals);

} // namespace ContainerIo
