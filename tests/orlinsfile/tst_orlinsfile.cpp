// The orlins container plugin, found in bin/plugins through the plugin host as the slicer finds
// it, fed with layer files written by the real codecs and INI files written by the
// configuration records.

#include "autoconfigsliceparafile.h"
#include "lcdmachinefile.h"
#include "pluginhost.h"
#include "printtimeroutines.h"
#include "slicedfile.h"
#include "slicedfilechecks.h"

#include <QBuffer>
#include <QDataStream>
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

// The orlins printers' panel; reading takes this resolution for granted.
constexpr int kWidth = 1440;
constexpr int kHeight = 2560;
// With the one-character text: 6 bytes of string, five doubles, a 32-bit count and four more
// doubles, 6 + 40 + 4 + 32 = 82. A longer text moves everything behind it.
constexpr int kHeaderSize = 82;
// A preamble of 16 bytes, then 224 x 168 pixels of two bytes each.
constexpr int kPreviewPayload = 16 + 2 * 224 * 168; // 75280
constexpr int kCountAt = kHeaderSize + kPreviewPayload; // 75362
constexpr int kFirstLayerAt = kCountAt + 4;

// Reads at any alignment but checks no bounds, so the caller has to make sure that four bytes
// exist at the position.
quint32 be32(const QByteArray &data, int at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// The ellipse widens and the bar moves down with i, so that layers mixed up or read from a wrong
// position don't compare equal. Antialiasing adds grey edge pixels to the black and white ones.
QImage layerImage(int i)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(700, 1200), 200 + 40 * i, 300);
    painter.fillRect(QRect(100, 100 + 20 * i, 300, 50), Qt::white);
    return image;
}

// The size differs from the stored 224 x 168, so writing has to scale it. A single flat colour
// keeps the pixel comparison independent of how that is done.
QImage previewImage()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 220));
    return image;
}

QSharedPointer<SlicedFile> createFile()
{
    return PluginHost::createFile<SlicedFileInterface>(QStringLiteral("orlins"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A buffer has no suffix to tell the format from, so the format is named. The image is null if
// decoding fails.
QImage decodeFile(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "orlinsImg").read();
}

// A temporary folder with the machine file, the slice file and the layer files a container is
// built from. The folder goes away with the Job, so the tests declare it before the SlicedFile
// objects that work in it, which are then destroyed first.
class Job {
public:
    explicit Job(int antiCount = 1)
    {
        LcdMachineFile::Write(machinePath(), LcdMachineTypes[0]);
        AutoConfigSlicePara para;
        para.para.layerHeight = 0.05f;
        para.para.normalExpTime = 6;
        para.para.offTime = 1;
        para.para.bottExpTime = 60;
        para.para.bottLayers = 2;
        para.para.zLiftHeight = 6;
        para.para.zLiftSpeed = 3;
        para.para.zRetractSpeed = 3;
        // No field of the container holds this value, which exportsAndPrintInfo relies on.
        para.para.antiCount = antiCount;
        AutoConfigSliceParaFile::Write(slicePath(), para);
    }

    // Ends in a slash because callers append file names directly.
    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString machinePath() const { return dir() + "machine.mac"; }
    QString slicePath() const { return dir() + "slice.para"; }

    // The layer names derive from the name the file was opened under, so Open has to come first. A
    // failing QVERIFY2 leaves only this function, not the test that called it.
    void storeLayers(SlicedFile &file, int n) const
    {
        for (int i = 0; i < n; ++i) {
            QImageWriter writer(dir() + file.GetLayerFileName(i));
            QVERIFY2(writer.write(layerImage(i)), qPrintable(writer.errorString()));
        }
    }

    QByteArray layerFile(SlicedFile &file, int i) const { return readAll(dir() + file.GetLayerFileName(i)); }

    // Runs the whole writing sequence: open, layers, preview, both configuration files and the
    // count, then WriteFile. The outcome goes through written because the object itself is
    // returned; its layer names are needed later to find the source files, which are still in the
    // folder after writing.
    QSharedPointer<SlicedFile> write(const QString &target, int n, bool *written) const
    {
        QSharedPointer<SlicedFile> file = createFile();
        file->Open(target, QIODevice::WriteOnly);
        storeLayers(*file, n);
        QImage preview = previewImage();
        file->SetPreviewImage(preview);
        file->SetMachineFile(machinePath());
        file->SetSliceParaFile(slicePath());
        file->SetLayerCount(n);
        *written = file->WriteFile(dir());
        return file;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Most tests let Job write a good container, then open it with a fresh object and call
// ReadHeaders, which has to succeed before layers can be fetched. The layer files written
// beforehand serve as the reference. The later tests damage the container, or change the object
// while it is reading.
class TestOrlinsFile : public QObject {
    Q_OBJECT

private slots:
    void pluginIsFoundBySuffix();
    void containerBytes();
    void readBack();
    void exportsAndPrintInfo();
    void incompleteContainersAreFailures_data();
    void incompleteContainersAreFailures();
    void layersNeedTheScan();
    void aSecondContainerFindsItsOwnPreviewAndLayers();
    void changedWhileIndexing_data();
    void changedWhileIndexing();
    void stepCallbackRunsThroughTheMetaObject();
    void corruptContainersFailCleanly_data();
    void corruptContainersFailCleanly();
    void randomlyDamagedContainersNeverCrash();
};

void TestOrlinsFile::pluginIsFoundBySuffix()
{
    // The suffix has to be matched without regard to case, while the plugin reports it in lower
    // case only.
    for (const QString &suffix : {QStringLiteral("orlins"), QStringLiteral("ORLINS")}) {
        QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>(suffix);
        QVERIFY2(file, qPrintable("no plugin serves " + suffix + " in " + PluginHost::pluginFolder()));
        QCOMPARE(file->GetSuffixes(), QStringList({"orlins"}));
    }
    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(QDir::tempPath() + "/some.name.orlins", QIODevice::WriteOnly));
    // The base name ends at the first dot, so some.name.orlins gives some, not some.name.
    QCOMPARE(file->GetLayerFileName(3), QString("some_3.orlinsImg"));
    QVERIFY(!file->SetLayerParaFile("anything"));
    QVERIFY(file->Close());
}

void TestOrlinsFile::containerBytes()
{
    Job job;
    const int n = 3;
    bool written = false;
    QSharedPointer<SlicedFile> file = job.write(job.dir() + "plate.orlins", n, &written);
    QVERIFY(written);
    const QByteArray c = readAll(job.dir() + "plate.orlins");

    // QDataStream stores a string as its length in bytes, here 2, followed by UTF-16 units, here
    // 0031 for the digit 1.
    QCOMPARE(c.left(6).toHex(), QByteArray("000000020031"));
    QDataStream in(c);
    QString text;
    double pitch, height, normal, off, bottom, lift, speed, retract, volume;
    qint32 bottomLayers;
    in >> text >> pitch >> height >> normal >> off >> bottom >> bottomLayers >> lift >> speed >> retract >> volume;
    QCOMPARE(text, QString("1"));
    // Pixel pitch in micrometres: 120.96 mm / 2560 and 68.04 mm / 1440 both come to 0.04725 mm, so
    // 47.25.
    QCOMPARE(pitch, std::min(double(120.96f) / 2560, double(68.04f) / 1440) * 1000.0);
    // The slice parameters held 0.05f. Widened directly to double it would differ from 0.05 by
    // more than QCOMPARE tolerates, so the header has to carry the decimal value.
    QCOMPARE(height, 0.05);
    QCOMPARE(normal, 6.0);
    QCOMPARE(off, 1.0);
    QCOMPARE(bottom, 60.0);
    QCOMPARE(bottomLayers, 2);
    QCOMPARE(lift, 6.0);
    QCOMPARE(speed, 3.0);
    QCOMPARE(retract, 3.0);
    QCOMPARE(int(in.device()->pos()), kHeaderSize);

    double litSum = 0;
    for (int i = 0; i < n; ++i)
        litSum += be32(job.layerFile(*file, i), 44);
    // Lit pixels times pixel area in square millimetres times layer height gives cubic
    // millimetres; the last factor turns them into millilitres.
    QCOMPARE(volume, litSum * (pitch * 0.001) * (pitch * 0.001) * 0.05 * 0.001);

    // The first word is the width, 0xe0 = 224, and the third the height, 0xa8 = 168.
    QCOMPARE(c.mid(kHeaderSize, 16).toHex(), QByteArray("000000e00000002a000000a80000000a"));
    QCOMPARE(be32(c, kCountAt), quint32(n));
    int at = kFirstLayerAt;
    // A layer file holds its data length at offset 48 and the data from offset 60 on. The
    // container takes only that data, one layer directly behind the other, so the position must
    // end exactly at the file size.
    for (int i = 0; i < n; ++i) {
        const QByteArray layer = job.layerFile(*file, i);
        const int length = int(be32(layer, 48));
        QCOMPARE(c.mid(at, length), layer.mid(60, length));
        at += length;
    }
    QCOMPARE(at, c.size());
}

void TestOrlinsFile::readBack()
{
    Job job;
    const int n = 3;
    bool written = false;
    QSharedPointer<SlicedFile> writer = job.write(job.dir() + "plate.orlins", n, &written);
    QVERIFY(written);

    QTemporaryDir out;
    const QString outDir = out.path() + "/";
    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(job.dir() + "plate.orlins", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(outDir));
    QVERIFY2(QFile::exists(outDir + "plate_82.orlinsPrev"), "the preview file is named by its position");
    QCOMPARE(file->GetLayerCount(), n);

    QImage preview;
    QVERIFY(file->GetPreviewImage(preview, outDir));
    QCOMPARE(preview.size(), QSize(224, 168));
    // The preview is stored with 16 bits per pixel, so the expected colour has to lose its low
    // bits in the same way before comparing.
    QCOMPARE(preview.pixel(5, 5), previewImage().convertToFormat(QImage::Format_RGB16).pixel(5, 5));

    for (int i = 0; i < n; ++i) {
        // The reference is the decoded layer file rather than the painted image, so any loss in
        // the codec doesn't count against the container.
        const QImage expected = decodeFile(job.layerFile(*writer, i));
        QImage image;
        QVERIFY(file->GetLayerImage(&image, i));
        QCOMPARE(image, expected);

        QBitArray bits;
        QVERIFY(file->GetLayerBits(bits, i));
        QCOMPARE(bits.size(), kWidth * kHeight);
        int mismatches = 0;
        // Bits run row by row: bit 1441 is x = 1, y = 1. A pixel counts as lit at any value above
        // zero, grey edges included. Mismatches are summed so that a bad layer gives one message
        // instead of up to 3686400.
        for (int p = 0; p < bits.size(); ++p)
            mismatches += bits.testBit(p) != (qBlue(expected.pixel(p % kWidth, p / kWidth)) > 0);
        QVERIFY2(mismatches == 0, qPrintable(QString("layer %1: %2 bits differ").arg(i).arg(mismatches)));

        PerLayerPara para;
        QVERIFY(file->GetPerLayerPara(para, i));
        // The container stores no values per layer; they follow from the two bottom layers in the
        // header, 60 s for layers 0 and 1 and 6 s for layer 2.
        QCOMPARE(para.exposureTime, i < 2 ? 60.0f : 6.0f);
        QCOMPARE(para.zLiftDistance, 6.0f);
    }
    // Starts as true so that the check below proves the call has set it to false.
    bool inUse = true;
    QVERIFY(!file->GetLayerParaState(&inUse));
    QVERIFY(!inUse);
    // Index n is one past the last layer. The call has to fail and leave the caller's image as it
    // was.
    QImage untouched(1, 1, QImage::Format_RGB32);
    QVERIFY(!file->GetLayerImage(&untouched, n));
    QCOMPARE(untouched.size(), QSize(1, 1));

    QVERIFY(file->ExtractFiles(outDir));
    for (int i = 0; i < n; ++i)
        QCOMPARE(decodeFile(readAll(outDir + QString("plate_%1.orlinsImg").arg(i))),
                 decodeFile(job.layerFile(*writer, i)));
}

void TestOrlinsFile::exportsAndPrintInfo()
{
    Job job(4);
    bool written = false;
    QSharedPointer<SlicedFile> writer = job.write(job.dir() + "exp.orlins", 2, &written);
    QVERIFY(written);
    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(job.dir() + "exp.orlins", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    QVERIFY(file->ExportMachineFile(job.dir() + "exp.mac"));
    QVERIFY(file->ExportSliceParaFile(job.dir() + "exp.para"));
    QVERIFY(file->ExportPrintInfo(job.dir() + "print.info"));

    QSettings mac(job.dir() + "exp.mac", QSettings::IniFormat);
    QCOMPARE(mac.value("machine/type").toString(), QString("Orlin Kite"));
    QCOMPARE(mac.value("machine/xsize").toString(), QString("68.04"));
    QCOMPARE(mac.value("machine/ysize").toString(), QString("120.96"));
    QCOMPARE(mac.value("machine/xyPixel").toString(), QString("47.25"));
    QSettings para(job.dir() + "exp.para", QSettings::IniFormat);
    QCOMPARE(para.value("resinParameter/antiCount").toInt(), 1); // the slice file said 4
    QCOMPARE(para.value("resinParameter/bottLayers").toString(), QString("2"));
    // The values are compared as text because the number format matters too: lengths have three
    // decimals, the layer count none.
    QCOMPARE(para.value("resinParameter/zLiftHeight").toString(), QString("6.000"));
    QVERIFY(!para.childGroups().contains("autoConfig"));

    // The same values Job puts into the slice file. With two layers and two bottom layers, both
    // get the long exposure.
    OrlinsPrintTimeParams p;
    p.bottLayers = 2;
    p.bottExpTime = 60;
    p.layerCount = 2;
    p.normalExpTime = 6;
    p.offTime = 1;
    p.layerHeight = 0.05;
    p.zLiftHeight = 6;
    p.zLiftSpeed = 3;
    p.zRetractSpeed = 3;
    QSettings info(job.dir() + "print.info", QSettings::IniFormat);
    info.beginGroup("printinfo");
    QCOMPARE(info.value("layer_count").toString(), QString("2"));
    QCOMPARE(info.value("print_time").toString(), QString::number(PrintTimeSingleRamp(p)));
    // The header has no price field, so the exported cost is zero.
    QCOMPARE(info.value("cost").toString(), QString("0.000"));
    QCOMPARE(info.value("cost_currency").toString(), QString("$"));
    QCOMPARE(info.value("individual_layer").toString(), QString("false"));
    QVERIFY(info.value("volume").toString().contains(QRegularExpression("^\\d+\\.\\d{3}$")));
}

void TestOrlinsFile::incompleteContainersAreFailures_data()
{
    QTest::addColumn<int>("layers");
    // Index of the layer file to delete before writing, or -1 to delete none.
    QTest::addColumn<int>("missing");
    QTest::newRow("a missing layer file") << 3 << 2;
    QTest::newRow("no layers") << 0 << -1;
}

void TestOrlinsFile::incompleteContainersAreFailures()
{
    QFETCH(int, layers);
    QFETCH(int, missing);
    Job job;
    const QString target = job.dir() + "broken.orlins";
    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(target, QIODevice::WriteOnly));
    job.storeLayers(*file, layers);
    if (missing >= 0)
        QFile::remove(job.dir() + file->GetLayerFileName(missing));
    QImage preview = previewImage();
    file->SetPreviewImage(preview);
    file->SetMachineFile(job.machinePath());
    file->SetSliceParaFile(job.slicePath());
    file->SetLayerCount(layers);
    // The spy has to be connected before WriteFile, since the signal comes during that call. Even
    // a failed write must close the file, and exactly once.
    QSignalSpy closed(file->GetQObject(), SIGNAL(fileClosed()));
    QVERIFY(!file->WriteFile(job.dir()));
    QCOMPARE(closed.count(), 1);
    QVERIFY2(!QFile::exists(target), "a failed write left a file under the target name");
    // The pattern also catches a temporary file whose name extends the target's. The layer files,
    // broken_0.orlinsImg and so on, don't match it.
    QVERIFY(QDir(job.dir()).entryList({"broken.orlins*"}).isEmpty());
}

void TestOrlinsFile::layersNeedTheScan()
{
    Job job;
    bool written = false;
    job.write(job.dir() + "scan.orlins", 2, &written);
    QVERIFY(written);
    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(job.dir() + "scan.orlins", QIODevice::ReadOnly));
    // Puts index 0 in range, so the refusal can only come from the layer positions, which are
    // unknown until ReadHeaders has walked through the layers of varying length.
    file->SetLayerCount(2);
    QImage image;
    // Has to precede the call that prints the warning. The test also fails if the warning doesn't
    // appear.
    QTest::ignoreMessage(QtWarningMsg, "Orlins must sequential read at least one time.");
    QVERIFY(!file->GetLayerImage(&image, 0));
}

void TestOrlinsFile::aSecondContainerFindsItsOwnPreviewAndLayers()
{
    Job job;
    bool written = false;
    QSharedPointer<SlicedFile> writer = job.write(job.dir() + "first.orlins", 2, &written);
    QVERIFY(written);
    // The same container with a longer header text: everything behind it moves by two bytes.
    QByteArray second = readAll(job.dir() + "first.orlins");
    // Six bytes become eight: length 4, then the characters 1 and 2. The preview thus starts at 84
    // instead of 82.
    second.replace(0, 6, QByteArray::fromHex("00000004" "0031" "0032"));
    QFile longer(job.dir() + "second.orlins");
    QVERIFY(longer.open(QIODevice::WriteOnly));
    longer.write(second);
    longer.close();

    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(job.dir() + "first.orlins", QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    // The same object is reopened without Close, so positions kept from the first container would
    // be two bytes off.
    QVERIFY(file->Open(longer.fileName(), QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(job.dir()));
    QVERIFY(QFile::exists(job.dir() + "second_84.orlinsPrev"));
    QCOMPARE(file->GetLayerCount(), 2);
    QImage image;
    QVERIFY(file->GetLayerImage(&image, 1));
    QCOMPARE(image, decodeFile(job.layerFile(*writer, 1)));
}

void TestOrlinsFile::changedWhileIndexing_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("otherLayers"); // -1: closed instead of reopened
    QTest::newRow("reopened on a container with more layers") << 3 << 5;
    QTest::newRow("reopened on a container with fewer layers") << 5 << 1;
    // With equal layer counts and equal images, comparing counts or sizes can't reveal the change.
    QTest::newRow("reopened on a container as long") << 3 << 3;
    QTest::newRow("closed") << 3 << -1;
}

// The layer scan lets the event loop run after every layer, so a slot of the program may
// reopen or close the object in the middle of it, as a user opening the next file does.
void TestOrlinsFile::changedWhileIndexing()
{
    QFETCH(int, layers);
    QFETCH(int, otherLayers);
    Job job;
    bool written = false;
    job.write(job.dir() + "first.orlins", layers, &written);
    QVERIFY(written);
    QSharedPointer<SlicedFile> writer;
    if (otherLayers > 0) {
        writer = job.write(job.dir() + "other.orlins", otherLayers, &written);
        QVERIFY(written);
    }

    QSharedPointer<SlicedFile> file = createFile();
    QVERIFY(file->Open(job.dir() + "first.orlins", QIODevice::ReadOnly));
    bool changed = false;
    QObject context;
    // The queued call waits until events are processed, which first happens inside ReadHeaders. If
    // it never ran, destroying context would discard it before the captured variables go out of
    // scope.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            changed = otherLayers > 0 ? file->Open(job.dir() + "other.orlins", QIODevice::ReadOnly) : file->Close();
        },
        Qt::QueuedConnection);
    QVERIFY2(!file->ReadHeaders(job.dir()), "the scan went on over a file that changed under it");
    // Without this check, a scan that failed for some other reason would pass as well.
    QVERIFY2(changed, "the slot did not run during the scan");

    if (otherLayers < 0) {
        QImage image;
        QVERIFY(!file->GetLayerImage(&image, 0));
        return;
    }
    // What the object holds now reads as a file of its own.
    QVERIFY(file->ReadHeaders(job.dir()));
    QCOMPARE(file->GetLayerCount(), otherLayers);
    QImage last;
    QVERIFY(file->GetLayerImage(&last, otherLayers - 1));
    QCOMPARE(last, decodeFile(job.layerFile(*writer, otherLayers - 1)));
}

void TestOrlinsFile::stepCallbackRunsThroughTheMetaObject()
{
    QSharedPointer<SlicedFile> file = createFile();
    OrlTest::checkStepsThroughMetaObject(*file, "OrlinsFilePrivate");
}

void TestOrlinsFile::corruptContainersFailCleanly_data()
{
    // Either cut:position, or u32:position:value for a big-endian word to overwrite.
    QTest::addColumn<QString>("damage");
    // The cuts fall at an empty file, inside the header text, one byte before the header ends,
    // inside the preview preamble, right before and right after the layer count, inside the first
    // layer, and one byte before the end.
    for (const char *cut : {"0", "5", "81", "90", "75362", "75366", "75400", "end-1"})
        QTest::newRow(qPrintable(QString("cut at ") + cut)) << QString("cut:") + cut;
    QTest::newRow("header text of two billion bytes") << "u32:0:2147483646";
    QTest::newRow("preview width of two billion") << "u32:82:2147483647";
    // All bits set, which is -1 when read as a signed 32-bit number.
    QTest::newRow("negative preview height") << "u32:90:4294967295";
    QTest::newRow("layer count of two billion") << "u32:75362:2147483647";
    QTest::newRow("negative layer count") << "u32:75362:4294967295";
    // 75386 lies 20 bytes into the first layer, which starts at 75366.
    QTest::newRow("first bit count past the end") << "u32:75386:4294967295";
}

void TestOrlinsFile::corruptContainersFailCleanly()
{
    QFETCH(QString, damage);
    Job job;
    bool written = false;
    job.write(job.dir() + "good.orlins", 3, &written);
    QVERIFY(written);
    QByteArray c = readAll(job.dir() + "good.orlins");
    const QStringList parts = damage.split(':');
    const int at = parts[1] == "end-1" ? c.size() - 1 : parts[1].toInt();
    if (parts[0] == "cut") {
        c.truncate(at);
    } else {
        QByteArray value(4, '\0');
        // The value is parsed as 64 bits wide because 4294967295 doesn't fit into an int.
        qToBigEndian(quint32(parts[2].toULongLong()), value.data());
        c.replace(at, 4, value);
    }
    QFile damaged(job.dir() + "bad.orlins");
    damaged.open(QIODevice::WriteOnly);
    damaged.write(c);
    damaged.close();

    QSharedPointer<SlicedFile> file = createFile();
    // Open is expected to succeed even on an empty file; the damage has to be noticed by
    // ReadHeaders.
    QVERIFY(file->Open(damaged.fileName(), QIODevice::ReadOnly));
    QVERIFY2(!file->ReadHeaders(job.dir()), "a damaged container was opened");
    QImage image;
    // After a failed scan the last layer must stay unreadable, even where the layers before it
    // were intact, as with the cut at end-1.
    QVERIFY(!file->GetLayerImage(&image, 2));
}

// Words set to extreme values, bytes flipped and cuts at random places, then every reading
// operation: each has to fail or succeed without crashing, hanging or allocating from a garbage
// count (a sanitizer build turns any stray access into a failure).
void TestOrlinsFile::randomlyDamagedContainersNeverCrash()
{
    Job job;
    bool written = false;
    job.write(job.dir() + "good.orlins", 3, &written);
    const QByteArray good = readAll(job.dir() + "good.orlins");
    QVERIFY(written);
    // The head, the preview preamble, the layer count and the layers carry every count and
    // length; the preview pixels only values.
    const QVector<QPair<int, int>> regions{{0, kHeaderSize + 16}, {kCountAt, good.size()}};
    const QString bad = job.dir() + "bad.orlins";
    // Fixed seeds make the damage repeatable: the seed in a failure message is enough to produce
    // the same file again.
    for (quint32 seed = 1; seed <= 150; ++seed) {
        QFile damaged(bad);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(OrlTest::damagedCopy(good, regions, seed, QSysInfo::BigEndian));
        damaged.close();

        // A new object each round, so that no state from one damaged file influences the next.
        QSharedPointer<SlicedFile> file = createFile();
        QVERIFY(file->Open(bad, QIODevice::ReadOnly));
        QVERIFY2(OrlTest::readEverything(*file, job.dir()), qPrintable(QString("seed %1").arg(seed)));
    }
}

// Creates the application object, which the queued call in changedWhileIndexing needs for its
// events to be delivered.
QTEST_MAIN(TestOrlinsFile)
#include "tst_orlinsfile.moc"
