/*
 * Ties the machine, resin and support folder objects to one settings file and passes edits from
 * the user interface on to them. Loading and saving both run in the order machine, resin, support,
 * and on loading the resin and support steps are given the machine just loaded. The slots change a
 * folder object first and then, where a page has to be refreshed, emit the value read back from
 * it, so receivers see what was really stored. Recent files, language and camera type live only
 * here and reach the disk through SaveProject.
 */
#include "projectfile.h"

#include "appfolders_p.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kMachineSetting = QStringLiteral("machineSetting");
const QString kUiSettings = QStringLiteral("uisettings");

} // namespace

ProjectFile::ProjectFile() : mRoot(AppFolders::root())
{
    // The calls share one list of pending writes, which writeAll takes at the end, after
    // createMachineDirs has run.
    AppFolders::FileWrites writes;
    mResinDir.createResinTemplates(QStringLiteral("/resin_type/"), writes);
    mResinDir.createResinTemplates(QStringLiteral("/machine_type/"), writes);
    mMachineDir.createMachineDirs();
    mMachineDir.createMachineTypeFiles(writes);
    AppFolders::writeAll(writes);
}

ProjectFile::~ProjectFile()
{
    // Runs before the members are destroyed, so the folder objects can still be asked for their
    // values. The result is dropped, as nobody is left to act on it.
    SaveProject(nullptr);
}

QString ProjectFile::settingsFile(const QString* path) const
{
    // A null path means the default file. Loading and saving both resolve their path here, so they
    // agree on which file that is.
    return path ? *path : mRoot + QLatin1String("/orlindesk.proj");
}

bool ProjectFile::LoadProject(QString* path)
{
    const QString file = settingsFile(path);
    const bool readable = AppFolders::isReadableSettings(file);
    // Leaves before anything is touched, so a failed import keeps the current machine, resin and
    // support as they were.
    if (path && !readable) {
        qCWarning(lcAppFolders) << "cannot read the configuration" << file;
        return false;
    }
    // Without a default file (the first start) every value below reads as its default.
    const bool firstStart = !QFileInfo::exists(file);
    if (!readable && !firstStart) {
        // Loading writes what it read into the machine's own files, which hold what the user
        // set there: start on the default machine as those files have it instead.
        qCWarning(lcAppFolders) << "cannot read the settings" << file << "- starting on the default machine";
        // These are the same values that missing keys would give further down.
        mRecentFiles.clear();
        mLanguage = 0;
        mCameraType = 0;
        // Going through the slot gives the resin and support objects the default machine as well,
        // not just the machine object.
        machineTypeChanged(LcdMachineTypes[0].type);
        mSupportDir.changeSupportShape(SupportShapePara::Medium);
        return false;
    }
    int shapeType = SupportShapePara::Medium;
    {
        const QSettings settings(file, QSettings::IniFormat);
        // The variable doubles as the default, so a missing key keeps Medium. Text that is not a
        // number reads as 0.
        shapeType = settings.value(kMachineSetting + QLatin1String("/shapeType"), shapeType).toInt();
        mRecentFiles = settings.value(kUiSettings + QLatin1String("/recentFiles")).toStringList();
        mLanguage = settings.value(kUiSettings + QLatin1String("/language"), 0).toInt();
        mCameraType = settings.value(kUiSettings + QLatin1String("/cameraType"), 0).toInt();
    }
    // Each result is kept and combined only at the end. Chaining the calls with && would skip the
    // resin and support import once a machine file could not be written.
    const bool machineSaved = mMachineDir.Import(file);
    const LcdMachine machine = mMachineDir.getMachine();
    // Has to follow the machine import, and precede the resin import, so that the templates belong
    // to the machine just read.
    mResinDir.refreshResinTemplates(machine);
    const bool resinSaved = mResinDir.Import(file);
    const bool supportSaved = mSupportDir.Import(file, machine);
    // A stored number that names no shape record selects Medium.
    mSupportDir.changeSupportShape(shapeType);
    return machineSaved && resinSaved && supportSaved;
}

bool ProjectFile::SaveProject(QString* path)
{
    const QString file = settingsFile(path);
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(kMachineSetting);
        settings.setValue(QStringLiteral("machineName"), mMachineDir.getMachine().type);
        settings.setValue(QStringLiteral("resinName"), mResinDir.getResinPara().type);
        settings.setValue(QStringLiteral("shapeType"), mSupportDir.getSupportShape().shapeType);
        settings.endGroup();
        settings.beginGroup(kUiSettings);
        settings.setValue(QStringLiteral("recentFiles"), mRecentFiles);
        settings.setValue(QStringLiteral("language"), mLanguage);
        settings.setValue(QStringLiteral("cameraType"), mCameraType);
        settings.endGroup();
        // Forces the write now: status() can report a failed write only after it was tried, and
        // the exports below should not start after one.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            qCWarning(lcAppFolders) << "cannot write the settings" << file;
            return false;
        }
    }
    // Each stops at the first file that could not be written.
    return mMachineDir.Export(file) && mResinDir.Export(file) && mSupportDir.Export(file);
}

// The getters return copies, so changing a result has no effect until it is passed back through a
// setter or slot.
LcdMachine ProjectFile::GetMachine() const
{
    return mMachineDir.getMachine();
}

LcdMachine ProjectFile::GetCustomMachine() const
{
    return mMachineDir.getCustomMachine();
}

ResinPara ProjectFile::GetResinPara() const
{
    return mResinDir.getResinPara();
}

AutoConfigSlicePara ProjectFile::GetAutoConfigPara() const
{
    return mResinDir.getAutoConfigPara();
}

SupportShapePara ProjectFile::GetSupportShape() const
{
    return mSupportDir.getSupportShape();
}

AutoSupportParameter ProjectFile::GetAutoSupportPara() const
{
    return mSupportDir.getAutoSupportPara();
}

QStringList ProjectFile::GetRecentFiles() const
{
    return mRecentFiles;
}

int ProjectFile::GetLanguage() const
{
    return mLanguage;
}

int ProjectFile::GetCameraType() const
{
    return mCameraType;
}

QStringList ProjectFile::GetResinTypeList(int which) const
{
    return mResinDir.getResinTypeList(which);
}

QStringList ProjectFile::GetResinTypeList() const
{
    return mResinDir.getResinTypeList();
}

void ProjectFile::SetMachine(const LcdMachine& machine)
{
    // Without this test, values edited for one type could replace those of another that has since
    // become current.
    if (machine.type != mMachineDir.getMachine().type) {
        qCDebug(lcAppFolders) << "ProjectFile::SetMachine: machine.name != current machine name";
        return;
    }
    mMachineDir.setMachine(machine);
}

void ProjectFile::ResetMachine(const LcdMachine& machine)
{
    mMachineDir.resetMachine(machine);
}

bool ProjectFile::SetCustomMachine(const LcdMachine& machine)
{
    // The comparison is with the custom row of the type table, not with the current machine, so
    // the custom machine can be edited while another one is in use.
    if (machine.type != LcdMachineTypes[AppFolders::kCustomMachineRow].type)
        return false;
    return mMachineDir.setCustomMachine(machine);
}

// Like the language and camera type, the list stays in memory until the next SaveProject.
void ProjectFile::SetRecentFiles(const QStringList& files)
{
    mRecentFiles = files;
}

void ProjectFile::SetLanguage(int language)
{
    mLanguage = language;
}

void ProjectFile::SetCameraType(int type)
{
    mCameraType = type;
}

// Switches machine, resin and support together. It emits nothing, so whoever shows their values
// has to fetch them after the call.
void ProjectFile::machineTypeChanged(const QString& name)
{
    // Changes taken by SetMachine are written only when the machine is saved; saving before
    // the switch keeps them.
    mMachineDir.SaveMachineSettings();
    mMachineDir.LoadMachineSettings(name);
    // Read back after the load; taken earlier, it would hand the previous machine to the resin and
    // support objects.
    const LcdMachine machine = mMachineDir.getMachine();
    mResinDir.SetMachine(machine);
    mSupportDir.setMachine(machine);
}

void ProjectFile::freshResinTempType(const QString& type)
{
    qCDebug(lcAppFolders) << "ProjectFile::freshResinTempType" << type;
    emit ResinTempTypeLoaded(mResinDir.getResinTempType(type));
}

void ProjectFile::addResinTempType(const QString& type)
{
    qCDebug(lcAppFolders) << "ProjectFile::addResinTempType" << type;
    mResinDir.addResinTempType(type);
    // List 0 holds the built-in types and list 1 the custom ones, matching the signal's two
    // parameters.
    emit ResinTypesRefreshed(mResinDir.getResinTypeList(0), mResinDir.getResinTypeList(1));
}

void ProjectFile::delResinTempType(const QString& type)
{
    qCDebug(lcAppFolders) << "ProjectFile::delResinTempType" << type;
    mResinDir.delResinTempType(type);
    emit ResinTypesRefreshed(mResinDir.getResinTypeList(0), mResinDir.getResinTypeList(1));
}

void ProjectFile::resinTempParaChanged(const ResinPara& para)
{
    mResinDir.resinTempParaChanged(para);
}

void ProjectFile::resinTempRaraReset(const QString& type)
{
    mResinDir.resinTempParaReset(type);
    // Emitted after the reset, so the receiver gets the restored values.
    emit ResinTempTypeLoaded(mResinDir.getResinTempType(type));
}

void ProjectFile::resinTypeChanged(const QString& type)
{
    emit ResinTypeLoaded(mResinDir.getResinType(type));
}

void ProjectFile::resinParaChanged(const ResinPara& para)
{
    mResinDir.SetResinPara(para);
}

// Only the type of the given record is used; its other fields are ignored and come back reset in
// the signal.
void ProjectFile::resinParaReset(const ResinPara& para)
{
    mResinDir.ResetResinPara(para.type);
    emit ResinTypeLoaded(mResinDir.getResinType(para.type));
}

void ProjectFile::autoConfigParaChanged(const AutoConfigSlicePara& para)
{
    mResinDir.SetAutoConfigPara(para);
}

void ProjectFile::SupportShapeChanged(int index)
{
    mSupportDir.changeSupportShape(index);
    // The shape is read back because an index without a shape record selects Medium. Nothing is
    // saved in this slot, unlike in ChangeSupportShape.
    emit SupportShapeLoaded(mSupportDir.getSupportShape());
}

void ProjectFile::ChangeSupportShape(const SupportShapePara& shape)
{
    mSupportDir.setSupportShape(shape);
    mSupportDir.SaveSupportShapes();
}

void ProjectFile::ChangeAutoSupportPara(const AutoSupportParameter& para)
{
    mSupportDir.setAutoSupportPara(para);
    mSupportDir.SaveAutoSupportPara();
}

void ProjectFile::resetSupportShapePara()
{
    mSupportDir.resetSupportShapePara();
    // Directly connected receivers run before the save below, so a change they make to the shape
    // is written too.
    emit SupportShapeLoaded(mSupportDir.getSupportShape());
    mSupportDir.SaveSupportShapes();
}

void ProjectFile::resetAutoSupportPara()
{
    mSupportDir.resetAutoSupportPara();
    // This is the only place that emits the signal; after a machine change the parameters must be
    // fetched.
    emit AutoSupportParaLoaded(mSupportDir.getAutoSupportPara());
    mSupportDir.SaveAutoSupportPara();
}
