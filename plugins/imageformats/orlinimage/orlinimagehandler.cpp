/*
 * Writes one record and one run plane per level, and reads them back by painting the planes over
 * each other. Writing turns pixel runs into levels, sizes one buffer for the worst case, fills it
 * plane by plane and trims it at the end. Decoding depends on the plane order: a later plane
 * paints over earlier ones with a grey at least as light, so a pixel keeps the grey of the last
 * plane that lights it.
 */
#include "orlinimagehandler.h"

#include "litplanes.h"

#include <algorithm>

using namespace CodecFrame;

bool OrlinImageHandler::write(const QImage &source)
{
    FileHeader header;
    if (!startWrite(source, &header))
        return false;
    const QImage image = runSource(source);
    const quint32 planes = writeLevelCount();
    header.field20 = planes;
    const quint64 pixelCount = quint64(image.width()) * quint64(image.height());
    if (planes * (kRecordSize + LitPlanes::minimumPlaneBytes(pixelCount)) > quint64(kMaxFileSize))
        return false;

    // Plane i lights values above base + i x unit, so a value is lit in as many planes as units,
    // a started one included, lie above the base (every plane when the unit is 0).
    const quint32 step = quint32(int(255.0f / float(planes)));
    const quint32 base = 0xFF000000u;
    const quint32 unit = step * 0x010101u;
    std::vector<PixelRun> levels = pixelRuns(image);
    // With 4 planes the step is 63: grey 63 gives level 1, grey 64 level 2, and white would give 5
    // without the cap. The comparison with base comes first because the subtraction is unsigned
    // and would wrap for values below it.
    for (PixelRun &run : levels)
        run.value = run.value <= base ? 0
                    : unit == 0       ? planes
                                      : std::min(planes, (run.value - base - 1) / unit + 1);
    const LitPlanes lit(levels, planes);

    quint64 room = kHeaderSize + 1;
    for (quint32 i = 0; i < planes; ++i)
        room += kRecordSize + lit.maximumBytes(i);
    if (room > quint64(kMaxFileSize))
        return false;
    QByteArray file;
    file.reserve(int(room));
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(traits().byteOrder);
        writeHeader(out, header);
    }
    // Sized to the full room before any pointer is taken, as a later resize could move the buffer
    // under end and runs.
    file.resize(int(room));
    char *end = file.data() + kHeaderSize;
    QVector<LayerRecord> records;
    records.reserve(int(planes));
    for (quint32 i = 0; i < planes; ++i) {
        char *const runs = end + kRecordSize;
        quint64 litCount = 0;
        // The plane is written before its record, whose length and lit count are known only now.
        // Bytes that write leaves behind its returned end are overwritten by the next plane or cut
        // off by the final resize.
        end = lit.write(i, runs, &litCount);
        LayerRecord record;
        record.plane = i;
        record.litCount = quint32(litCount);
        record.length = quint32(end - runs);
        putRecord(runs - kRecordSize, record, traits().byteOrder);
        records.append(record);
    }
    *end++ = '\0';
    file.resize(int(end - file.constData()));
    // The header went out before the size was known, so the field is patched after trimming.
    putU32(file, kTotalSizeOffset, quint32(file.size()), traits().byteOrder);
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
        // With 4 planes the greys are 63, 127, 191 and 255.
        const int grey = qBound(0, int(255.0f / float(planes) * float(i + 1)), 255);
        const uchar *bytes = reinterpret_cast<const uchar *>(runs.constData());
        quint64 c = 0;
        for (int k = 0; k < runs.size() && c < total; ++k) {
            const quint64 n = bytes[k] & 0x7F;
            if (bytes[k] & 0x80)
                paintSpan(image, c, n, opaqueGrey(grey));
            // Unlit runs only move the position on, which leaves the paint of earlier planes in
            // place.
            c += n;
        }
    }
    return true;
}
