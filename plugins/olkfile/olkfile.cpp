/*
 * Reads and writes a sliced-print container: one file with heads, a preview, a table of layer
 * definitions and the run data of each layer. To write, the setters collect machine, slice, layer
 * and preview values in the private object after Open, and WriteFile joins them with the separate
 * layer image files that the slicer has put into a directory. To read, Open is followed by
 * ReadHeaders, which loads the heads and the layer count that the layer getters and the exports
 * depend on. The private object holds this shared state, and its mutex is held here around direct
 * reads and writes of the container.
 */
#include "olkfile.h"

#include "containerio.h"
#include "olkfile_p.h"
#include "printinfo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QtEndian>

#include <cmath>

using namespace OlkLayout;

using namespace ContainerIo;

namespace {

constexpr int kPreviewWidth = 224;
constexpr int kPreviewHeight = 168;
// 2^27 is 134217728 pixels. Two sides of 16 bits alone would allow about 4.29 billion, too many
// for the int positions GetLayerBits uses in its bit array.
constexpr qint64 kMaxPlatePixels = qint64(1) << 27;

// A missing key keeps the current value, as the file would have stored it.
float readFloat(const QSettings &settings, const QString &key, float current, int decimals)
{
    // The fallback passes through text with the same number of decimals, so it is rounded too: a
    // current 0.0504 at three decimals comes back as 0.050. Text that is not a number gives 0.
    return settings.value(key, QString::number(double(current), 'f', decimals)).toFloat();
}

} // namespace

OlkFile::OlkFile(const QStringList &suffixes) : SlicedFile(suffixes), d(new OlkFilePrivate(this)) {}

OlkFile::~OlkFile()
{
    delete d;
}

QObject *OlkFile::GetQObject()
{
    return this;
}

QString OlkFile::GetFilePath() const
{
    return d->path;
}

void OlkFile::SetStepCallback(std::function<void(int)> callback)
{
    d->stepCallback = std::move(callback);
}

bool OlkFile::Open(const QString &path, QIODevice::OpenMode mode)
{
    // An empty path returns before the release, so a container that is already open stays open.
    // When opening fails later on, the previous container has already been let go.
    if (path.isEmpty())
        return false;
    d->release();
    std::unique_ptr<QFileDevice> file = ContainerIo::open(path, mode);
    if (!file)
        return false;
    d->file = std::move(file);
    d->path = path;
    // Only the text after the last dot counts: "plate.v2.olk" gives "olk". Without a dot the
    // suffix is empty, and the table lookup still has to supply a row.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    d->suffix = dot >= 0 ? path.mid(dot + 1) : QString();
    // Only the address is kept, so the lookup must return a row that outlives this object. The row
    // decides the image format, the model name and the print time formula used later.
    d->row = &olkModelForSuffix(d->suffix);
    return true;
}

bool OlkFile::Close()
{
    // The signal goes out even when nothing is open, and before the release, so directly connected
    // slots run while the container is still held.
    emit fileClosed();
    if (!d->file)
        return false;
    d->release();
    return true;
}

QString OlkFile::GetLayerFileName(int layer) const
{
    // WriteFile looks for the layer files under exactly these names, so whoever writes them must
    // use this method too. The number is not padded: layer 12 gives the base name, then "_12." and
    // the image key.
    return d->baseName() + QStringLiteral("_%1.").arg(layer) + QLatin1String(d->row->imageKey);
}

void OlkFile::SetLayerCount(int count)
{
    // A negative count becomes 0. The count and the vector change together because WriteFile
    // indexes the definitions by the count. Growing keeps the definitions already set and adds
    // default ones.
    d->layerDefHead.count = quint32(std::max(count, 0));
    d->layerDefs.resize(d->layerDefHead.count);
}

int OlkFile::GetLayerCount() const
{
    return int(d->layerDefHead.count);
}

bool OlkFile::SetMachineFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    HeaderSection &h = d->header;
    h.xRes = quint32(settings.value(QStringLiteral("xres"), h.xRes).toInt());
    h.yRes = quint32(settings.value(QStringLiteral("yres"), h.yRes).toInt());
    // The plate sizes do not fall back to earlier values as the resolution does; a file without
    // them gets these fixed ones. With 1440 by 2560 pixels, 68.04 / 1440 and 120.96 / 2560 both
    // give 0.04725, stored times 1000 as a pitch of 47.25.
    const float xSize = readFloat(settings, QStringLiteral("xsize"), 68.04f, 2);
    const float ySize = readFloat(settings, QStringLiteral("ysize"), 120.96f, 2);
    // Without a resolution there is no pitch to derive; the old one stays.
    if (h.xRes > 0 && h.yRes > 0)
        h.xyPixel = std::min(ySize / float(h.yRes), xSize / float(h.xRes)) * 1000.0f;
    return true;
}

bool OlkFile::SetSliceParaFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    HeaderSection &h = d->header;
    settings.beginGroup(QStringLiteral("resinParameter"));
    h.layerHeight = readFloat(settings, QStringLiteral("layerHeight"), h.layerHeight, 3);
    h.normalExpTime = readFloat(settings, QStringLiteral("normalExpTime"), h.normalExpTime, 2);
    h.offTime = readFloat(settings, QStringLiteral("offTime"), h.offTime, 2);
    h.bottExpTime = readFloat(settings, QStringLiteral("bottExpTime"), h.bottExpTime, 2);
    h.zLiftHeight = readFloat(settings, QStringLiteral("zLiftHeight"), h.zLiftHeight, 3);
    h.zLiftSpeed = readFloat(settings, QStringLiteral("zLiftSpeed"), h.zLiftSpeed, 3);
    h.zRetractSpeed = readFloat(settings, QStringLiteral("zRetractSpeed"), h.zRetractSpeed, 3);
    h.bottLayers = float(settings.value(QStringLiteral("bottLayers"), int(h.bottLayers)).toInt());
    h.antiCount = quint32(settings.value(QStringLiteral("antiCount"), h.antiCount).toInt());
    settings.endGroup();

    settings.beginGroup(QStringLiteral("resinProperty"));
    const float price = readFloat(settings, QStringLiteral("price"), 100.0f, 2);
    const float bottle = readFloat(settings, QStringLiteral("volume"), 100.0f, 2);
    // The price per millilitre until WriteFile turns it into the cost of the print.
    h.cost = price / bottle;
    // The cut to four comes after the conversion to UTF-8, so it counts bytes and not characters;
    // a euro sign alone takes three.
    h.currency = settings.value(QStringLiteral("currsym"), QStringLiteral("$")).toString().toUtf8().left(4);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("autoConfig"));
    // The flag is the reverse of the key: mode true, also when the key is missing, stores 0 and
    // turns the variation by lit area off. ExportSliceParaFile turns it round again.
    h.perLayer = settings.value(QStringLiteral("mode"), true).toBool() ? 0 : 1;
    settings.beginGroup(QStringLiteral("Ranges"));
    d->zHeightMin = readFloat(settings, QStringLiteral("zHeightMin"), d->zHeightMin, 3);
    d->zHeightMax = readFloat(settings, QStringLiteral("zHeightMax"), d->zHeightMax, 3);
    d->zHeightSteps = settings.value(QStringLiteral("zHeightSteps"), d->zHeightSteps).toInt();
    d->zLiftSpeedMin = readFloat(settings, QStringLiteral("zLiftSpeedMin"), d->zLiftSpeedMin, 3);
    d->zLiftSpeedMax = readFloat(settings, QStringLiteral("zLiftSpeedMax"), d->zLiftSpeedMax, 3);
    d->zLiftSpeedSteps = settings.value(QStringLiteral("zLiftSpeedSteps"), d->zLiftSpeedSteps).toInt();
    d->expTimeMin = readFloat(settings, QStringLiteral("expTimeMin"), d->expTimeMin, 3);
    d->expTimeMax = readFloat(settings, QStringLiteral("expTimeMax"), d->expTimeMax, 3);
    d->expTimeSteps = settings.value(QStringLiteral("expTimeSteps"), d->expTimeSteps).toInt();
    d->liquidHeight = readFloat(settings, QStringLiteral("liquidHeight"), d->liquidHeight, 3);
    d->LiftCompenHeight = readFloat(settings, QStringLiteral("LiftCompenHeight"), d->LiftCompenHeight, 3);
    settings.endGroup();
    settings.endGroup();

    // Taken from the resolution as it stands now, so SetMachineFile has to run before this method.
    // WriteFile divides this number into steps of lit area.
    d->platePixels = qint64(h.xRes) * qint64(h.yRes);
    return true;
}

bool OlkFile::SetLayerParaFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    size_t j = 0;
    QString line;
    // Reading stops at the last definition, so SetLayerCount must come first; with a count of 0
    // nothing is read. Layers beyond the end of the text keep what they had.
    while (j < d->layerDefs.size() && in.readLineInto(&line)) {
        const QStringList fields = line.simplified().split(QLatin1Char(','));
        // A short line is skipped without using up a layer: the next line with four fields goes to
        // the same layer.
        if (fields.size() < 4)
            continue;
        LayerDef &def = d->layerDefs[j++];
        def = LayerDef();
        // The line "6,2.5,3,0.05" means lift height 6, exposure 2.5, lift speed 3 and layer height
        // 0.05. A field that is not a number becomes 0, which WriteFile may take as not given.
        def.liftHeight = fields.at(0).toFloat();
        def.exposure = fields.at(1).toFloat();
        def.liftSpeed = fields.at(2).toFloat();
        def.layerHeight = fields.at(3).toFloat();
    }
    // The text only fills the definitions; callers take no success from it.
    return false;
}

bool OlkFile::SetPreviewImage(QImage &image)
{
    // The caller's image is replaced by the scaled one, and its proportions are not kept.
    image = image.scaled(kPreviewWidth, kPreviewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "olkPrev");
    if (!writer.write(image)) {
        qCWarning(lcOlkFile) << "the preview could not be encoded:" << writer.errorString();
        // Dropping the old preview keeps WriteFile from storing a picture that belongs to an
        // earlier call.
        d->encodedPreview.clear();
        return false;
    }
    d->encodedPreview = encoded;
    return true;
}

bool OlkFile::WriteFile(const QString &layerDir)
{
    // Each early return of this method goes through here, so a failed write also lets the
    // container go and tells the listeners. A new attempt has to start with Open.
    auto fail = [this](const char *why) {
        qCWarning(lcOlkFile) << "the container" << d->path << "was not written:" << why;
        d->release();
        emit fileClosed();
        return false;
    };
    if (!d->file || !d->file->isWritable())
        return fail("no container is open for writing");
    const quint32 n = d->layerDefHead.count;
    if (n == 0)
        return fail("there are no layers");

    // 1. The heads and the addresses that follow from the preview's size and the layer count.
    quint32 previewSize = 0;
    if (d->encodedPreview.size() >= kCodecHeaderSize) {
        // The length comes from the codec header and is used only if that many bytes really follow
        // it. Otherwise the size stays 0 and the container gets an empty preview section. Only the
        // body is stored, without the codec header.
        const quint32 p = qFromLittleEndian<quint32>(d->encodedPreview.constData() + kCodecBodyLengthOffset);
        if (p <= quint32(d->encodedPreview.size() - kCodecHeaderSize))
            previewSize = p;
    }
    FileHeader &fh = d->fileHeader;
    fh.version = 1;
    fh.headerAddress = kHeaderAddress;
    fh.previewAddress = kPreviewAddress;
    fh.layerDefAddress = kPreviewAddress + kSectionHeadSize + previewSize;
    // Summed in 64 bits so that the test below sees the true value before it is narrowed to the
    // 32-bit field.
    const quint64 dataAddress = quint64(fh.layerDefAddress) + kLayerDefHeadSize + quint64(kLayerDefSize) * n;
    if (dataAddress > std::numeric_limits<quint32>::max())
        return fail("too many layers for 32-bit addresses");
    fh.layerDataAddress = quint32(dataAddress);
    d->previewHead.length = previewSize;
    d->layerDefHead.length = kLayerDefSize * n + 4;

    // 2. The definitions, from each layer file's record; the summary values change only when
    // every layer is there.
    HeaderSection &h = d->header;
    // Worked on as a copy, so a missing layer file or an address that does not fit leaves the
    // stored definitions as they were.
    std::vector<LayerDef> defs = d->layerDefs;
    double volumeSum = 0;
    const double pitch = double(h.xyPixel) * 0.001;
    for (quint32 i = 0; i < n; ++i) {
        QFile layer(layerDir + GetLayerFileName(int(i)));
        quint32 lit = 0, length = 0;
        if (!layer.open(QIODevice::ReadOnly) || !readLayerRecord(layer, QDataStream::LittleEndian, &lit, &length))
            return fail("a layer file is missing or damaged");
        LayerDef &def = defs[i];
        // In the bottom layers each field that is 0 gets its own default, so a line of the layer
        // text may set just one of them. A count of 5 covers layers 0 to 4.
        if (float(i) < h.bottLayers) {
            if (def.liftHeight == 0)
                def.liftHeight = h.zLiftHeight;
            if (def.exposure == 0)
                def.exposure = h.bottExpTime;
            if (def.liftSpeed == 0)
                def.liftSpeed = h.zLiftSpeed;
            if (def.layerHeight == 0)
                def.layerHeight = h.layerHeight;
        } else if (def.layerHeight == 0 && def.liftHeight == 0 && def.exposure == 0) {
            // Above the bottom layers the defaults come all or none. If the layer text gave a
            // layer height, lift height or exposure, the definition is kept as it stands, zeros
            // included, and the variation by lit area does not touch it.
            def.exposure = h.normalExpTime;
            def.liftHeight = h.zLiftHeight;
            def.liftSpeed = h.zLiftSpeed;
            def.layerHeight = h.layerHeight;
            // Larger layers lift higher and slower. Steps of 0 switch the variation off; more
            // steps than the plate has pixels count one pixel per step.
            if (h.perLayer && d->zHeightSteps > 0) {
                // With 1440 by 2560 pixels and 1000 steps, q is 3686. A layer with 368600 lit
                // pixels is at step 100, and with heights from 0.4 to 6.0 it lifts 0.4 + 100 * 5.6
                // / 1000 = 0.96. The lower bound of 1 keeps q from being 0 as a divisor.
                const qint64 q = std::max<qint64>(d->platePixels / d->zHeightSteps, 1);
                const int k = int(float(lit) / float(q));
                def.liftHeight = d->zHeightMin + float(k) * (d->zHeightMax - d->zHeightMin) / float(d->zHeightSteps);
            }
            if (h.perLayer && d->zLiftSpeedSteps > 0) {
                const qint64 q = std::max<qint64>(d->platePixels / d->zLiftSpeedSteps, 1);
                const int k = int(float(lit) / float(q));
                // Counted down from the maximum: step 100 of 1000 between 3 and 10 gives 10 - 0.7
                // = 9.3.
                def.liftSpeed =
                    d->zLiftSpeedMax - float(k) * (d->zLiftSpeedMax - d->zLiftSpeedMin) / float(d->zLiftSpeedSteps);
            }
        }
        def.length = length;
        def.litPixels = lit;
        // Cubic millimetres, turned into millilitres after the loop. One million lit pixels at a
        // pitch of 0.05 mm and a layer height of 0.05 mm are 125 cubic millimetres, or 0.125 ml.
        volumeSum += double(lit) * pitch * pitch * double(def.layerHeight);
    }

    // 3. Summary values.
    const float volume = float(volumeSum * 0.001);
    PrintTimeParams params;
    params.bottLayers = h.bottLayers;
    params.bottExpTime = h.bottExpTime;
    params.layerCount = n;
    params.normalExpTime = h.normalExpTime;
    params.offTime = h.offTime;
    params.layerHeight = h.layerHeight;
    params.zLiftHeight = h.zLiftHeight;
    params.zLiftSpeed = h.zLiftSpeed;
    params.zRetractSpeed = h.zRetractSpeed;
    h.volume = volume;
    // The same field changes its meaning here, from price per millilitre to total: 0.06 per
    // millilitre and 20 ml give 1.2.
    h.cost = volume * h.cost;
    h.printTime = d->row->printTime(params);

    // 4. Addresses, back to back from the layer data address.
    quint64 address = fh.layerDataAddress;
    for (LayerDef &def : defs) {
        // Tests the end of each layer and not just its start, so the copying below stays within
        // 32-bit positions as well.
        if (address + def.length > std::numeric_limits<quint32>::max())
            return fail("the layers exceed 32-bit addresses");
        def.address = quint32(address);
        address += def.length;
    }
    d->layerDefs = defs;

    // 5. to 7. The sections, each with one seek.
    {
        QMutexLocker lock(&d->mutex);
        QDataStream out(d->file.get());
        prepare(out);
        // One seek serves all the sections, because they are written back to back. Their order and
        // sizes therefore have to match the addresses worked out in step 1.
        d->file->seek(0);
        writeFileHeader(out, fh);
        writeHeaderSection(out, h);
        writePreviewHead(out, previewSize);
        out.writeRawData(d->encodedPreview.constData() + kCodecHeaderSize, int(previewSize));
        writeLayerDefHead(out, d->layerDefHead);
        for (const LayerDef &def : d->layerDefs)
            writeLayerDef(out, def);
        // The stream keeps its first error, so one test after the last write covers them all.
        if (out.status() != QDataStream::Ok)
            return fail("writing the sections failed");
    }

    // 8. The run data of every layer.
    for (quint32 i = 0; i < n; ++i) {
        QFile layer(layerDir + GetLayerFileName(int(i)));
        quint32 lit = 0, length = 0;
        // The files are opened a second time, so the length is compared with the one the addresses
        // were built on. A longer layer would run into the next one.
        if (!layer.open(QIODevice::ReadOnly) || !readLayerRecord(layer, QDataStream::LittleEndian, &lit, &length)
            || length != d->layerDefs[i].length)
            return fail("a layer file changed or vanished while it was copied");
        QMutexLocker lock(&d->mutex);
        if (!d->file->seek(d->layerDefs[i].address) || !copyBytes(layer, *d->file, length))
            return fail("copying a layer failed");
        // The signal is sent with the mutex free, so slots that take long do not keep others from
        // the container.
        lock.unlock();
        emit setProgress(i, n);
    }

    // 9. Only a complete container takes the target name.
    auto *save = static_cast<QSaveFile *>(d->file.get());
    const bool committed = save->commit();
    d->file.reset();
    emit fileClosed();
    if (!committed)
        qCWarning(lcOlkFile) << "the container" << d->path << "could not be saved:" << save->errorString();
    return committed;
}

bool OlkFile::ReadHeaders(const QString &dir)
{
    if (!d->file || !d->file->isReadable())
        return false;
    {
        QMutexLocker lock(&d->mutex);
        if (d->file->size() < kFileHeaderSize + kHeaderSectionSize || !d->file->seek(0))
            return false;
        QDataStream in(d->file.get());
        prepare(in);
        FileHeader fh;
        HeaderSection h;
        if (!readFileHeader(in, &fh) || !readHeaderSection(in, &h))
            return false;
        // The layer codecs store the resolution in 16 bits; anything larger is no olk file.
        if (h.xRes > 0xFFFF || h.yRes > 0xFFFF || qint64(h.xRes) * h.yRes > kMaxPlatePixels)
            return false;
        // A stored 0 is read as 1, and ExportSliceParaFile then writes 1.
        if (h.antiCount == 0)
            h.antiCount = 1;
        // Taken over only after both heads were read and the resolution passed, so a rejected file
        // leaves the earlier values in place.
        d->fileHeader = fh;
        d->header = h;
    }
    // Called after the block above has given the mutex back. A preview that cannot be extracted
    // does not stop the reading: the layer count is still loaded, and only the result turns false.
    const bool previewOk = !d->extractPreview(dir).isEmpty();

    QMutexLocker lock(&d->mutex);
    // Held in 64 bits so that adding the section sizes to a large stored address cannot wrap
    // around before the comparison with the file size.
    const qint64 at = d->fileHeader.layerDefAddress;
    if (at + kLayerDefHeadSize > d->file->size() || !d->file->seek(at))
        return false;
    QDataStream in(d->file.get());
    prepare(in);
    LayerDefHead head;
    if (!readLayerDefHead(in, &head))
        return false;
    // Every definition the count announces has to be in the file.
    if (at + kLayerDefHeadSize + qint64(head.count) * kLayerDefSize > d->file->size())
        return false;
    d->layerDefHead = head;
    return previewOk;
}

bool OlkFile::ExtractFiles(const QString &dir)
{
    bool ok = !d->extractPreview(dir).isEmpty();
    for (int i = 0; i < GetLayerCount(); ++i) {
        QByteArray layer;
        QFile out(dir + d->baseName() + QStringLiteral("_%1.").arg(i) + d->suffix + QStringLiteral("Img"));
        // The earlier result stands last in the chain, so one bad layer does not keep the
        // following ones from being extracted. The directory is put in front of the name as it is,
        // with no separator added here.
        ok = d->extractLayer(i, &layer) && out.open(QIODevice::WriteOnly) && out.write(layer) == layer.size() && ok;
    }
    return ok;
}

bool OlkFile::GetPreviewImage(QImage &out, const QString &dir)
{
    // The picture takes a detour through a file in the directory, which is not removed here. The
    // caller's image changes only when decoding succeeds.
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

bool OlkFile::GetLayerImage(QImage *out, int layer)
{
    QByteArray file;
    // The layer file is rebuilt in memory and decoded by the image plugin that the model row
    // names, so nothing is written to disk. On failure the caller's image is left alone.
    if (!out || layer < 0 || layer >= GetLayerCount() || !d->extractLayer(layer, &file))
        return false;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, d->row->imageKey);
    QImage image;
    if (!reader.read(&image))
        return false;
    *out = image;
    return true;
}

bool OlkFile::GetLayerBits(QBitArray &out, int layer)
{
    LayerDef def;
    QByteArray data;
    if (layer < 0 || layer >= GetLayerCount() || !d->readLayerDef(layer, &def) || !d->readLayerData(def, &data))
        return false;
    // Tested here as well as in ReadHeaders, since the resolution may also come from
    // SetMachineFile, which sets no upper limit.
    const qint64 total = qint64(d->header.xRes) * d->header.yRes;
    if (total > kMaxPlatePixels)
        return false;
    out = QBitArray(int(total));
    const uchar *bytes = reinterpret_cast<const uchar *>(data.constData());
    const int size = data.size();
    // The image key selects one of two run formats, and the wrong one would read lengths as grey
    // values.
    const bool planes = QByteArray(d->row->imageKey).startsWith("olk");
    qint64 c = 0;
    // Stops once the plate is full, so data after the first complete pass is not looked at. If the
    // data ends early, the remaining pixels stay unlit and the call still succeeds.
    for (int i = 0; i < size && c < total;) {
        const int byte = bytes[i++];
        qint64 run = 0;
        bool lit = false;
        if (planes) {
            // The low seven bits are the run length and the top bit says lit: 0x85 is five lit
            // pixels, 0x05 five dark ones.
            run = byte & 0x7F;
            lit = byte & 0x80;
        } else {
            const int grey = byte >> 4;
            run = byte & 0x0F;
            // Black and full white have 12-bit runs that take a second byte: 0xF1 0x2C is 0x12C,
            // or 300 lit pixels. Other greys fit in one byte, and 0x73 is three pixels of grey 7,
            // which count as lit.
            if (grey == 0 || grey == 15) {
                if (i >= size)
                    break;
                run = (run << 8) | bytes[i++];
            }
            lit = grey != 0;
        }
        // A run that passes the end of the plate is cut off there. The fill leaves out its end
        // position, so the next run starts exactly at c.
        const qint64 end = std::min(total, c + run);
        if (lit)
            out.fill(true, int(c), int(end));
        c = end;
    }
    return true;
}

bool OlkFile::GetPerLayerPara(PerLayerPara &out, int layer)
{
    LayerDef def;
    // The values come from the container and not from the definitions the setters filled. A layer
    // that cannot be read gives default values, and the call still returns true, so the result
    // cannot be used to test whether a layer exists.
    if (!d->readLayerDef(layer, &def))
        def = LayerDef();
    out.zLiftDistance = def.liftHeight;
    out.exposureTime = def.exposure;
    out.zLiftSpeed = def.liftSpeed;
    out.layerHeight = def.layerHeight;
    return true;
}

bool OlkFile::GetLayerParaState(bool *inUse)
{
    if (inUse)
        *inUse = d->header.perLayer != 0;
    return true;
}

bool OlkFile::ExportMachineFile(const QString &iniPath)
{
    const HeaderSection &h = d->header;
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    settings.setValue(QStringLiteral("type"), QString::fromLatin1(d->row->model));
    settings.setValue(QStringLiteral("xres"), h.xRes);
    settings.setValue(QStringLiteral("yres"), h.yRes);
    // Reverses the pitch of SetMachineFile: 1440 * 47.25 * 0.001 is 68.04. The pitch is the
    // smaller of two, so if pixels were not square, one side comes out shorter than the size once
    // read.
    settings.setValue(QStringLiteral("xsize"), fixed(double(h.xRes) * double(h.xyPixel) * 0.001, 2));
    settings.setValue(QStringLiteral("ysize"), fixed(double(h.yRes) * double(h.xyPixel) * 0.001, 2));
    settings.setValue(QStringLiteral("zsize"), fixed(150, 2));
    settings.setValue(QStringLiteral("xyPixel"), fixed(double(h.xyPixel), 2));
    settings.endGroup();
    settings.sync();
    return true;
}

bool OlkFile::ExportSliceParaFile(const QString &iniPath)
{
    const HeaderSection &h = d->header;
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("resinParameter"));
    settings.setValue(QStringLiteral("layerHeight"), fixed(double(h.layerHeight), 3));
    settings.setValue(QStringLiteral("normalExpTime"), fixed(double(h.normalExpTime), 3));
    settings.setValue(QStringLiteral("offTime"), fixed(double(h.offTime), 3));
    settings.setValue(QStringLiteral("bottExpTime"), fixed(double(h.bottExpTime), 3));
    // Written without trailing zeros because SetSliceParaFile reads this key as an integer: "5"
    // reads back as 5, while "5.000" would not convert and give 0.
    settings.setValue(QStringLiteral("bottLayers"), QString::number(double(h.bottLayers), 'g', 6));
    settings.setValue(QStringLiteral("zLiftHeight"), fixed(double(h.zLiftHeight), 3));
    settings.setValue(QStringLiteral("zLiftSpeed"), fixed(double(h.zLiftSpeed), 3));
    settings.setValue(QStringLiteral("zRetractSpeed"), fixed(double(h.zRetractSpeed), 3));
    settings.setValue(QStringLiteral("antiCount"), h.antiCount);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("autoConfig"));
    settings.setValue(QStringLiteral("mode"), h.perLayer == 0);
    settings.endGroup();
    settings.sync();
    return true;
}

bool OlkFile::ExportPrintInfo(const QString &iniPath)
{
    const HeaderSection &h = d->header;
    PrintInfo info;
    info.layerCount = GetLayerCount();
    info.volume = double(h.volume);
    info.printTime = h.printTime;
    info.cost = double(h.cost);
    QByteArray currency = h.currency.left(4);
    // A symbol shorter than four bytes may be followed by zero bytes; the text ends at the first
    // one.
    const int zero = currency.indexOf('\0');
    if (zero >= 0)
        currency.truncate(zero);
    info.costCurrency = QString::fromUtf8(currency);
    info.individualLayer = h.perLayer != 0;
    WritePrintInfo(iniPath, info);
    return true;
}
