// The seven codecs, loaded by Qt from bin/imageformats and driven through QImageWriter and
// QImageReader as the slicer and the sliced-file plugins drive them.

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPluginLoader>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// These lists feed the _data functions, so a key added here gains rows in the tests that loop over
// them. A key doubles as the Qt format name and as the first bytes of the file, spelled in exactly
// this case, and frame() needs it to fit in 16 bytes.
const QList<QByteArray> kLayerKeys = {"olpImg", "olkImg", "orlinsImg", "orlinImg"};
const QList<QByteArray> kPreviewKeys = {"orlinPrev", "orlinsPrev", "olkPrev"};

// The s decides: orlinsImg and orlinsPrev store their integers big-endian, while orlinImg and
// orlinPrev miss the prefix and count as little-endian along with the olp and olk keys.
bool isBigEndian(const QByteArray &key)
{
    return key.startsWith("orlins");
}

// Reads through a raw pointer with no bounds check, so the caller must know that four bytes exist
// at offset. frame() checks the file size before its first read for this reason.
quint32 u32At(const QByteArray &file, int offset, bool bigEndian)
{
    const uchar *p = reinterpret_cast<const uchar *>(file.constData() + offset);
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

quint16 u16At(const QByteArray &file, int offset, bool bigEndian)
{
    const uchar *p = reinterpret_cast<const uchar *>(file.constData() + offset);
    return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
}

// Lays the greys out row by row; a negative width means a single row. The list must not be empty,
// since its size becomes the divisor, and its length should be a multiple of width.
QImage greyRow(const QVector<int> &greys, int width = -1)
{
    const int w = width < 0 ? greys.size() : width;
    QImage image(w, greys.size() / w, QImage::Format_ARGB32);
    for (int i = 0; i < greys.size(); ++i)
        image.setPixel(i % w, i / w, qRgb(greys[i], greys[i], greys[i]));
    return image;
}

QImage uniform(int width, int height, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // The QColor overload converts the colour to the image's format, so red becomes 0xF800 in an
    // RGB16 image. The integer overload would store the number as a raw pixel value. QColor(QRgb)
    // also drops the alpha, so the fill is opaque.
    image.fill(QColor(colour));
    return image;
}

// Quality -1 is Qt's own default. A failed write gives just a warning and returns whatever reached
// the buffer, so the caller's comparison is what fails the test. Tests about failing writes use
// QImageWriter directly.
QByteArray encode(const QImage &image, const QByteArray &key, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, key);
    writer.setQuality(quality);
    if (!writer.write(image))
        qWarning() << "writing" << key << "failed:" << writer.errorString();
    return data;
}

// An empty key leaves the choice of codec to Qt, which asks the plugins about the content. After a
// failed read the result is a null image even if the codec had painted part of it, so a test that
// wants the partial picture needs its own reader.
QImage decode(const QByteArray &data, const QByteArray &key = QByteArray(), bool *ok = nullptr)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, key);
    QImage image;
    const bool read = reader.read(&image);
    if (ok)
        *ok = read;
    return read ? image : QImage();
}

// The bytes each codec stores for its pixels: the run data of the layer codecs (every plane's
// for orlin), the bit array of orlins, the body behind the header of the previews.
QByteArray payload(const QByteArray &file, const QByteArray &key)
{
    // The olp and olk files have a 36-byte header and one 24-byte record, so the run length sits
    // at 36 + 12 = 48 and the runs start at 60.
    const bool be = isBigEndian(key);
    if (key == "olpImg" || key == "olkImg")
        return file.mid(60, int(u32At(file, 48, be)));
    // The orlins length at offset 80 counts bits, hence the rounding up: 56 bits are 7 bytes, and
    // 57 would take 8.
    if (key == "orlinsImg")
        return file.mid(84, int((u32At(file, 80, be) + 7) / 8));
    if (key == "orlinImg") {
        QByteArray runs;
        // An orlin file repeats record and runs once per plane, so the next record can be found
        // only by adding up the lengths before it. With two planes of 2 run bytes each, the
        // records start at 36 and 62 and the runs at 60 and 86.
        for (int at = 36, plane = 0; plane < int(u32At(file, 20, be)); ++plane) {
            const int length = int(u32At(file, at + 12, be));
            runs.append(file.mid(at + 24, length));
            at += 24 + length;
        }
        return runs;
    }
    return file.mid(36);
}

// The grey each layer codec gives back for grey v written with level count p.
int expectedGrey(const QByteArray &key, int v, int p)
{
    // The quality p plays no part for olp. Grey is rounded to sixteenths and the two lowest steps
    // turn black: 23 gives g = 1 and reads back as 0, 24 gives g = 2 and reads back as 31, 100
    // gives 6 and 95, 255 gives 16 and 255.
    if (key == "olpImg") {
        const int g = (v + 8) / 16;
        return g > 1 ? 16 * (g - 1) + 15 : 0;
    }
    if (key == "orlinsImg")
        return v > 0 ? 255 : 0;
    // The step is cut to a whole number, so p = 4 gives 63 rather than 63.75. The thresholds use
    // this cut step, while the grey painted for orlin comes from the uncut quotient.
    const int step = int(255.0f / float(p));
    int grey = 0;
    // Planes are painted in order and a later one overwrites an earlier one, so the last plane
    // that lights the pixel sets the grey. With p = 4, grey 100 passes one olk threshold (63) and
    // gives 1 * 64 - 1 = 63, but two orlin thresholds (0 and 63) and gives int(63.75 * 2) = 127.
    for (int i = 0; i < p; ++i) {
        // The olk test is inclusive and starts one step up, so a grey below the first step is dark
        // on all planes. The orlin test is strict and starts at zero, so grey 1 already lights
        // plane 0.
        if (key == "olkImg" && v >= (i + 1) * step)
            grey = (i + 1) * int(256.0f / float(p)) - 1;
        if (key == "orlinImg" && v > i * step)
            grey = int(255.0f / float(p) * float(i + 1));
    }
    return grey;
}

// A layer-like picture: long runs of black and white with short grey edges and a few lone
// pixels, in rows of odd width so runs cross row ends.
QImage randomLayer(quint32 seed, int width = 37, int height = 23)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    int grey = 0;
    int left = 0;
    for (int i = 0; i < width * height; ++i) {
        // The counter is tested before it is lowered, so a run covers left + 1 pixels: 1 to 300
        // for black and white, 1 to 3 for a random grey. The grey outlives the row, which is what
        // lets runs cross row ends.
        if (left-- <= 0) {
            const int kind = random.bounded(4);
            grey = kind == 0 ? 0 : kind == 1 ? 255 : random.bounded(256);
            left = kind < 2 ? random.bounded(300) : random.bounded(3);
        }
        image.setPixel(i % width, i / width, qRgb(grey, grey, grey));
    }
    return image;
}

// A small plate as the slicer renders it: filled shapes with anti-aliased edges, plus a few
// pixels that are not opaque grey at all, whose 32-bit values the one-bit planes compare as they
// are.
QImage randomPlate(quint32 seed)
{
    // Several draws below are arguments of one call, and C++ leaves their order to the compiler. A
    // seed therefore fixes the picture within one build but perhaps not across compilers, so
    // compare encodings of the same image rather than stored bytes.
    QRandomGenerator random(seed);
    QImage image(211, 67, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 6; ++i) {
        // Shapes are placed without regard to their size, so many are clipped by the image edge
        // and touch the first or last pixel of a row.
        const QPointF centre(random.bounded(211.0), random.bounded(67.0));
        if (i % 2)
            painter.drawEllipse(centre, 3 + random.bounded(40.0), 3 + random.bounded(30.0));
        else
            painter.drawPolygon(QPolygonF({centre, centre + QPointF(random.bounded(90.0), random.bounded(9.0)),
                                           centre + QPointF(random.bounded(30.0), random.bounded(50.0))}));
    }
    painter.end();
    // The full 32 random bits are stored, alpha included. In the plane rules a pixel whose alpha
    // is below 255 is smaller than 0xFF000000 and stays dark on all planes, however bright its
    // colour.
    for (int i = 0; i < 40; ++i)
        image.setPixel(random.bounded(image.width()), random.bounded(image.height()), random.generate());
    return image;
}

// The whole olk or orlin file for image with p planes, built pixel by pixel straight from the
// format's rules: what the codecs' faster encoders must match byte for byte.
QByteArray referencePlaneFile(const QImage &source, const QByteArray &key, quint32 p)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const bool olk = key == "olkImg";
    // Must be rounded exactly as the codecs do it: 255 / 16 = 15.9 becomes 15, so sixteen olk
    // planes have thresholds 15, 30 and so on up to 240.
    const quint32 step = quint32(int(255.0f / float(p)));
    // One flat list in row order, with no mark at row ends, because runs carry on from one row
    // into the next.
    QVector<quint32> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.append(image.pixel(x, y));

    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    QByteArray allPlanes;
    quint32 firstLit = 0;
    for (quint32 i = 0; i < p; ++i) {
        QByteArray runs;
        quint32 litCount = 0;
        // A run is one byte: the top bit says lit, the low seven hold the length. Lengths reach
        // 126 at most, so they cannot spill into the flag. Three lit pixels become 0x83, two dark
        // ones 0x02.
        auto put = [&](bool lit, int n) {
            runs.append(char((lit ? 0x80 : 0) | n));
            litCount += lit ? quint32(n) : 0;
        };
        // The whole pixel word is compared, not one channel. Multiplying by 0x010101 copies the
        // threshold into red, green and blue: for olk with p = 4 and plane 1 it is 2 * 63 = 126,
        // so a pixel is lit from 0xFF7E7E7E upwards.
        auto isLit = [&](int k) {
            return olk ? pixels[k] >= 0xFF000000u + (i + 1) * step * 0x010101u
                       : pixels[k] > 0xFF000000u + i * step * 0x010101u;
        };
        // The first pixel opens the first run, so the image needs at least one pixel.
        bool value = isLit(0);
        int n = 1;
        for (int k = 1; k < pixels.size(); ++k) {
            const bool last = k == pixels.size() - 1;
            // A run closes at 125 pixels, except that the very last pixel may still join it. So
            // 126 equal pixels at the end give one run of 126 (0xFE when lit), while 127 give 125
            // and 2. Dropping the exception would break the byte-for-byte match.
            if (isLit(k) == value && (n < 125 || last)) {
                ++n;
            } else {
                put(value, n);
                value = isLit(k);
                n = 1;
            }
        }
        // The loop writes a run only when the next one begins, so the last run is still pending
        // here. For a one-pixel image this is the sole run.
        put(value, n);
        // The single olk record holds the lit count of plane 0 alone, not the sum over the planes.
        if (i == 0)
            firstLit = litCount;
        // For orlin a record precedes the runs of its own plane, with the plane's index and lit
        // count. olk gets one record for the runs of all planes together, written after the header
        // below.
        if (!olk)
            out << 24u << i << litCount << quint32(runs.size()) << 0u << 0u;
        out.writeRawData(runs.constData(), runs.size());
        allPlanes.append(runs);
    }
    QByteArray file;
    QDataStream head(&file, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    // The total covers the 36-byte header, the olk record, which is not part of body, and the
    // closing zero byte. It can be computed only once the planes are encoded, which is why the
    // header is built last.
    const quint32 total = quint32(36 + (olk ? 24 : 0) + body.size() + 1);
    head.writeRawData(key.leftJustified(16, '\0').constData(), 16);
    head << total << p << quint16(image.width()) << quint16(image.height()) << 0u << 0u;
    if (olk)
        head << 24u << 0u << firstLit << quint32(allPlanes.size()) << 0u << 0u;
    return file + body + QByteArray(1, '\0');
}

// A new colour comes with a chance of one in three at each pixel, and the old one carries over the
// row end, so there are both repeats and single pixels. Any 16-bit value can occur, including
// those with the lowest green bit set.
QImage randomPreview(quint32 seed, int width = 31, int height = 9)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB16);
    quint16 value = 0;
    for (int y = 0; y < height; ++y) {
        quint16 *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (random.bounded(3) == 0)
                value = quint16(random.bounded(65536));
            line[x] = value;
        }
    }
    return image;
}

// The RGB565 word the orlin preview gives back: green loses its lowest bit to the repeat flag.
quint16 orlinPreviewWord(quint16 p)
{
    // Each channel goes from 5 bits to 8 and back. Red and blue return unchanged, but green is cut
    // to 6 bits again and so may gain a low bit: level 17 becomes 139 and then 34, level 18
    // becomes 148 and then 37.
    const int r = ((p >> 11) & 31) * 255 / 31;
    const int g = ((p >> 6) & 31) * 255 / 31;
    const int b = (p & 31) * 255 / 31;
    return quint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A device that cannot seek, as a pipe or socket hands data.
class SequentialBuffer : public QIODevice {
public:
    explicit SequentialBuffer(const QByteArray &data = QByteArray()) : m_data(data) {}
    // This makes QIODevice refuse seek() and keep peeked bytes in its own buffer, so a codec
    // cannot jump back to patch a length or read its header again.
    bool isSequential() const override { return true; }
    // The base class adds the bytes it has already taken from readData() for a peek but not yet
    // handed out. Without them the device would look emptier than it is after the codec is chosen
    // by content.
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }
    QByteArray written() const { return m_written; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At the end of the data this gives 0 bytes rather than an error. m_read counts what
        // QIODevice has fetched, which may run ahead of what the codec has consumed.
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_read);
        memcpy(data, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_written.append(data, int(size));
        return size;
    }

private:
    QByteArray m_data;
    QByteArray m_written;
    qint64 m_read = 0;
};

// Finds the plugin by the Keys list in its metadata, which Qt can read without loading the
// library, so just the matching one is loaded. The comparison is exact in case. The instance
// outlives the local loader, because destroying a QPluginLoader does not unload the plugin;
// callers must not delete it. Null means that no plugin there lists the key.
QImageIOPlugin *codecPlugin(const QByteArray &key)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/imageformats");
    for (const QString &file : folder.entryList(QDir::Files)) {
        QPluginLoader loader(folder.filePath(file));
        const QJsonArray keys = loader.metaData().value("MetaData").toObject().value("Keys").toArray();
        if (keys.contains(QString(key)))
            return qobject_cast<QImageIOPlugin *>(loader.instance());
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots by itself. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and fetches the columns by name and type. A failed
// check leaves just the current row, and the remaining rows still run.
class TestImageFormats : public QObject {
    Q_OBJECT

private slots:
    void pluginsAreFoundByKey_data();
    void pluginsAreFoundByKey();
    void capabilitiesCompareKeysInLowerCase();
    void ol3ImgCanNeitherBeReadNorWritten();

    void frame_data();
    void frame();
    void layerRuns_data();
    void layerRuns();
    void previewBytes_data();
    void previewBytes();
    void qualityIsTheLevelCount_data();
    void qualityIsTheLevelCount();

    void layerRoundTrip_data();
    void layerRoundTrip();
    void planesMatchAPixelByPixelEncoding_data();
    void planesMatchAPixelByPixelEncoding();
    void compactLayersEncodeLikeTheirArgbCopies_data();
    void compactLayersEncodeLikeTheirArgbCopies();
    void previewRoundTrip_data();
    void previewRoundTrip();

    void canReadPeeksAndReadsByContent_data();
    void canReadPeeksAndReadsByContent();
    void olpKeyTestIgnoresCase();
    void sequentialDevices_data();
    void sequentialDevices();
    void failedWritesReportFailure_data();
    void failedWritesReportFailure();

    void truncatedFilesFailCleanly_data();
    void truncatedFilesFailCleanly();
    void hostileHeadersFailCleanly_data();
    void hostileHeadersFailCleanly();
    void randomlyDamagedFilesNeverCrash_data();
    void randomlyDamagedFilesNeverCrash();
    void shortRunDataStaysDark_data();
    void shortRunDataStaysDark();
    void orlinsBitArrayMustMatchTheHeader();
    void orlinMissingPlaneKeepsEarlierPlanes();
};

void TestImageFormats::pluginsAreFoundByKey_data()
{
    QTest::addColumn<QByteArray>("key");
    for (const QByteArray &key : kLayerKeys + kPreviewKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::pluginsAreFoundByKey()
{
    QFETCH(QByteArray, key);
    QVERIFY2(QImageReader::supportedImageFormats().contains(key),
             qPrintable("Qt found no reader for " + key));
    QVERIFY2(QImageWriter::supportedImageFormats().contains(key),
             qPrintable("Qt found no writer for " + key));
}

void TestImageFormats::capabilitiesCompareKeysInLowerCase()
{
    for (const QByteArray &key : kLayerKeys + kPreviewKeys) {
        QImageIOPlugin *plugin = codecPlugin(key);
        QVERIFY2(plugin, qPrintable("no plugin declares " + key));
        // With no device the plugin has the key alone to go by, and answers both ways for its own
        // key in either case and with nothing for others. With an open device and no key it judges
        // the content instead, and must leave the position where it was.
        const auto both = QImageIOPlugin::CanRead | QImageIOPlugin::CanWrite;
        QCOMPARE(plugin->capabilities(nullptr, key), both);
        QCOMPARE(plugin->capabilities(nullptr, key.toUpper()), both);
        QCOMPARE(plugin->capabilities(nullptr, "png"), QImageIOPlugin::Capabilities());
        QCOMPARE(plugin->capabilities(nullptr, QByteArray()), QImageIOPlugin::Capabilities());

        QByteArray file = encode(uniform(2, 2, qRgb(255, 255, 255)), key);
        QBuffer buffer(&file);
        QCOMPARE(plugin->capabilities(&buffer, QByteArray()), QImageIOPlugin::Capabilities()); // closed
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(plugin->capabilities(&buffer, QByteArray()), QImageIOPlugin::CanRead);
        QCOMPARE(buffer.pos(), 0);
    }
}

// The metadata lists ol3Img, so Qt finds the plugin for it, but capabilities() answers nothing.
// That answer keeps the key out of Qt's list of writable formats and makes the write fail before a
// byte is produced.
void TestImageFormats::ol3ImgCanNeitherBeReadNorWritten()
{
    QImageIOPlugin *plugin = codecPlugin("ol3Img");
    QVERIFY2(plugin, "the olk layer plugin should declare ol3Img");
    QCOMPARE(plugin->capabilities(nullptr, "ol3Img"), QImageIOPlugin::Capabilities());
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ol3Img");
    QVERIFY(!writer.write(uniform(4, 4, qRgb(255, 255, 255))));
    QVERIFY(data.isEmpty());
    QVERIFY(!QImageWriter::supportedImageFormats().contains("ol3Img"));
}

// field20 is the word at offset 20: the level count for layers, where orlins stores 1 whatever the
// quality. Quality -1 and 0 must both end up as 1.
void TestImageFormats::frame_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("quality");
    QTest::addColumn<quint32>("field20");
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key + " quality 4") << key << 4 << quint32(key == "orlinsImg" ? 1 : 4);
    QTest::newRow("olkImg default quality") << QByteArray("olkImg") << -1 << quint32(1);
    QTest::newRow("olpImg quality 0") << QByteArray("olpImg") << 0 << quint32(1);
    for (const QByteArray &key : kPreviewKeys)
        QTest::newRow(key) << key << -1 << quint32(0); // body length, checked below
}

void TestImageFormats::frame()
{
    QFETCH(QByteArray, key);
    QFETCH(int, quality);
    QFETCH(quint32, field20);
    const bool be = isBigEndian(key);
    // Width and height differ, so swapped fields would show. The image is small, but it still
    // yields a complete header and record.
    const QImage image = randomLayer(7, 5, 3);
    const QByteArray file = encode(image, key, quality);
    QVERIFY2(file.size() > 36, qPrintable(QString("got %1 bytes").arg(file.size())));

    QByteArray expectedKey = key;
    expectedKey.append(QByteArray(16 - key.size(), '\0'));
    QCOMPARE(file.left(16), expectedKey);
    QCOMPARE(u32At(file, 16, be), quint32(file.size()));
    if (kPreviewKeys.contains(key))
        QCOMPARE(u32At(file, 20, be), quint32(file.size() - 36));
    else
        QCOMPARE(u32At(file, 20, be), field20);
    QCOMPARE(u16At(file, 24, be), quint16(5));
    QCOMPARE(u16At(file, 26, be), quint16(3));
    QCOMPARE(u32At(file, 28, be), 0u);
    QCOMPARE(u32At(file, 32, be), 0u);
    if (kLayerKeys.contains(key)) {
        QCOMPARE(file.back(), '\0');
        QCOMPARE(u32At(file, 36, be), 24u);
        QCOMPARE(u32At(file, 40, be), 0u);
        QCOMPARE(u32At(file, 52, be), 0u);
        QCOMPARE(u32At(file, 56, be), 0u);
    }
    // 61 is the 36-byte header, the 24-byte record and the closing zero. orlinImg is left out
    // because at quality 4 this field covers just the first of its four planes.
    if (key == "olpImg" || key == "olkImg")
        QCOMPARE(u32At(file, 48, be), quint32(file.size() - 61));
    if (key == "orlinsImg") {
        // What the orlins container copies: everything from offset 60 to the end of the bits.
        QCOMPARE(u32At(file, 48, be), quint32(file.size() - 61));
        // Twelve zero bytes, then width 5 and height 3 as big-endian words. The bit count follows
        // at offset 80 and the bits at 84.
        QCOMPARE(file.mid(60, 20).toHex(), QByteArray("0000000000000000000000000000000500000003"));
    }
}

void TestImageFormats::layerRuns_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<quint32>("lit");

    const QVector<int> greys{0, 100, 200, 255};
    // Black and white use two bytes in olp: a nibble 0 or f, then a 12-bit length. Middle levels
    // use one byte, level then length up to 15. So 10000 black pixels are 4095 + 4095 + 1810
    // (0x712), and sixteen pixels of level 5 are 5f and 51.
    QTest::newRow("olp two black two white") << QByteArray("olpImg") << greyRow({0, 0, 255, 255}) << 1
                                             << QByteArray::fromHex("0002f002") << 2u;
    QTest::newRow("olp 10000 black in 4095 runs") << QByteArray("olpImg") << uniform(100, 100, qRgb(0, 0, 0)) << 1
                                                  << QByteArray::fromHex("0fff0fff0712") << 0u;
    QTest::newRow("olp three of level 5") << QByteArray("olpImg") << greyRow({100, 100, 100}) << 1
                                          << QByteArray::fromHex("53") << 3u;
    QTest::newRow("olp sixteen of level 5") << QByteArray("olpImg") << greyRow(QVector<int>(16, 100)) << 1
                                            << QByteArray::fromHex("5f51") << 16u;
    QTest::newRow("olp level 7 run of 20") << QByteArray("olpImg") << greyRow(QVector<int>(20, 7 * 16 + 16)) << 1
                                           << QByteArray::fromHex("7f75") << 20u;
    // Values on both sides of the rounding edges: 23 is still black, 24 is level 1, 247 is level
    // 14 and 248 is white. The lit count includes the middle levels, hence 3.
    QTest::newRow("olp level edges 23 24 247 248")
        << QByteArray("olpImg") << greyRow({23, 24, 247, 248}) << 1 << QByteArray::fromHex("0001" "11" "e1" "f001") << 3u;

    QTest::newRow("olk P1 edge grey 200 is dark") << QByteArray("olkImg") << greyRow({0, 200, 255}) << 1
                                                  << QByteArray::fromHex("0281") << 1u;
    // The step is 63, so the four planes light from 63, 126, 189 and 252. Grey 100 passes the
    // first alone, 200 the first three and 255 all four, giving 3, 2, 2 and 1 lit pixels; the
    // stored count is plane 0's 3.
    QTest::newRow("olk P4 row 0 100 200 255") << QByteArray("olkImg") << greyRow(greys) << 4
                                              << QByteArray::fromHex("0183" "0282" "0282" "0381") << 3u;
    QTest::newRow("olk 300 unlit") << QByteArray("olkImg") << uniform(300, 1, qRgb(0, 0, 0)) << 1
                                   << QByteArray::fromHex("7d7d32") << 0u;
    QTest::newRow("olk black black white") << QByteArray("olkImg") << greyRow({0, 0, 255}) << 1
                                           << QByteArray::fromHex("0281") << 1u;
    QTest::newRow("olk final run of 126") << QByteArray("olkImg") << uniform(126, 1, qRgb(255, 255, 255)) << 1
                                          << QByteArray::fromHex("fe") << 126u;
    QTest::newRow("olk inner run of 126 splits") << QByteArray("olkImg")
                                                 << greyRow(QVector<int>(126, 255) + QVector<int>{0}) << 1
                                                 << QByteArray::fromHex("fd8101") << 126u;
    QTest::newRow("olk P2 white") << QByteArray("olkImg") << greyRow({255, 255}) << 2
                                  << QByteArray::fromHex("8282") << 2u;
    // Grey 14 misses the lowest threshold, 15 meets plane 0 exactly, and 240 meets all sixteen, so
    // plane 0 differs from the fifteen that follow.
    QTest::newRow("olk P16 thresholds 15 and 240")
        << QByteArray("olkImg") << greyRow({14, 15, 240}) << 16
        << (QByteArray::fromHex("0182") + QByteArray::fromHex("0281").repeated(15)) << 2u;

    // Bits fill each byte from the low end, so a byte reads as a number once its bits are
    // reversed: 50 is width 10 and 80 is height 1. A run is a colour bit and seven bits of length
    // minus one, so 40, 41 and c0 are 3 black, 3 white and 4 black.
    QTest::newRow("orlins white 3 to 5 of 10") << QByteArray("orlinsImg")
                                               << greyRow({0, 0, 0, 255, 255, 255, 0, 0, 0, 0}) << 1
                                               << QByteArray::fromHex("00500080" "4041c0") << 3u;
    QTest::newRow("orlins 300 black") << QByteArray("orlinsImg") << uniform(300, 1, qRgb(0, 0, 0)) << 1
                                      << QByteArray::fromHex("80340080" "fefed4") << 0u;
    QTest::newRow("orlins grey 40 is lit, quality ignored") << QByteArray("orlinsImg") << greyRow({40, 0}) << 8
                                                            << QByteArray::fromHex("00400080" "0100") << 1u;

    QTest::newRow("orlin P1 any grey is lit") << QByteArray("orlinImg") << greyRow({0, 1, 200, 255}) << 1
                                              << QByteArray::fromHex("0183") << 3u;
    // Plane 0 lights anything above 0, plane 1 anything above 127, so grey 100 is lit in the first
    // and dark in the second.
    QTest::newRow("orlin P2 row 0 100 200") << QByteArray("orlinImg") << greyRow({0, 100, 200}) << 2
                                            << QByteArray::fromHex("0182" "0281") << 2u;
}

void TestImageFormats::layerRuns()
{
    QFETCH(QByteArray, key);
    QFETCH(QImage, image);
    QFETCH(int, quality);
    QFETCH(QByteArray, runs);
    QFETCH(quint32, lit);
    const QByteArray file = encode(image, key, quality);
    QCOMPARE(payload(file, key).toHex(), runs.toHex());
    // Offset 44 is the lit count of the first record. For the codecs with several planes that is
    // plane 0, not a total.
    QCOMPARE(u32At(file, 44, isBigEndian(key)), lit);
}

void TestImageFormats::previewBytes_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QRgb>("firstPixel");

    // Words are little-endian: 0xF820 is red with the repeat flag 0x0020 set, and 0x3002 says two
    // more pixels follow the first.
    QTest::newRow("orlin three red") << QByteArray("orlinPrev") << uniform(3, 1, qRgb(255, 0, 0), QImage::Format_RGB16)
                                     << QByteArray::fromHex("20f80230") << qRgb(255, 0, 0);
    QTest::newRow("orlin one green") << QByteArray("orlinPrev") << uniform(1, 1, qRgb(0, 255, 0), QImage::Format_RGB16)
                                     << QByteArray::fromHex("c007") << qRgb(0, 255, 0);
    QImage lowGreen(1, 1, QImage::Format_RGB16);
    *reinterpret_cast<quint16 *>(lowGreen.scanLine(0)) = 0x0020;
    // The lowest green bit has the same place as the repeat flag, so the encoder must drop it.
    // Left in, a lone pixel would announce a repeat word that is not there.
    QTest::newRow("orlin lowest green bit alone") << QByteArray("orlinPrev") << lowGreen << QByteArray::fromHex("0000")
                                                  << qRgb(0, 0, 0);
    // One repeat word covers up to 4095 further pixels, so a run holds 4096. Two full runs make
    // 8192, and 0x370f adds 0x70f + 1 = 1808 to reach 10000.
    QTest::newRow("orlin 100 x 100 in three runs")
        << QByteArray("orlinPrev") << uniform(100, 100, qRgb(0, 0, 255), QImage::Format_RGB16)
        << QByteArray::fromHex("3f00ff3f" "3f00ff3f" "3f000f37") << qRgb(0, 0, 255);
    // Behind the preamble the pixel has red and blue exchanged: red is stored as 1f00, which is
    // 0x001F in little-endian order although the preamble of this codec is big-endian. The olk row
    // below shows blue going to the high bits.
    QTest::newRow("orlins one red") << QByteArray("orlinsPrev") << uniform(1, 1, qRgb(255, 0, 0))
                                    << QByteArray::fromHex("00000001" "0000002a" "00000001" "0000000a" "1f00")
                                    << qRgb(255, 0, 0);
    QTest::newRow("olk one blue") << QByteArray("olkPrev") << uniform(1, 1, qRgb(0, 0, 255))
                                  << QByteArray::fromHex("01000000" "2a000000" "01000000" "00f8") << qRgb(0, 0, 255);
}

void TestImageFormats::previewBytes()
{
    QFETCH(QByteArray, key);
    QFETCH(QImage, image);
    QFETCH(QByteArray, body);
    QFETCH(QRgb, firstPixel);
    const QByteArray file = encode(image, key);
    QCOMPARE(file.mid(36).toHex(), body.toHex());
    const QImage back = decode(file, key);
    QCOMPARE(back.format(), QImage::Format_RGB16);
    QCOMPARE(back.size(), image.size());
    QCOMPARE(QColor(back.pixel(0, 0)), QColor(firstPixel));
}

void TestImageFormats::qualityIsTheLevelCount_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("stored");
    QTest::newRow("olp") << QByteArray("olpImg") << 4;
    QTest::newRow("olk") << QByteArray("olkImg") << 4;
    QTest::newRow("orlin") << QByteArray("orlinImg") << 4;
    QTest::newRow("orlins ignores it") << QByteArray("orlinsImg") << 1;
}

void TestImageFormats::qualityIsTheLevelCount()
{
    QFETCH(QByteArray, key);
    QFETCH(int, stored);
    const QImage image = randomLayer(3);
    QByteArray file = encode(image, key, 4);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageIOPlugin *plugin = codecPlugin(key);
    QVERIFY(plugin);
    // The handler is used directly to ask for its options. It reads from buffer without owning it,
    // and being declared later it is destroyed first.
    QScopedPointer<QImageIOHandler> handler(plugin->create(&buffer, key));
    QVERIFY(handler->supportsOption(QImageIOHandler::Quality));
    // Asked before read(), so the size must come from the header, and asking must not spoil the
    // read that follows. The level count is checked after the read.
    QCOMPARE(handler->option(QImageIOHandler::Size).toSize(), image.size());
    QImage back;
    QVERIFY(handler->read(&back));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(handler->option(QImageIOHandler::Quality).toInt(), stored);
}

void TestImageFormats::layerRoundTrip_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("levels");
    for (const QByteArray &key : kLayerKeys)
        for (int levels : {1, 2, 3, 4, 8, 16})
            QTest::newRow(QByteArray(key + " with " + QByteArray::number(levels) + " levels")) << key << levels;
}

void TestImageFormats::layerRoundTrip()
{
    QFETCH(QByteArray, key);
    QFETCH(int, levels);
    for (quint32 seed = 1; seed <= 4; ++seed) {
        const QImage image = randomLayer(seed);
        bool ok = false;
        const QImage back = decode(encode(image, key, levels), key, &ok);
        QVERIFY2(ok, "the written file did not read back");
        QCOMPARE(back.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int v = qBlue(image.pixel(x, y));
                const int want = expectedGrey(key, v, key == "orlinsImg" ? 1 : levels);
                // The whole 32-bit value is compared, so this also requires the pixel to be
                // opaque; for opaque pixels the premultiplied value equals the plain one.
                QVERIFY2(back.pixel(x, y) == qRgb(want, want, want),
                         qPrintable(QString("grey %1 at (%2, %3) read back as %4, expected %5")
                                        .arg(v).arg(x).arg(y).arg(qBlue(back.pixel(x, y))).arg(want)));
            }
    }
}

void TestImageFormats::planesMatchAPixelByPixelEncoding_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("levels");
    for (const QByteArray &key : {QByteArray("olkImg"), QByteArray("orlinImg")})
        // 300 levels leave a threshold step of 0: every plane lights the same pixels.
        for (int levels : {1, 2, 3, 4, 8, 16, 300})
            QTest::newRow(QByteArray(key + " with " + QByteArray::number(levels) + " levels")) << key << levels;
}

void TestImageFormats::planesMatchAPixelByPixelEncoding()
{
    QFETCH(QByteArray, key);
    QFETCH(int, levels);
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const QImage image = seed % 2 ? randomPlate(seed) : randomLayer(seed);
        QCOMPARE(encode(image, key, levels).toHex(), referencePlaneFile(image, key, quint32(levels)).toHex());
    }
    // A single pixel has no successor to end its run, so this covers a run that is opened and
    // closed by the same pixel.
    QCOMPARE(encode(greyRow({255}), key, levels).toHex(), referencePlaneFile(greyRow({255}), key, quint32(levels)).toHex());
}

void TestImageFormats::compactLayersEncodeLikeTheirArgbCopies_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QImage>("image");
    // Runs long enough for the block-wise skip, and one that ends a few pixels into a row
    // whose width is no multiple of 8.
    QImage bands(1203, 5, QImage::Format_ARGB32);
    bands.fill(Qt::black);
    // The white bands start 7 pixels later and end 1 pixel earlier on each row, so their edges
    // fall at changing places within a byte of a one-bit row. Row 0 is white from 100 to 1099, row
    // 4 from 128 to 1095.
    for (int y = 0; y < bands.height(); ++y)
        for (int x = 100 + 7 * y; x < 1100 - y; ++x)
            bands.setPixel(x, y, qRgb(255, 255, 255));
    // A lone pixel in the last, partly filled byte of a one-bit row: 1203 is 150 * 8 + 3, and x =
    // 1201 is bit 1 of byte 150.
    bands.setPixel(1201, 2, qRgb(255, 255, 255));
    QImage reversed = bands.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // The bits stay as they were and just their meaning changes, so an encoder that took a set bit
    // for white without looking at the colour table would swap black and white.
    reversed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const QList<QPair<QByteArray, QImage>> images = {
        {"grey", randomLayer(7).convertToFormat(QImage::Format_Grayscale8)},
        {"grey bands", bands.convertToFormat(QImage::Format_Grayscale8)},
        {"mono", randomLayer(8).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)},
        {"mono bands", bands.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)},
        {"mono bands, white first in the table", reversed},
        {"mono lsb bands", bands.convertToFormat(QImage::Format_MonoLSB, Qt::ThresholdDither)},
    };
    for (const QByteArray &key : kLayerKeys)
        for (const auto &image : images)
            for (int levels : {1, 4})
                QTest::newRow(QByteArray(key + ", " + image.first + ", " + QByteArray::number(levels) + " levels"))
                    << key << levels << image.second;
}

// The slicer hands its layers over in 8-bit or one-bit formats, read as they are.
void TestImageFormats::compactLayersEncodeLikeTheirArgbCopies()
{
    QFETCH(QByteArray, key);
    QFETCH(int, levels);
    QFETCH(QImage, image);
    // This shows only that the formats agree with each other. That the ARGB32 encoding itself is
    // right is checked by the layerRuns and plane tests.
    QCOMPARE(encode(image, key, levels).toHex(), encode(image.convertToFormat(QImage::Format_ARGB32), key, levels).toHex());
}

// Five other _data functions call this one for its key column and preview rows and then add the
// layer keys. A further column here would have to be filled in those as well.
void TestImageFormats::previewRoundTrip_data()
{
    QTest::addColumn<QByteArray>("key");
    for (const QByteArray &key : kPreviewKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::previewRoundTrip()
{
    QFETCH(QByteArray, key);
    const QImage image = randomPreview(11);
    bool ok = false;
    const QImage back = decode(encode(image, key), key, &ok);
    QVERIFY(ok);
    QCOMPARE(back.format(), QImage::Format_RGB16);
    QCOMPARE(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const quint16 p = reinterpret_cast<const quint16 *>(image.constScanLine(y))[x];
            // The raw words are compared, since pixel() would widen them to 8 bits per channel
            // first.
            const quint16 got = reinterpret_cast<const quint16 *>(back.constScanLine(y))[x];
            const quint16 want = key == "orlinPrev" ? orlinPreviewWord(p) : p;
            QVERIFY2(got == want, qPrintable(QString("pixel (%1, %2): %3 read back as %4, expected %5")
                                                 .arg(x).arg(y).arg(p, 4, 16).arg(got, 4, 16).arg(want, 4, 16)));
        }
}

void TestImageFormats::canReadPeeksAndReadsByContent_data()
{
    previewRoundTrip_data();
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::canReadPeeksAndReadsByContent()
{
    QFETCH(QByteArray, key);
    QByteArray file = QByteArray("leading bytes") + encode(randomLayer(5), key, 2);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // 13 is the length of the leading text. The codec must treat the current position as the start
    // of its file, and two canRead() calls must both leave it there.
    buffer.seek(13);
    QImageReader reader(&buffer);
    QVERIFY(reader.canRead());
    QVERIFY(reader.canRead());
    QCOMPARE(buffer.pos(), 13);
    QCOMPARE(reader.format(), key);
    QImage image;
    QVERIFY2(reader.read(&image), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(37, 23));

    QByteArray other = encode(randomLayer(5), key == "olkImg" ? "orlinImg" : "olkImg");
    QBuffer otherBuffer(&other);
    otherBuffer.open(QIODevice::ReadOnly);
    QImageReader wrongKey(&otherBuffer, key);
    // Content is not to pick the codec here, so the named codec has to turn down a file with a
    // foreign key itself, without moving the device.
    wrongKey.setDecideFormatFromContent(false);
    QVERIFY(!wrongKey.canRead());
    QCOMPARE(otherBuffer.pos(), 0);
}

void TestImageFormats::olpKeyTestIgnoresCase()
{
    QByteArray file = encode(greyRow({0, 255}), "olpImg");
    // The replacement has the same length, so the offsets behind the key still hold.
    file.replace(0, 6, "OLPIMG");
    bool ok = false;
    const QImage image = decode(file, QByteArray(), &ok);
    QVERIFY(ok);
    QCOMPARE(image.pixel(1, 0), qRgb(255, 255, 255));
    file.replace(0, 6, "OLKIMG");
    decode(file, QByteArray(), &ok);
    QVERIFY2(!ok, "a capitalised olk key is not an olp file");
}

void TestImageFormats::sequentialDevices_data()
{
    previewRoundTrip_data();
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::sequentialDevices()
{
    QFETCH(QByteArray, key);
    const QImage image = kPreviewKeys.contains(key) ? randomPreview(2) : randomLayer(2);
    const QByteArray file = encode(image, key, 4);

    SequentialBuffer out;
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, key);
    writer.setQuality(4);
    QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
    // The bytes must equal those written to a seekable buffer, so lengths and counts have to be
    // known before the header goes out.
    QCOMPARE(out.written(), file);

    SequentialBuffer in(file);
    in.open(QIODevice::ReadOnly);
    // No key is given, so the codec is found by content. That works on this device only if the
    // plugins peek; bytes really read could not be put back.
    QImageReader reader(&in);
    QImage back;
    QVERIFY2(reader.read(&back), qPrintable(reader.errorString()));
    QCOMPARE(back, decode(file, key));
}

void TestImageFormats::failedWritesReportFailure_data()
{
    previewRoundTrip_data();
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::failedWritesReportFailure()
{
    QFETCH(QByteArray, key);
    QByteArray data;
    QBuffer readOnly(&data);
    readOnly.open(QIODevice::ReadOnly);
    QImageWriter toReadOnly(&readOnly, key);
    QVERIFY(!toReadOnly.write(uniform(4, 4, qRgb(255, 255, 255))));

    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter nullImage(&buffer, key);
    QVERIFY(!nullImage.write(QImage()));
    // The header keeps the width in 16 bits, so 65535 is the widest image; 70000 cut to 16 bits
    // would be stored as 4464.
    QImageWriter tooWide(&buffer, key);
    QVERIFY2(!tooWide.write(uniform(70000, 1, qRgb(0, 0, 0))), "a width beyond 16 bits cannot be stored");
    // These two write runs for each level, so a huge quality means huge output. olp and orlins
    // encode their pixels once whatever the quality.
    if (key == "olkImg" || key == "orlinImg") {
        QImageWriter tooManyPlanes(&buffer, key);
        tooManyPlanes.setQuality(std::numeric_limits<int>::max());
        QVERIFY2(!tooManyPlanes.write(uniform(4, 4, qRgb(255, 255, 255))), "two billion planes cannot be stored");
    }
}

void TestImageFormats::truncatedFilesFailCleanly_data()
{
    previewRoundTrip_data();
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key) << key;
}

void TestImageFormats::truncatedFilesFailCleanly()
{
    QFETCH(QByteArray, key);
    const bool layer = kLayerKeys.contains(key);
    const QByteArray file = encode(layer ? randomLayer(9) : randomPreview(9), key, 2);
    // The layer codecs' closing zero byte carries nothing; every other cut loses data.
    const int whole = layer ? file.size() - 1 : file.size();
    // Tries each length from the empty file upwards, which puts a cut inside the key, the header,
    // a record and the pixel data. Two levels make sure orlin is also cut between its planes.
    for (int size = 0; size < whole; ++size) {
        bool ok = true;
        decode(file.left(size), key, &ok);
        QVERIFY2(!ok, qPrintable(QString("a file cut to %1 of %2 bytes was read").arg(size).arg(file.size())));
    }
    bool ok = false;
    decode(file.left(whole), key, &ok);
    QVERIFY(ok);
}

void TestImageFormats::hostileHeadersFailCleanly_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    for (const QByteArray &key : kLayerKeys + kPreviewKeys)
        QTest::newRow(key + ": 65535 x 65535 pixels") << key << 24 << QByteArray::fromHex("ffffffff");
    // The bytes read little-endian as 0x7FFFFFFF, the largest signed 32-bit number, so adding even
    // a small offset to it in an int would overflow.
    for (const QByteArray &key : {QByteArray("olpImg"), QByteArray("olkImg"), QByteArray("orlinImg")})
        QTest::newRow(key + ": run length past the end") << key << 48 << QByteArray::fromHex("ffffff7f");
    QTest::newRow("orlinsImg: bit count past the end") << QByteArray("orlinsImg") << 80 << QByteArray::fromHex("fffffff0");
    QTest::newRow("orlinPrev: body length past the end") << QByteArray("orlinPrev") << 20 << QByteArray::fromHex("ffffff7f");
    QTest::newRow("orlinsPrev: preamble of 65536 x 65536") << QByteArray("orlinsPrev") << 36
                                                           << QByteArray::fromHex("00010000" "0000002a" "00010000");
    QTest::newRow("olkPrev: preamble width past the end") << QByteArray("olkPrev") << 36 << QByteArray::fromHex("ffffffff");
    // 2 x 0xfffe0002 x 0x80010001 is 4 past a multiple of 2^64: two pixels to read, 2^63 to walk.
    QTest::newRow("orlinsPrev: preamble whose byte count wraps") << QByteArray("orlinsPrev") << 36
                                                                 << QByteArray::fromHex("fffe0002" "0000002a" "80010001");
    QTest::newRow("olkPrev: preamble whose byte count wraps") << QByteArray("olkPrev") << 36
                                                              << QByteArray::fromHex("0200feff" "2a000000" "01000180");
    QTest::newRow("orlinImg: four billion planes") << QByteArray("orlinImg") << 20 << QByteArray::fromHex("ffffffff");
}

void TestImageFormats::hostileHeadersFailCleanly()
{
    QFETCH(QByteArray, key);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QByteArray file = encode(kLayerKeys.contains(key) ? randomLayer(4) : randomPreview(4), key);
    // Overwrites as many bytes as it inserts, so just the chosen field changes and the other
    // offsets stay valid.
    file.replace(offset, bytes.size(), bytes);
    bool ok = true;
    const QImage image = decode(file, key, &ok);
    QVERIFY2(!ok, "a hostile header was read");
    QVERIFY(image.isNull());
}

void TestImageFormats::randomlyDamagedFilesNeverCrash_data()
{
    previewRoundTrip_data();
    for (const QByteArray &key : kLayerKeys)
        QTest::newRow(key) << key;
}

// Words set to extreme values and bytes flipped at random places of the frame and the data,
// then a read: it may fail or paint anything, but never crash, hang or read past what the file
// holds (a sanitizer build turns any stray access into a failure).
void TestImageFormats::randomlyDamagedFilesNeverCrash()
{
    QFETCH(QByteArray, key);
    const bool layer = kLayerKeys.contains(key);
    const QByteArray good = encode(layer ? randomLayer(6) : randomPreview(6), key, 3);
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator random(seed);
        QByteArray file = good;
        for (int k = 1 + random.bounded(3); k > 0; --k) {
            // Mostly the header, the record and the preamble, where the counts are.
            const int span = random.bounded(2) ? std::min(100, file.size()) : file.size();
            // The first 16 bytes are spared so that the key still selects the codec. The highest
            // position is span - 5, which leaves room for a four-byte word.
            const int at = 16 + random.bounded(span - 20);
            if (random.bounded(2)) {
                const quint32 extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, quint32(file.size()),
                                            random.generate()};
                // Written little-endian for all codecs. The orlins ones read 1 as 0x01000000,
                // which is still a useful extreme.
                qToLittleEndian(extremes[random.bounded(7)], file.data() + at);
            } else {
                // The mask is 1 to 255, so the byte is sure to change.
                file[at] = char(file[at] ^ char(1 + random.bounded(255)));
            }
        }
        decode(file, key);
        // Read again without the key, so the content test of the plugins meets the damaged file
        // too.
        decode(file);
    }
}

void TestImageFormats::shortRunDataStaysDark_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("runs");
    // Run data that covers only part of a 4 x 1 image; the record's length matches the data.
    QTest::newRow("olp long run without its second byte") << QByteArray("olpImg") << QByteArray::fromHex("f0");
    QTest::newRow("olp white pair then nothing") << QByteArray("olpImg") << QByteArray::fromHex("0001f001");
    QTest::newRow("olk one lit then nothing") << QByteArray("olkImg") << QByteArray::fromHex("0181");
    QTest::newRow("orlin one lit then nothing") << QByteArray("orlinImg") << QByteArray::fromHex("0181");
}

void TestImageFormats::shortRunDataStaysDark()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, runs);
    // At the default quality there is one plane, so one record and one stretch of runs at offset
    // 60, which the edits below rely on.
    QByteArray file = encode(uniform(4, 1, qRgb(0, 0, 0)), key);
    const bool be = isBigEndian(key);
    const int old = int(u32At(file, 48, be));
    file.replace(60, old, runs);
    QByteArray length(4, '\0');
    qToLittleEndian(quint32(runs.size()), length.data());
    // Only the record's length is brought up to date. The total at offset 16 keeps its old value,
    // and the file must still be read. The little-endian write fits because the rows name no
    // orlins key.
    file.replace(48, 4, length);
    bool ok = false;
    const QImage image = decode(file, key, &ok);
    QVERIFY(ok);
    // Pixels 2 and 3 lie beyond the runs in all rows, so they must have been cleared before
    // painting, not left as uninitialised memory.
    QCOMPARE(image.pixel(2, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(3, 0), qRgb(0, 0, 0));
}

void TestImageFormats::orlinsBitArrayMustMatchTheHeader()
{
    QByteArray file = encode(greyRow({0, 255, 0, 255}), "orlinsImg");
    bool ok = false;
    QCOMPARE(decode(file, "orlinsImg", &ok).pixel(3, 0), qRgb(255, 255, 255));
    QVERIFY(ok);

    // The bits end after the first run: the rest of the row stays dark.
    QByteArray cut = file;
    // 0x28 is 40 bits: 32 for the size and 8 for the first run, one black pixel. The byte of the
    // second run is still in the file after the cut, so a dark pixel 1 shows that the count ends
    // the data, not the bytes at hand.
    cut.replace(80, 4, QByteArray::fromHex("00000028"));
    cut.chop(3);
    cut.append('\0');
    const QImage partial = decode(cut, "orlinsImg", &ok);
    QVERIFY(ok);
    QCOMPARE(partial.pixel(1, 0), qRgb(0, 0, 0));
    QCOMPARE(partial.pixel(3, 0), qRgb(0, 0, 0));

    QByteArray wider = file;
    wider[84 + 1] = char(0x30); // the width in the bits reads 12, the header says 4
    decode(wider, "orlinsImg", &ok);
    QVERIFY2(!ok, "a bit array of another width was read");
}

void TestImageFormats::orlinMissingPlaneKeepsEarlierPlanes()
{
    const QByteArray four = encode(greyRow({0, 100, 200, 255}), "orlinImg", 4);
    // Keep the header (declaring four planes) and the first two records with their runs.
    int at = 36;
    // Both planes take 2 run bytes, so at ends as 36 + 26 + 26 = 88, exactly where the record of
    // plane 2 would begin.
    for (int plane = 0; plane < 2; ++plane)
        at += 24 + int(u32At(four, at + 12, false));
    QBuffer buffer;
    buffer.setData(four.left(at));
    buffer.open(QIODevice::ReadOnly);
    // decode() returns a null image after a failed read, so the reader is used directly to see
    // what was painted before the failure.
    QImageReader reader(&buffer, "orlinImg");
    QImage image;
    QVERIFY(!reader.read(&image));
    // The two planes kept light greys above 0 and above 63, so 100, 200 and 255 all stop at
    // int(63.75 * 2) = 127.
    QCOMPARE(image.pixel(1, 0), qRgb(127, 127, 127));
    QCOMPARE(image.pixel(3, 0), qRgb(127, 127, 127));
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(u32At(four, 36 + 3 * (24 + 2) + 4, false), 3u); // plane 3's record carries index 3
}

// Creates a QCoreApplication, so the tests run without a display; drawing on a QImage does not
// need one. codecPlugin() also depends on it for the application folder.
QTEST_GUILESS_MAIN(TestImageFormats)
#include "tst_imageformats.moc"
