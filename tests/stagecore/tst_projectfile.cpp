/*
 * Exercises ProjectFile against real files in a scratch application folder and checks the bytes,
 * values and signals that result. One first-start tree is built at the beginning, and init()
 * copies it into an emptied root before a test runs, so tests may damage files freely without
 * affecting one another. Most tests then take a loaded ProjectFile, drive its slots, and read the
 * result back through its getters, signal spies or the files themselves. The describe() overloads
 * turn parameter structs into single strings, so that one comparison covers many fields.
 * Destroying a ProjectFile also saves, so the scope in which one lives decides what is on disk at
 * a later check.
 */
#include "autoconfigsliceparafile.h"
#include "lcdmachinefile.h"
#include "logcapture.h"
#include "orltest.h"
#include "projectfile.h"
#include "resintemplate.h"
#include "supportappdir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Seven significant digits hide the noise of widening a float to double: 0.1f becomes
// 0.10000000149 as a double and still prints as 0.1. Differences beyond the seventh digit are
// therefore not seen by describe().
QString text(float v)
{
    return QString::number(double(v), 'g', 7);
}

// Joins the fields in a fixed order, so a failed QCOMPARE prints both structs and the differing
// position can be counted off. A field added to the struct goes unchecked until it is added here
// as well.
QString describe(const SupportShapePara &p)
{
    return QStringList{QString::number(p.shapeType), p.typeName, p.top.contactShape, text(p.top.contactDepth),
                       text(p.top.contactDiameter), p.top.shape, text(p.top.diameter), text(p.top.length),
                       text(p.top.angle), p.mid.shape, text(p.mid.diameter), text(p.mid.length), p.bott.shape,
                       text(p.bott.diameter), text(p.bott.thickness), p.bott.contactShape,
                       text(p.bott.contactDiameter), text(p.bott.contactDepth), p.raft.shape, text(p.raft.thickness),
                       text(p.raft.inner), text(p.raft.angle)}
        .join('|');
}

// fill, style and hollow are printed as integers, so a hollow of true shows as 1.
QString describe(const AutoSupportParameter &p)
{
    return QStringList{text(p.angle), text(p.distance), text(p.density), QString::number(p.fill),
                       QString::number(p.style), QString::number(p.hollow)}
        .join('|');
}

// The resin's name is part of the string, so two resins with equal numbers but different names do
// not compare equal.
QString describe(const ResinPara &p)
{
    return QStringList{p.type, text(p.price), p.currsym, text(p.layerHeight), text(p.normalExpTime), text(p.offTime),
                       text(p.bottExpTime), QString::number(p.bottLayers), text(p.zLiftHeight), text(p.zLiftSpeed),
                       text(p.zRetractSpeed), QString::number(p.antiCount)}
        .join('|');
}

// A file that cannot be opened gives an empty array, just as an empty file does. Where existence
// itself matters, the tests ask QFile::exists separately.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The part of a key before the slash becomes the INI section, so "Light/topLength" lands under
// [Light]. QSettings writes its pending values when it is destroyed, so the file is on disk once
// this function returns.
void writeIni(const QString &path, const QMap<QString, QVariant> &values)
{
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Names are sorted with capitals before small letters, which is why the expected lists put
// "Plant-based.res" ahead of "autoconfig.para".
QStringList files(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Row 0 of the machine table is also the machine that is current after a load with no stored
// settings, which firstStart() checks. Many tests rely on that when they look in this machine's
// folder.
const QString kKite = LcdMachineTypes[0].type;

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase() once at the start and
// init() before each test function and each data row. A slot ending in _data only supplies the
// rows for the test of the same name.
class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStart();
    void existingFilesKept();
    void supportsParaText();
    void supportsParaDefaults();
    void supportsParaDamagedValues_data();
    void supportsParaDamagedValues();
    void autoConfigMadeOnce();
    void resinFallsBackOnMachineSwitch();
    void settingsFileText();
    void exportImportRoundTrip();
    void unsafeNames_data();
    void unsafeNames();
    void exportToUnwritablePath_data();
    void exportToUnwritablePath();
    void importOfUnreadableFile_data();
    void importOfUnreadableFile();
    void unreadableSettingsAtStart_data();
    void unreadableSettingsAtStart();
    void storedShapeTypes_data();
    void storedShapeTypes();
    void machineSetters();
    void resinBookSlots();
    void resinSlots();
    void supportSlots();
    void destructorSaves();

private:
    QString root() const { return m_folders->appDir(); }
    // The result ends in a slash, so a file name can be appended directly. The type goes in
    // unchecked, so it has to be a plain machine name.
    QString machineDir(const QString &type) const { return root() + "/machine_type/" + type + '/'; }
    QString scratch(const QString &name) const { return m_folders->tempDir() + '/' + name; }
    // A settings object after its first load.
    std::unique_ptr<ProjectFile> loaded();

    // Has to be set before the first ProjectFile is constructed, because the constructor writes
    // its tree below appDir().
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    // Holds the untouched first-start tree. init() only reads from it; a test that wrote here
    // would change the starting point of all later ones.
    QTemporaryDir m_pristine;
};

void TestProjectFile::initTestCase()
{
    // Deep enough that a name climbing out of a machine's folder lands beside the root.
    m_folders = std::make_unique<OrlTest::ScratchFolders>("a/b/c/app");
    // The tree of a first start, made once (it is some seventy files, each synced to disk) and
    // copied into a fresh root for every test.
    QVERIFY(m_pristine.isValid());
    // Construction alone creates the tree. LoadProject() is left out on purpose, since it would
    // add autoconfig.para and supports.para for the default machine, and the tests would no longer
    // start from a tree without them. The copy is taken while this object is alive, so it holds
    // nothing written on destruction.
    ProjectFile created;
    OrlTest::copyTree(root(), m_pristine.path());
}

void TestProjectFile::init()
{
    // The root is emptied before the copy, because copying over it would leave behind files that
    // an earlier test had added. The scratch folder is removed and made again for the same reason,
    // and it must exist because QFile does not create missing parent folders.
    m_folders->clearAppDir();
    OrlTest::copyTree(m_pristine.path(), root());
    QDir(m_folders->tempDir()).removeRecursively();
    QDir().mkpath(m_folders->tempDir());
}

std::unique_ptr<ProjectFile> TestProjectFile::loaded()
{
    // Passing nullptr loads the settings file in the application folder, whereas a path imports
    // another file. The caller owns the object, and its destruction at the end of the test saves
    // once more while m_folders still exists.
    auto project = std::make_unique<ProjectFile>();
    project->LoadProject(nullptr);
    return project;
}

void TestProjectFile::firstStart()
{
    // Removes the tree init() has just copied, so that the constructor below has to create
    // everything itself.
    m_folders->clearAppDir();
    ProjectFile project;
    const QStringList resins = {"Basic.res", "Custom.res", "Dental Castable.res", "Plant-based.res"};
    for (int row = 0; row < 8; ++row) {
        // One row number ties the tables together: row 1 of LcdMachineTypes is compared with row 1
        // of OrlinResinPara. Reordering one table without the other breaks this loop.
        const QString type = LcdMachineTypes[row].type;
        QCOMPARE(files(machineDir(type)), QStringList(resins) << "machine.mac");
        QCOMPARE(files(root() + "/resin_type/" + type), resins);
        QCOMPARE(LcdMachineFile::Read(machineDir(type) + "machine.mac").xRes, LcdMachineTypes[row].xRes);
        // Every resin is adapted to its machine.
        const ResinPara pip = ResinTemplate::LoadFrom(root() + "/resin_type/" + type + "/Plant-based.res");
        QCOMPARE(pip.normalExpTime, OrlinResinPara[row].normalExpTime);
        QCOMPARE(pip.zRetractSpeed, OrlinResinPara[row].zRetractSpeed);
    }

    // The spies are attached before the load, so they would catch signals sent during it. Counts
    // cannot be negative, so a sum of 0 means that none of the five signals was sent.
    QSignalSpy refreshed(&project, &ProjectFile::ResinTypesRefreshed);
    QSignalSpy tempLoaded(&project, &ProjectFile::ResinTempTypeLoaded);
    QSignalSpy resinLoaded(&project, &ProjectFile::ResinTypeLoaded);
    QSignalSpy shapeLoaded(&project, &ProjectFile::SupportShapeLoaded);
    QSignalSpy autoLoaded(&project, &ProjectFile::AutoSupportParaLoaded);
    QVERIFY(project.LoadProject(nullptr));
    QCOMPARE(refreshed.count() + tempLoaded.count() + resinLoaded.count() + shapeLoaded.count() + autoLoaded.count(),
             0);

    QCOMPARE(project.GetMachine().type, kKite);
    // With nothing stored, the getters give the built-in defaults: the first Velmoria resin, the
    // support preset at index 1, which is Medium, and autoArborPara.
    QCOMPARE(describe(project.GetResinPara()), describe(VelmoriaResinPara[0]));
    QCOMPARE(project.GetAutoConfigPara().mode, AutoConfigSlicePara().mode);
    QCOMPARE(describe(project.GetSupportShape()), describe(SupportShapeStructArray[1]));
    QCOMPARE(describe(project.GetAutoSupportPara()), describe(autoArborPara));
    QVERIFY(project.GetRecentFiles().isEmpty());
    QCOMPARE(project.GetLanguage(), 0);
    QCOMPARE(project.GetCameraType(), 0);
    // This list is in display order, with Custom after the built-in resins, unlike the
    // alphabetical file listing above.
    QCOMPARE(project.GetResinTypeList(),
             (QStringList{"Basic", "Dental Castable", "Plant-based", "Custom"}));
    // The load adds autoconfig.para and supports.para for the current machine only. Orlin has not
    // been current yet, so its folder still holds just the files from construction.
    QCOMPARE(files(machineDir(kKite)), QStringList(resins) << "autoconfig.para" << "machine.mac" << "supports.para");
    QCOMPARE(files(machineDir("Orlin")), QStringList(resins) << "machine.mac");
}

void TestProjectFile::existingFilesKept()
{
    const QString machine = machineDir("Orlin Pip") + "machine.mac";
    const QString resin = root() + "/resin_type/Orlin/Basic.res";
    // Both files get a value the built-in tables would not restore. The byte snapshots are taken
    // after the edits and before the second construction, so even a rewrite with the same values
    // in another layout would fail the test.
    LcdMachine changed = LcdMachineTypes[2];
    changed.zSize = 99;
    QVERIFY(LcdMachineFile::Write(machine, changed));
    ResinPara edited = ResinTemplate::LoadFrom(resin);
    edited.price = 1;
    QVERIFY(ResinTemplate::SavePara(edited, resin));
    const QByteArray machineBefore = contents(machine);
    const QByteArray resinBefore = contents(resin);
    ProjectFile second;
    QCOMPARE(contents(machine), machineBefore);
    QCOMPARE(contents(resin), resinBefore);
}

void TestProjectFile::supportsParaText()
{
    auto project = loaded();
    const QString file = machineDir(kKite) + "supports.para";
    // No test code writes this file; the load in loaded() makes it from the presets.
    QCOMPARE(OrlTest::iniSections(file), (QStringList{"AutoSupports", "Heavy", "Light", "Medium"}));
    // Pins the stored text exactly: lengths and angles carry three decimals, so 0.6 is written as
    // 0.600, and the shape type is stored by its name, not its number. Existing users' files use
    // this form, so a change of key or format shows up here.
    QCOMPARE(OrlTest::iniSection(file, "Medium"),
             (QStringList{"bottContactDiameter=0.600", "bottContactShape=None", "bottDiameter=12.000",
                          "bottPenetrate=0.200", "bottShape=Skate", "bottThickness=1.000", "contactDiameter=0.800",
                          "contactShape=None", "midDiameter=1.200", "midLength=0.000", "midShape=Cylinder",
                          "raftAngle=45.000", "raftHeight=2.700", "raftInner=1.000", "raftShape=None",
                          "shapeType=Medium", "topAngle=72.000", "topDiameter=1.200", "topLength=2.000",
                          "topPenetrate=0.400", "topShape=Cone"}));
    // In this group fill and hollowsupport are written as true or false, while style stays an
    // integer.
    QCOMPARE(OrlTest::iniSection(file, "AutoSupports"),
             (QStringList{"angle=30.000", "density=30.000", "distance=5.000", "fill=true", "hollowsupport=false",
                          "style=0"}));
}

void TestProjectFile::supportsParaDefaults()
{
    const QString file = scratch("supports.para");
    // Each group is left incomplete on purpose, so most fields have to come from the defaults and
    // only the few stored keys may differ from them.
    writeIni(file, {{"Light/shapeType", "Heavy"},
                    {"Light/topLength", "3.25"},
                    {"Medium/contactShape", "Sphere"},
                    {"Heavy/shapeType", "Gigantic"},
                    {"AutoSupports/style", 1}});
    // A missing key reads the preset of its group; the stored name decides the shape-type number.
    SupportShapePara light = SupportShapeStructArray[0];
    // The index 0 picks the group Light and its preset, but the stored name Heavy then sets both
    // the type name and the number. All other fields except topLength stay those of Light.
    light.shapeType = SupportShapePara::Heavy;
    light.typeName = "Heavy";
    light.top.length = 3.25f;
    QCOMPARE(describe(SupportAppDir::readSupportShape(file, 0)), describe(light));
    SupportShapePara medium = SupportShapeStructArray[1];
    medium.top.contactShape = "Sphere";
    QCOMPARE(describe(SupportAppDir::readSupportShape(file, 1)), describe(medium));
    SupportShapePara heavy = SupportShapeStructArray[2];
    // An unknown name is kept as text, while the number stays that of the group's preset, here
    // Heavy.
    heavy.typeName = "Gigantic";
    QCOMPARE(describe(SupportAppDir::readSupportShape(file, 2)), describe(heavy));
    // An index outside the three groups reads the Medium group, including its stored contactShape
    // and not merely the Medium preset.
    QCOMPARE(describe(SupportAppDir::readSupportShape(file, 7)), describe(medium));
    AutoSupportParameter para = autoArborPara;
    para.style = 1;
    QCOMPARE(describe(SupportAppDir::readAutoSupportPara(file)), describe(para));
}

void TestProjectFile::supportsParaDamagedValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("float that is no number") << QByteArray("[Medium]\ntopDiameter=abc\n");
    QTest::newRow("float without digits") << QByteArray("[Medium]\ntopAngle=\n");
    QTest::newRow("float not a number") << QByteArray("[Medium]\nmidDiameter=nan\n");
    QTest::newRow("float infinite") << QByteArray("[Medium]\nbottDiameter=inf\n");
    // 1e999 is beyond the range of a double as well as a float, so it cannot be read as a finite
    // number.
    QTest::newRow("float out of range") << QByteArray("[AutoSupports]\nangle=1e999\n");
    // QSettings splits an unquoted value at commas, so this arrives as a list of two strings and
    // not as a single one.
    QTest::newRow("float list") << QByteArray("[AutoSupports]\ndensity=1, 2\n");
    // The second key is the telling one. A plain QVariant conversion turns any text other than 0,
    // false or nothing into true, which for fill equals the default, but hollowsupport defaults to
    // false, so a 2 taken as true would be noticed.
    QTest::newRow("boolean that is no boolean") << QByteArray("[AutoSupports]\nfill=maybe\nhollowsupport=2\n");
}

// A value damaged by hand or on disk reads as the default of its key, as a missing key does.
void TestProjectFile::supportsParaDamagedValues()
{
    QFETCH(QByteArray, text);
    const QString file = scratch("supports.para");
    // The bytes are written directly because QSettings would quote or escape some of them, and the
    // damaged form would never reach the reader.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write(text);
    raw.close();
    // Both readers run for every row. A row damages only one group, so the other reader meets a
    // file in which its group is absent and must also give its defaults.
    QCOMPARE(describe(SupportAppDir::readSupportShape(file, 1)), describe(SupportShapeStructArray[1]));
    QCOMPARE(describe(SupportAppDir::readAutoSupportPara(file)), describe(autoArborPara));
}

void TestProjectFile::autoConfigMadeOnce()
{
    auto project = loaded();
    const QString pip = LcdMachineTypes[2].type;
    const QString file = machineDir(pip) + "autoconfig.para";
    // Shows that the file comes from the switch below and not from the constructor or from the
    // first load, which served another machine.
    QVERIFY(!QFile::exists(file));
    project->machineTypeChanged(pip);
    QVERIFY(QFile::exists(file));
    // The machine's own Basic resin, at the speed preference.
    const float exposure = OrlinResinPara[2].normalExpTime * 1.5f;
    // The exposure is the machine's table value times 1.5, so a table value of 2 would give 3. It
    // is checked in the file and in the object, since both have to hold the same configuration.
    AutoConfigSlicePara config = AutoConfigSliceParaFile::Read(file);
    QCOMPARE(config.mode, 0);
    QCOMPARE(config.para.layerHeight, 0.1f);
    QCOMPARE(config.para.normalExpTime, exposure);
    QCOMPARE(project->GetAutoConfigPara().para.normalExpTime, exposure);
    const QByteArray made = contents(file);

    // Leaving the machine and coming back must not compute the configuration again. Equal bytes
    // show that values a user has stored there would survive a switch.
    project->machineTypeChanged(kKite);
    project->machineTypeChanged(pip);
    QCOMPARE(contents(file), made);
    QCOMPARE(project->GetAutoConfigPara().para.normalExpTime, exposure);
}

void TestProjectFile::resinFallsBackOnMachineSwitch()
{
    auto project = loaded();
    // Adds the template for the current machine only. Choosing it on the next line then creates
    // the copy in that machine's own folder, which the exists check confirms.
    project->addResinTempType("Mine");
    project->resinTypeChanged("Mine");
    QCOMPARE(project->GetResinPara().type, QString("Mine"));
    QVERIFY(QFile::exists(machineDir(kKite) + "Mine.res"));
    // Orlin has no template called Mine, so the switch falls back to Basic with Orlin's own
    // exposure, row 1 of the table, and does not carry the file across.
    project->machineTypeChanged("Orlin");
    QCOMPARE(project->GetResinPara().type, QString("Basic"));
    QVERIFY(!QFile::exists(machineDir("Orlin") + "Mine.res"));
    QCOMPARE(project->GetResinPara().normalExpTime, OrlinResinPara[1].normalExpTime);
}

void TestProjectFile::settingsFileText()
{
    auto project = loaded();
    // Each value set here differs from its default, so finding it in the file shows it was really
    // written and not just filled in.
    project->SetRecentFiles({"/models/a.stl", "/models/b.stl"});
    project->SetLanguage(2);
    project->SetCameraType(1);
    project->SupportShapeChanged(2);
    AutoConfigSlicePara config = project->GetAutoConfigPara();
    config.para.normalExpTime = 9.5f;
    project->autoConfigParaChanged(config);
    QVERIFY(project->SaveProject(nullptr));

    const QString file = root() + "/orlindesk.proj";
    QCOMPARE(OrlTest::iniSections(file),
             (QStringList{"AutoSupports", "Heavy", "Light", "Medium", "autoConfig", "machine", "machineSetting",
                          "resinParameter", "resinProperty", "uisettings"}));
    // The shape type is stored as a number here, while supports.para stores it as a name.
    QCOMPARE(OrlTest::iniSection(file, "machineSetting"),
             (QStringList{"machineName=" + kKite, "resinName=Basic", "shapeType=2"}));
    // QSettings writes a string list as one value with its items separated by a comma and a space.
    QCOMPARE(OrlTest::iniSection(file, "uisettings"),
             (QStringList{"cameraType=1", "language=2", "recentFiles=/models/a.stl, /models/b.stl"}));
    QVERIFY(OrlTest::iniSection(file, "machine").contains("xyPixel=47.25"));
    // The resin groups hold the configuration's resin, written after the current one.
    QVERIFY(OrlTest::iniSection(file, "resinParameter").contains("normalExpTime=9.50"));
    QVERIFY(OrlTest::iniSection(file, "autoConfig").contains("mode=1"));
    // The settings file repeats the current machine's support groups in the same text as
    // supports.para, so the two formats have to change together.
    QCOMPARE(OrlTest::iniSection(file, "Heavy"), OrlTest::iniSection(machineDir(kKite) + "supports.para", "Heavy"));
}

void TestProjectFile::exportImportRoundTrip()
{
    auto project = loaded();
    const QString vale = LcdMachineTypes[3].type;
    project->machineTypeChanged(vale);
    AutoConfigSlicePara config = project->GetAutoConfigPara();
    config.mode = 1;
    config.prefer = AutoConfigSlicePara::Quality;
    config.range.zLiftSpeedMax = 7.5f;
    // Differs from the current resin, Basic, on purpose. The import further down must make this
    // configuration resin the current one, because the resin groups in the file hold it.
    config.para.type = "Dental Castable";
    config.para.bottLayers = 9;
    project->autoConfigParaChanged(config);
    project->SupportShapeChanged(2);
    SupportShapePara heavy = project->GetSupportShape();
    heavy.top.angle = 61.5f;
    heavy.raft.shape = "Cell";
    project->ChangeSupportShape(heavy);
    // The order is angle, distance, density, fill, style, hollow: an angle of 42, a distance of 3,
    // a density of 55, no fill, style 1, hollow.
    AutoSupportParameter autoSupport = {42, 3, 55, 0, 1, true};
    project->ChangeAutoSupportPara(autoSupport);
    project->SetRecentFiles({"/models/only.stl"});
    project->SetLanguage(1);
    project->SetCameraType(1);
    QString exported = scratch("settings.conf");
    QVERIFY(project->SaveProject(&exported));

    // Moves the live state away from what was exported. Without this the checks after the import
    // would pass even if LoadProject() read nothing.
    project->machineTypeChanged("Orlin Quill");
    project->SupportShapeChanged(0);
    project->resetAutoSupportPara();
    project->SetRecentFiles({});
    project->SetLanguage(0);
    project->SetCameraType(0);
    QVERIFY(project->LoadProject(&exported));

    QCOMPARE(project->GetMachine().type, vale);
    // Covers mode, preference, range and resin separately, since they are distinct parts of the
    // configuration and one could be lost while the others survive.
    const AutoConfigSlicePara back = project->GetAutoConfigPara();
    QCOMPARE(back.mode, 1);
    QCOMPARE(back.prefer, AutoConfigSlicePara::Quality);
    QCOMPARE(back.range.zLiftSpeedMax, 7.5f);
    QCOMPARE(describe(back.para), describe(config.para));
    QCOMPARE(describe(project->GetResinPara()), describe(config.para));
    QCOMPARE(describe(project->GetSupportShape()), describe(heavy));
    QCOMPARE(describe(project->GetAutoSupportPara()), describe(autoSupport));
    QCOMPARE(project->GetRecentFiles(), QStringList{"/models/only.stl"});
    QCOMPARE(project->GetLanguage(), 1);
    QCOMPARE(project->GetCameraType(), 1);
    // The loaded machine's own files follow the import.
    QCOMPARE(describe(SupportAppDir::readSupportShape(machineDir(vale) + "supports.para", 2)), describe(heavy));
    QCOMPARE(AutoConfigSliceParaFile::Read(machineDir(vale) + "autoconfig.para").range.zLiftSpeedMax, 7.5f);
    QCOMPARE(ResinTemplate::LoadFrom(machineDir(vale) + "Dental Castable.res").bottLayers, 9);
}

void TestProjectFile::unsafeNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    // The machine or the resin current afterwards.
    QTest::addColumn<QString>("current");
    // Below machine_type this name resolves to two levels above the root. As a resin inside a
    // machine's folder it starts one level deeper and ends beside the root. Either way the result
    // lies outside the root, where filesBesideAppDir() can find it.
    const QString climb = "../../../escaped";
    QTest::newRow("machine in the settings file") << "settings machine" << climb << kKite;
    // Begins with a real machine name, so a check of the start of the name alone would accept it.
    QTest::newRow("machine in the settings file, below a built-in one")
        << "settings machine" << "Orlin/" + climb << kKite;
    QTest::newRow("machine in an imported configuration") << "imported machine" << climb << kKite;
    QTest::newRow("machine in a hand-edited machine file") << "machine file" << climb << kKite;
    QTest::newRow("machine chosen by name") << "machine switch" << climb << kKite;
    QTest::newRow("resin in an imported configuration") << "imported resin" << climb << "Basic";
    // Two dots have no separator in them, so looking for slashes would not be enough to refuse
    // this name.
    QTest::newRow("resin in an imported configuration, dots only") << "imported resin" << ".." << "Basic";
    QTest::newRow("resin chosen by name") << "resin choice" << climb << "Basic";
    QTest::newRow("resin edited in the panel") << "resin edit" << climb << "Basic";
    // The reset takes the template, then makes the resin of the template's file name current.
    QTest::newRow("resin named inside its template") << "template" << climb << "Evil";
    QTest::newRow("resin book") << "resin book" << climb << "Basic";
}

void TestProjectFile::unsafeNames()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, current);
    // Picks both the settings key to write and the getter to compare. It works because the word
    // machine occurs in the source of every machine row and in none of the resin rows.
    const bool machineName = source.contains("machine");
    {
        // The object lives in an inner block so that its destructor has run before the folders are
        // inspected. Whatever is written while saving on destruction is then checked too.
        ProjectFile project;
        QString conf = scratch("import.conf");
        if (source == "settings machine") {
            writeIni(root() + "/orlindesk.proj", {{"machine/type", name}});
            QVERIFY(project.LoadProject(nullptr));
        } else if (source == "imported machine" || source == "imported resin") {
            writeIni(conf, {{machineName ? "machine/type" : "resinProperty/type", name}});
            QVERIFY(project.LoadProject(&conf));
        } else {
            QVERIFY(project.LoadProject(nullptr));
        }
        // Taken after the load, so it is the valid current resin with nothing but its name
        // replaced.
        ResinPara resin = project.GetResinPara();
        resin.type = name;
        if (source == "machine file") {
            // The file lies in Orlin's proper folder, but the type stored inside it is the
            // climbing name. The switch reads it, and the previous machine must stay current.
            LcdMachine edited = LcdMachineTypes[1];
            edited.type = name;
            QVERIFY(LcdMachineFile::Write(machineDir("Orlin") + "machine.mac", edited));
            project.machineTypeChanged("Orlin");
        } else if (source == "machine switch") {
            project.machineTypeChanged(name);
        } else if (source == "resin choice") {
            project.resinTypeChanged(name);
        } else if (source == "resin edit") {
            project.resinParaChanged(resin);
        } else if (source == "template") {
            // The file name is plain while the name inside the template climbs. The reset asks for
            // Evil, so the current resin has to take its name from the file and not from the
            // content.
            QVERIFY(ResinTemplate::SavePara(resin, root() + "/resin_type/" + kKite + "/Evil.res"));
            resin.type = "Evil";
            project.resinParaReset(resin);
        } else if (source == "resin book") {
            // Passes the name through all five resin book slots, those that create, load, save,
            // reset and delete, since each of them builds a path from it. The current resin is not
            // involved and stays Basic.
            project.addResinTempType(name);
            project.freshResinTempType(name);
            project.resinTempParaChanged(resin);
            project.resinTempRaraReset(name);
            project.delResinTempType(name);
        }
        QCOMPARE(machineName ? project.GetMachine().type : project.GetResinPara().type, current);
        QVERIFY(project.SaveProject(nullptr));
    }
    const QStringList beside = m_folders->filesBesideAppDir();
    QVERIFY2(beside.isEmpty(), qPrintable(beside.join(", ")));
    // Eight is the number of built-in machines, so a folder made for the given name inside the
    // root would show up as a ninth.
    const QStringList folders = QDir(root() + "/machine_type").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 8);
}

void TestProjectFile::exportToUnwritablePath_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("a folder") << "folder.conf";
    QTest::newRow("below a file") << "file.txt/settings.conf";
}

void TestProjectFile::exportToUnwritablePath()
{
    QFETCH(QString, target);
    // Prepares both obstacles for either row: a folder with the name of the target file, and a
    // plain file standing where a parent folder would be needed.
    QVERIFY(QDir().mkpath(scratch("folder.conf")));
    QFile file(scratch("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    auto project = loaded();
    project->SetRecentFiles({"/models/kept.stl"});
    QString path = scratch(target);
    // A failed export has to be reported, leave no file at the target and keep the settings in
    // memory, so that the ordinary save that follows still succeeds.
    QVERIFY(!project->SaveProject(&path));
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(project->GetRecentFiles(), QStringList{"/models/kept.stl"});
    // The default file still saves.
    QVERIFY(project->SaveProject(nullptr));
}

void TestProjectFile::importOfUnreadableFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not an INI file") << "garbled";
}

void TestProjectFile::importOfUnreadableFile()
{
    QFETCH(QString, source);
    QString path = scratch("import.conf");
    if (source == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (source == "garbled") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The section header lacks its closing bracket, which QSettings reports as a format error.
        // In the missing row nothing is created at the path.
        file.write("[machine\ntype=Orlin\n");
    }
    auto project = loaded();
    // Puts the project into a state that differs from the defaults, so a failed import that reset
    // it halfway would be noticed in the machine, the shape or the recent files.
    project->machineTypeChanged("Orlin");
    project->SupportShapeChanged(0);
    project->SetRecentFiles({"/models/kept.stl"});
    const QByteArray supports = contents(machineDir("Orlin") + "supports.para");

    QVERIFY(!project->LoadProject(&path));
    QCOMPARE(project->GetMachine().type, QString("Orlin"));
    QCOMPARE(project->GetSupportShape().shapeType, 0);
    QCOMPARE(project->GetRecentFiles(), QStringList{"/models/kept.stl"});
    // The machine's file must be unchanged too, not only the state in memory: an import that fails
    // may not write defaults over it.
    QCOMPARE(contents(machineDir("Orlin") + "supports.para"), supports);
}

void TestProjectFile::unreadableSettingsAtStart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not an INI file") << "garbled";
}

// The program still starts, on the default machine as its own files hold it, and says that the
// stored settings were not read: nothing the user set for that machine is overwritten.
void TestProjectFile::unreadableSettingsAtStart()
{
    QFETCH(QString, damage);
    // Gives the machine's own files values that differ from the presets, so the later checks can
    // tell stored values from defaults.
    SupportShapePara shape = SupportShapeStructArray[1];
    shape.top.diameter = 0.75f;
    ResinPara resin;
    {
        // The block ends before the settings file is damaged, because the destructor saves and
        // would otherwise write a good file over the damage.
        auto project = loaded();
        project->ChangeSupportShape(shape);
        resin = project->GetResinPara();
        resin.price = 77;
        project->resinParaChanged(resin);
    }
    const QString settings = root() + "/orlindesk.proj";
    QVERIFY(QFile::remove(settings));
    if (damage == "folder") {
        QVERIFY(QDir().mkpath(settings));
    } else {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[machine\ntype=Orlin\n");
    }
    // Taken after the damage and before the next construction, so the comparison at the end covers
    // both the constructor and the failed load.
    QMap<QString, QByteArray> before;
    for (const QString &name : files(machineDir(kKite)))
        before[name] = contents(machineDir(kKite) + name);

    ProjectFile project;
    QVERIFY(!project.LoadProject(nullptr));
    QCOMPARE(project.GetMachine().type, kKite);
    QCOMPARE(describe(project.GetSupportShape()), describe(shape));
    QCOMPARE(describe(project.GetResinPara()), describe(resin));
    // Uses QVERIFY2 instead of QCOMPARE so that a failure names the file concerned.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(contents(machineDir(kKite) + it.key()) == it.value(), qPrintable(it.key() + " was overwritten"));
}

void TestProjectFile::storedShapeTypes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("current");
    // The valid types are 0 to 2. A number on either side of that range falls back to 1, Medium; 3
    // is the first value past the end, and the two rows marked as staying show that valid numbers
    // are not replaced.
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("99") << 99 << 1;
    QTest::newRow("0 stays") << 0 << 0;
    QTest::newRow("2 stays") << 2 << 2;
}

void TestProjectFile::storedShapeTypes()
{
    QFETCH(int, stored);
    QFETCH(int, current);
    QString path = scratch("shape.conf");
    // This is the only key in the file, so the remaining groups are missing and the shape must
    // equal the untouched preset of the resulting type.
    writeIni(path, {{"machineSetting/shapeType", stored}});
    auto project = loaded();
    QVERIFY(project->LoadProject(&path));
    QCOMPARE(describe(project->GetSupportShape()), describe(SupportShapeStructArray[current]));
}

void TestProjectFile::machineSetters()
{
    auto project = loaded();
    // Its type is not that of the current machine, so SetMachine() has to reject it, log once and
    // leave the current values alone. The block limits the capture to that single call.
    LcdMachine other = LcdMachineTypes[1];
    other.zSize = 10;
    {
        OrlTest::LogCapture log("orl.stagecore.appfolders");
        project->SetMachine(other);
        QCOMPARE(log.count("ProjectFile::SetMachine: machine.name != current machine name"), 1);
    }
    QCOMPARE(project->GetMachine().zSize, LcdMachineTypes[0].zSize);

    LcdMachine taller = LcdMachineTypes[0];
    taller.zSize = 200;
    project->SetMachine(taller);
    QCOMPARE(project->GetMachine().zSize, 200.0f);
    // SetMachine() changes only the object in memory; at this point the file still holds the table
    // value. It is written when the machine is left or, as destructorSaves() shows, when the
    // project is destroyed.
    QCOMPARE(LcdMachineFile::Read(machineDir(kKite) + "machine.mac").zSize, LcdMachineTypes[0].zSize);
    // Switching machines keeps the change in the machine's file.
    project->machineTypeChanged("Orlin");
    QCOMPARE(LcdMachineFile::Read(machineDir(kKite) + "machine.mac").zSize, 200.0f);
    project->machineTypeChanged(kKite);
    QCOMPARE(project->GetMachine().zSize, 200.0f);
    // The reset goes back to the built-in row for the type: the 200 set above is dropped even
    // though it has been saved in the machine's file.
    project->ResetMachine(project->GetMachine());
    QCOMPARE(project->GetMachine().zSize, LcdMachineTypes[0].zSize);

    const QString custom = machineDir("Custom") + "machine.mac";
    const QByteArray before = contents(custom);
    // Only a machine of the custom type is accepted. The refused call must leave the file byte for
    // byte as it was, while the accepted one below stores the new value without making that
    // machine current.
    QVERIFY(!project->SetCustomMachine(other));
    QCOMPARE(contents(custom), before);
    LcdMachine mine = LcdMachineTypes[7];
    mine.xRes = 2000;
    QVERIFY(project->SetCustomMachine(mine));
    QCOMPARE(project->GetCustomMachine().xRes, 2000);
    QCOMPARE(project->GetMachine().type, kKite);
}

void TestProjectFile::resinBookSlots()
{
    auto project = loaded();
    const QString templates = root() + "/resin_type/" + kKite + '/';
    QSignalSpy refreshed(project.get(), &ProjectFile::ResinTypesRefreshed);
    QSignalSpy loadedTemplate(project.get(), &ProjectFile::ResinTempTypeLoaded);

    project->addResinTempType("Mine");
    QVERIFY(QFile::exists(templates + "Mine.res"));
    QCOMPARE(refreshed.count(), 1);
    // The signal carries two lists: the built-in resins first, then Custom followed by the resins
    // the user added.
    QCOMPARE(refreshed.at(0).at(0).toStringList(), (QStringList{"Basic", "Dental Castable", "Plant-based"}));
    QCOMPARE(refreshed.at(0).at(1).toStringList(), (QStringList{"Custom", "Mine"}));

    ResinPara mine = ResinTemplate::LoadFrom(templates + "Mine.res");
    mine.price = 12;
    // Storing an edited template and then fetching it sends one ResinTempTypeLoaded for the two
    // calls together, and its argument carries the saved price of 12.
    project->resinTempParaChanged(mine);
    project->freshResinTempType("Mine");
    QCOMPARE(loadedTemplate.count(), 1);
    QCOMPARE(loadedTemplate.at(0).at(0).value<ResinPara>().price, 12.0f);

    ResinPara basic = ResinTemplate::LoadFrom(templates + "Basic.res");
    basic.normalExpTime = 99;
    project->resinTempParaChanged(basic);
    project->resinTempRaraReset("Basic");
    QCOMPARE(loadedTemplate.count(), 2);
    // A reset rebuilds the template from two tables: the exposure comes from the machine's row and
    // the price from the general resin. The 99 stored before it must be gone.
    const ResinPara reset = loadedTemplate.at(1).at(0).value<ResinPara>();
    QCOMPARE(reset.normalExpTime, OrlinResinPara[0].normalExpTime);
    QCOMPARE(reset.price, VelmoriaResinPara[0].price);

    // Deletion removes the file and sends the refreshed lists once more, with the second list back
    // to Custom alone.
    project->delResinTempType("Mine");
    QVERIFY(!QFile::exists(templates + "Mine.res"));
    QCOMPARE(refreshed.count(), 2);
    QCOMPARE(refreshed.at(1).at(1).toStringList(), QStringList{"Custom"});
}

void TestProjectFile::resinSlots()
{
    auto project = loaded();
    QSignalSpy resinLoaded(project.get(), &ProjectFile::ResinTypeLoaded);
    project->resinTypeChanged("Dental Castable");
    QCOMPARE(resinLoaded.count(), 1);
    ResinPara dental = resinLoaded.at(0).at(0).value<ResinPara>();
    QCOMPARE(dental.type, QString("Dental Castable"));
    QCOMPARE(dental.normalExpTime, OrlinResinPara[0].normalExpTime);
    QCOMPARE(project->GetResinPara().type, dental.type);

    // The edit goes to the machine's own copy, written with two decimals, and not to the template
    // of that name.
    dental.normalExpTime = 7.77f;
    project->resinParaChanged(dental);
    QVERIFY(OrlTest::iniSection(machineDir(kKite) + "Dental Castable.res", "resinParameter")
                .contains("normalExpTime=7.77"));

    // A reset takes the template of that name, which the resin book may have changed.
    ResinPara edited = ResinTemplate::LoadFrom(root() + "/resin_type/" + kKite + "/Dental Castable.res");
    // An off time of 4 marks the template, so the reset can be seen to read it. The argument still
    // carries an exposure of 7.77, yet the template's exposure comes back, so the values passed in
    // do not count.
    edited.offTime = 4;
    project->resinTempParaChanged(edited);
    project->resinParaReset(dental);
    QCOMPARE(resinLoaded.count(), 2);
    const ResinPara reset = resinLoaded.at(1).at(0).value<ResinPara>();
    QCOMPARE(reset.offTime, 4.0f);
    QCOMPARE(reset.normalExpTime, OrlinResinPara[0].normalExpTime);
    QCOMPARE(ResinTemplate::LoadFrom(machineDir(kKite) + "Dental Castable.res").offTime, 4.0f);
}

void TestProjectFile::supportSlots()
{
    auto project = loaded();
    const QString file = machineDir(kKite) + "supports.para";
    QSignalSpy shapeLoaded(project.get(), &ProjectFile::SupportShapeLoaded);
    QSignalSpy autoLoaded(project.get(), &ProjectFile::AutoSupportParaLoaded);

    project->SupportShapeChanged(0);
    QCOMPARE(describe(shapeLoaded.at(0).at(0).value<SupportShapePara>()), describe(SupportShapeStructArray[0]));
    SupportShapePara light = SupportShapeStructArray[0];
    // 0.65 differs from the preset, which the check after the reset shows to be 0.800. Both the
    // change and the reset must therefore reach the file at once, without SaveProject().
    light.mid.diameter = 0.65f;
    project->ChangeSupportShape(light);
    QVERIFY(OrlTest::iniSection(file, "Light").contains("midDiameter=0.650"));
    project->resetSupportShapePara();
    // Two signals come from the switch and the reset. The edit between them sends none, since the
    // caller already has those values.
    QCOMPARE(shapeLoaded.count(), 2);
    QCOMPARE(describe(shapeLoaded.at(1).at(0).value<SupportShapePara>()), describe(SupportShapeStructArray[0]));
    QVERIFY(OrlTest::iniSection(file, "Light").contains("midDiameter=0.800"));

    // Angle, distance and density come first, then fill, style and hollow. The file lists its keys
    // alphabetically, so density=2.000 stands before distance=1.000.
    project->ChangeAutoSupportPara({12.345f, 1, 2, 0, 1, true});
    QCOMPARE(OrlTest::iniSection(file, "AutoSupports"),
             (QStringList{"angle=12.345", "density=2.000", "distance=1.000", "fill=false", "hollowsupport=true",
                          "style=1"}));
    project->resetAutoSupportPara();
    QCOMPARE(autoLoaded.count(), 1);
    QCOMPARE(describe(autoLoaded.at(0).at(0).value<AutoSupportParameter>()), describe(autoArborPara));
    QVERIFY(OrlTest::iniSection(file, "AutoSupports").contains("fill=true"));
}

void TestProjectFile::destructorSaves()
{
    {
        // Nothing in this block calls SaveProject(), so whatever is found on disk afterwards was
        // written by the destructor.
        auto project = loaded();
        project->SetRecentFiles({"/models/last.stl"});
        project->SetCameraType(1);
        LcdMachine taller = LcdMachineTypes[0];
        taller.zSize = 180;
        project->SetMachine(taller);
    }
    const QString file = root() + "/orlindesk.proj";
    QVERIFY(OrlTest::iniSection(file, "uisettings").contains("recentFiles=/models/last.stl"));
    // The changed machine goes to its own file, while the recent files and the camera type go to
    // the settings file. The new project below has to put its state together from both.
    QCOMPARE(LcdMachineFile::Read(machineDir(kKite) + "machine.mac").zSize, 180.0f);
    ProjectFile next;
    QVERIFY(next.LoadProject(nullptr));
    QCOMPARE(next.GetRecentFiles(), QStringList{"/models/last.stl"});
    QCOMPARE(next.GetCameraType(), 1);
    QCOMPARE(next.GetMachine().zSize, 180.0f);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
