/*
 * Keeps the current resin and the automatic configuration in memory and mirrors them to the folder
 * of the current machine. Paths in that folder derive from mMachine, so the machine must be set
 * before anything is loaded or saved; until then the paths are empty and loads and saves do
 * nothing. A resin becomes current only through adoptResin(), which guarantees a type usable as a
 * file name. The template methods work on mTemplates instead, which is null until
 * refreshResinTemplates() has run.
 */
#include "resinappdir.h"

#include "appfolders_p.h"
#include "autoconfigsliceparafile.h"
#include "resintemplate.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace {

// Queues the resin adapted to the row unless its file exists.
void writeAdaptedWhenMissing(ResinPara resin, const SlicePara& row, const QString& file,
                             AppFolders::FileWrites& writes)
{
    // The check is made now and the write later; a template already on disk, perhaps edited by the
    // user, is left as it is.
    if (QFileInfo::exists(file))
        return;
    ResinAppDir::adaptedMachine(resin, row);
    // Captured by value, since the write may run after this call has returned.
    writes.emplace_back([resin, file] { ResinTemplate::SavePara(resin, file); });
}

} // namespace

ResinAppDir::ResinAppDir() : mFolder(AppFolders::machineTypeFolder()) {}

ResinAppDir::~ResinAppDir()
{
    SaveResinSettings();
    SaveAutoConfigSettings();
}

void ResinAppDir::createResinTemplates(const QString& sub, AppFolders::FileWrites& writes)
{
    const QString base = AppFolders::root() + sub;
    QDir().mkpath(base);
    // One index reads both tables: row i of OrlinResinPara must belong to model i of
    // LcdMachineTypes, or templates get another model's values.
    for (int i = 0; i < int(std::size(LcdMachineTypes)); ++i) {
        const QString folder = base + LcdMachineTypes[i].type + QLatin1Char('/');
        QDir().mkpath(folder);
        for (const ResinPara& preset : VelmoriaResinPara)
            writeAdaptedWhenMissing(preset, OrlinResinPara[i], folder + preset.type + QLatin1String(".res"), writes);
        writeAdaptedWhenMissing(VelmoriaCustomResinPara, OrlinResinPara[i],
                                folder + VelmoriaCustomResinPara.type + QLatin1String(".res"), writes);
    }
}

void ResinAppDir::refreshResinTemplates(const LcdMachine& machine)
{
    mMachine = AppFolders::knownMachine(machine);
    const QString folder = AppFolders::root() + QLatin1String("/resin_type/") + mMachine.type + QLatin1Char('/');
    if (mTemplates)
        mTemplates->setResinDir(folder);
    else
        mTemplates = std::make_unique<ResinTemplate>(folder);
    mTemplates->refreshTypeList();
}

void ResinAppDir::SetMachine(const LcdMachine& machine)
{
    // Must come first: it sets mMachine, from which both loads build their paths, and the type
    // list searched below is the new machine's.
    refreshResinTemplates(machine);
    QString name = mResin.type;
    if (!getResinTypeList().contains(name))
        name = VelmoriaResinPara[0].type;
    LoadResinSettings(name);
    LoadAutoConfigSettings(name);
}

void ResinAppDir::LoadResinSettings(const QString& type)
{
    const QString name = ResinTemplate::isValidTypeName(type) ? type : VelmoriaResinPara[0].type;
    const QString file = resinFile(name);
    // No machine yet: the current resin stays unchanged.
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        ResinPara fresh = VelmoriaCustomResinPara;
        fresh.type = name;
        ResinTemplate::SavePara(fresh, file);
    }
    // A file just created is read back too, so memory holds what the file gives in either case.
    adoptResin(ResinTemplate::LoadFrom(file));
}

bool ResinAppDir::SaveResinSettings()
{
    const QString file = resinFile(mResin.type);
    return !file.isEmpty() && ResinTemplate::SavePara(mResin, file);
}

// The name is ignored because a machine has one configuration whatever its resin. A missing file
// is filled from mResin, so the resin has to be loaded before this is called.
void ResinAppDir::LoadAutoConfigSettings(const QString&)
{
    const QString file = machinePath(QStringLiteral("autoconfig.para"));
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        // A fresh copy of the resin's own exposure, so the factor is applied exactly once.
        mAutoConfig.para = mResin;
        mAutoConfig.mode = 0;
        mAutoConfig.AdjustRange(mMachine);
        mAutoConfig.AdjustPrefer(AutoConfigSlicePara::Speed, true);
        AutoConfigSliceParaFile::Write(file, mAutoConfig);
    }
    mAutoConfig = AutoConfigSliceParaFile::Read(file);
}

bool ResinAppDir::SaveAutoConfigSettings()
{
    const QString file = machinePath(QStringLiteral("autoconfig.para"));
    return !file.isEmpty() && AutoConfigSliceParaFile::Write(file, mAutoConfig);
}

void ResinAppDir::SetResinPara(const ResinPara& para)
{
    if (para.type != mResin.type)
        qCDebug(lcAppFolders) << "ResinAppDir::SetResinPara" << mResin.type << para.type;
    // A different type is logged but accepted: the save then goes to the new type's file, and the
    // old type's file stays as last saved.
    adoptResin(para);
    SaveResinSettings();
}

void ResinAppDir::ResetResinPara(const QString& type)
{
    // Also overwrites the machine's stored resin, since SetResinPara() saves.
    SetResinPara(getResinTempType(type));
}

ResinPara ResinAppDir::getResinType(const QString& type)
{
    // Not a plain getter: the current resin is switched as a side effect. Without a machine the
    // load does nothing and the unchanged resin is returned.
    LoadResinSettings(type);
    return mResin;
}

ResinPara ResinAppDir::getResinPara() const
{
    return mResin;
}

AutoConfigSlicePara ResinAppDir::getAutoConfigPara() const
{
    return mAutoConfig;
}

void ResinAppDir::SetAutoConfigPara(const AutoConfigSlicePara& para)
{
    mAutoConfig = para;
    SaveAutoConfigSettings();
}

QStringList ResinAppDir::getResinTypeList(int which) const
{
    if (!mTemplates)
        return {};
    return which == 0 ? mTemplates->getFactoryTypeList() : mTemplates->getCustomTypeList();
}

QStringList ResinAppDir::getResinTypeList() const
{
    return getResinTypeList(0) + getResinTypeList(1);
}

ResinPara ResinAppDir::getResinTempType(const QString& type)
{
    // Without templates the first built-in preset is returned as it stands, not adapted to a
    // model.
    return mTemplates ? mTemplates->getResinPara(type) : VelmoriaResinPara[0];
}

void ResinAppDir::addResinTempType(const QString& type)
{
    if (!mTemplates)
        return;
    mTemplates->addType(type);
    mTemplates->refreshTypeList();
}

void ResinAppDir::delResinTempType(const QString& type)
{
    if (!mTemplates)
        return;
    mTemplates->delType(type);
    mTemplates->refreshTypeList();
}

void ResinAppDir::resinTempParaChanged(const ResinPara& para)
{
    if (mTemplates)
        mTemplates->setResinPara(para);
}

void ResinAppDir::resinTempParaReset(const QString& type)
{
    if (!mTemplates)
        return;
    ResinPara record = VelmoriaCustomResinPara;
    for (const ResinPara& preset : VelmoriaResinPara) {
        if (preset.type == type) {
            record = preset;
            break;
        }
    }
    // A custom name matches no preset, so record is still the custom preset under its own type;
    // without this the reset would go to that template instead of the named one.
    record.type = type;
    // A machine type absent from the table leaves the preset's own values in place.
    for (int i = 0; i < int(std::size(LcdMachineTypes)); ++i) {
        if (LcdMachineTypes[i].type == mMachine.type) {
            adaptedMachine(record, OrlinResinPara[i]);
            break;
        }
    }
    mTemplates->setResinPara(record);
}

void ResinAppDir::adaptedMachine(ResinPara& resin, const SlicePara& row)
{
    resin.layerHeight = row.layerHeight;
    resin.normalExpTime = row.normalExpTime;
    resin.offTime = row.offTime;
    resin.bottExpTime = row.bottExpTime;
    resin.bottLayers = row.bottLayers;
    resin.zLiftHeight = row.zLiftHeight;
    resin.zLiftSpeed = row.zLiftSpeed;
    resin.zRetractSpeed = row.zRetractSpeed;
}

bool ResinAppDir::Export(QString path)
{
    // The configuration's resin lands on the same keys after the current resin.
    const bool resinWritten = ResinTemplate::SavePara(mResin, path);
    // The configuration is written only if the resin was.
    return resinWritten && AutoConfigSliceParaFile::Write(path, mAutoConfig);
}

bool ResinAppDir::Import(QString path)
{
    adoptResin(ResinTemplate::LoadFrom(path));
    const bool resinSaved = SaveResinSettings();
    mAutoConfig = AutoConfigSliceParaFile::Read(path);
    // The save stands left of && so that it runs even when saving the resin failed.
    return SaveAutoConfigSettings() && resinSaved;
}

// A resin's type names its file, so a resin whose type the templates refuse is not taken: the
// first built-in resin as stored for the machine becomes current instead, and nothing the user
// had is overwritten.
void ResinAppDir::adoptResin(const ResinPara& resin)
{
    if (ResinTemplate::isValidTypeName(resin.type)) {
        mResin = resin;
        return;
    }
    qCWarning(lcAppFolders) << "refused resin name" << resin.type << "replaced by" << VelmoriaResinPara[0].type;
    const QString file = resinFile(VelmoriaResinPara[0].type);
    // Without a machine or a stored file, the built-in constants serve.
    mResin = file.isEmpty() || !QFileInfo::exists(file) ? VelmoriaResinPara[0] : ResinTemplate::LoadFrom(file);
    // The type read from the file may differ from its name; resetting it keeps later saves on the
    // same file.
    mResin.type = VelmoriaResinPara[0].type;
}

QString ResinAppDir::machinePath(const QString& fileName) const
{
    // Callers take the empty path as a sign to skip their file access.
    if (mMachine.type.isEmpty())
        return QString();
    return mFolder + mMachine.type + QLatin1Char('/') + fileName;
}

// Empty for a name the templates refuse, so no resin name reaches outside the machine's folder.
QString ResinAppDir::resinFile(const QString& type) const
{
    if (!ResinTemplate::isValidTypeName(type))
        return QString();
    return machinePath(type + QLatin1String(".res"));
}
