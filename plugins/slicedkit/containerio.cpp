/*
 * Opens container files and moves bytes between them and the codec layer files. Failures come back
 * as a null pointer or false, and nothing is logged.
 */
#include "containerio.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace ContainerIo {

std::unique_ptr<QFileDevice> open(const QString &path, QIODevice::OpenMode mode)
{
    std::unique_ptr<QFileDevice> file;
    // ReadWrite contains the WriteOnly bit as well, so the second test keeps such a file a plain
    // QFile.
    if ((mode & QIODevice::WriteOnly) && !(mode & QIODevice::ReadOnly))
        file.reset(new QSaveFile(path));
    else
        file.reset(new QFile(path));
    if (!file->open(mode))
        file.reset();
    return file;
}

bool readLayerRecord(QIODevice &layer, QDataStream::ByteOrder order, quint32 *lit, quint32 *length)
{
    const QByteArray head = layer.read(kCodecRunDataOffset);
    if (head.size() != kCodecRunDataOffset)
        return false;
    const uchar *p = reinterpret_cast<const uchar *>(head.constData());
    const bool little = order == QDataStream::LittleEndian;
    *lit = little ? qFromLittleEndian<quint32>(p + kCodecLitOffset) : qFromBigEndian<quint32>(p + kCodecLitOffset);
    *length = little ? qFromLittleEndian<quint32>(p + kCodecLengthOffset)
                     : qFromBigEndian<quint32>(p + kCodecLengthOffset);
    // A file of 100 bytes can hold at most 40 bytes of data behind the 60 of header and record.
    return qint64(*length) <= layer.size() - kCodecRunDataOffset;
}

bool copyBytes(QIODevice &from, QIODevice &to, qint64 length)
{
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    while (length > 0) {
        buffer = from.read(std::min(kChunk, length));
        // An empty read before length is used up means the source ended early.
        if (buffer.isEmpty() || to.write(buffer) != buffer.size())
            return false;
        length -= buffer.size();
    }
    return true;
}

QByteArray paddedKey(const char *key)
{
    QByteArray padded(key);
    // "orlinsPrev" has 10 bytes and gains 6 zeros. A longer key is not shortened.
    padded.append(QByteArray(kCodecKeySize - padded.size(), '\0'));
    return padded;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace ContainerIo
