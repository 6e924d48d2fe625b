/*
 * Reads an orlins container from front to back and rewrites its preview and layers as codec files.
 * Each step finds its place from the one before: readHeader leaves the preview's position,
 * extractPreview the size of its pixels, readLayerCount the start of the first layer, and
 * indexUpTo the positions from which extractLayer copies. A step whose predecessor has left
 * nothing returns a failure. The mutex is held while the file is used, but not while the preview
 * file is written or events are processed.
 */
#include "orlinsfile_p.h"

#include "containerio.h"
#include "orlinsfile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcOrlinsFile, "orl.orlinsfile")

using namespace ContainerIo;

namespace {

constexpr int kPreviewPreambleSize = 16; // width, 42, height, 10
constexpr int kLayerHeadSize = 4 + 16 + 4; // int32, QRect, bit count
// Taken as the resolution by readHeader and compared by indexUpTo with the size at the start of
// each layer's bits.
constexpr quint16 kReadWidth = 1440;
constexpr quint16 kReadHeight = 2560;

} // namespace

// Reverses the bit order of a byte by swapping nibbles, then pairs, then neighbours: 0x05 becomes
// 0x50, stays 0x50, then becomes 0xA0. A layer width of 1440 (0x05A0) is therefore stored as the
// bytes A0 05.
uchar bitArrayByte(uchar b)
{
    b = uchar((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uchar((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uchar((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// The owner is also the QObject parent, so this object is destroyed along with it.
OrlinsFilePrivate::OrlinsFilePrivate(OrlinsFile *owner) : ContainerFileState(owner), q(owner) {}

bool OrlinsFilePrivate::readHeader()
{
    // Everything is read into locals first, so a truncated header leaves the members as they were.
    QMutexLocker lock(&mutex);
    if (!file || !file->isReadable() || !file->seek(0))
        return false;
    QDataStream in(file.get());
    QString text;
    double pitch, height, normal, off, bottom, lift, liftSpeed, retract, vol;
    qint32 bottomLayers;
    in >> text >> pitch >> height >> normal >> off >> bottom >> bottomLayers >> lift >> liftSpeed >> retract >> vol;
    if (in.status() != QDataStream::Ok)
        return false;
    headerText = text;
    xyPixel = pitch;
    layerHeight = height;
    normalExpTime = normal;
    offTime = off;
    bottExpTime = bottom;
    bottLayers = bottomLayers;
    zLiftHeight = lift;
    zLiftSpeed = liftSpeed;
    zRetractSpeed = retract;
    volume = vol;
    // The file stores neither: the printers of this format all have the same panel, and the
    // estimate is recomputed when it is exported.
    antiCount = 1;
    xRes = kReadWidth;
    yRes = kReadHeight;
    printTime = 0;
    // QDataStream does not read ahead, so the file now stands right behind the header. While
    // previewKnown is set, a later call keeps the position found first.
    if (!previewKnown) {
        previewPosition = file->pos();
        previewKnown = true;
    }
    return true;
}

// Returns the name of the file written, or an empty string on failure. The name is appended to dir
// as it is, so dir must end in a separator.
QString OrlinsFilePrivate::extractPreview(const QString &dir)
{
    qint32 words[4];
    QByteArray pixels;
    {
        QMutexLocker lock(&mutex);
        if (!file || !previewKnown || !file->seek(previewPosition))
            return QString();
        QDataStream in(file.get());
        for (qint32 &word : words)
            in >> word;
        const qint32 width = words[0], height = words[2];
        // The codec header below holds both sizes as 16-bit numbers, hence the upper limit. It
        // also keeps the byte count, at two bytes per pixel, far inside 64 bits.
        if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
            return QString();
        const qint64 pixelBytes = 2 * qint64(width) * height;
        if (file->pos() + pixelBytes > file->size())
            return QString();
        pixels = file->read(pixelBytes);
        if (pixels.size() != pixelBytes)
            return QString();
        // readLayerCount needs this to step over the pixels, and refuses to run while it is 0.
        previewPixelBytes = pixelBytes;
    }
    const QString name = dir + baseName() + QStringLiteral("_%1.orlinsPrev").arg(previewPosition);
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QDataStream stream(&out);
    const QByteArray key = paddedKey("orlinsPrev");
    stream.writeRawData(key.constData(), key.size());
    // The first length covers the four words and the pixels, the second the pixels alone. With the
    // key this makes 36 bytes, the size of a codec header.
    stream << quint32(pixels.size() + 16) << quint32(pixels.size()) << quint16(words[0]) << quint16(words[2])
           << quint32(0) << quint32(0);
    for (qint32 word : words)
        stream << word;
    stream.writeRawData(pixels.constData(), pixels.size());
    return stream.status() == QDataStream::Ok && out.flush() ? name : QString();
}

bool OrlinsFilePrivate::readLayerCount()
{
    QMutexLocker lock(&mutex);
    // A 100 x 50 preview at position 200 has 10000 pixel bytes, so the count is at 10216 and the
    // first layer at 10220.
    const qint64 at = previewPosition + kPreviewPreambleSize + previewPixelBytes;
    if (!file || !previewKnown || previewPixelBytes == 0 || !file->seek(at))
        return false;
    QDataStream in(file.get());
    qint32 count = -1;
    in >> count;
    // Every layer takes at least its fixed head, so the file bounds the count before anything
    // is allocated for it.
    if (in.status() != QDataStream::Ok || count < 0 || qint64(count) * kLayerHeadSize > file->size() - file->pos())
        return false;
    layerCount = count;
    layersStart = file->pos();
    index.assign(size_t(count), OrlinsLayerEntry());
    // Tells an indexUpTo that is waiting in processEvents that its index has been replaced.
    ++generation;
    return true;
}

// The layers follow each other without a table, so a layer is found by walking over those before
// it. The walk resumes at the first entry not yet indexed; a layer already indexed returns true at
// once.
bool OrlinsFilePrivate::indexUpTo(int layer)
{
    if (layer < 0 || size_t(layer) >= index.size())
        return false;
    size_t i = 0;
    while (i < index.size() && index[i].indexed)
        ++i;
    for (; i <= size_t(layer); ++i) {
        {
            QMutexLocker lock(&mutex);
            const qint64 start = i == 0 ? layersStart : qint64(index[i - 1].position) + index[i - 1].length;
            if (!file || start + kLayerHeadSize > file->size() || !file->seek(start))
                return false;
            QDataStream in(file.get());
            qint32 reserved, left, top, right, bottom;
            quint32 bitCount;
            in >> reserved >> left >> top >> right >> bottom >> bitCount;
            // Rounded up to whole bytes: 33 bits take 5, so that record is 24 + 5 = 29 bytes long
            // and the next starts 29 bytes on.
            const qint64 bytes = (qint64(bitCount) + 7) / 8;
            const qint64 end = file->pos() + bytes;
            if (in.status() != QDataStream::Ok || end > file->size()
                || end > qint64(std::numeric_limits<quint32>::max()))
                return false;
            // A different size is logged, but the layer is indexed all the same.
            const QByteArray size = file->read(std::min<qint64>(bytes, 4));
            if (size.size() == 4) {
                const int width = bitArrayByte(uchar(size[0])) << 8 | bitArrayByte(uchar(size[1]));
                const int height = bitArrayByte(uchar(size[2])) << 8 | bitArrayByte(uchar(size[3]));
                if (width != kReadWidth || height != kReadHeight)
                    qCWarning(lcOrlinsFile).nospace() << "orlinsFile Stream Out Error! " << width << " " << height;
            }
            index[i] = {quint32(start), quint32(end - start), true};
        }
        // A large file is scanned layer by layer; the interface stays responsive meanwhile.
        if (QCoreApplication::instance()) {
            // An event handler may load another container here and resize the index, so the loop
            // must not go on with its old i. The lock is already released, since a handler that
            // took the non-recursive mutex would otherwise deadlock.
            const quint64 scanning = generation;
            QCoreApplication::processEvents();
            if (generation != scanning) {
                qCDebug(lcOrlinsFile) << "the container changed while its layers were indexed";
                return false;
            }
        }
    }
    return true;
}

// Wraps the stored record, head included, in a codec header and layer record. The layer must have
// been indexed by indexUpTo before.
bool OrlinsFilePrivate::extractLayer(int layer, QByteArray *out)
{
    QByteArray data;
    {
        QMutexLocker lock(&mutex);
        if (!file || layer < 0 || size_t(layer) >= index.size() || !index[size_t(layer)].indexed) {
            qCWarning(lcOrlinsFile) << "Orlins must sequential read at least one time.";
            return false;
        }
        const OrlinsLayerEntry &entry = index[size_t(layer)];
        if (!file->seek(entry.position))
            return false;
        data = file->read(entry.length);
        if (data.size() != int(entry.length))
            return false;
    }
    out->clear();
    QDataStream stream(out, QIODevice::WriteOnly);
    const QByteArray key = paddedKey("orlinsImg");
    stream.writeRawData(key.constData(), key.size());
    stream << quint32(0) << quint32(1) << quint16(xRes) << quint16(yRes) << quint32(0) << quint32(0);
    stream << kCodecRecordSize << antiCount << quint32(0) << quint32(data.size()) << quint32(0) << quint32(0);
    stream.writeRawData(data.constData(), data.size());
    stream << quint8(0);
    // The total, which counts the closing zero byte too, is known only now and replaces the 0
    // written right behind the key.
    const quint32 total = quint32(out->size());
    stream.device()->seek(kCodecKeySize);
    stream << total;
    return stream.status() == QDataStream::Ok;
}
