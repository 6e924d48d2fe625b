/*
 * Checks that a KelSettings record fills itself from QSettings when it is constructed and writes
 * itself back when it is destroyed. The tests put values under one group of the store, build a
 * record and compare it through fields(), which turns it into a map keyed by field name. The store
 * is state shared by all tests: a default-constructed record writes to it as its scope ends, so
 * init() clears it beforehand and the inner scopes decide when each save happens. Copy-constructed
 * records leave the store alone.
 */
#include "extrudotest.h"
#include "kelsettings.h"

#include <QSettings>
#include <QtTest>

#include <cmath>

using namespace ExtrudoTest;

namespace {

// Ends in a slash so that a key can be appended directly. beginGroup() in gcodeArrays() takes it
// as well, since QSettings normalises slashes.
const QString kGroup = QStringLiteral("GCodeSettings/");

// Every field of the record by its name, enumerations as their numbers.
QVariantMap fields(const KelSettings &s)
{
    // The names double as store keys: storedValues() writes a value under a name and looks up the
    // same name here. A new field has to be added here, in the expected defaults and in the count
    // of 34, or the comparisons pass it by.
    return {
        {"thickness", s.thickness},
        {"rotateAngle", s.rotateAngle},
        {"startAngle", s.startAngle},
        {"minValidArea", s.minValidArea},
        {"diameterFilament", s.diameterFilament},
        {"diameterNozzle", s.diameterNozzle},
        {"startGCode", s.startGCode},
        {"endGCode", s.endGCode},
        {"infillDensity", s.infillDensity},
        {"toolTemp", s.toolTemp},
        {"bedTemp", s.bedTemp},
        {"sheelOrder", int(s.sheelOrder)},
        {"shellsSize", s.shellsSize},
        {"coverShellSize", s.coverShellSize},
        {"supportMode", int(s.supportMode)},
        {"gapOfSupportMesh", s.gapOfSupportMesh},
        {"supportDensity", s.supportDensity},
        {"supportThickness", s.supportThickness},
        {"supportSizeChange", s.supportSizeChange},
        {"supportConnect", s.supportConnect},
        {"supportSpeed", s.supportSpeed},
        {"speedDraw", s.speedDraw},
        {"speedTravel", s.speedTravel},
        {"speedBase", s.speedBase},
        {"speedSheel", s.speedSheel},
        {"innerOffset", s.innerOffset},
        {"outerOffset", s.outerOffset},
        {"retraThreshold", s.retraThreshold},
        {"retraSpeed", s.retraSpeed},
        {"retraLength", s.retraLength},
        {"retraRestoreSpeed", s.retraRestoreSpeed},
        {"retraRestoreLength", s.retraRestoreLength},
        {"retraZUp", s.retraZUp},
        {"skirtDistance", s.skirtDistance},
    };
}

// Decodes as UTF-8 because one G-code row holds Chinese text, which a Latin-1 conversion would
// garble.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Stores one value under the group and syncs, so it is in place before the caller constructs the
// record that has to read it.
void writeStore(const QString &key, const QVariant &value)
{
    QSettings store;
    store.setValue(kGroup + key, value);
    store.sync();
}

} // namespace

// Q_OBJECT in a source file needs the generated moc file included at the end. Qt Test finds the
// tests as private slots and pairs each one with the slot of the same name ending in _data.
class TestKelSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emptyStoreGivesTheDefaults();
    void storedValues_data();
    void storedValues();
    void gcodeArrays_data();
    void gcodeArrays();
    void destructorSavesWhatTheNextRecordReads();
    void copiesNeitherLoadNorSave();
    void lineWidth_data();
    void lineWidth();
};

// Qt Test calls this before each test function and before each data row. Without it, values saved
// by the destructor of one row's record would be loaded by the next row.
void TestKelSettings::init()
{
    clearSettingsStore();
}

void TestKelSettings::emptyStoreGivesTheDefaults()
{
    // The values are spelled out, G-code included, rather than taken from the default functions of
    // KelSettings, so a changed default fails here. Float literals keep both sides of the
    // comparison float: 0.2 as a double is not the same number as 0.2f.
    const QVariantMap expected{
        {"thickness", 0.2f},
        {"rotateAngle", 0},
        {"startAngle", 45},
        {"minValidArea", 3.0f},
        {"diameterFilament", 1.75f},
        {"diameterNozzle", 0.4f},
        {"startGCode", lines({"M107\n", "G28 X0 Y0\n", "G28 Z0\n", "M82\n", "G21\n", "G90\n", "G1 Z15.0 F1000\n",
                              "G92 E0\n", "G1 F1000 E5\n"})},
        {"endGCode", lines({"M104 S0\n", "M140 S0\n", "M107\n", "G91\n", "G1 E-1 F300\n", "G1 Z+0.5 E-5\n",
                            "G28 X0 Y0\n", "M84\n", "G90\n", "M300 P300 S4000\n", "M82\n"})},
        {"infillDensity", 0.08f},
        {"toolTemp", 190.0f},
        {"bedTemp", 60.0f},
        {"sheelOrder", 1},
        {"shellsSize", 3},
        {"coverShellSize", 4},
        {"supportMode", 0},
        {"gapOfSupportMesh", 0.35f},
        {"supportDensity", 0.1f},
        {"supportThickness", 0.35f},
        {"supportSizeChange", 2.0f},
        {"supportConnect", 2.0f},
        {"supportSpeed", 60.0f},
        {"speedDraw", 40.0f},
        {"speedTravel", 100.0f},
        {"speedBase", 0.37f},
        {"speedSheel", 0.3f},
        {"innerOffset", 0.0f},
        {"outerOffset", 0.0f},
        {"retraThreshold", 1.0f},
        {"retraSpeed", 80.0f},
        {"retraLength", 6.5f},
        {"retraRestoreSpeed", 80.0f},
        {"retraRestoreLength", 6.5f},
        {"retraZUp", 0.0f},
        {"skirtDistance", 2.0f},
    };
    const KelSettings settings;
    const QVariantMap got = fields(settings);
    // The loop below only visits the expected names, so a field present in fields() but absent
    // from the table would go unnoticed without this count.
    QCOMPARE(got.size(), 34);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(got.value(it.key()) == it.value(),
                 qPrintable(QString("%1: got %2, expected %3").arg(it.key(), got.value(it.key()).toString(),
                                                                   it.value().toString())));
}

void TestKelSettings::storedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    // Text values stand for a store whose entries come back as strings, so the record has to
    // convert them to the type of the field.
    QTest::newRow("float from text") << "thickness" << QVariant("0.3") << QVariant(0.3f);
    QTest::newRow("float as the store writes it") << "speedDraw" << QVariant(55.5f) << QVariant(55.5f);
    QTest::newRow("int from text") << "shellsSize" << QVariant("5") << QVariant(5);
    QTest::newRow("int never read by a stage is still read") << "rotateAngle" << QVariant("30") << QVariant(30);
    QTest::newRow("wall order 5 is Outer_Inner_Inter") << "sheelOrder" << QVariant("5")
                                                       << QVariant(int(KelSettings::Outer_Inner_Inter));
    QTest::newRow("wall order by enumerator name") << "sheelOrder" << QVariant("Outer_Inter_Inner")
                                                   << QVariant(int(KelSettings::Outer_Inter_Inner));
    // An unusable wall order becomes 0, not the default of 1 that an empty store gives. The same
    // holds for a number outside the enumeration, such as 9.
    QTest::newRow("wall order that is no number nor name") << "sheelOrder" << QVariant("sideways") << QVariant(0);
    QTest::newRow("wall order past the last enumerator") << "sheelOrder" << QVariant("9") << QVariant(0);
    QTest::newRow("support mode 4") << "supportMode" << QVariant("4") << QVariant(int(KelSettings::SmartSupport));
    QTest::newRow("support mode below the first") << "supportMode" << QVariant("-1") << QVariant(0);
    // This field and skirtDistance are not read from the store: the 10 written here is ignored and
    // the default of 60 stays.
    QTest::newRow("support speed has no key") << "supportSpeed" << QVariant("10") << QVariant(60.0f);
    QTest::newRow("skirt distance has no key") << "skirtDistance" << QVariant("7") << QVariant(2.0f);
}

void TestKelSettings::storedValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    // The value must be stored before the record exists, because loading happens in the
    // constructor and later changes to the store are not picked up.
    writeStore(key, stored);
    const KelSettings settings;
    const QVariant got = fields(settings).value(key);
    QVERIFY2(got == expected, qPrintable(QString("%1 read as %2").arg(key, got.toString())));
}

void TestKelSettings::gcodeArrays_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    // A size of 0 counts as nothing stored, so an empty list cannot be told from a missing one and
    // the defaults come back.
    QTest::newRow("start: array of none gives the defaults")
        << "startGCode" << 0 << QStringList() << KelSettings::defaultStartGCode();
    QTest::newRow("end: array of none gives the defaults")
        << "endGCode" << 0 << QStringList() << KelSettings::defaultEndGCode();
    QTest::newRow("start: one line gets its line feed") << "startGCode" << 1 << lines({"G28"}) << lines({"G28\n"});
    QTest::newRow("end: a line feed is not doubled") << "endGCode" << 1 << lines({"M84\n"}) << lines({"M84\n"});
    // The size is 2 but only entry 1 is written. Entry 2 still counts and is read as an empty
    // text, which then gets its line feed.
    QTest::newRow("start: an entry without line is an empty line") << "startGCode" << 2 << lines({"G21"})
                                                                   << lines({"G21\n", "\n"});
    QTest::newRow("end: Chinese text kept") << "endGCode" << 1 << lines({"; 结束"}) << lines({"; 结束\n"});
}

void TestKelSettings::gcodeArrays()
{
    QFETCH(QString, array);
    QFETCH(int, size);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    {
        QSettings store;
        store.beginGroup(kGroup);
        // Writes by hand the layout QSettings uses for arrays: a size key beside numbered entries.
        // Size is separate from the number of stored lines so that a row can leave entries out.
        store.setValue(array + "/size", size);
        // Entries in a QSettings array are numbered from 1, so stored[0] goes to
        // startGCode/1/line.
        for (int i = 0; i < stored.size(); ++i)
            store.setValue(QString("%1/%2/line").arg(array).arg(i + 1), stored[i]);
        store.endGroup();
    }
    const KelSettings settings;
    const bool start = array == "startGCode";
    QCOMPARE(start ? settings.startGCode : settings.endGCode, expected);
    // The array that was not written must keep its own defaults, which shows that the two lists
    // are loaded independently.
    QCOMPARE(start ? settings.endGCode : settings.startGCode,
             start ? KelSettings::defaultEndGCode() : KelSettings::defaultStartGCode());
}

void TestKelSettings::destructorSavesWhatTheNextRecordReads()
{
    // Filled inside the scope below, since the record is gone by the time the store is examined.
    QVariantMap saved;
    {
        KelSettings settings;
        settings.thickness = 0.15f;
        settings.speedDraw = 33.25f;
        settings.sheelOrder = KelSettings::Inter_Outer_Inner;
        settings.supportMode = KelSettings::AllSupport;
        settings.coverShellSize = 6;
        // Both values differ from their defaults of 60 and 2, so the next record can only show the
        // defaults if these were not saved.
        settings.supportSpeed = 11;
        settings.skirtDistance = 9;
        settings.startGCode = lines({"G28\n", "M82\n", "G92 E0\n"});
        saved = fields(settings);
    }
    QSettings store;
    QVERIFY2(!store.contains(kGroup + "supportSpeed") && !store.contains(kGroup + "skirtDistance"),
             "supportSpeed and skirtDistance are never stored");
    QCOMPARE(store.value(kGroup + "sheelOrder").toInt(), int(KelSettings::Inter_Outer_Inner));
    // Three lines were set, so the last one sits at entry 3, with its line feed stored as part of
    // the text.
    QCOMPARE(store.value(kGroup + "startGCode/3/line").toString(), QString("G92 E0\n"));
    {
        KelSettings next;
        QVariantMap read = fields(next);
        QCOMPARE(read.value("supportSpeed"), QVariant(60.0f));
        QCOMPARE(read.value("skirtDistance"), QVariant(2.0f));
        // Puts the two unsaved fields back, so that one comparison of the whole maps covers the
        // other 32.
        read["supportSpeed"] = saved["supportSpeed"];
        read["skirtDistance"] = saved["skirtDistance"];
        QCOMPARE(read, saved);
        // Cuts the list from three lines to one. It is saved when next dies at the closing brace,
        // and that save has to remove entries 2 and 3.
        next.startGCode = lines({"G28\n"});
    }
    store.sync();
    QVERIFY2(!store.contains(kGroup + "startGCode/2/line"), "a shorter list must not leave the old tail behind");
    QCOMPARE(KelSettings().startGCode, lines({"G28\n"}));
}

void TestKelSettings::copiesNeitherLoadNorSave()
{
    QSettings store;
    {
        KelSettings loaded;
        {
            KelSettings copy = loaded;
            copy.speedDraw = 99;
            // Built by default construction, so it saves on destruction, and assignment does not
            // change that. It takes 99 from copy and writes it as the scope ends.
            KelSettings assigned;
            assigned = copy;
        }
        store.sync();
        QCOMPARE(store.value(kGroup + "speedDraw").toFloat(), 99.0f);
        // Removes the 99 just saved, so that the key can only return if the destructor of the next
        // copy writes it.
        store.remove(kGroup + "speedDraw");
        {
            KelSettings copy = loaded;
            copy.speedDraw = 12;
        }
        QVERIFY2(!store.contains(kGroup + "speedDraw"), "a copy must not write the store");
        KelSettings other = loaded;
        other.speedDraw = 77;
        // Assignment passes on the value but not the duty to save. Of the two, other dies first
        // and writes nothing, then loaded writes 77.
        loaded = other;
    }
    QCOMPARE(store.value(kGroup + "speedDraw").toFloat(), 77.0f);
}

void TestKelSettings::lineWidth_data()
{
    QTest::addColumn<float>("thickness");
    QTest::addColumn<float>("nozzle");
    QTest::addColumn<float>("expected");

    // The width is the larger of layer thickness and nozzle diameter: 0.3 and 0.4 give 0.4, while
    // 0.5 and 0.4 give 0.5.
    QTest::newRow("thinner layer than nozzle") << 0.3f << 0.4f << 0.4f;
    QTest::newRow("thicker layer than nozzle") << 0.5f << 0.4f << 0.5f;
    QTest::newRow("equal") << 0.4f << 0.4f << 0.4f;
}

void TestKelSettings::lineWidth()
{
    QFETCH(float, thickness);
    QFETCH(float, nozzle);
    QFETCH(float, expected);
    KelSettings settings;
    settings.thickness = thickness;
    settings.diameterNozzle = nozzle;
    QCOMPARE(settings.lineWidth(), expected);
}

// The class is local to this source file, so other code gets it through this function. The object
// has no parent and belongs to the caller.
QObject *makeSettingsTest()
{
    return new TestKelSettings;
}

#include "tst_kelsettings.moc"
