#include "olkimagehandler.h"

#include "litplanes.h"

#include <algorithm>

using namespace CodecFrame;

bool OlkImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = runSource(source);
    const quint32 planes = writeLevelCount();
    header.field20 = planes;
    const quint64 pixelCount = quint64(image.width()) * quint64(image.height());
    if (planes * LitPlanes::minimumPlaneBytes(pixelCount) > quint64(kMaxFileSize))
        return false;

    // Plane i lights values of at least base + (i + 1) x unit, so a value is lit in as many
    // planes as whole units lie above the base (every plane when the unit is 0).
    const quint32 step = quint32(int(255.0f / float(planes)));
    const quint32 base = 0xFF000000u;
    const quint32 unit = step * 0x010101u;
    std::vector<PixelRun> levels = pixelRuns(image);
    for (PixelRun &run : levels)
        run.value = run.value < base ? 0 : unit == 0 ? planes : std::min(planes, (run.value - base) / unit);
    const LitPlanes lit(levels, planes);

    quint64 room = kRunDataOffset + 1;
    for (quint32 i = 0; i < planes; ++i)
        room += lit.maximumBytes(i);
    if (room > quint64(kMaxFileSize))
        return false;
    QByteArray file;
    file.reserve(int(room));
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
        writeRecord(out, LayerRecord());
    }
    file.resize(int(room));
    char *const runs = file.data() + kRunDataOffset;
    char *end = runs;
    LayerRecord record;
    for (quint32 i = 0; i < planes; ++i) {
        quint64 litCount = 0;
        end = lit.write(i, end, &litCount);
        if (i == 0)
            record.litCount = quint32(litCount);
    }
    *end++ = '\0';
    file.resize(int(end - file.constData()));
    // One record stands for every plane: its length covers all of them.
    record.length = quint32(end - runs - 1);
    putU32(file, kTotalSizeOffset, quint32(file.size()), traits().byteOrder);
    putU32(file, kRecordLitOffset, record.litCount, traits().byteOrder);
    putU32(file, kRecordLengthOffset, record.length, traits().byteOrder);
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
