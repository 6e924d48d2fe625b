#include "orlinimagehandler.h"

#include "pixelruns.h"

using namespace CodecFrame;

bool OrlinImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint32 planes = writeLevelCount();
    header.field20 = planes;

    const std::vector<PixelRun> pixels = pixelRuns(image);
    const int step = int(255.0f / float(planes));
    QByteArray body;
    QVector<LayerRecord> records;
    std::vector<char> runs;
    runs.reserve(size_t(image.height()) * 64);
    for (quint32 i = 0; i < planes; ++i) {
        const quint32 threshold = 0xFF000000u + quint32(i * quint64(step)) * 0x010101u;
        runs.clear();
        PlaneRunWriter plane(&runs);
        for (const PixelRun &run : pixels)
            plane.add(run.value > threshold, run.length);
        LayerRecord record;
        record.plane = i;
        record.litCount = quint32(plane.finish());
        record.length = quint32(runs.size());
        {
            QDataStream out(&body, QIODevice::WriteOnly | QIODevice::Append);
            out.setByteOrder(traits().byteOrder);
            writeRecord(out, record);
        }
        appendBytes(&body, runs);
        records.append(record);
    }
    header.totalSize = quint32(kHeaderSize + body.size() + 1);
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
    }
    file.append(body).append('\0');
    setRecords(records);
    return finishWrite(file, kTotalSizeOffset + 4);
}

bool OrlinImageHandler::decodeBody(QDataStream &in, QImage *image)
{
    QIODevice *device = in.device();
    const quint32 planes = header().field20;
    const quint64 total = quint64(image->width()) * quint64(image->height());
    for (quint32 i = 0; i < planes; ++i) {
        LayerRecord record;
        QByteArray runs;
        // Planes read so far stay painted when a later one is missing.
        if (device->atEnd() || !readRecord(in, &record) || !readExactly(device, record.length, &runs))
            return false;
        addRecord(record);
        const int grey = qBound(0, int(255.0f / float(planes) * float(i + 1)), 255);
        const uchar *bytes = reinterpret_cast<const uchar *>(runs.constData());
        quint64 c = 0;
        for (int k = 0; k < runs.size() && c < total; ++k) {
            const quint64 n = bytes[k] & 0x7F;
            if (bytes[k] & 0x80)
                paintSpan(image, c, n, opaqueGrey(grey));
            c += n;
        }
    }
    return true;
}
