/*
 * Checks how ResinTemplate keeps resin records as INI files, one per type, in a folder. SavePara
 * and LoadFrom work on a given path; the other methods build the path from the folder and the type
 * name and refuse names that would lead elsewhere. The type lists are a snapshot that only
 * refreshTypeList renews, so adding, deleting or changing the folder does not show in them at
 * once. Each test starts with a new folder, and records are compared as one line of text.
 */
#include "orltest.h"
#include "resinpara.h"
#include "resintemplate.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One string for the whole record lets a single compare cover all fields and print both records on
// a mismatch. Nine significant digits are enough to tell any two different floats apart.
QString describe(const ResinPara& p)
{
    auto f = [](float v) { return QString::number(double(v), 'g', 9); };
    return QStringList{p.type, f(p.price), p.currsym, f(p.volume),
                       f(p.minlayerHeight), f(p.maxlayerHeight), f(p.minoffTime), f(p.maxoffTime),
                       QString::number(p.minbottLayers), QString::number(p.maxbottLayers),
                       f(p.layerHeight), f(p.normalExpTime), f(p.offTime), f(p.bottExpTime),
                       QString::number(p.bottLayers), f(p.zLiftHeight), f(p.zLiftSpeed),
                       f(p.zRetractSpeed), QString::number(p.antiCount)}
        .join('|');
}

void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QFile f(path);
    // A failure here marks the test as failed but returns only from this helper, so the calling
    // test goes on.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Names of the files in a folder, as a set to compare before and after.
QStringList filesIn(const QString& dir)
{
    // Hidden files count too, and sorting by name makes two listings comparable. Folders are left
    // out.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestResinTemplate : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test and before each row of a data-driven one, so no files
    // carry over.
    void init();

    void writtenKeys();
    void basicRoundTrip();
    void roundTripRounding();
    void readMissingFile();
    void readPartialFile_data();
    void readPartialFile();
    void otherGroupsKept();
    void writeFailureReported();

    void listing();
    void listingMissingFolder();
    void addAndRead();
    void addOverwritesKeyByKey();
    void deleteType();
    void setPresetTemplate();
    void setResinDir();

    void refusedNames_data();
    void refusedNames();

private:
    // The closing slash matters, because file names are appended directly.
    QString dir() const { return m_folder->path() + '/'; }
    // Members are destroyed in reverse order, so the inner folder is removed before the root that
    // contains it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestResinTemplate::init()
{
    // A resin folder of its own per test, inside a root that also holds files that a bad name
    // could reach.
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    // QTemporaryDir replaces the six X with characters that make the name unique.
    m_folder.reset(new QTemporaryDir(m_root->path() + "/resin_XXXXXX"));
    QVERIFY(m_folder->isValid());
}

void TestResinTemplate::writtenKeys()
{
    const QString path = dir() + "Basic.res";
    ResinTemplate::SavePara(VelmoriaResinPara[0], path);
    // The INI format writes characters beyond ASCII as escapes, so the yen sign appears as its
    // code. Price and volume are stored as text with two decimals.
    QCOMPARE(OrlTest::iniSection(path, "resinProperty"),
             (QStringList{"currsym=\\xa5", "price=218.00", "type=Basic", "volume=500.00"}));
    // Heights and speeds get three decimals, times two. The lower layer height bound of 0.0001
    // therefore ends up as 0.000, and later tests expect 0 for it.
    QCOMPARE(OrlTest::iniSection(path, "resinParameter"),
             (QStringList{"antiCount=1", "bottExpTime=60.00", "bottLayers=3", "layerHeight=0.050",
                          "maxbottLayers=1000", "maxlayerHeight=10.000", "maxoffTime=3600.00",
                          "minbottLayers=0", "minlayerHeight=0.000", "minoffTime=0.00",
                          "normalExpTime=8.00", "offTime=1.00", "zLiftHeight=6.000", "zLiftSpeed=3.000",
                          "zRetractSpeed=3.000"}));
}

void TestResinTemplate::basicRoundTrip()
{
    const QString path = dir() + "Basic.res";
    ResinTemplate::SavePara(VelmoriaResinPara[0], path);
    ResinPara expected = VelmoriaResinPara[0];
    expected.minlayerHeight = 0;  // 0.0001 at three decimals
    QCOMPARE(describe(ResinTemplate::LoadFrom(path)), describe(expected));
}

void TestResinTemplate::roundTripRounding()
{
    ResinPara p = VelmoriaCustomResinPara;
    // A type with non-Latin letters and a blank must survive the escaping of the file.
    p.type = QString::fromUtf8("树脂 A");
    p.currsym = CurrencySymbol[1];
    p.price = 12.345f;
    p.layerHeight = 0.0375f;
    p.normalExpTime = 2.555f;
    p.zLiftSpeed = 1.23456f;
    p.bottLayers = 7;
    p.antiCount = 16;
    const QString path = dir() + "rounded.res";
    ResinTemplate::SavePara(p, path);
    const ResinPara back = ResinTemplate::LoadFrom(path);
    QCOMPARE(back.type, p.type);
    QCOMPARE(back.currsym, p.currsym);
    // The expected value is rounded by the same formatting: 12.345f is not exactly 12.345, so a
    // literal 12.34 or 12.35 would be a guess about which side of the half it lies on. 1.23456
    // below is no such case and may be written as 1.235.
    QCOMPARE(back.price, QString::number(double(p.price), 'f', 2).toFloat());
    QCOMPARE(back.layerHeight, QString::number(double(p.layerHeight), 'f', 3).toFloat());
    QCOMPARE(back.normalExpTime, QString::number(double(p.normalExpTime), 'f', 2).toFloat());
    QCOMPARE(back.zLiftSpeed, 1.235f);
    QCOMPARE(back.bottLayers, 7);
    QCOMPARE(back.antiCount, 16);
}

void TestResinTemplate::readMissingFile()
{
    // Every default passes through its key's text form, as if the preset had been written.
    ResinPara expected = VelmoriaResinPara[0];
    expected.minlayerHeight = 0;
    // A file that does not exist reads as the Basic preset, without an error.
    QCOMPARE(describe(ResinTemplate::LoadFrom(dir() + "none.res")), describe(expected));
    // Reading must not leave a new file behind, as it would then be listed as a type.
    QVERIFY(!QFile::exists(dir() + "none.res"));
}

void TestResinTemplate::readPartialFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    ResinPara p = VelmoriaResinPara[0];
    // Missing keys keep the preset value rounded through the key's text form.
    p.minlayerHeight = 0;
    p.type = "Thin";
    p.normalExpTime = 2.5f;
    QTest::newRow("two keys") << QByteArray("[resinProperty]\ntype=Thin\n[resinParameter]\nnormalExpTime=2.5\n")
                              << describe(p);

    // A key that is present but not a number reads as 0 and does not fall back to the preset: the
    // 3 bottom layers and the lift speed of 3 both become 0.
    p = VelmoriaResinPara[0];
    p.minlayerHeight = 0;
    p.bottLayers = 0;
    p.zLiftSpeed = 0;
    QTest::newRow("values that are not numbers")
        << QByteArray("[resinParameter]\nbottLayers=many\nzLiftSpeed=fast\n") << describe(p);
}

void TestResinTemplate::readPartialFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString path = dir() + "partial.res";
    touch(path, content);
    QCOMPARE(describe(ResinTemplate::LoadFrom(path)), expected);
}

void TestResinTemplate::otherGroupsKept()
{
    const QString path = dir() + "slice.para";
    {
        // The inner block ends the life of this object, which writes the keys to disk before
        // SavePara opens the same file.
        QSettings s(path, QSettings::IniFormat);
        s.setValue("autoConfig/mode", 0);
        s.setValue("resinParameter/vendorKey", "kept");
    }
    // Only the record's own keys are written. Another group in the file stays, and so does an
    // unknown key inside a group that SavePara uses.
    ResinTemplate::SavePara(VelmoriaResinPara[2], path);
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.value("autoConfig/mode").toInt(), 0);
    QCOMPARE(s.value("resinParameter/vendorKey").toString(), QStringLiteral("kept"));
    QCOMPARE(s.value("resinProperty/type").toString(), QStringLiteral("Plant-based"));
}

void TestResinTemplate::writeFailureReported()
{
    // A folder sits where the file should go, so writing fails whatever rights the user running
    // the test has.
    const QString folder = dir() + "occupied.res";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(!ResinTemplate::SavePara(VelmoriaResinPara[0], folder), "writing onto a folder must fail");
    QVERIFY(ResinTemplate::SavePara(VelmoriaResinPara[0], dir() + "Basic.res"));
}

void TestResinTemplate::listing()
{
    // Basic.res and basic.res are two files only where the file system tells upper from lower
    // case.
    for (const char* name : {"Basic.res", "alpha.res", "Zeta.res", "beta.txt", "basic.res", "My.Resin.res",
                             "Dental Castable.res"})
        touch(dir() + name);
    QVERIFY(QDir(dir()).mkdir("folder.res"));

    ResinTemplate templates(dir());
    // The constructor does not scan the folder; both lists stay empty until the first refresh.
    QVERIFY(templates.getFactoryTypeList().isEmpty());
    QVERIFY(templates.getCustomTypeList().isEmpty());
    templates.refreshTypeList();
    // The factory list does not depend on the files: Plant-based is listed although it has none.
    QCOMPARE(templates.getFactoryTypeList(), (QStringList{"Basic", "Dental Castable", "Plant-based"}));
    // Presets are matched with case, so "basic" counts as a custom type, while the sorting ignores
    // case. Only the last suffix is cut, which keeps "My.Resin" whole; the .txt file and the
    // folder named like a resin file are left out.
    QCOMPARE(templates.getCustomTypeList(), (QStringList{"alpha", "basic", "My.Resin", "Zeta"}));
}

void TestResinTemplate::listingMissingFolder()
{
    // A folder that does not exist is no error: the three presets remain and the custom list is
    // empty.
    ResinTemplate templates(dir() + "absent/");
    templates.refreshTypeList();
    QCOMPARE(templates.getFactoryTypeList().size(), 3);
    QVERIFY(templates.getCustomTypeList().isEmpty());
}

void TestResinTemplate::addAndRead()
{
    ResinTemplate templates(dir());
    templates.addType("Custom_1");
    QVERIFY(QFile::exists(dir() + "Custom_1.res"));
    QVERIFY2(templates.getCustomTypeList().isEmpty(), "adding must not refresh the lists");

    // A new type is a copy of the custom template under the new name, hence the price of 400 in
    // dollars.
    ResinPara expected = VelmoriaCustomResinPara;
    expected.type = "Custom_1";
    expected.minlayerHeight = 0;
    const ResinPara read = templates.getResinPara("Custom_1");
    QCOMPARE(describe(read), describe(expected));
    QCOMPARE(read.price, 400.f);
    QCOMPARE(read.currsym, QStringLiteral("$"));

    templates.refreshTypeList();
    QCOMPARE(templates.getCustomTypeList(), QStringList{"Custom_1"});
}

void TestResinTemplate::addOverwritesKeyByKey()
{
    const QString path = dir() + "Mine.res";
    {
        QSettings s(path, QSettings::IniFormat);
        // The file already exists with a price of 1.00. Adding the type replaces that key but does
        // not clear the file, so the foreign key "note" survives.
        s.setValue("resinProperty/price", "1.00");
        s.setValue("resinProperty/note", "kept");
    }
    ResinTemplate templates(dir());
    templates.addType("Mine");
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.value("resinProperty/price").toString(), QStringLiteral("400.00"));
    QCOMPARE(s.value("resinProperty/note").toString(), QStringLiteral("kept"));
}

void TestResinTemplate::deleteType()
{
    touch(dir() + "gone.res");
    touch(dir() + "stay.res");
    ResinTemplate templates(dir());
    templates.refreshTypeList();
    templates.delType("gone");
    QCOMPARE(filesIn(dir()), QStringList{"stay.res"});
    // The file is gone, but the list still names it until the next refresh.
    QCOMPARE(templates.getCustomTypeList(), (QStringList{"gone", "stay"}));

    // Deleting a type without a file must leave the others alone.
    templates.delType("never there");
    QCOMPARE(filesIn(dir()), QStringList{"stay.res"});
}

void TestResinTemplate::setPresetTemplate()
{
    ResinTemplate templates(dir());
    ResinTemplate::SavePara(VelmoriaResinPara[1], dir() + "Dental Castable.res");
    ResinPara changed = VelmoriaResinPara[1];
    changed.normalExpTime = 4.25f;
    changed.bottLayers = 9;
    // The record's own type selects the file to write, so a caller must not change the type if it
    // means to update the same template.
    templates.setResinPara(changed);
    const ResinPara read = templates.getResinPara("Dental Castable");
    QCOMPARE(read.normalExpTime, 4.25f);
    QCOMPARE(read.bottLayers, 9);
    templates.refreshTypeList();
    QCOMPARE(templates.getFactoryTypeList(), (QStringList{"Basic", "Dental Castable", "Plant-based"}));
    // Saving a preset updates its file without turning it into a custom type.
    QVERIFY(templates.getCustomTypeList().isEmpty());
}

void TestResinTemplate::setResinDir()
{
    QVERIFY(QDir(dir()).mkdir("other"));
    touch(dir() + "here.res");
    touch(dir() + "other/there.res");
    ResinTemplate templates(dir());
    templates.refreshTypeList();
    // Changing the folder does not rescan it: the list keeps "here" until the refresh, then shows
    // only "there".
    templates.setResinDir(dir() + "other/");
    QCOMPARE(templates.getCustomTypeList(), QStringList{"here"});
    templates.refreshTypeList();
    QCOMPARE(templates.getCustomTypeList(), QStringList{"there"});
}

void TestResinTemplate::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("parent folder") << "..";
    QTest::newRow("this folder") << ".";
    QTest::newRow("climbs with slash") << "../victim";
    // A backslash is refused as well as a slash, so the rule is the same on each platform.
    QTest::newRow("climbs with backslash") << "..\\victim";
    QTest::newRow("subfolder") << "sub/victim";
    QTest::newRow("absolute") << "/absolute/victim";
    QTest::newRow("newline") << "vic\ntim";
    // Built from pieces because a text literal converted to QString would end at the nul.
    QTest::newRow("nul") << QString("vic") + QChar(0) + "tim";
    QTest::newRow("escape") << QString("vic") + QChar(0x1b) + "tim";
    QTest::newRow("C1 control") << QString("vic") + QChar(0x85) + "tim";
}

void TestResinTemplate::refusedNames()
{
    QFETCH(QString, name);
    // A file a climbing name would reach, and the folder's own file, both must stay untouched.
    const QString victim = m_root->path() + "/victim.res";
    QVERIFY(QDir(dir()).mkdir("sub"));
    // The type inside the file works as a marker: an overwrite would replace "victim" even though
    // the file still exists.
    touch(victim, "[resinProperty]\ntype=victim\n");
    touch(dir() + "sub/victim.res", "[resinProperty]\ntype=victim\n");
    const QStringList rootBefore = filesIn(m_root->path());
    const QStringList folderBefore = filesIn(dir());

    ResinTemplate templates(dir());
    // A refused name reads as the Basic preset, the same answer as for a missing file.
    QCOMPARE(templates.getResinPara(name).type, QStringLiteral("Basic"));
    // Adding, saving and deleting all run with the refused name before anything is compared, so
    // the listings below cover all three.
    templates.addType(name);
    ResinPara para = VelmoriaResinPara[0];
    para.type = name;
    templates.setResinPara(para);
    templates.delType(name);

    QCOMPARE(filesIn(m_root->path()), rootBefore);
    QCOMPARE(filesIn(dir()), folderBefore);
    QVERIFY(QFile::exists(victim));
    QVERIFY(QFile::exists(dir() + "sub/victim.res"));
    // The listings prove that no file came or went; reading the type back proves that neither
    // existing file was rewritten.
    QCOMPARE(ResinTemplate::LoadFrom(victim).type, QStringLiteral("victim"));
    QCOMPARE(ResinTemplate::LoadFrom(dir() + "sub/victim.res").type, QStringLiteral("victim"));
    QVERIFY(QDir(m_root->path()).entryList({"*.res"}, QDir::Files) == QStringList{"victim.res"});
}

QTEST_GUILESS_MAIN(TestResinTemplate)
#include "tst_resintemplate.moc"
