#include "olkimagehandler.h"

#include "pixelruns.h"

using namespace CodecFrame;

bool OlkImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint32 planes = writeLevelCount();
    header.field20 = planes;

    const std::vector<PixelRun> pixels = pixelRuns(image);
    const int step = int(255.0f / float(planes));
    std::vector<char> runs;
    runs.reserve(size_t(image.height()) * 64 * planes);
    LayerRecord record;
    for (quint32 i = 0; i < planes; ++i) {
        const quint32 threshold = 0xFF000000u + quint32((i + 1) * quint64(step)) * 0x010101u;
        PlaneRunWriter plane(&runs);
        for (const PixelRun &run : pixels)
            plane.add(run.value >= threshold, run.length);
        const quint64 lit = plane.finish();
        if (i == 0)
            record.litCount = quint32(lit);
    }
    // One record stands for every plane: its length covers all of them.
    record.length = quint32(runs.size());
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

bool OlkImageHandler::decodeBody(QDataStream &in, QImage *image)
{
    QIODevice *device = in.device();
    LayerRecord record;
    QByteArray runs;
    if (device->atEnd() || !readRecord(in, &record) || !readExactly(device, record.length, &runs))
        return false;
    addRecord(record);
    const quint64 planes = header().field20;
    const quint64 planeSize = quint64(image->width()) * quint64(image->height());
    const quint64 total = planeSize * planes;
    const int d = planes ? int(256.0f / float(planes)) : 0;
    const uchar *bytes = reinterpret_cast<const uchar *>(runs.constData());
    quint64 c = 0;
    for (int i = 0; i < runs.size() && c < total; ++i) {
        const quint64 n = bytes[i] & 0x7F;
        if ((bytes[i] & 0x80) && n > 0) {
            // A run may only cross into the next plane in a damaged file; paint each part in
            // the grey of its own plane.
            for (quint64 from = c, left = std::min(n, total - c); left > 0;) {
                const quint64 plane = from / planeSize;
                const quint64 at = from % planeSize;
                const quint64 part = std::min(left, planeSize - at);
                const int grey = int(qBound<qint64>(0, qint64(plane + 1) * d - 1, 255));
                paintSpan(image, at, part, opaqueGrey(grey));
                from += part;
                left -= part;
            }
        }
        c += n;
    }
    return true;
}
