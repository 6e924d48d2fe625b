/*
 * Writes an orlins container from a directory of layer files, and reads one back as preview, layer
 * images or raw bits. For writing, the parameters, layer count and preview are collected in the
 * private state, Open fixes the path that the layer file names derive from, and WriteFile joins it
 * all. For reading, ReadHeaders follows Open and fills the same fields, which the getters and
 * exports then use. Layer positions are found by scanning, so a layer is indexed before it is
 * read. The mutex is held around file access, not while pixels are decoded.
 */
#include "orlinsfile.h"

#include "containerio.h"
#include "orlinsfile_p.h"
#include "printinfo.h"
#include "printtimeroutines.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QtEndian>

using namespace ContainerIo;

namespace {

constexpr int kPreviewWidth = 224;
constexpr int kPreviewHeight = 168;
// 134217728 pixels, or 16 MiB as a bit array. The 16-bit sides in layer data could claim over four
// thousand million, more than the int size of a QBitArray holds.
constexpr qint64 kMaxPixels = qint64(1) << 27;

// A missing key keeps the current value, as the file would have stored it.
double readDouble(const QSettings &settings, const QString &key, double current, int decimals)
{
    // The fallback is rounded like a stored value: a current 0.04999 at 3 decimals comes back as
    // 0.05.
    return settings.value(key, QString::number(current, 'f', decimals)).toDouble();
}

OrlinsPrintTimeParams timeParams(const OrlinsFilePrivate *d)
{
    OrlinsPrintTimeParams p;
    p.bottLayers = d->bottLayers;
    p.bottExpTime = d->bottExpTime;
    p.layerCount = d->layerCount;
    p.normalExpTime = d->normalExpTime;
    p.offTime = d->offTime;
    p.layerHeight = d->layerHeight;
    p.zLiftHeight = d->zLiftHeight;
    p.zLiftSpeed = d->zLiftSpeed;
    p.zRetractSpeed = d->zRetractSpeed;
    return p;
}

} // namespace

OrlinsFile::OrlinsFile(const QStringList &suffixes) : SlicedFile(suffixes), d(new OrlinsFilePrivate(this)) {}

OrlinsFile::~OrlinsFile()
{
    delete d;
}

QObject *OrlinsFile::GetQObject()
{
    return this;
}

QString OrlinsFile::GetFilePath() const
{
    return d->path;
}

void OrlinsFile::SetStepCallback(std::function<void(int)> callback)
{
    d->stepCallback = std::move(callback);
}

// The container at hand is released before the new one is tried. A failed open returns before path
// and index change. Print parameters and the layer count are not touched, so they may be set
// before or after Open.
bool OrlinsFile::Open(const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return false;
    d->release();
    ++d->generation;
    std::unique_ptr<QFileDevice> file = ContainerIo::open(path, mode);
    if (!file)
        return false;
    d->file = std::move(file);
    d->path = path;
    // Where the preview and the layers lie belongs to the file: another container read through
    // the same object finds its own.
    d->previewKnown = false;
    d->previewPixelBytes = 0;
    d->index.clear();
    return true;
}

bool OrlinsFile::Close()
{
    // Sent before the file is released, and also when none is open; only the return value tells
    // the two cases apart.
    emit fileClosed();
    if (!d->file)
        return false;
    d->release();
    ++d->generation;
    return true;
}

// The slicer has to store its layers under these names, since WriteFile looks for them there. The
// base name comes from the path, so Open must have run; layer 7 ends in "_7.orlinsImg".
QString OrlinsFile::GetLayerFileName(int layer) const
{
    return d->baseName() + QStringLiteral("_%1.orlinsImg").arg(layer);
}

void OrlinsFile::SetLayerCount(int count)
{
    // A negative count becomes 0, which WriteFile refuses.
    d->layerCount = std::max(count, 0);
}

int OrlinsFile::GetLayerCount() const
{
    return d->layerCount;
}

bool OrlinsFile::SetMachineFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    d->xRes = quint32(settings.value(QStringLiteral("xres"), d->xRes).toInt());
    d->yRes = quint32(settings.value(QStringLiteral("yres"), d->yRes).toInt());
    // Sizes are in millimetres and the pitch in micrometres: 68.04 / 1440 and 120.96 / 2560 both
    // give 47.25. When the axes differ, the smaller pitch is kept.
    const double xSize = settings.value(QStringLiteral("xsize"), 68.04f).toFloat();
    const double ySize = settings.value(QStringLiteral("ysize"), 120.96f).toFloat();
    // Without a resolution there is no pitch to derive; the old one stays.
    if (d->xRes > 0 && d->yRes > 0)
        d->xyPixel = std::min(ySize / d->yRes, xSize / d->xRes) * 1000.0;
    return true;
}

bool OrlinsFile::SetSliceParaFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("resinParameter"));
    d->layerHeight = readDouble(settings, QStringLiteral("layerHeight"), d->layerHeight, 3);
    d->normalExpTime = readDouble(settings, QStringLiteral("normalExpTime"), d->normalExpTime, 2);
    d->offTime = readDouble(settings, QStringLiteral("offTime"), d->offTime, 2);
    d->bottExpTime = readDouble(settings, QStringLiteral("bottExpTime"), d->bottExpTime, 2);
    d->bottLayers = settings.value(QStringLiteral("bottLayers"), d->bottLayers).toInt();
    d->antiCount = quint32(settings.value(QStringLiteral("antiCount"), d->antiCount).toInt());
    d->zLiftHeight = readDouble(settings, QStringLiteral("zLiftHeight"), d->zLiftHeight, 3);
    d->zLiftSpeed = readDouble(settings, QStringLiteral("zLiftSpeed"), d->zLiftSpeed, 3);
    d->zRetractSpeed = readDouble(settings, QStringLiteral("zRetractSpeed"), d->zRetractSpeed, 3);
    // The format has a single one-bit plane per layer, whatever the resin asks for.
    d->antiCount = 1;
    return true;
}

// The container holds one parameter set for all layers, so there is nowhere to put a per-layer
// file.
bool OrlinsFile::SetLayerParaFile(const QString &)
{
    return false;
}

bool OrlinsFile::SetPreviewImage(QImage &image)
{
    // The caller's image is itself replaced by the scaled one, stretched to 224 x 168 whatever its
    // proportions.
    image = image.scaled(kPreviewWidth, kPreviewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "orlinsPrev");
    if (!writer.write(image)) {
        qCWarning(lcOrlinsFile) << "the preview could not be encoded:" << writer.errorString();
        // An older preview must not stand in for one that failed; with none stored, WriteFile
        // stops.
        d->encodedPreview.clear();
        return false;
    }
    d->encodedPreview = encoded;
    return true;
}

// Passes over the layer files twice: the volume sits in the header ahead of the layers, so every
// lit count is needed before the first byte is written. Needs an open writable container, at least
// one layer and an encoded preview.
bool OrlinsFile::WriteFile(const QString &layerDir)
{
    // Releasing the file without a commit drops what was written, so the target keeps its former
    // content.
    auto fail = [this](const char *why) {
        qCWarning(lcOrlinsFile) << "the container" << d->path << "was not written:" << why;
        d->release();
        emit fileClosed();
        return false;
    };
    if (!d->file || !d->file->isWritable())
        return fail("no container is open for writing");
    const int n = d->layerCount;
    if (n <= 0)
        return fail("there are no layers");
    if (d->encodedPreview.size() < kCodecHeaderSize)
        return fail("there is no preview");
    // The codec states its body length in its own header. It is checked against the bytes present
    // because exactly that many are copied below.
    const quint32 previewSize = qFromBigEndian<quint32>(d->encodedPreview.constData() + kCodecBodyLengthOffset);
    if (previewSize > quint32(d->encodedPreview.size() - kCodecHeaderSize))
        return fail("the preview is damaged");

    // 1. and 2. Header text, and volume and time from every layer's lit count.
    d->headerText = QStringLiteral("1");
    d->antiCount = 1;
    double sum = 0;
    const double pitch = d->xyPixel * 0.001;
    for (int i = 0; i < n; ++i) {
        QFile layer(layerDir + GetLayerFileName(i));
        quint32 lit = 0, length = 0;
        if (!layer.open(QIODevice::ReadOnly) || !readLayerRecord(layer, QDataStream::BigEndian, &lit, &length))
            return fail("a layer file is missing or damaged");
        // Lit area times layer height, in cubic millimetres: a million pixels at 47.25 micrometres
        // and 0.05 mm give about 111.6, which the factor 0.001 below turns into 0.1116 ml.
        sum += double(lit) * pitch * pitch * d->layerHeight;
    }
    d->volume = sum * 0.001;
    d->printTime = PrintTimeSingleRamp(timeParams(d));

    // 3. to 5. Header, preview payload and layer count.
    QMutexLocker lock(&d->mutex);
    QDataStream out(d->file.get());
    d->file->seek(0);
    // Field order and types are the format itself. The text "1" takes 6 bytes, the nine doubles 72
    // and the layer count of the bottom 4, so the preview body starts at byte 82.
    out << d->headerText << d->xyPixel << d->layerHeight << d->normalExpTime << d->offTime << d->bottExpTime
        << qint32(d->bottLayers) << d->zLiftHeight << d->zLiftSpeed << d->zRetractSpeed << d->volume;
    // Only the codec's body goes in; its file header is left out.
    out.writeRawData(d->encodedPreview.constData() + kCodecHeaderSize, int(previewSize));
    out << qint32(n);
    if (out.status() != QDataStream::Ok)
        return fail("writing the header failed");
    // Each layer takes the lock for its own copy only, so setProgress is emitted with the mutex
    // free and a slot may call methods that lock it.
    lock.unlock();

    // 6. The layers, one after another.
    for (int i = 0; i < n; ++i) {
        QFile layer(layerDir + GetLayerFileName(i));
        quint32 lit = 0, length = 0;
        if (!layer.open(QIODevice::ReadOnly) || !readLayerRecord(layer, QDataStream::BigEndian, &lit, &length))
            return fail("a layer file changed or vanished while it was copied");
        QMutexLocker copyLock(&d->mutex);
        if (!copyBytes(layer, *d->file, length))
            return fail("copying a layer failed");
        copyLock.unlock();
        // Counts from 0 to n - 1, so three layers report 0, 1 and 2. The end is announced by
        // fileClosed, not by a last step of n.
        emit setProgress(i, n);
    }

    // 7. Only a complete container takes the target name.
    auto *save = static_cast<QSaveFile *>(d->file.get());
    // QSaveFile has been writing to a temporary file; commit moves it over the target, and on
    // failure the old target stays.
    const bool committed = save->commit();
    d->file.reset();
    emit fileClosed();
    if (!committed)
        qCWarning(lcOrlinsFile) << "the container" << d->path << "could not be saved:" << save->errorString();
    return committed;
}

bool OrlinsFile::ReadHeaders(const QString &dir)
{
    // The order is fixed, since the layer count lies behind the preview and the scan needs the
    // count. A container with no layers is valid and skips the scan. The preview is also written
    // into dir, so that has to be writable.
    return d->readHeader() && !d->extractPreview(dir).isEmpty() && d->readLayerCount()
        && (d->layerCount == 0 || d->indexUpTo(d->layerCount - 1));
}

bool OrlinsFile::ExtractFiles(const QString &dir)
{
    bool ok = !d->extractPreview(dir).isEmpty();
    for (int i = 0; i < GetLayerCount(); ++i) {
        QByteArray layer;
        QFile out(dir + d->baseName() + QStringLiteral("_%1.orlinsImg").arg(i));
        // ok stands last so that the remaining layers are still extracted after one has failed.
        ok = d->extractLayer(i, &layer) && out.open(QIODevice::WriteOnly) && out.write(layer) == layer.size() && ok;
    }
    return ok;
}

bool OrlinsFile::GetPreviewImage(QImage &out, const QString &dir)
{
    // The image takes the way over a file, which stays in dir afterwards. out changes only when
    // decoding succeeds.
    const QString name = d->extractPreview(dir);
    if (name.isEmpty())
        return false;
    QImageReader reader(name);
    QImage image;
    if (!reader.read(&image))
        return false;
    out = image;
    return true;
}

bool OrlinsFile::GetLayerImage(QImage *out, int layer)
{
    if (!out || layer < 0 || layer >= GetLayerCount())
        return false;
    d->indexUpTo(layer);
    QByteArray file;
    if (!d->extractLayer(layer, &file))
        return false;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "orlinsImg");
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        qCWarning(lcOrlinsFile) << "OrlinsFile: read error !";
        return false;
    }
    *out = image;
    return true;
}

// Decodes the runs directly, without the image codec. The record is an int32, the four of a QRect
// and a bit count, then the packed bits, whose first four bytes are width and height.
bool OrlinsFile::GetLayerBits(QBitArray &out, int layer)
{
    if (layer < 0 || layer >= GetLayerCount() || !d->indexUpTo(layer))
        return false;
    QByteArray bits;
    {
        QMutexLocker lock(&d->mutex);
        const OrlinsLayerEntry &entry = d->index[size_t(layer)];
        if (!d->file || !d->file->seek(entry.position))
            return false;
        QDataStream in(d->file.get());
        qint32 reserved, left, top, right, bottom;
        quint32 bitCount;
        in >> reserved >> left >> top >> right >> bottom >> bitCount;
        // Rounded up to whole bytes in 64 bits, so a count near the 32-bit limit does not wrap.
        // Fewer than 32 bits cannot even hold width and height.
        const qint64 bytes = (qint64(bitCount) + 7) / 8;
        if (in.status() != QDataStream::Ok || d->file->pos() + bytes > d->file->size() || bitCount < 32)
            return false;
        bits = d->file->read(bytes);
        if (bits.size() != bytes)
            return false;
        bits.truncate(int(bitCount / 8)); // whole run bytes only
    }
    auto value = [&bits](int at) { return int(bitArrayByte(uchar(bits[at]))); };
    // Most significant byte first: 0x05 and 0xA0 make 1440.
    const qint64 width = value(0) << 8 | value(1);
    const qint64 height = value(2) << 8 | value(3);
    const qint64 total = width * height;
    if (total > kMaxPixels)
        return false;
    out = QBitArray(int(total));
    qint64 c = 0;
    for (int i = 4; i < bits.size() && c < total; ++i) {
        // The top bit is the colour and the other seven the length less one: 0x83 is four lit
        // pixels, 0x03 four dark ones. Runs go on across row ends, and the last is cut at the
        // total. Dark runs only advance, since the array starts cleared, and pixels without a run
        // stay dark.
        const int run = value(i);
        const qint64 end = std::min(total, c + (run & 0x7F) + 1);
        if (run & 0x80)
            out.fill(true, int(c), int(end));
        c = end;
    }
    return true;
}

bool OrlinsFile::GetPerLayerPara(PerLayerPara &out, int layer)
{
    out.zLiftDistance = float(d->zLiftHeight);
    // Layers count from 0, so with 5 bottom layers 0 to 4 get the bottom exposure and layer 5 the
    // normal one.
    out.exposureTime = float(layer < d->bottLayers ? d->bottExpTime : d->normalExpTime);
    out.zLiftSpeed = float(d->zLiftSpeed);
    out.layerHeight = float(d->layerHeight);
    return true;
}

// Reports that no per-layer parameters are in use; inUse may be null.
bool OrlinsFile::GetLayerParaState(bool *inUse)
{
    if (inUse)
        *inUse = false;
    return false;
}

bool OrlinsFile::ExportMachineFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    settings.setValue(QStringLiteral("type"), QStringLiteral("Orlin Kite"));
    settings.setValue(QStringLiteral("xres"), d->xRes);
    settings.setValue(QStringLiteral("yres"), d->yRes);
    // The size is worked back from resolution and pitch, 1440 * 47.25 * 0.001 = 68.04, so
    // SetMachineFile derives the same pitch from it. If the axes differed there, the longer pitch
    // is lost and its size comes out smaller.
    settings.setValue(QStringLiteral("xsize"), fixed(d->xRes * d->xyPixel * 0.001, 2));
    settings.setValue(QStringLiteral("ysize"), fixed(d->yRes * d->xyPixel * 0.001, 2));
    settings.setValue(QStringLiteral("zsize"), fixed(150, 2));
    settings.setValue(QStringLiteral("xyPixel"), fixed(d->xyPixel, 2));
    settings.endGroup();
    settings.sync();
    return true;
}

// Group and keys are those SetSliceParaFile reads, so a rename has to be made in both.
bool OrlinsFile::ExportSliceParaFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("resinParameter"));
    settings.setValue(QStringLiteral("layerHeight"), fixed(d->layerHeight, 3));
    settings.setValue(QStringLiteral("normalExpTime"), fixed(d->normalExpTime, 3));
    settings.setValue(QStringLiteral("offTime"), fixed(d->offTime, 3));
    settings.setValue(QStringLiteral("bottExpTime"), fixed(d->bottExpTime, 3));
    settings.setValue(QStringLiteral("bottLayers"), d->bottLayers);
    settings.setValue(QStringLiteral("zLiftHeight"), fixed(d->zLiftHeight, 3));
    settings.setValue(QStringLiteral("zLiftSpeed"), fixed(d->zLiftSpeed, 3));
    settings.setValue(QStringLiteral("zRetractSpeed"), fixed(d->zRetractSpeed, 3));
    settings.setValue(QStringLiteral("antiCount"), d->antiCount);
    settings.endGroup();
    settings.sync();
    return true;
}

bool OrlinsFile::ExportPrintInfo(const QString &iniPath)
{
    // The container does not store the print time, so it is computed afresh from the current
    // parameters. The volume is taken as WriteFile summed it or the header gave it.
    d->printTime = PrintTimeSingleRamp(timeParams(d));
    PrintInfo info;
    info.layerCount = d->layerCount;
    info.volume = d->volume;
    info.printTime = d->printTime;
    info.cost = 0;
    info.costCurrency = QStringLiteral("$");
    info.individualLayer = false;
    WritePrintInfo(iniPath, info);
    return true;
}
