/*
 * Pins down the built-in machine and slicing tables, the sizes computed from a machine record, and
 * the reading and writing of that record as an INI file. The table tests compare rows with literal
 * values, and the file tests then use those rows as input and as expected output. Records are
 * compared as text made by describe, so a mismatch shows the whole record. Files go into one
 * temporary folder shared by the tests, under names that differ from test to test.
 */
#include "lcdmachine.h"
#include "lcdmachinefile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>

// Lets SlicePara be the type of a test data column, which Qt Test stores through the meta-type
// system.
Q_DECLARE_METATYPE(SlicePara)

namespace {

// Nine significant digits are enough to tell any two different floats apart, so equal text means
// equal values. QCOMPARE on the floats themselves would accept nearly equal ones.
QString describe(const LcdMachine& m)
{
    return QStringLiteral("%1 [%2] %3x%4 pitch %5 samples %6 blank %7/%8 z %9")
        .arg(m.type, m.suffix)
        .arg(m.xRes)
        .arg(m.yRes)
        .arg(double(m.xyPixel), 0, 'g', 9)
        .arg(m.samples)
        .arg(double(m.xBlank), 0, 'g', 9)
        .arg(double(m.yBlank), 0, 'g', 9)
        .arg(double(m.zSize), 0, 'g', 9);
}

// Field by field, the floats bit for bit: a reader must hand back exactly the table's floats.
#define COMPARE_MACHINE(actual, expected) QCOMPARE(describe(actual), describe(expected))

// The values carry no labels, so a mismatch is read by position: the sixth number is zLiftHeight,
// for example.
QString describe(const SlicePara& p)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(double(p.layerHeight), 0, 'g', 9)
        .arg(double(p.normalExpTime), 0, 'g', 9)
        .arg(double(p.offTime), 0, 'g', 9)
        .arg(double(p.bottExpTime), 0, 'g', 9)
        .arg(p.bottLayers)
        .arg(double(p.zLiftHeight), 0, 'g', 9)
        .arg(double(p.zLiftSpeed), 0, 'g', 9)
        .arg(double(p.zRetractSpeed), 0, 'g', 9);
}

// Returns the stored text without turning it into a number, so a test can see how many decimals
// were written. A missing key gives an empty result.
QByteArray machineGroupValue(const QString& path, const QString& key)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("machine/") + key).toString().toUtf8();
}

} // namespace

class TestRigbook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void machineTable_data();
    void machineTable();
    void slicingTable_data();
    void slicingTable();
    void sizes_data();
    void sizes();
    void setters();
    void metaType();

    void readMissingFile();
    void readPartialFile_data();
    void readPartialFile();
    void writeKeys_data();
    void writeKeys();
    void roundTrip_data();
    void roundTrip();
    void pitchRoundedToTwoDecimals();
    void sizesInFileIgnored();
    void otherGroupsKept();
    void writeFailureReported();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The folder and all files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestRigbook::initTestCase()
{
    // Runs before the other tests; if the folder could not be created, Qt Test skips them all
    // instead of letting each file test fail.
    QVERIFY(m_dir.isValid());
}

// The row numbers matter beyond this test: row 0 is what a reader falls back to, row 7 is the
// custom machine, and the slicing table uses the same order. Literals must match the column type
// exactly, so a float column needs 165.f and not 165.
void TestRigbook::machineTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("xRes");
    QTest::addColumn<int>("yRes");
    QTest::addColumn<float>("xyPixel");
    QTest::addColumn<int>("samples");
    QTest::addColumn<float>("xBlank");
    QTest::addColumn<float>("yBlank");
    QTest::addColumn<float>("zSize");
    QTest::newRow("0 default model") << 0 << "Orlin Kite" << "olk orlin orlins" << 1440 << 2560 << 47.25f << 8 << 3.04f << 5.96f << 165.f;
    QTest::newRow("1") << 1 << "Orlin" << "olk orlin" << 1440 << 2560 << 47.25f << 8 << 3.04f << 5.96f << 155.f;
    QTest::newRow("2 small screen") << 2 << "Orlin Pip" << "olp" << 480 << 854 << 115.5f << 16 << 1.44f << 1.64f << 150.f;
    QTest::newRow("3") << 3 << "Orlin Vale" << "olva" << 1620 << 2560 << 51.f << 8 << 2.62f << 0.56f << 165.f;
    QTest::newRow("4") << 4 << "Orlin Fern" << "olfe" << 1620 << 2560 << 51.f << 8 << 4.62f << 0.56f << 160.f;
    QTest::newRow("5 landscape") << 5 << "Orlin Quill" << "olq" << 2560 << 1600 << 75.f << 16 << 0.f << 0.f << 245.f;
    QTest::newRow("6 landscape") << 6 << "Orlin Brook" << "olbr" << 3840 << 2400 << 50.f << 8 << 0.f << 0.f << 245.f;
    QTest::newRow("7 custom") << 7 << "Custom" << "ol3" << 1620 << 2560 << 51.f << 8 << 0.f << 0.f << 150.f;
}

void TestRigbook::machineTable()
{
    QFETCH(int, row);
    // A machine added to the table fails here until this number and the rows above are updated
    // too.
    QCOMPARE(int(std::size(LcdMachineTypes)), 8);
    QFETCH(QString, type);
    QFETCH(QString, suffix);
    QFETCH(int, xRes);
    QFETCH(int, yRes);
    QFETCH(float, xyPixel);
    QFETCH(int, samples);
    QFETCH(float, xBlank);
    QFETCH(float, yBlank);
    QFETCH(float, zSize);
    // Filled by position, so the values must stay in the order in which LcdMachine declares its
    // fields.
    const LcdMachine expected{type, suffix, xRes, yRes, xyPixel, samples, xBlank, yBlank, zSize};
    COMPARE_MACHINE(LcdMachineTypes[row], expected);
}

void TestRigbook::slicingTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<SlicePara>("expected");
    QTest::newRow("0 Orlin Kite") << 0 << SlicePara{0.05f, 6, 1, 60, 6, 6, 3, 3};
    QTest::newRow("1 Orlin") << 1 << SlicePara{0.05f, 8, 1, 60, 6, 6, 3, 3};
    QTest::newRow("2 Orlin Pip") << 2 << SlicePara{0.05f, 8, 1, 60, 6, 6, 3, 3};
    QTest::newRow("3 Orlin Vale") << 3 << SlicePara{0.05f, 2, 0.5f, 40, 6, 6, 4, 6};
    QTest::newRow("4 Orlin Fern") << 4 << SlicePara{0.05f, 1.5f, 0.5f, 30, 6, 6, 4, 6};
    QTest::newRow("5 Orlin Quill") << 5 << SlicePara{0.05f, 4, 0.5f, 40, 6, 8, 4, 4};
    QTest::newRow("6 Orlin Brook") << 6 << SlicePara{0.05f, 2, 0.5f, 40, 6, 8, 2, 3};
    QTest::newRow("7 Custom") << 7 << SlicePara{0.05f, 6, 1, 60, 6, 8, 4, 6};
}

void TestRigbook::slicingTable()
{
    QFETCH(int, row);
    QFETCH(SlicePara, expected);
    // The two tables are paired by index, so a machine added to one needs its slicing values at
    // the same index in the other.
    QCOMPARE(int(std::size(OrlinResinPara)), int(std::size(LcdMachineTypes)));
    QCOMPARE(describe(OrlinResinPara[row]), describe(expected));
}

void TestRigbook::sizes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("xSize");
    QTest::addColumn<double>("ySize");
    QTest::addColumn<QString>("res");
    QTest::newRow("0 portrait") << 0 << 68.04 << 120.96 << "1440x2560";
    // 854 pixels at 115.5 give 854 * 115.5 * 0.001 = 98.637, a size with three decimals, whereas
    // the file stores only two.
    QTest::newRow("2 odd pitch") << 2 << 55.44 << 98.637 << "480x854";
    QTest::newRow("6 landscape") << 6 << 192.0 << 120.0 << "3840x2400";
}

void TestRigbook::sizes()
{
    QFETCH(int, row);
    QFETCH(double, xSize);
    QFETCH(double, ySize);
    QFETCH(QString, res);
    const LcdMachine& m = LcdMachineTypes[row];
    // Rounded once from the double product, not accumulated in float.
    QCOMPARE(m.xSize(), float(xSize));
    QCOMPARE(m.ySize(), float(ySize));
    // The printable area is the full size less the blank: for row 0, 68.04 - 3.04 leaves 65 across
    // and 120.96 - 5.96 leaves 115 along.
    QCOMPARE(m.xPrintWidth(), float(xSize) - m.xBlank);
    QCOMPARE(m.yPrintHeight(), float(ySize) - m.yBlank);
    QCOMPARE(m.xyPixelmm(), float(double(m.xyPixel) * 0.001));
    QCOMPARE(m.strRes(), res);
    QCOMPARE(m.maxSamples(), m.samples);
}

void TestRigbook::setters()
{
    // Works on a copy; the last check confirms that the shared table row still has its own
    // resolution.
    LcdMachine m = LcdMachineTypes[7];
    m.setRes(2000, 1000);
    m.setXyPixel(40.5f);
    m.setZsize(99);
    QCOMPARE(m.strRes(), QStringLiteral("2000x1000"));
    QCOMPARE(m.xyPixel, 40.5f);
    QCOMPARE(m.zSize, 99.f);
    QCOMPARE(LcdMachineTypes[7].strRes(), QStringLiteral("1620x2560"));
}

void TestRigbook::metaType()
{
    // The lookup by name must come before qMetaTypeId, which registers the type itself on first
    // use and would hide a missing registration.
    const int id = QMetaType::type("LcdMachine");
    QVERIFY2(id != QMetaType::UnknownType, "LcdMachine is not registered by name");
    QCOMPARE(id, qMetaTypeId<LcdMachine>());
    const QVariant v = QVariant::fromValue(LcdMachineTypes[3]);
    COMPARE_MACHINE(v.value<LcdMachine>(), LcdMachineTypes[3]);
}

void TestRigbook::readMissingFile()
{
    COMPARE_MACHINE(LcdMachineFile::Read(path("nowhere/machine.mac")), LcdMachineTypes[0]);
    // Reading must not leave anything behind, neither the file nor its folder.
    QVERIFY(!QFile::exists(path("nowhere/machine.mac")));
}

void TestRigbook::readPartialFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<LcdMachine>("expected");

    // The type name alone does not select the custom row: the other fields still come from row 0,
    // so the resolution stays 1440x2560 and not 1620x2560.
    LcdMachine custom = LcdMachineTypes[0];
    custom.type = "Custom";
    QTest::newRow("only type=Custom") << QByteArray("[machine]\ntype=Custom\n") << custom;

    QTest::newRow("empty file") << QByteArray() << LcdMachineTypes[0];
    QTest::newRow("other group only") << QByteArray("[resinProperty]\ntype=Custom\n") << LcdMachineTypes[0];

    // A key that is present but unreadable gives 0, not the default. Only absent keys fall back to
    // row 0, and the empty zsize counts as present.
    LcdMachine garbage = LcdMachineTypes[0];
    garbage.xRes = 0;
    garbage.xyPixel = 0;
    garbage.zSize = 0;
    QTest::newRow("values that are not numbers")
        << QByteArray("[machine]\nxres=wide\nxyPixel=fine\nzsize=\n") << garbage;

    LcdMachine values = LcdMachineTypes[0];
    values.samples = 4;
    values.yBlank = 1.5f;
    QTest::newRow("some keys") << QByteArray("[machine]\nsamples=4\nyblank=1.50\n") << values;
}

void TestRigbook::readPartialFile()
{
    QFETCH(QByteArray, content);
    QFETCH(LcdMachine, expected);
    // The row's tag is part of the name, so no row reads a file left by another.
    const QString file = path(QStringLiteral("partial_%1.mac").arg(QTest::currentDataTag()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the content to disk before Read opens the file by its path.
    f.close();
    COMPARE_MACHINE(LcdMachineFile::Read(file), expected);
}

void TestRigbook::writeKeys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("keyValues");
    // The two sizes are derived when writing: 480 * 115.5 * 0.001 is 55.44, and 98.637 is rounded
    // to 98.64.
    QTest::newRow("row 2") << 2
                           << QStringList{"type=Orlin Pip", "suffix=olp", "xres=480", "yres=854",
                                          "xyPixel=115.50", "xsize=55.44", "ysize=98.64", "samples=16",
                                          "xblank=1.44", "yblank=1.64", "zsize=150.00"};
    // As a float, 3.04 is held slightly below 3.04, so cutting off the digits would write 3.03.
    // The expected text requires rounding.
    QTest::newRow("row 0 blanks just below the decimals")
        << 0
        << QStringList{"type=Orlin Kite", "suffix=olk orlin orlins", "xres=1440", "yres=2560",
                       "xyPixel=47.25", "xsize=68.04", "ysize=120.96", "samples=8", "xblank=3.04",
                       "yblank=5.96", "zsize=165.00"};
}

void TestRigbook::writeKeys()
{
    QFETCH(int, row);
    QFETCH(QStringList, keyValues);
    const QString file = path(QStringLiteral("keys_%1.mac").arg(row));
    LcdMachineFile::Write(file, LcdMachineTypes[row]);

    // Read as plain text and not through QSettings, so extra keys, other groups and the exact
    // number format all show up.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("[machine]"));
    QStringList written = lines.mid(1);
    // Both lists are sorted because the order of the keys in the file is not part of what is
    // checked.
    written.sort();
    keyValues.sort();
    QCOMPARE(written, keyValues);
}

void TestRigbook::roundTrip_data()
{
    QTest::addColumn<int>("row");
    // The rows come from the table itself, so a new machine is covered without a change here.
    for (int row = 0; row < int(std::size(LcdMachineTypes)); ++row)
        QTest::addRow("row %d %s", row, qPrintable(LcdMachineTypes[row].type)) << row;
}

void TestRigbook::roundTrip()
{
    QFETCH(int, row);
    const QString file = path(QStringLiteral("round_%1.mac").arg(row));
    LcdMachineFile::Write(file, LcdMachineTypes[row]);
    // The match can be exact although the file keeps two decimals, because no value in the table
    // has more. Parsing 47.25 or 0.56 gives back the same float as the literal.
    COMPARE_MACHINE(LcdMachineFile::Read(file), LcdMachineTypes[row]);
}

void TestRigbook::pitchRoundedToTwoDecimals()
{
    LcdMachine m = LcdMachineTypes[7];
    // The nearest float to 47.255 lies just above it, so two decimals give 47.26 and the value
    // read back differs from the one set. A pitch finer than 0.01 does not survive a save.
    m.xyPixel = 47.255f;
    m.xBlank = 1.234f;
    const QString file = path("rounded.mac");
    LcdMachineFile::Write(file, m);
    QCOMPARE(machineGroupValue(file, "xyPixel"), QByteArray("47.26"));
    const LcdMachine back = LcdMachineFile::Read(file);
    QCOMPARE(back.xyPixel, 47.26f);
    QCOMPARE(back.xBlank, 1.23f);
}

void TestRigbook::sizesInFileIgnored()
{
    const QString file = path("sizes.mac");
    LcdMachineFile::Write(file, LcdMachineTypes[5]);
    {
        // The inner scope ends the QSettings object, whose destructor writes the changed values
        // out before Read looks at the file.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("machine/xsize", "1.00");
        settings.setValue("machine/ysize", "2.00");
    }
    const LcdMachine back = LcdMachineFile::Read(file);
    COMPARE_MACHINE(back, LcdMachineTypes[5]);
    // The size is worked out again from resolution and pitch, 2560 * 75 * 0.001 = 192, and the
    // 1.00 put into the file has no effect.
    QCOMPARE(back.xSize(), 192.f);
}

void TestRigbook::otherGroupsKept()
{
    const QString file = path("shared.mac");
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("printinfo/layers", 12);
        // A key that the writer does not know, placed in its own group. It survives only if Write
        // sets its keys one by one and does not clear the group or replace the file.
        settings.setValue("machine/vendorNote", "kept");
    }
    QVERIFY(LcdMachineFile::Write(file, LcdMachineTypes[1]));
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value("printinfo/layers").toInt(), 12);
    QCOMPARE(settings.value("machine/vendorNote").toString(), QStringLiteral("kept"));
    QCOMPARE(settings.value("machine/type").toString(), QStringLiteral("Orlin"));
}

void TestRigbook::writeFailureReported()
{
    const QString folder = path("occupied.mac");
    // A folder already holds the target name, so no file can be written there. This forces a
    // failure without depending on file permissions.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(!LcdMachineFile::Write(folder, LcdMachineTypes[0]), "writing onto a folder must fail");
}

// Nothing here needs widgets, so the macro sets up only a core application and the tests run
// without a display.
QTEST_GUILESS_MAIN(TestRigbook)
#include "tst_rigbook.moc"
