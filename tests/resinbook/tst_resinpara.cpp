/*
 * Pins the preset records, the option tables, the lookups between shown values and table indexes,
 * and the arithmetic of AutoConfigSlicePara. Expected values are written out as literals, so a
 * changed preset or factor shows up here. The lookups keep no state, apart from the translator
 * installed for one test. AdjustPrefer, in contrast, works on the record as it stands, so its
 * result depends on the calls made before it.
 */
#include "autoconfigslicepara.h"
#include "lcdmachine.h"
#include "resinpara.h"
#include "resinparaconversation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include <iterator>
#include <limits>

namespace {

// Stands in for a loaded translation file.
class FakeTranslator : public QTranslator {
public:
    // Maps source text to translation. A text not listed yields a null string, which makes Qt fall
    // back to the source text.
    QHash<QString, QString> texts;
    // installTranslator returns false for an empty translator, and the test below checks its
    // result.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "ResinParaConversation") != 0)
            return QString();
        return texts.value(QString::fromUtf8(source));
    }
};

} // namespace

// Every test builds its own AutoConfigSlicePara or works on a copy; the global presets are only
// read.
class TestResinPara : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void sharedPresetValues_data();
    void sharedPresetValues();
    void optionTables();
    void copyIsIndependent();
    void metaTypes();

    void antiTypeIndex_data();
    void antiTypeIndex();
    void currSymIndex_data();
    void currSymIndex();
    void namesWithoutTranslation();
    void namesWithTranslation();

    void autoConfigDefaults();
    void adjustPreferOutsideModeZero();
    void adjustPreferSequence();
    void adjustPreferTable_data();
    void adjustPreferTable();
    void adjustRange();
    void adjustRangeOfHugeScreen();
    void mergeImagePrefer_data();
    void mergeImagePrefer();
};

void TestResinPara::presets_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("currsym");
    QTest::newRow("0 Basic") << 0 << "Basic" << 218.f << QString(QChar(0x00a5));
    QTest::newRow("1 Dental Castable") << 1 << "Dental Castable" << 198.f << "$";
    QTest::newRow("2 Plant-based") << 2 << "Plant-based" << 398.f << QString(QChar(0x00a5));
    // The custom template is a separate record outside the preset array, so row -1 stands for it.
    QTest::newRow("custom template") << -1 << "Custom" << 400.f << "$";
}

void TestResinPara::presets()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(float, price);
    QFETCH(QString, currsym);
    const ResinPara& p = row < 0 ? VelmoriaCustomResinPara : VelmoriaResinPara[row];
    QCOMPARE(p.type, type);
    QCOMPARE(p.price, price);
    QCOMPARE(p.currsym, currsym);
}

void TestResinPara::sharedPresetValues_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("Basic") << 0;
    QTest::newRow("Dental Castable") << 1;
    QTest::newRow("Plant-based") << 2;
    QTest::newRow("custom template") << -1;
}

// These fields are equal in all four records, so a preset that is to differ in one of them needs
// its expectation moved to the table of presets().
void TestResinPara::sharedPresetValues()
{
    QFETCH(int, row);
    const ResinPara& p = row < 0 ? VelmoriaCustomResinPara : VelmoriaResinPara[row];
    QCOMPARE(p.volume, 500.f);
    QCOMPARE(p.minlayerHeight, 0.0001f);
    QCOMPARE(p.maxlayerHeight, 10.f);
    // QCOMPARE grants floats a small relative difference, but next to 0 that leaves no room: this
    // must be exactly 0.
    QCOMPARE(p.minoffTime, 0.f);
    QCOMPARE(p.maxoffTime, 3600.f);
    QCOMPARE(p.minbottLayers, 0);
    QCOMPARE(p.maxbottLayers, 1000);
    QCOMPARE(p.layerHeight, 0.05f);
    QCOMPARE(p.normalExpTime, 8.f);
    QCOMPARE(p.offTime, 1.f);
    QCOMPARE(p.bottExpTime, 60.f);
    QCOMPARE(p.bottLayers, 3);
    QCOMPARE(p.zLiftHeight, 6.f);
    QCOMPARE(p.zLiftSpeed, 3.f);
    QCOMPARE(p.zRetractSpeed, 3.f);
    QCOMPARE(p.antiCount, 1);
}

void TestResinPara::optionTables()
{
    QCOMPARE(int(std::size(CurrencySymbol)), 2);
    QCOMPARE(CurrencySymbol[0], QStringLiteral("$"));
    QCOMPARE(CurrencySymbol[1].size(), 1);
    // Comparing the code unit keeps the check independent of the encoding of the source file.
    QCOMPARE(CurrencySymbol[1].at(0).unicode(), ushort(0x00a5));
    const qint8 expected[] = {1, 2, 4, 8, 16};
    // A failed QCOMPARE leaves the function, so a shorter table never reaches the loop, which
    // would read past its end.
    QCOMPARE(int(std::size(SliceAntiCount)), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(SliceAntiCount[i], expected[i]);
}

// The presets are shared globals. Changing a text and a number in the copy must leave the preset
// as it was, although Qt strings share their data until one of them is written.
void TestResinPara::copyIsIndependent()
{
    ResinPara copy = VelmoriaResinPara[1];
    copy.type = "Mine";
    copy.price = 1;
    QCOMPARE(VelmoriaResinPara[1].type, QStringLiteral("Dental Castable"));
    QCOMPARE(VelmoriaResinPara[1].price, 198.f);
}

void TestResinPara::metaTypes()
{
    // This has to run first: qMetaTypeId registers a declared type on first use and would hide
    // that the name was unknown until then.
    for (const char* name : {"ResinPara", "AutoConfigSlicePara"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    QCOMPARE(QMetaType::type("ResinPara"), qMetaTypeId<ResinPara>());
    QCOMPARE(QMetaType::type("AutoConfigSlicePara"), qMetaTypeId<AutoConfigSlicePara>());
}

void TestResinPara::antiTypeIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("1 first") << 1 << 0;
    QTest::newRow("8") << 8 << 3;
    QTest::newRow("16 last") << 16 << 4;
    // 5 is the size of the table and means "not found", so a caller must compare the index with
    // the size before using it.
    QTest::newRow("3 not a count") << 3 << 5;
    QTest::newRow("0") << 0 << 5;
    // 272 is 256 + 16. Cut down to a byte it would become 16 and give index 4, so the comparison
    // must be made on the full int.
    QTest::newRow("272 wraps to 16 as a byte") << 272 << 5;
}

void TestResinPara::antiTypeIndex()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QCOMPARE(ResinParaConversation::getAntiTypeIndex(count), index);
}

void TestResinPara::currSymIndex_data()
{
    QTest::addColumn<QString>("sym");
    QTest::addColumn<int>("index");
    QTest::newRow("dollar") << "$" << 0;
    QTest::newRow("yen") << QString(QChar(0x00a5)) << 1;
    // 2 is one past the last symbol and means "not found".
    QTest::newRow("euro") << QString(QChar(0x20ac)) << 2;
    QTest::newRow("empty") << QString() << 2;
    // The match is exact; blanks are not trimmed.
    QTest::newRow("dollar with blank") << "$ " << 2;
}

void TestResinPara::currSymIndex()
{
    QFETCH(QString, sym);
    QFETCH(int, index);
    QCOMPARE(ResinParaConversation::getCurrSymIndex(sym), index);
}

void TestResinPara::namesWithoutTranslation()
{
    QCOMPARE(ResinParaConversation::getString("Basic"), QStringLiteral("Basic"));
    QCOMPARE(ResinParaConversation::getEnString("Basic"), QStringLiteral("Basic"));
    // A name that is no preset comes back unchanged, so names made by users pass through too.
    QCOMPARE(ResinParaConversation::getString("My resin"), QStringLiteral("My resin"));
    QCOMPARE(ResinParaConversation::getStringList(),
             (QStringList{"Basic", "Dental Castable", "Plant-based"}));
}

void TestResinPara::namesWithTranslation()
{
    FakeTranslator translator;
    translator.texts.insert("Basic", QString::fromUtf8("基础"));
    translator.texts.insert("Plant-based", QString::fromUtf8("植物基"));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    QCOMPARE(ResinParaConversation::getString("Basic"), QString::fromUtf8("基础"));
    // The way back needs the installed translator: the shown name is matched against the
    // translated presets and the English one is returned.
    QCOMPARE(ResinParaConversation::getEnString(QString::fromUtf8("基础")), QStringLiteral("Basic"));
    QCOMPARE(ResinParaConversation::getEnString(QString::fromUtf8("植物基")), QStringLiteral("Plant-based"));
    // This preset has no translation, so its shown name already is the English one.
    QCOMPARE(ResinParaConversation::getEnString("Dental Castable"), QStringLiteral("Dental Castable"));
    QCOMPARE(ResinParaConversation::getEnString("Custom_1"), QStringLiteral("Custom_1"));
    // The list keeps the preset order, and the untranslated name stays in its place.
    QCOMPARE(ResinParaConversation::getStringList(),
             (QStringList{QString::fromUtf8("基础"), "Dental Castable", QString::fromUtf8("植物基")}));

    QCoreApplication::removeTranslator(&translator);
}

void TestResinPara::autoConfigDefaults()
{
    const AutoConfigSlicePara c;
    QCOMPARE(c.mode, 1);
    QCOMPARE(c.prefer, AutoConfigSlicePara::Speed);
    QCOMPARE(c.para.type, QStringLiteral("Basic"));
    QCOMPARE(c.range.zHeightMin, 0.4f);
    QCOMPARE(c.range.zHeightMax, 6.0f);
    QCOMPARE(c.range.zHeightSteps, 1000);
    QCOMPARE(c.range.expTimeMin, 3.0f);
    QCOMPARE(c.range.expTimeMax, 12.0f);
    QCOMPARE(c.range.expTimeSteps, 1000);
    QCOMPARE(c.range.zLiftSpeedMin, 3.0f);
    QCOMPARE(c.range.zLiftSpeedMax, 10.0f);
    QCOMPARE(c.range.zLiftSpeedSteps, 1000);
    QCOMPARE(c.range.liquidHeight, 30.0f);
    QCOMPARE(c.range.LiftCompenHeight, 2.0f);
    QCOMPARE(c.getPerLayerHeight(), 0.05f);
    // Sixteen 4-byte members without padding make 64 bytes, so a field added to the range fails
    // here and calls for a look at the defaults above.
    QCOMPARE(int(sizeof(SliceParaRange)), 16 * 4);
}

void TestResinPara::adjustPreferOutsideModeZero()
{
    // The default mode is 1, where AdjustPrefer must do nothing for either value of its flag. In
    // mode 0 HighSpeed would double the exposure to 16, raise the layer height to 0.15 and change
    // the preference.
    AutoConfigSlicePara c;
    c.para.antiCount = 4;
    c.AdjustPrefer(AutoConfigSlicePara::HighSpeed, false);
    c.AdjustPrefer(AutoConfigSlicePara::HighSpeed, true);
    QCOMPARE(c.prefer, AutoConfigSlicePara::Speed);
    QCOMPARE(c.para.normalExpTime, 8.f);
    QCOMPARE(c.para.layerHeight, 0.05f);
    QCOMPARE(c.para.antiCount, 4);
}

void TestResinPara::adjustPreferSequence()
{
    AutoConfigSlicePara c;
    c.mode = 0;
    c.para.normalExpTime = 8;
    c.para.antiCount = 4;

    // Speed is the preference a new object starts with, so only the true flag makes it apply here:
    // the exposure becomes 8 * 1.5 = 12, the layer height 0.10, and the anti-alias count falls
    // from 4 to 1.
    c.AdjustPrefer(AutoConfigSlicePara::Speed, true);
    QCOMPARE(c.para.layerHeight, 0.10f);
    QCOMPARE(c.para.normalExpTime, 12.f);
    QCOMPARE(c.para.antiCount, 1);
    QCOMPARE(c.prefer, AutoConfigSlicePara::Speed);

    c.para.antiCount = 2;
    // With false, the preference already in force is skipped. Applied again it would give 12 * 1.5
    // = 18 and reset the count to 1.
    c.AdjustPrefer(AutoConfigSlicePara::Speed, false);
    QCOMPARE(c.para.normalExpTime, 12.f);
    QCOMPARE(c.para.antiCount, 2);

    // The factor scales what para holds now: nothing restores the resin's own exposure.
    c.AdjustPrefer(AutoConfigSlicePara::HighSpeed, false);
    // 12 * 2 = 24; the starting exposure of 8 would have given 16.
    QCOMPARE(c.para.normalExpTime, 24.f);
    QCOMPARE(c.para.layerHeight, 0.15f);
    QCOMPARE(c.prefer, AutoConfigSlicePara::HighSpeed);

    // A value outside the three preferences, as a damaged file could give, changes nothing.
    c.AdjustPrefer(AutoConfigSlicePara::PrintPrefer(7), true);
    QCOMPARE(c.prefer, AutoConfigSlicePara::HighSpeed);
    QCOMPARE(c.para.normalExpTime, 24.f);
}

void TestResinPara::adjustPreferTable_data()
{
    QTest::addColumn<int>("prefer");
    QTest::addColumn<float>("layerHeight");
    QTest::addColumn<float>("exposure");
    // With an exposure of 6 the factors are 1, 1.5 and 2, giving 6, 9 and 12. The layer height
    // depends on the preference alone: the 0.02 set by the test is replaced in all three rows.
    QTest::newRow("Quality") << int(AutoConfigSlicePara::Quality) << 0.05f << 6.f;
    QTest::newRow("Speed") << int(AutoConfigSlicePara::Speed) << 0.10f << 9.f;
    QTest::newRow("HighSpeed") << int(AutoConfigSlicePara::HighSpeed) << 0.15f << 12.f;
}

void TestResinPara::adjustPreferTable()
{
    QFETCH(int, prefer);
    QFETCH(float, layerHeight);
    QFETCH(float, exposure);
    AutoConfigSlicePara c;
    c.mode = 0;
    c.para.normalExpTime = 6;
    c.para.layerHeight = 0.02f;
    // The flag must be true, or the Speed row would be skipped because Speed is already set.
    c.AdjustPrefer(AutoConfigSlicePara::PrintPrefer(prefer), true);
    QCOMPARE(int(c.prefer), prefer);
    QCOMPARE(c.para.layerHeight, layerHeight);
    QCOMPARE(c.para.normalExpTime, exposure);
    QCOMPARE(c.getPerLayerHeight(), layerHeight);
}

void TestResinPara::adjustRange()
{
    AutoConfigSlicePara c;
    // A value other than the default 6 shows whether AdjustRange leaves the lift range alone or
    // resets it.
    c.range.zHeightMax = 7;
    c.AdjustRange(LcdMachineTypes[6]);
    // 3840 * 2400 = 9216000 pixels.
    QCOMPARE(c.range.screenPixels, 3840 * 2400);
    QCOMPARE(c.range.screenPixelsMin, 0);
    QCOMPARE(c.range.spareMin, 0.4f);
    QCOMPARE(c.range.spareMax, 6.0f);
    QCOMPARE(c.range.spareSteps, 1000);
    QCOMPARE(c.range.zHeightMax, 7.f);
    QCOMPARE(c.range.zHeightMin, 0.4f);
    QCOMPARE(c.range.zLiftSpeedSteps, 1000);
}

void TestResinPara::adjustRangeOfHugeScreen()
{
    // Read from a hand-edited machine file: the pixel count saturates instead of going negative.
    LcdMachine machine = LcdMachineTypes[7];
    // The product is 10000000000, while an int ends at 2147483647, so it has to be computed in a
    // wider type before it is limited.
    machine.setRes(100000, 100000);
    AutoConfigSlicePara c;
    c.AdjustRange(machine);
    QCOMPARE(c.range.screenPixels, std::numeric_limits<int>::max());
}

void TestResinPara::mergeImagePrefer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("prefer");
    QTest::addColumn<bool>("merge");
    // Merging needs both mode 0 and Quality; each of the other rows breaks at least one of the two
    // conditions.
    QTest::newRow("mode 0 Quality") << 0 << int(AutoConfigSlicePara::Quality) << true;
    QTest::newRow("mode 0 Speed") << 0 << int(AutoConfigSlicePara::Speed) << false;
    QTest::newRow("mode 0 HighSpeed") << 0 << int(AutoConfigSlicePara::HighSpeed) << false;
    QTest::newRow("mode 1 Quality") << 1 << int(AutoConfigSlicePara::Quality) << false;
    QTest::newRow("mode 1 Speed") << 1 << int(AutoConfigSlicePara::Speed) << false;
}

void TestResinPara::mergeImagePrefer()
{
    QFETCH(int, mode);
    QFETCH(int, prefer);
    QFETCH(bool, merge);
    AutoConfigSlicePara c;
    c.mode = mode;
    c.prefer = AutoConfigSlicePara::PrintPrefer(prefer);
    QCOMPARE(c.IsMergeImagePrefer(), merge);
}

// No widgets are used, but the translator still needs the QCoreApplication that this macro
// creates.
QTEST_GUILESS_MAIN(TestResinPara)
#include "tst_resinpara.moc"
