/*
 * Checks how a slicing configuration is written to an INI file and read back. Write and Read are
 * called on files in one temporary folder, and the results are compared either as configurations
 * or, where the stored form matters, as raw lines or through QSettings. Together the tests fix the
 * rules of the format: missing keys fall back to defaults, numbers are rounded to a set number of
 * decimals, values that depend on the machine are left out, and foreign content in the file is
 * kept.
 */
#include "autoconfigslicepara.h"
#include "autoconfigsliceparafile.h"
#include "lcdmachine.h"
#include "resintemplate.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Folds a range into one string, so that a single comparison covers its stored values and a
// failure shows them side by side. Nine significant digits tell any two floats apart. The spare
// and screen pixel fields are left out because the file does not hold them.
QString describe(const SliceParaRange& r)
{
    auto f = [](float v) { return QString::number(double(v), 'g', 9); };
    return QStringList{f(r.zHeightMin), f(r.zHeightMax), QString::number(r.zHeightSteps),
                       f(r.expTimeMin), f(r.expTimeMax), QString::number(r.expTimeSteps),
                       f(r.zLiftSpeedMin), f(r.zLiftSpeedMax), QString::number(r.zLiftSpeedSteps),
                       f(r.liquidHeight), f(r.LiftCompenHeight)}
        .join('|');
}

// Gives the raw text without blank lines, or an empty list when the file cannot be opened.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestAutoConfigFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readMissingFile();
    void readModeOnly();
    void roundTrip();
    void writtenLayout();
    void machineFieldsNotStored();
    void otherGroupsKept();
    void rangesInsideCurrentGroup();
    void preferOutsideTable_data();
    void preferOutsideTable();
    void workspaceCreation();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Shared by the tests, so each uses file names of its own.
    QTemporaryDir m_dir;
};

void TestAutoConfigFile::initTestCase()
{
    // Without the folder no path below would work; a failure here stops the whole run.
    QVERIFY(m_dir.isValid());
}

void TestAutoConfigFile::readMissingFile()
{
    const AutoConfigSlicePara c = AutoConfigSliceParaFile::Read(path("none.para"));
    QCOMPARE(c.mode, 1);
    QCOMPARE(c.prefer, AutoConfigSlicePara::Speed);
    QCOMPARE(c.para.type, QStringLiteral("Basic"));
    QCOMPARE(describe(c.range), describe(SliceParaRange()));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(path("none.para")));
}

void TestAutoConfigFile::readModeOnly()
{
    const QString file = path("modeonly.para");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The other keys and the resin groups are absent, so the defaults have to fill in around the
    // one stored value.
    f.write("[autoConfig]\nmode=0\n");
    f.close();
    const AutoConfigSlicePara c = AutoConfigSliceParaFile::Read(file);
    QCOMPARE(c.mode, 0);
    QCOMPARE(c.prefer, AutoConfigSlicePara::Speed);
    QCOMPARE(c.para.type, QStringLiteral("Basic"));
    QCOMPARE(c.para.normalExpTime, 8.f);
    QCOMPARE(describe(c.range), describe(SliceParaRange()));
}

void TestAutoConfigFile::roundTrip()
{
    AutoConfigSlicePara c;
    // The mode and the preference differ from their defaults, so a key that got lost on the way
    // would show.
    c.mode = 0;
    c.prefer = AutoConfigSlicePara::HighSpeed;
    c.para = VelmoriaResinPara[1];
    // 3.125 is exact in binary and lies midway between 3.12 and 3.13; the expected value below
    // fixes the rounding as upward.
    c.para.normalExpTime = 3.125f;
    c.para.antiCount = 8;
    // Range values are stored with three decimals, so numbers with fewer come back unchanged.
    c.range.zHeightMin = 0.25f;
    c.range.zHeightMax = 7.5f;
    c.range.zHeightSteps = 200;
    c.range.expTimeMin = 1.5f;
    c.range.expTimeMax = 9.0f;
    c.range.expTimeSteps = 300;
    c.range.zLiftSpeedMin = 2.0f;
    c.range.zLiftSpeedMax = 12.0f;
    c.range.zLiftSpeedSteps = 400;
    c.range.liquidHeight = 25.5f;
    c.range.LiftCompenHeight = 1.25f;

    const QString file = path("round.para");
    AutoConfigSliceParaFile::Write(file, c);
    const AutoConfigSlicePara back = AutoConfigSliceParaFile::Read(file);
    QCOMPARE(back.mode, 0);
    QCOMPARE(back.prefer, AutoConfigSlicePara::HighSpeed);
    QCOMPARE(back.para.type, QStringLiteral("Dental Castable"));
    QCOMPARE(back.para.normalExpTime, 3.13f);  // two decimals in the resin group
    QCOMPARE(back.para.antiCount, 8);
    QCOMPARE(back.para.minlayerHeight, 0.f);
    QCOMPARE(describe(back.range), describe(c.range));
}

void TestAutoConfigFile::writtenLayout()
{
    const QString file = path("layout.para");
    AutoConfigSliceParaFile::Write(file, AutoConfigSlicePara());
    const QStringList lines = fileLines(file);
    const int group = lines.indexOf("[autoConfig]");
    QVERIFY2(group >= 0, qPrintable(lines.join('\n')));
    QStringList autoConfig;
    // Takes the lines from the group's header up to the next header.
    for (int i = group + 1; i < lines.size() && !lines[i].startsWith('['); ++i)
        autoConfig << lines[i];
    // Key order is not part of the format. Sorting puts capitals before small letters, so
    // LiftCompenHeight comes first in the expected list.
    autoConfig.sort();
    // The list is compared as a whole, so an additional key fails as well as a missing one.
    // QSettings writes the nested Ranges group with a backslash.
    QCOMPARE(autoConfig, (QStringList{"Ranges\\LiftCompenHeight=2.000", "Ranges\\expTimeMax=12.000",
                                      "Ranges\\expTimeMin=3.000", "Ranges\\expTimeSteps=1000",
                                      "Ranges\\liquidHeight=30.000", "Ranges\\zHeightMax=6.000",
                                      "Ranges\\zHeightMin=0.400", "Ranges\\zHeightSteps=1000",
                                      "Ranges\\zLiftSpeedMax=10.000", "Ranges\\zLiftSpeedMin=3.000",
                                      "Ranges\\zLiftSpeedSteps=1000", "mode=1", "prefer=1"}));
    QVERIFY(lines.contains("[resinProperty]"));
    QVERIFY(lines.contains("[resinParameter]"));
    QVERIFY(lines.contains("layerHeight=0.050"));
}

void TestAutoConfigFile::machineFieldsNotStored()
{
    AutoConfigSlicePara c;
    // Adjusts the range to a machine first, so that its values are there to be left out.
    c.AdjustRange(LcdMachineTypes[6]);
    const QString file = path("machine.para");
    AutoConfigSliceParaFile::Write(file, c);
    QSettings s(file, QSettings::IniFormat);
    const QStringList keys = s.allKeys();
    for (const char* key : {"spareMin", "spareMax", "spareSteps", "screenPixels", "screenPixelsMin"})
        QVERIFY2(!keys.contains(QStringLiteral("autoConfig/Ranges/") + key), key);
    // After a read the field is back at 0, so a caller that needs it has to adjust the range
    // again.
    QCOMPARE(AutoConfigSliceParaFile::Read(file).range.screenPixels, 0);
}

void TestAutoConfigFile::otherGroupsKept()
{
    const QString file = path("shared.para");
    {
        // The inner scope destroys the settings object, which puts its values on disk before Write
        // opens the file.
        QSettings s(file, QSettings::IniFormat);
        s.setValue("printinfo/volume", "12.5");
        s.setValue("autoConfig/extra", 3);
    }
    AutoConfigSliceParaFile::Write(file, AutoConfigSlicePara());
    QSettings s(file, QSettings::IniFormat);
    QCOMPARE(s.value("printinfo/volume").toString(), QStringLiteral("12.5"));
    // Even inside its own group Write replaces just its own keys and does not clear the group
    // first.
    QCOMPARE(s.value("autoConfig/extra").toInt(), 3);
    QCOMPARE(s.value("autoConfig/mode").toInt(), 1);
    QCOMPARE(s.value("resinProperty/type").toString(), QStringLiteral("Basic"));
}

void TestAutoConfigFile::rangesInsideCurrentGroup()
{
    const QString file = path("ranges.para");
    SliceParaRange r;
    r.zHeightSteps = 42;
    r.liquidHeight = 1.2344f;
    {
        QSettings s(file, QSettings::IniFormat);
        // Both range functions work relative to the group the caller has open, and must close what
        // they open: the group name is checked after each call.
        s.beginGroup("layerSet");
        AutoConfigSliceParaFile::writeLayerParaRange(&s, r);
        QCOMPARE(s.group(), QStringLiteral("layerSet"));
        s.endGroup();
    }
    QSettings s(file, QSettings::IniFormat);
    QCOMPARE(s.value("layerSet/Ranges/zHeightSteps").toInt(), 42);
    // 1.2344 is cut to three decimals in the file, so the value read back is 1.234.
    QCOMPARE(s.value("layerSet/Ranges/liquidHeight").toString(), QStringLiteral("1.234"));
    s.beginGroup("layerSet");
    SliceParaRange back;
    back.zHeightMin = 9;  // present in the file, so overwritten
    AutoConfigSliceParaFile::readLayerParaRange(&s, back);
    QCOMPARE(s.group(), QStringLiteral("layerSet"));
    QCOMPARE(back.zHeightSteps, 42);
    QCOMPARE(back.zHeightMin, 0.4f);
    QCOMPARE(back.liquidHeight, 1.234f);
}

void TestAutoConfigFile::preferOutsideTable_data()
{
    QTest::addColumn<QByteArray>("prefer");
    QTest::addColumn<int>("expected");
    QTest::newRow("Quality") << QByteArray("0") << int(AutoConfigSlicePara::Quality);
    QTest::newRow("HighSpeed") << QByteArray("2") << int(AutoConfigSlicePara::HighSpeed);
    QTest::newRow("past the table keeps Speed") << QByteArray("7") << int(AutoConfigSlicePara::Speed);
    QTest::newRow("negative keeps Speed") << QByteArray("-1") << int(AutoConfigSlicePara::Speed);
    // Text that is no number converts to 0, which is a valid entry, so the fallback to Speed does
    // not apply.
    QTest::newRow("text reads as Quality") << QByteArray("fast") << int(AutoConfigSlicePara::Quality);
}

void TestAutoConfigFile::preferOutsideTable()
{
    QFETCH(QByteArray, prefer);
    QFETCH(int, expected);
    // The row's tag goes into the name, so that no row reads the file of another.
    const QString file = path(QStringLiteral("prefer_%1.para").arg(QTest::currentDataTag()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[autoConfig]\nmode=0\nprefer=" + prefer + "\n");
    f.close();
    QCOMPARE(int(AutoConfigSliceParaFile::Read(file).prefer), expected);
}

void TestAutoConfigFile::workspaceCreation()
{
    // The way a model's configuration is made: the current resin, mode 0, the model's range,
    // a forced Speed preference, then the file.
    AutoConfigSlicePara c;
    c.para = VelmoriaResinPara[2];
    c.mode = 0;
    c.AdjustRange(LcdMachineTypes[3]);
    c.AdjustPrefer(AutoConfigSlicePara::Speed, true);
    const QString file = path("autoconfig.para");
    AutoConfigSliceParaFile::Write(file, c);
    const AutoConfigSlicePara back = AutoConfigSliceParaFile::Read(file);
    QCOMPARE(back.mode, 0);
    QCOMPARE(back.prefer, AutoConfigSlicePara::Speed);
    QCOMPARE(back.para.type, QStringLiteral("Plant-based"));
    QCOMPARE(back.para.layerHeight, 0.1f);
    QCOMPARE(back.para.normalExpTime, 12.f);
    QCOMPARE(back.para.antiCount, 1);
    // The same file also loads as a resin template, so the resin groups have to keep the layout
    // that ResinTemplate reads.
    QCOMPARE(ResinTemplate::LoadFrom(file).normalExpTime, 12.f);
}

// Nothing here needs a window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAutoConfigFile)
#include "tst_autoconfigfile.moc"
