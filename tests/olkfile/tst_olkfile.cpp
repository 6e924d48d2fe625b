// The olk container plugin, found in bin/plugins through the plugin host as the slicer finds it,
// fed with layer files written by the real codecs and INI files written by the configuration
// records.

#include "autoconfigsliceparafile.h"
#include "lcdmachinefile.h"
#include "pluginhost.h"
#include "printtimeroutines.h"
#include "slicedfile.h"
#include "slicedfilechecks.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Width and height differ, so swapped dimensions show up. The 1200 pixels also set the step size
// in the lit-area test.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
// Three 32-bit words, then two bytes for each of the 224 x 168 pixels.
constexpr quint32 kPreviewSize = 12 + 2 * 224 * 168; // 75276

// Container and layer file fields are little-endian. The caller must make sure that four bytes
// exist at the offset, as nothing is checked here.
quint32 u32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

float f32(const QByteArray &data, int at)
{
    // Reads the word in file byte order first, then copies its bits into the float, so the result
    // does not depend on the host's byte order.
    const quint32 bits = u32(data, at);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// Layer i: a white rectangle growing with i, with a grey edge column so anti-aliasing shows.
QImage layerImage(int i)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Layer 0 has 5 x 4 white pixels, layer 1 has 8 x 6 and layer 2 has 11 x 8. Every layer
    // differs in lit area, so mixed-up layers cannot pass unnoticed.
    painter.fillRect(QRect(2, 2, 5 + 3 * i, 4 + 2 * i), Qt::white);
    // Starts where the white ends: 2 + 5 + 3 * i is column 7 + 3 * i.
    painter.fillRect(QRect(7 + 3 * i, 2, 1, 4 + 2 * i), QColor(128, 128, 128));
    return image;
}

// The size differs from the container's 224 x 168, so the preview has to be scaled. With one flat
// colour the scaling method does not affect the pixels.
QImage previewImage()
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    return image;
}

// The result is null when no plugin serves the suffix, so callers test it or fail on it.
QSharedPointer<SlicedFile> createFile(const QString &suffix)
{
    return PluginHost::createFile<SlicedFileInterface>(suffix);
}

// The values that tests vary; Job's constructor holds the remaining parameters fixed.
struct Setup {
    int bottLayers = 2;
    // Used twice by Job: as the slice parameter and as the quality given to the layer image
    // writer.
    int antiCount = 1;
    int mode = 1; // 0: per-layer lift from the lit area
    QString currency = QStringLiteral("$");
};

// A folder with the machine and slice-parameter files the scene writes and the layer files the
// slicer leaves; Write() assembles a container from it.
class Job {
public:
    explicit Job(const Setup &setup = Setup())
    {
        // A copy of the first machine row, with only the resolution and pixel size changed to suit
        // the tiny layers.
        LcdMachine machine = LcdMachineTypes[0];
        machine.xRes = kWidth;
        machine.yRes = kHeight;
        machine.xyPixel = 50;
        LcdMachineFile::Write(machinePath(), machine);
        AutoConfigSlicePara para;
        para.mode = setup.mode;
        // The tests expect these numbers literally, at fixed offsets in containerBytes() and in
        // the exported files, and modelRows() repeats them for its time estimate. A change here
        // has to be made there too.
        para.para.layerHeight = 0.05f;
        para.para.normalExpTime = 6;
        para.para.offTime = 1;
        para.para.bottExpTime = 60;
        para.para.bottLayers = setup.bottLayers;
        para.para.zLiftHeight = 6;
        para.para.zLiftSpeed = 3;
        para.para.zRetractSpeed = 3;
        para.para.antiCount = setup.antiCount;
        // Price over volume is 100 / 500, so the cost field must be 0.2 times the volume field.
        para.para.price = 100;
        para.para.volume = 500;
        para.para.currsym = setup.currency;
        AutoConfigSliceParaFile::Write(slicePath(), para);
        m_antiCount = setup.antiCount;
    }

    // Ends in a slash because file names are appended to it directly, here and where it is passed
    // to the file objects.
    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString machinePath() const { return dir() + "machine.mac"; }
    QString slicePath() const { return dir() + "slice.para"; }

    // Stores layers 0..n-1 as the slicer's writers do, through the codec the name selects.
    void storeLayers(SlicedFile &file, int n) const
    {
        for (int i = 0; i < n; ++i) {
            // No format is given, so QImageWriter picks the codec from the name's suffix, which
            // GetLayerFileName() supplies.
            QImageWriter writer(dir() + file.GetLayerFileName(i));
            // Quality carries the number of anti-aliasing levels here.
            writer.setQuality(m_antiCount);
            // On failure this leaves only storeLayers(); the caller carries on, with the test
            // already marked as failed.
            QVERIFY2(writer.write(layerImage(i)), qPrintable(writer.errorString()));
        }
    }

    // Gives the bytes of a layer file as the codec wrote them, which serve as the reference for
    // what the container must hold.
    QByteArray layerFile(SlicedFile &file, int i) const
    {
        QFile f(dir() + file.GetLayerFileName(i));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The slicer's order: open, layers, preview, machine, parameters, count, write.
    QSharedPointer<SlicedFile> write(const QString &target, int n, bool *written = nullptr,
                                     const QString &layerParaText = QString()) const
    {
        QSharedPointer<SlicedFile> file = createFile(QFileInfo(target).suffix());
        // Returns before touching written, so callers that start it at false also see this as a
        // failed write.
        if (!file)
            return file;
        file->Open(target, QIODevice::WriteOnly);
        storeLayers(*file, n);
        // A named variable, since SetPreviewImage() takes the image by reference and rescales it
        // in place.
        QImage preview = previewImage();
        file->SetPreviewImage(preview);
        file->SetMachineFile(machinePath());
        file->SetSliceParaFile(slicePath());
        file->SetLayerCount(n);
        if (!layerParaText.isEmpty()) {
            QFile text(dir() + "layers.txt");
            text.open(QIODevice::WriteOnly);
            text.write(layerParaText.toUtf8());
            // Closed so that the text is flushed to disk before the file object is told about it.
            text.close();
            file->SetLayerParaFile(text.fileName());
        }
        const bool ok = file->WriteFile(dir());
        if (written)
            *written = ok;
        // The object is returned after writing because tests still ask it for layer names and
        // print information.
        return file;
    }

private:
    // Deletes the folder with everything in it when the Job goes, so a Job must outlive every read
    // from its files.
    QTemporaryDir m_dir;
    int m_antiCount = 1;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The codec is named by key because a buffer has no file name to derive it from. An unreadable
// input gives a null image.
QImage decodeFile(const QByteArray &file, const char *key)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, key).read();
}

} // namespace

class TestOlkFile : public QObject {
    Q_OBJECT

private slots:
    void pluginIsFoundBySuffix_data();
    void pluginIsFoundBySuffix();
    void modelRows_data();
    void modelRows();
    void containerBytes();
    void readBack_data();
    void readBack();
    void perLayerLiftFollowsTheLitArea();
    void perLayerTextIsUsedAsItIs();
    void printInfo();
    void exports();
    void incompleteContainersAreFailures_data();
    void incompleteContainersAreFailures();
    void closedObjects();
    void stepCallbackRunsThroughTheMetaObject();
    void corruptContainersFailCleanly_data();
    void corruptContainersFailCleanly();
    void randomlyDamagedContainersNeverCrash();
};

void TestOlkFile::pluginIsFoundBySuffix_data()
{
    QTest::addColumn<QString>("suffix");
    // The capital spelling checks that the lookup ignores case.
    for (const char *s : {"olk", "OLK", "olp", "olva", "olfe", "olq", "olbr", "ol3"})
        QTest::newRow(s) << QString(s);
}

void TestOlkFile::pluginIsFoundBySuffix()
{
    QFETCH(QString, suffix);
    QSharedPointer<SlicedFile> file = createFile(suffix);
    QVERIFY2(file, qPrintable("no plugin serves " + suffix + " in " + PluginHost::pluginFolder()));
    // The comparison includes the order of the suffixes.
    QCOMPARE(file->GetSuffixes(),
             QStringList({"olk", "olp", "olva", "olfe", "olq", "olbr", "ol3"}));
    // Shows that the interface's QObject is the file object itself; other tests attach their
    // signal spies through it.
    QCOMPARE(file->GetQObject(), static_cast<QObject *>(file.data()));
    QCOMPARE(file->GetLayerCount(), 0);
}

// The key column is the suffix of the layer files and so the codec. Only olk and ol3 use olkImg;
// the other rows share olpImg but differ in model name.
void TestOlkFile::modelRows_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("model");
    QTest::newRow("olk") << "olk" << "olkImg" << "Orlin Kite";
    QTest::newRow("olp") << "olp" << "olpImg" << "Orlin Pip";
    QTest::newRow("OLP in capitals") << "OLP" << "olpImg" << "Orlin Pip";
    QTest::newRow("olva") << "olva" << "olpImg" << "Orlin Vale";
    QTest::newRow("olfe") << "olfe" << "olpImg" << "Orlin Fern";
    QTest::newRow("olbr") << "olbr" << "olpImg" << "Orlin Brook";
    QTest::newRow("olq") << "olq" << "olpImg" << "Orlin Quill";
    QTest::newRow("ol3 falls back to row 0") << "ol3" << "olkImg" << "Orlin Kite";
}

void TestOlkFile::modelRows()
{
    QFETCH(QString, suffix);
    QFETCH(QString, key);
    QFETCH(QString, model);
    Job job;
    bool written = false;
    // The extra dot tells two rules apart: the plugin is chosen by what follows the last dot,
    // while layer names use only what precedes the first, giving part_7 and not part.two_7.
    QSharedPointer<SlicedFile> file = job.write(job.dir() + "part.two." + suffix, 3, &written);
    QVERIFY(file && written);
    // Only three layers exist; the name is built for an index without checking it against the
    // count.
    QCOMPARE(file->GetLayerFileName(7), "part_7." + key);
    QCOMPARE(file->GetFilePath(), job.dir() + "part.two." + suffix);

    // A second object does the reading, so the model name cannot come from state left in the
    // writer.
    QSharedPointer<SlicedFile> reader = createFile(suffix);
    QVERIFY(reader->Open(job.dir() + "part.two." + suffix, QIODevice::ReadOnly));
    QVERIFY(reader->ReadHeaders(job.dir()));
    reader->ExportMachineFile(job.dir() + "export.mac");
    QSettings exported(job.dir() + "export.mac", QSettings::IniFormat);
    QCOMPARE(exported.value("machine/type").toString(), model);

    // The printer's estimate uses the row's stroke model.
    PrintTimeParams p;
    // These must equal what Job's constructor stores, with layerCount 3 as passed to write(), or
    // the estimates would differ for the wrong reason.
    p.bottLayers = 2;
    p.bottExpTime = 60;
    p.layerCount = 3;
    p.normalExpTime = 6;
    p.offTime = 1;
    p.layerHeight = 0.05f;
    p.zLiftHeight = 6;
    p.zLiftSpeed = 3;
    p.zRetractSpeed = 3;
    // Vale and Fern share one stroke model, Brook and Quill share another with different last
    // arguments, and the remaining rows use the single ramp.
    const quint32 expected = model == "Orlin Vale" || model == "Orlin Fern" ? PrintTimeSlowFifth(p)
        : model == "Orlin Brook"                                           ? PrintTimeSlowQuarter(p, 0.25)
        : model == "Orlin Quill"                                           ? PrintTimeSlowQuarter(p, 0.15)
                                                                           : PrintTimeSingleRamp(p);
    // The estimate is a whole number stored at offset 132 of the container.
    QCOMPARE(u32(readAll(job.dir() + "part.two." + suffix), 132), expected);
}

void TestOlkFile::containerBytes()
{
    Job job;
    // With two bottom layers, four layers give two of each kind, so both exposure times appear in
    // the definitions.
    const int n = 4;
    bool written = false;
    QSharedPointer<SlicedFile> file = job.write(job.dir() + "plate.olk", n, &written);
    QVERIFY(written);
    const QByteArray c = readAll(job.dir() + "plate.olk");

    // File header.
    QCOMPARE(c.left(12), QByteArray("VELMORIA\0\0\0\0", 12));
    QCOMPARE(u32(c, 12), 1u);
    // The file header is a table of section addresses: HEADER at 48, PREVIEW at 144, then LAYERDEF
    // and the layer data, whose places depend on the sizes before them.
    QCOMPARE(u32(c, 20), 48u);
    QCOMPARE(u32(c, 28), 144u);
    const quint32 layerDef = u32(c, 36);
    // The preview starts at 144 with a 16-byte head, a 12-byte name and a 4-byte length. Its body
    // begins at 160, and LAYERDEF follows at 160 + 75276 = 75436.
    QCOMPARE(layerDef, 160 + kPreviewSize);
    const quint32 data = u32(c, 44);
    // A 20-byte head (name, length, count) and 32 bytes per layer come first, so four layers put
    // the data at 75436 + 20 + 128 = 75584.
    QCOMPARE(data, layerDef + 20 + 32 * n);
    for (int reserved : {16, 24, 32, 40})
        QCOMPARE(u32(c, reserved), 0u);

    // HEADER.
    QCOMPARE(c.mid(48, 12), QByteArray("HEADER\0\0\0\0\0\0", 12));
    // The length leaves out the 16-byte head: 48 + 16 + 80 = 144, exactly where the preview
    // starts.
    QCOMPARE(u32(c, 60), 80u);
    QCOMPARE(f32(c, 64), 50.0f);
    QCOMPARE(f32(c, 68), 0.05f);
    QCOMPARE(f32(c, 72), 6.0f);
    QCOMPARE(f32(c, 76), 1.0f);
    QCOMPARE(f32(c, 80), 60.0f);
    // The number of bottom layers is stored as a float, unlike the resolution and the
    // anti-aliasing count below.
    QCOMPARE(f32(c, 84), 2.0f);
    QCOMPARE(f32(c, 88), 6.0f);
    QCOMPARE(f32(c, 92), 3.0f);
    QCOMPARE(f32(c, 96), 3.0f);
    QCOMPARE(u32(c, 104), 1u);
    QCOMPARE(u32(c, 108), quint32(kWidth));
    QCOMPARE(u32(c, 112), quint32(kHeight));
    // The currency sign has four bytes, padded with zeros.
    QCOMPARE(c.mid(124, 4), QByteArray("$\0\0\0", 4));
    QCOMPARE(u32(c, 128), 0u);

    // Volume and cost from the layers' lit pixels.
    double litSum = 0;
    // Offset 44 of a layer file holds its count of lit pixels.
    for (int i = 0; i < n; ++i)
        litSum += u32(job.layerFile(*file, i), 44);
    // A pixel is 0.05 mm square and a layer 0.05 mm high; the factor 0.001 turns cubic millimetres
    // into millilitres. A thousand lit pixels make 0.125 cubic millimetres, or 0.000125 ml.
    const float volume = float(litSum * 0.05 * 0.05 * 0.05 * 0.001);
    QCOMPARE(f32(c, 100), volume);
    QCOMPARE(f32(c, 120), volume * (100.0f / 500.0f));

    // PREVIEW: the olk preview codec's body.
    QCOMPARE(c.mid(144, 12), QByteArray("PREVIEW\0\0\0\0\0", 12));
    QCOMPARE(u32(c, 156), kPreviewSize);
    QCOMPARE(u32(c, 160), 224u);
    QCOMPARE(u32(c, 164), 42u);
    QCOMPARE(u32(c, 168), 168u);

    // LAYERDEF and the layer data.
    QCOMPARE(c.mid(int(layerDef), 12), QByteArray("LAYERDEF\0\0\0\0", 12));
    // The length covers the count word as well as the records: 32 * 4 + 4 = 132.
    QCOMPARE(u32(c, int(layerDef) + 12), quint32(32 * n + 4));
    QCOMPARE(u32(c, int(layerDef) + 16), quint32(n));
    // Runs along with the layers: each record must point to where the previous layer's data ended,
    // so gaps and overlaps both fail.
    quint32 address = data;
    for (int i = 0; i < n; ++i) {
        const int def = int(layerDef) + 20 + 32 * i;
        const QByteArray layer = job.layerFile(*file, i);
        // In a layer file the data length is at offset 48 and the data itself starts at 60. Only
        // that data goes into the container, without the codec's own head.
        const quint32 length = u32(layer, 48);
        QCOMPARE(u32(c, def), address);
        QCOMPARE(u32(c, def + 4), length);
        QCOMPARE(f32(c, def + 8), 6.0f);
        QCOMPARE(f32(c, def + 12), 3.0f);
        // Layers 0 and 1 are the bottom layers and get the long exposure.
        QCOMPARE(f32(c, def + 16), i < 2 ? 60.0f : 6.0f);
        QCOMPARE(f32(c, def + 20), 0.05f);
        QCOMPARE(u32(c, def + 24), u32(layer, 44));
        QCOMPARE(u32(c, def + 28), 0u);
        QCOMPARE(c.mid(int(address), int(length)), layer.mid(60, int(length)));
        address += length;
    }
    // The container ends with the last layer's data; nothing follows it.
    QCOMPARE(quint32(c.size()), address);
}

// Covers both codecs, with a single level and with several, since the number of levels changes
// what the codec stores.
void TestOlkFile::readBack_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("antiCount");
    QTest::newRow("olk, one level") << "olk" << 1;
    QTest::newRow("olk, four levels") << "olk" << 4;
    QTest::newRow("olp") << "olp" << 1;
    QTest::newRow("olq, eight levels") << "olq" << 8;
}

void TestOlkFile::readBack()
{
    QFETCH(QString, suffix);
    QFETCH(int, antiCount);
    Setup setup;
    setup.antiCount = antiCount;
    Job job(setup);
    const int n = 3;
    bool written = false;
    QSharedPointer<SlicedFile> writer = job.write(job.dir() + "plate." + suffix, n, &written);
    QVERIFY(written);
    // For olq this is olpImg, so the codec cannot be derived from the container's suffix.
    const QString key = QFileInfo(writer->GetLayerFileName(0)).suffix();

    // A separate folder, because the Job's own already holds layer files with names such as
    // plate_0.olkImg. Found there, they would satisfy the existence checks without anything being
    // extracted.
    QTemporaryDir out;
    const QString outDir = out.path() + "/";
    QSharedPointer<SlicedFile> file = createFile(suffix);
    QVERIFY(file->Open(job.dir() + "plate." + suffix, QIODevice::ReadOnly));
    // Reading the headers also writes the preview to the given folder; GetPreviewImage() is then
    // asked with the same folder.
    QVERIFY(file->ReadHeaders(outDir));
    QVERIFY2(QFile::exists(outDir + "plate_144.olkPrev"), "the preview file is named by its address");
    QCOMPARE(file->GetLayerCount(), n);

    QImage preview;
    QVERIFY(file->GetPreviewImage(preview, outDir));
    QCOMPARE(preview.size(), QSize(224, 168));
    // The stored preview has 16 bits per pixel, which cannot hold red 200 exactly, so the expected
    // image goes through the same reduction.
    QImage expectedPreview = previewImage().scaled(224, 168).convertToFormat(QImage::Format_RGB16);
    QCOMPARE(preview.pixel(10, 10), expectedPreview.pixel(10, 10));

    for (int i = 0; i < n; ++i) {
        // Compared with what the codec decodes from the original file rather than with
        // layerImage(), because the codec reduces the grey column to its own levels.
        const QImage expected = decodeFile(job.layerFile(*writer, i), qPrintable(key));
        QImage image;
        QVERIFY(file->GetLayerImage(&image, i));
        QCOMPARE(image, expected);

        QBitArray bits;
        QVERIFY(file->GetLayerBits(bits, i));
        QCOMPARE(bits.size(), kWidth * kHeight);
        // The bits are the first plane: lit where the codec lights its lowest level.
        for (int p = 0; p < bits.size(); ++p)
            QVERIFY2(bits.testBit(p) == (qBlue(expected.pixel(p % kWidth, p / kWidth)) > 0),
                     qPrintable(QString("layer %1 bit %2").arg(i).arg(p)));

        PerLayerPara para;
        QVERIFY(file->GetPerLayerPara(para, i));
        QCOMPARE(para.exposureTime, i < 2 ? 60.0f : 6.0f);
        QCOMPARE(para.zLiftDistance, 6.0f);
        QCOMPARE(para.zLiftSpeed, 3.0f);
        QCOMPARE(para.layerHeight, 0.05f);
    }
    // Starts as the opposite of the expected answer, so a call that leaves it alone fails the
    // test. The lit-area test does the same the other way round.
    bool inUse = true;
    QVERIFY(file->GetLayerParaState(&inUse));
    QVERIFY(!inUse);

    QImage untouched(1, 1, QImage::Format_RGB32);
    // Index n is one past the last layer. The call has to fail and leave the caller's image as it
    // was.
    QVERIFY(!file->GetLayerImage(&untouched, n));
    QCOMPARE(untouched.size(), QSize(1, 1));
    QBitArray noBits;
    QVERIFY(!file->GetLayerBits(noBits, n));

    QVERIFY(file->ExtractFiles(outDir));
    for (int i = 0; i < n; ++i) {
        // The extracted name takes the container's suffix and not the codec's: olq gives
        // plate_0.olqImg, though its data is in the olpImg format. That is why decodeFile() below
        // is given the key.
        const QString name = outDir + QString("plate_%1.%2Img").arg(i).arg(suffix);
        QVERIFY2(QFile::exists(name), qPrintable(name));
        // The extracted file is the layer file the slicer wrote, header and record rebuilt.
        const QByteArray original = job.layerFile(*writer, i);
        const QByteArray extracted = readAll(name);
        // Compares from byte 60 on, past a 36-byte header and a 24-byte record, so the data must
        // match byte for byte while the rebuilt head may differ. The decoded images below show
        // that the head is still usable.
        QCOMPARE(extracted.mid(36 + 24), original.mid(36 + 24));
        QCOMPARE(decodeFile(extracted, qPrintable(key)), decodeFile(original, qPrintable(key)));
    }
}

void TestOlkFile::perLayerLiftFollowsTheLitArea()
{
    Setup setup;
    setup.mode = 0;
    // One bottom layer leaves layers 1 and 2 to follow the lit area, while layer 0 shows the
    // exception.
    setup.bottLayers = 1;
    Job job(setup);
    bool written = false;
    QSharedPointer<SlicedFile> writer = job.write(job.dir() + "auto.olk", 3, &written);
    QVERIFY(written);
    QSharedPointer<SlicedFile> file = createFile("olk");
    QVERIFY(file->Open(job.dir() + "auto.olk", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    bool inUse = false;
    QVERIFY(file->GetLayerParaState(&inUse));
    QVERIFY(inUse);
    // A 40 x 30 plate and 1000 steps: one pixel per step.
    for (int i = 1; i < 3; ++i) {
        const float lit = float(u32(job.layerFile(*writer, i), 44));
        PerLayerPara para;
        file->GetPerLayerPara(para, i);
        // The lift grows from 0.4 towards the configured 6 and the speed falls from 10 towards the
        // configured 3. With 100 lit pixels the lift would be 0.4 + 0.56 = 0.96 and the speed 10 -
        // 0.7 = 9.3.
        QCOMPARE(para.zLiftDistance, 0.4f + lit * (6.0f - 0.4f) / 1000.0f);
        QCOMPARE(para.zLiftSpeed, 10.0f - lit * (10.0f - 3.0f) / 1000.0f);
        QCOMPARE(para.exposureTime, 6.0f);
    }
    PerLayerPara bottom;
    file->GetPerLayerPara(bottom, 0);
    // Bottom layers keep the configured lift, whatever their lit area.
    QCOMPARE(bottom.zLiftDistance, 6.0f);
    QCOMPARE(bottom.exposureTime, 60.0f);
}

void TestOlkFile::perLayerTextIsUsedAsItIs()
{
    Job job;
    bool written = false;
    // The fields are lift, exposure, speed and layer height. The empty line and the line with
    // three fields stand for no layer, so layer 2 is the last line; if they counted, it would be
    // the third. Blanks around the numbers are ignored.
    const QString text = "6,60,3,0.05\n\n6, 60, 3\n6,60,3,0.05\n  5,  2.5 , 3,0.05  \n";
    job.write(job.dir() + "text.olk", 3, &written, text);
    QVERIFY(written);
    QSharedPointer<SlicedFile> file = createFile("olk");
    QVERIFY(file->Open(job.dir() + "text.olk", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    PerLayerPara para;
    file->GetPerLayerPara(para, 2);
    QCOMPARE(para.zLiftDistance, 5.0f);
    QCOMPARE(para.exposureTime, 2.5f);
    QCOMPARE(para.zLiftSpeed, 3.0f);
    QCOMPARE(para.layerHeight, 0.05f);
}

void TestOlkFile::printInfo()
{
    Setup setup;
    // A sign outside ASCII, to check that the currency survives both the parameter file and the
    // exported settings.
    setup.currency = QStringLiteral("\u00a5");
    Job job(setup);
    bool written = false;
    QSharedPointer<SlicedFile> file = job.write(job.dir() + "info.olk", 3, &written);
    QVERIFY(written);
    const QByteArray c = readAll(job.dir() + "info.olk");
    const QString info = job.dir() + "print.info";
    {
        // Scoped so that the destructor writes the file before the export opens it.
        QSettings other(info, QSettings::IniFormat);
        other.setValue("other/key", "kept");
    }
    QVERIFY(file->ExportPrintInfo(info));
    // The second export must replace the first; the list of groups below shows that it neither
    // repeats its own group nor drops the foreign one.
    QVERIFY(file->ExportPrintInfo(info));
    QSettings settings(info, QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList({"other", "printinfo"}));
    settings.beginGroup("printinfo");
    QCOMPARE(settings.value("layer_count").toString(), QString("3"));
    // The expected text comes from the container's own fields, volume at 100, time at 132 and cost
    // at 120, so file and export cannot disagree.
    QCOMPARE(settings.value("volume").toString(), QString::number(double(f32(c, 100)), 'f', 3));
    QCOMPARE(settings.value("print_time").toString(), QString::number(u32(c, 132)));
    QCOMPARE(settings.value("cost").toString(), QString::number(double(f32(c, 120)), 'f', 3));
    QCOMPARE(settings.value("cost_currency").toString(), QStringLiteral("\u00a5"));
    QCOMPARE(settings.value("individual_layer").toString(), QString("false"));
}

void TestOlkFile::exports()
{
    Job job;
    bool written = false;
    job.write(job.dir() + "exp.olp", 2, &written);
    QVERIFY(written);
    QSharedPointer<SlicedFile> file = createFile("olp");
    QVERIFY(file->Open(job.dir() + "exp.olp", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    QVERIFY(file->ExportMachineFile(job.dir() + "exp.mac"));
    QVERIFY(file->ExportSliceParaFile(job.dir() + "exp.para"));
    // Values are compared as text where the number of decimals is part of the format.
    QSettings mac(job.dir() + "exp.mac", QSettings::IniFormat);
    QCOMPARE(mac.value("machine/xres").toInt(), kWidth);
    QCOMPARE(mac.value("machine/yres").toInt(), kHeight);
    // 40 pixels of 50 micrometres are 2.00 mm, and 30 pixels are 1.50 mm.
    QCOMPARE(mac.value("machine/xsize").toString(), QString("2.00"));
    QCOMPARE(mac.value("machine/ysize").toString(), QString("1.50"));
    QCOMPARE(mac.value("machine/zsize").toString(), QString("150.00"));
    QCOMPARE(mac.value("machine/xyPixel").toString(), QString("50.00"));
    QSettings para(job.dir() + "exp.para", QSettings::IniFormat);
    QCOMPARE(para.value("resinParameter/layerHeight").toString(), QString("0.050"));
    QCOMPARE(para.value("resinParameter/bottExpTime").toString(), QString("60.000"));
    QCOMPARE(para.value("resinParameter/bottLayers").toString(), QString("2"));
    QCOMPARE(para.value("resinParameter/antiCount").toInt(), 1);
    // The default Setup has mode 1, which the export gives as true.
    QCOMPARE(para.value("autoConfig/mode").toString(), QString("true"));
}

// A missing value of -1 removes no file; that row fails through its layer count of zero alone.
void TestOlkFile::incompleteContainersAreFailures_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("missing");
    QTest::newRow("a missing layer file") << 3 << 1;
    QTest::newRow("no layers") << 0 << -1;
}

// Goes through the steps by hand instead of calling Job::write(), because a layer file has to
// vanish between storing and writing.
void TestOlkFile::incompleteContainersAreFailures()
{
    QFETCH(int, layers);
    QFETCH(int, missing);
    Job job;
    const QString target = job.dir() + "broken.olk";
    QSharedPointer<SlicedFile> file = createFile("olk");
    QVERIFY(file->Open(target, QIODevice::WriteOnly));
    job.storeLayers(*file, layers);
    if (missing >= 0)
        QFile::remove(job.dir() + file->GetLayerFileName(missing));
    QImage preview = previewImage();
    QVERIFY(file->SetPreviewImage(preview));
    // The caller's 100 x 80 image has itself been scaled to the container's preview size.
    QCOMPARE(preview.size(), QSize(224, 168));
    file->SetMachineFile(job.machinePath());
    file->SetSliceParaFile(job.slicePath());
    file->SetLayerCount(layers);
    // Attached after Open(), so the one signal counted below belongs to the failing WriteFile().
    QSignalSpy closed(file->GetQObject(), SIGNAL(fileClosed()));
    QVERIFY(!file->WriteFile(job.dir()));
    QCOMPARE(closed.count(), 1);
    QVERIFY2(!QFile::exists(target), "a failed write left a file under the target name");
    // The pattern also catches temporary files whose names extend the target's. Layer files are
    // called broken_0.olkImg and so on, and do not match it.
    QVERIFY(QDir(job.dir()).entryList({"broken.olk*"}).isEmpty());
}

void TestOlkFile::closedObjects()
{
    QSharedPointer<SlicedFile> file = createFile("olk");
    QSignalSpy closed(file->GetQObject(), SIGNAL(fileClosed()));
    // Closing an object that was never opened reports failure but still emits fileClosed().
    QVERIFY(!file->Close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!file->Open(QString(), QIODevice::ReadOnly));
    QVERIFY(!file->Open("/nonexistent/folder/x.olk", QIODevice::ReadOnly));
    QVERIFY(!file->ReadHeaders(QDir::tempPath() + "/"));
    QVERIFY(!file->WriteFile(QDir::tempPath() + "/"));
    // The four failing calls since the last check add one signal between them, so a refused Open()
    // or ReadHeaders() does not each announce a close.
    QCOMPARE(closed.count(), 2);
    QImage image;
    QVERIFY(!file->GetLayerImage(&image, 0));
}

void TestOlkFile::stepCallbackRunsThroughTheMetaObject()
{
    QSharedPointer<SlicedFile> file = createFile("olk");
    OrlTest::checkStepsThroughMetaObject(*file, "OlkFilePrivate");
}

// Damage is written as cut:place or u32:place:value, where a place is an offset or a name that the
// test resolves. headersRead is true only where the damage is confined to the last layer, which is
// noticed when that layer is read.
void TestOlkFile::corruptContainersFailCleanly_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("headersRead");
    // Cuts at every section boundary, and fields pointing past the end.
    for (const char *cut : {"0", "47", "143", "160", "layerdef", "layerdef+20", "lastlayer+1", "end-1"})
        QTest::newRow(qPrintable(QString("cut at ") + cut))
            << QString("cut:") + cut << (QByteArray(cut) == "lastlayer+1" || QByteArray(cut) == "end-1");
    // Only 256 below 2^32, so adding the preview's length in 32 bits would wrap round to a small,
    // plausible offset.
    QTest::newRow("preview address past the end") << "u32:28:4294967040" << false;
    QTest::newRow("preview length past the end") << "u32:156:2147483647" << false;
    QTest::newRow("preview width disagreeing") << "u32:160:65535" << false;
    QTest::newRow("layerdef address past the end") << "u32:36:4294967000" << false;
    // At 32 bytes per record, the size of the table no longer fits 32 bits.
    QTest::newRow("layer count of four billion") << "u32:layerdef+16:4294967295" << false;
    QTest::newRow("x resolution beyond 16 bits") << "u32:108:70000" << false;
    QTest::newRow("layer address past the end") << "u32:def:4294967000" << true;
    QTest::newRow("layer length past the end") << "u32:def+4:2147483647" << true;
}

void TestOlkFile::corruptContainersFailCleanly()
{
    QFETCH(QString, damage);
    QFETCH(bool, headersRead);
    Job job;
    bool written = false;
    job.write(job.dir() + "good.olk", 3, &written);
    QVERIFY(written);
    QByteArray c = readAll(job.dir() + "good.olk");
    const int layerDef = int(u32(c, 36));
    // The record of layer 2, the last of the three.
    const int lastDef = layerDef + 20 + 32 * 2;
    // Turns a place name into an offset in the undamaged bytes. It captures c by reference and
    // reads the last layer's address from it, so it has to run before c is changed; as an argument
    // of truncate() and replace() it does.
    auto where = [&](const QString &name) {
        if (name == "layerdef")
            return layerDef;
        if (name == "layerdef+20")
            return layerDef + 20;
        if (name == "layerdef+16")
            return layerDef + 16;
        if (name == "lastlayer+1")
            return int(u32(c, lastDef)) + 1;
        if (name == "end-1")
            return c.size() - 1;
        if (name == "def")
            return lastDef;
        if (name == "def+4")
            return lastDef + 4;
        return name.toInt();
    };
    const QStringList parts = damage.split(':');
    if (parts[0] == "cut") {
        c.truncate(where(parts[1]));
    } else {
        QByteArray value(4, '\0');
        // Parsed as a 64-bit number, since values such as 4294967295 do not fit an int.
        qToLittleEndian(quint32(parts[2].toULongLong()), value.data());
        // Overwrites four bytes in place, so the file keeps its length and all other offsets stay
        // valid.
        c.replace(where(parts[1]), 4, value);
    }
    QFile damaged(job.dir() + "bad.olk");
    damaged.open(QIODevice::WriteOnly);
    damaged.write(c);
    damaged.close();

    QSharedPointer<SlicedFile> file = createFile("olk");
    // Opening succeeds even for a file of zero bytes; the contents are first judged by
    // ReadHeaders().
    QVERIFY(file->Open(damaged.fileName(), QIODevice::ReadOnly));
    QCOMPARE(file->ReadHeaders(job.dir()), headersRead);
    if (!headersRead)
        return;
    // The headers are whole; the last layer is what was damaged.
    QImage image;
    QBitArray bits;
    // Layer 0 still reads: damage to one layer does not spoil the others.
    QVERIFY(file->GetLayerImage(&image, 0));
    QVERIFY(!file->GetLayerImage(&image, 2));
    QVERIFY(!file->GetLayerBits(bits, 2));
    // Extraction covers all layers, so one bad layer makes the whole call fail.
    QVERIFY(!file->ExtractFiles(job.dir()));
}

// Words set to extreme values, bytes flipped and cuts at random places, then every reading
// operation: each has to fail or succeed without crashing, hanging or allocating from a garbage
// count (a sanitizer build turns any stray access into a failure).
void TestOlkFile::randomlyDamagedContainersNeverCrash()
{
    Job job;
    bool written = false;
    job.write(job.dir() + "good.olk", 3, &written);
    const QByteArray good = readAll(job.dir() + "good.olk");
    QVERIFY(written);
    // The heads and the definitions carry every count and address; the preview pixels and the
    // run data only values.
    const int layerDef = int(u32(good, 36));
    // Pairs of first and end offset. The first covers the file header, HEADER and the preview's
    // head up to 160; the second runs from LAYERDEF to the end of the file.
    const QVector<QPair<int, int>> regions{{0, 160}, {layerDef, good.size()}};
    const QString bad = job.dir() + "bad.olk";
    // The seed fully determines the damage, so the number in a failure message is enough to repeat
    // the case.
    for (quint32 seed = 1; seed <= 150; ++seed) {
        QFile damaged(bad);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(OrlTest::damagedCopy(good, regions, seed, QSysInfo::LittleEndian));
        damaged.close();

        // A new object for every seed, so nothing left over from one damaged file can hide or
        // cause a failure in the next.
        QSharedPointer<SlicedFile> file = createFile("olk");
        QVERIFY(file->Open(bad, QIODevice::ReadOnly));
        QVERIFY2(OrlTest::readEverything(*file, job.dir()), qPrintable(QString("seed %1").arg(seed)));
    }
}

QTEST_MAIN(TestOlkFile)
#include "tst_olkfile.moc"
