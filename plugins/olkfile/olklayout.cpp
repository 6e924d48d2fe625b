/*
 * Converts each section of the olk container between its struct and its bytes, with one write and
 * one read function per section. Both sides must list the fields in the same order, reserved words
 * included, because nothing in the data identifies a field. Every stream has to go through prepare
 * first. The readers report only whether enough bytes were there; bounds on addresses and lengths
 * are left to the caller.
 */
#include "olklayout_p.h"

namespace OlkLayout {

namespace {

void writeName(QDataStream &out, const char *name)
{
    // Names take 12 bytes, zero-filled: "PREVIEW" is 7 characters and 5 zeros. A new name has to
    // fit in that.
    QByteArray field(name);
    field.append(QByteArray(kNameSize - field.size(), '\0'));
    out.writeRawData(field.constData(), kNameSize);
}

// Readers ignore the names; they only have to be there.
bool skipName(QDataStream &in)
{
    char name[kNameSize];
    return in.readRawData(name, kNameSize) == kNameSize;
}

// One test at the end of a reader is enough: after a short read the stream keeps its error status
// through the later reads.
bool good(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

} // namespace

void prepare(QDataStream &stream)
{
    // QDataStream defaults to big-endian and writes a float as 8 bytes. Without both settings the
    // sections would lose their fixed sizes, such as the 96 bytes of HEADER.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

void writeFileHeader(QDataStream &out, const FileHeader &h)
{
    writeName(out, "VELMORIA");
    out << h.version << quint32(0) << h.headerAddress << quint32(0) << h.previewAddress << quint32(0)
        << h.layerDefAddress << quint32(0) << h.layerDataAddress;
}

void writeHeaderSection(QDataStream &out, const HeaderSection &h)
{
    writeName(out, "HEADER");
    out << kHeaderLength << h.xyPixel << h.layerHeight << h.normalExpTime << h.offTime << h.bottExpTime
        << h.bottLayers << h.zLiftHeight << h.zLiftSpeed << h.zRetractSpeed << h.volume << h.antiCount << h.xRes
        << h.yRes << quint32(0) << h.cost;
    // Cut to 4 bytes first, so the padding count is never negative: a three-byte euro sign gets
    // one zero.
    QByteArray currency = h.currency.left(4);
    currency.append(QByteArray(4 - currency.size(), '\0'));
    out.writeRawData(currency.constData(), 4);
    out << h.perLayer << h.printTime << quint32(0) << quint32(0);
}

// Writes only name and length; the caller appends the preamble and pixels. readPreviewHead goes
// further and reads the preamble too, which leaves the stream at the first pixel.
void writePreviewHead(QDataStream &out, quint32 length)
{
    writeName(out, "PREVIEW");
    out << length;
}

void writeLayerDefHead(QDataStream &out, const LayerDefHead &h)
{
    writeName(out, "LAYERDEF");
    out << h.length << h.count;
}

void writeLayerDef(QDataStream &out, const LayerDef &d)
{
    out << d.address << d.length << d.liftHeight << d.liftSpeed << d.exposure << d.layerHeight << d.litPixels
        << quint32(0);
}

bool readFileHeader(QDataStream &in, FileHeader *h)
{
    quint32 reserved = 0;
    if (!skipName(in))
        return false;
    in >> h->version >> reserved >> h->headerAddress >> reserved >> h->previewAddress >> reserved
        >> h->layerDefAddress >> reserved >> h->layerDataAddress;
    return good(in);
}

bool readHeaderSection(QDataStream &in, HeaderSection *h)
{
    quint32 length = 0, reserved = 0;
    if (!skipName(in))
        return false;
    in >> length >> h->xyPixel >> h->layerHeight >> h->normalExpTime >> h->offTime >> h->bottExpTime
        >> h->bottLayers >> h->zLiftHeight >> h->zLiftSpeed >> h->zRetractSpeed >> h->volume >> h->antiCount
        >> h->xRes >> h->yRes >> reserved >> h->cost;
    h->currency.resize(4);
    if (in.readRawData(h->currency.data(), 4) != 4)
        return false;
    in >> h->perLayer >> h->printTime >> reserved >> reserved;
    return good(in);
}

bool readPreviewHead(QDataStream &in, PreviewHead *h)
{
    if (!skipName(in))
        return false;
    in >> h->length >> h->width >> h->secondWord >> h->height;
    return good(in);
}

bool readLayerDefHead(QDataStream &in, LayerDefHead *h)
{
    if (!skipName(in))
        return false;
    in >> h->length >> h->count;
    return good(in);
}

bool readLayerDef(QDataStream &in, LayerDef *d)
{
    quint32 reserved = 0;
    in >> d->address >> d->length >> d->liftHeight >> d->liftSpeed >> d->exposure >> d->layerHeight
        >> d->litPixels >> reserved;
    return good(in);
}

} // namespace OlkLayout
