/*
 * Rebuilds standalone layer and preview images from the sections of an open olk container. For a
 * layer, readLayerDef finds the definition by number, readLayerData fetches the bytes it points
 * at, and extractLayer wraps them in the codec's own header. extractPreview does the same for the
 * preview but leaves the result on disk. All of them move the one shared file position, so seek
 * and read happen under the mutex; fileHeader and layerDefHead must be filled first.
 */
#include "olkfile_p.h"

#include "containerio.h"
#include "olkfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcOlkFile, "orl.olkfile")

using namespace OlkLayout;

using namespace ContainerIo;

OlkFilePrivate::OlkFilePrivate(OlkFile *owner) : ContainerFileState(owner), q(owner) {}

bool OlkFilePrivate::readLayerDef(int layer, LayerDef *def)
{
    if (!file || layer < 0 || quint32(layer) >= layerDefHead.count)
        return false;
    // Definitions have a fixed size, so the place follows from the number: layer 3 lies 20 + 3 *
    // 32 = 116 bytes past layerDefAddress. The sum is 64-bit, so an address near the 32-bit limit
    // cannot wrap past the size test.
    const qint64 at = qint64(fileHeader.layerDefAddress) + kLayerDefHeadSize + qint64(layer) * kLayerDefSize;
    QMutexLocker lock(&mutex);
    if (at + kLayerDefSize > file->size() || !file->seek(at))
        return false;
    QDataStream in(file.get());
    prepare(in);
    return OlkLayout::readLayerDef(in, def);
}

bool OlkFilePrivate::readLayerData(const LayerDef &def, QByteArray *data)
{
    QMutexLocker lock(&mutex);
    if (qint64(def.address) + def.length > file->size() || !file->seek(def.address))
        return false;
    *data = file->read(def.length);
    return data->size() == int(def.length);
}

bool OlkFilePrivate::extractLayer(int layer, QByteArray *out)
{
    LayerDef def;
    QByteArray data;
    if (!readLayerDef(layer, &def) || !readLayerData(def, &data))
        return false;
    // Cleared only once both reads have succeeded; a failed read leaves the caller's array as it
    // was.
    out->clear();
    QDataStream stream(out, QIODevice::WriteOnly);
    prepare(stream);
    const QByteArray key = paddedKey(row->imageKey);
    stream.writeRawData(key.constData(), key.size());
    stream << quint32(0) << std::max<quint32>(header.antiCount, 1) << quint16(header.xRes) << quint16(header.yRes)
           << quint32(0) << quint32(0);
    stream << kCodecRecordSize << header.antiCount << quint32(0) << def.length << quint32(0) << quint32(0);
    stream.writeRawData(data.constData(), data.size());
    stream << quint8(0);
    const quint32 total = quint32(out->size());
    // The total was written as 0 behind the key, since the size is known only now. It counts
    // everything, from the key to the closing zero byte.
    stream.device()->seek(kCodecKeySize);
    stream << total;
    return stream.status() == QDataStream::Ok;
}

QString OlkFilePrivate::extractPreview(const QString &dir)
{
    QByteArray pixels;
    PreviewHead head;
    {
        QMutexLocker lock(&mutex);
        if (!file)
            return QString();
        const qint64 at = fileHeader.previewAddress;
        if (at + kSectionHeadSize + kPreviewPreambleSize > file->size() || !file->seek(at))
            return QString();
        QDataStream in(file.get());
        prepare(in);
        if (!readPreviewHead(in, &head) || head.length < quint32(kPreviewPreambleSize))
            return QString();
        // The length covers preamble and pixels at two bytes each: 224 x 168 needs 75264 + 12 =
        // 75276. The test above keeps this difference from going negative.
        const qint64 pixelBytes = qint64(head.length) - kPreviewPreambleSize;
        // The preamble has to describe the pixels that follow, inside the file.
        if (head.width == 0 || head.height == 0 || head.width > 0xFFFF || head.height > 0xFFFF
            || 2 * qint64(head.width) * head.height != pixelBytes || file->pos() + pixelBytes > file->size())
            return QString();
        pixels = file->read(pixelBytes);
        if (pixels.size() != pixelBytes)
            return QString();
    }
    const QString name = dir + baseName() + QStringLiteral("_%1.olkPrev").arg(fileHeader.previewAddress);
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QDataStream stream(&out);
    prepare(stream);
    const QByteArray key = paddedKey("olkPrev");
    stream.writeRawData(key.constData(), key.size());
    stream << quint32(pixels.size() + 48) << quint32(pixels.size()) << quint16(head.width) << quint16(head.height)
           << quint32(0) << quint32(0) << head.width << head.secondWord << head.height;
    stream.writeRawData(pixels.constData(), pixels.size());
    // flush pushes QFile's buffer out, so a write that fails late still yields an empty name.
    return stream.status() == QDataStream::Ok && out.flush() ? name : QString();
}
