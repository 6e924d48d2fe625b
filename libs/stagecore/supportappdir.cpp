/*
 * Keeps the support shapes and automatic-support parameters of one machine type in memory and
 * moves them to and from an INI file. A single key table drives both reading and writing of shape
 * groups, so the two directions cannot drift apart. setMachine chooses the file, has it made from
 * the presets when absent and loads it; setters and resets then change memory only, until a save
 * or the destructor writes the records back. Loading overwrites the records in memory, so edits
 * for the previous machine have to be saved before switching. Without a machine type the file path
 * is empty, and loads and saves do nothing.
 */
#include "supportappdir.h"

#include "appfolders_p.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {

// Shared by the reader and the writer; under another name, existing files would read as the
// defaults.
const QString kAutoSupports = QStringLiteral("AutoSupports");

// One key of a shape group, in file order: a text field or a float field of the record.
struct ShapeKey {
    // Exactly one of the two accessors is set in a row. The loops test text alone and otherwise
    // call real, so a row with neither would call a null pointer.
    const char* name;
    QString* (*text)(SupportShapePara&);
    float* (*real)(SupportShapePara&);
};

// The names are the file format: a renamed key makes stored values read as the preset. Some differ
// from the field they fill, for example raftHeight goes to raft.thickness and bottPenetrate to
// bott.contactDepth.
const ShapeKey kShapeKeys[] = {
    {"shapeType", [](SupportShapePara& p) { return &p.typeName; }, nullptr},
    {"contactShape", [](SupportShapePara& p) { return &p.top.contactShape; }, nullptr},
    {"topPenetrate", nullptr, [](SupportShapePara& p) { return &p.top.contactDepth; }},
    {"contactDiameter", nullptr, [](SupportShapePara& p) { return &p.top.contactDiameter; }},
    {"topShape", [](SupportShapePara& p) { return &p.top.shape; }, nullptr},
    {"topDiameter", nullptr, [](SupportShapePara& p) { return &p.top.diameter; }},
    {"topLength", nullptr, [](SupportShapePara& p) { return &p.top.length; }},
    {"topAngle", nullptr, [](SupportShapePara& p) { return &p.top.angle; }},
    {"midShape", [](SupportShapePara& p) { return &p.mid.shape; }, nullptr},
    {"midDiameter", nullptr, [](SupportShapePara& p) { return &p.mid.diameter; }},
    {"midLength", nullptr, [](SupportShapePara& p) { return &p.mid.length; }},
    {"bottShape", [](SupportShapePara& p) { return &p.bott.shape; }, nullptr},
    {"bottDiameter", nullptr, [](SupportShapePara& p) { return &p.bott.diameter; }},
    {"bottThickness", nullptr, [](SupportShapePara& p) { return &p.bott.thickness; }},
    {"bottPenetrate", nullptr, [](SupportShapePara& p) { return &p.bott.contactDepth; }},
    {"bottContactShape", [](SupportShapePara& p) { return &p.bott.contactShape; }, nullptr},
    {"bottContactDiameter", nullptr, [](SupportShapePara& p) { return &p.bott.contactDiameter; }},
    {"raftShape", [](SupportShapePara& p) { return &p.raft.shape; }, nullptr},
    {"raftHeight", nullptr, [](SupportShapePara& p) { return &p.raft.thickness; }},
    {"raftInner", nullptr, [](SupportShapePara& p) { return &p.raft.inner; }},
    {"raftAngle", nullptr, [](SupportShapePara& p) { return &p.raft.angle; }},
};

// Formats with a decimal point whatever the user's locale, so files can move between systems.
// 0.12345 becomes "0.123", and a positive value below 0.0005 becomes "0.000".
QString fixed3(float value)
{
    return QString::number(double(value), 'f', 3);
}

// A value that is not what its key stores (a file damaged by hand or on disk) reads as the
// default, as a missing key does. A float default travels as the text a file would hold, so it
// reads exactly what a written key would.
float readReal(const QSettings& settings, const QString& key, float fallback)
{
    // A missing key gives an empty string, which fails the conversion. The finite check is needed
    // because toFloat accepts "nan" and "inf". The default goes through fixed3 as well: a preset
    // of 0.12345 comes back as 0.123, the same as after a save and a load.
    bool ok = false;
    const float value = settings.value(key).toString().toFloat(&ok);
    return ok && std::isfinite(value) ? value : fixed3(fallback).toFloat();
}

bool readBool(const QSettings& settings, const QString& key, bool fallback)
{
    // QSettings writes a bool as "true" or "false"; "1" and "0" are accepted too. The comparison
    // is case-sensitive, so "True" gives the fallback.
    const QString text = settings.value(key).toString();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

bool synced(QSettings& settings)
{
    // setValue changes only the settings object's memory. Without this sync the file would be
    // written in the destructor, too late to report a failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The shape is taken by value because the table's accessors need a non-const reference.
void writeShapeGroup(QSettings& settings, SupportShapePara shape, const QString& group)
{
    settings.beginGroup(group);
    for (const ShapeKey& k : kShapeKeys) {
        const QString key = QLatin1String(k.name);
        if (k.text)
            settings.setValue(key, *k.text(shape));
        else
            settings.setValue(key, fixed3(*k.real(shape)));
    }
    // Leaving the group matters: otherwise the next shape's keys would nest below this one.
    settings.endGroup();
}

void writeAutoSupportGroup(QSettings& settings, const AutoSupportParameter& para)
{
    settings.beginGroup(kAutoSupports);
    settings.setValue(QStringLiteral("angle"), fixed3(para.angle));
    settings.setValue(QStringLiteral("distance"), fixed3(para.distance));
    settings.setValue(QStringLiteral("density"), fixed3(para.density));
    settings.setValue(QStringLiteral("style"), para.style);
    // The number is stored as a yes or no, so a fill of 3 is written as true and reads back as 1.
    settings.setValue(QStringLiteral("fill"), para.fill != 0);
    settings.setValue(QStringLiteral("hollowsupport"), para.hollow);
    settings.endGroup();
}

// The three shape groups, and the automatic-support group when given, in one write.
bool writeAll(const QString& path, const SupportShapePara (&shapes)[3], const AutoSupportParameter* para)
{
    // Opening an existing file keeps the keys that are not set here, so a save without parameters
    // leaves the "AutoSupports" group as it was.
    QSettings settings(path, QSettings::IniFormat);
    for (int i = 0; i < 3; ++i)
        writeShapeGroup(settings, shapes[i], SupportShapeType[i]);
    if (para)
        writeAutoSupportGroup(settings, *para);
    return synced(settings);
}

} // namespace

SupportAppDir::SupportAppDir() : mFolder(AppFolders::machineTypeFolder()) {}

SupportAppDir::~SupportAppDir()
{
    // Both calls go to the same file, each leaving the other's groups alone. Their results are
    // dropped, since a destructor has nobody to tell.
    SaveSupportShapes();
    SaveAutoSupportPara();
}

void SupportAppDir::setMachine(const LcdMachine& machine)
{
    // Must come before the loads, which build the file path from mMachine.
    mMachine = AppFolders::knownMachine(machine);
    LoadSupportShapes();
    LoadAutoSupportPara();
}

void SupportAppDir::createWhenMissing()
{
    const QString file = supportFile();
    if (file.isEmpty() || QFileInfo::exists(file))
        return;
    // Writes the presets, not the records in memory, so a new machine does not inherit the values
    // of the one before. A failed write needs no handling here: the read that follows finds no
    // keys and yields the presets.
    writeAll(file, SupportShapeStructArray, &autoArborPara);
}

void SupportAppDir::LoadSupportShapes()
{
    createWhenMissing();
    const QString file = supportFile();
    if (file.isEmpty())
        return;
    for (int i = 0; i < 3; ++i)
        mShapes[i] = readSupportShape(file, i);
}

void SupportAppDir::LoadAutoSupportPara()
{
    createWhenMissing();
    const QString file = supportFile();
    if (!file.isEmpty())
        mAutoSupport = readAutoSupportPara(file);
}

bool SupportAppDir::SaveSupportShapes()
{
    const QString file = supportFile();
    return !file.isEmpty() && writeAll(file, mShapes, nullptr);
}

bool SupportAppDir::SaveAutoSupportPara()
{
    const QString file = supportFile();
    return !file.isEmpty() && writeAutoSupportPara(mAutoSupport, file);
}

SupportShapePara SupportAppDir::readSupportShape(const QString& path, int index)
{
    // Done first because the index goes into two arrays unchecked; 7, for example, reads Medium's
    // preset and group.
    index = shapeIndex(index);
    // Starting from the preset lets the loop use each field's present value as the fallback for
    // its key.
    SupportShapePara shape = SupportShapeStructArray[index];
    const QSettings settings(path, QSettings::IniFormat);
    // Full keys such as "Medium/topAngle" are used because beginGroup cannot be called on const
    // settings.
    const QString group = SupportShapeType[index] + QLatin1Char('/');
    for (const ShapeKey& k : kShapeKeys) {
        const QString key = group + QLatin1String(k.name);
        if (k.text)
            *k.text(shape) = settings.value(key, *k.text(shape)).toString();
        else
            *k.real(shape) = readReal(settings, key, *k.real(shape));
    }
    // The stored preset name decides the shape-type number, whatever group it stands in.
    shape.getSupportShapeType(shape.typeName);
    return shape;
}

bool SupportAppDir::writeSupportShape(const SupportShapePara& shape, const QString& group, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    writeShapeGroup(settings, shape, group);
    return synced(settings);
}

AutoSupportParameter SupportAppDir::readAutoSupportPara(const QString& path)
{
    AutoSupportParameter para = autoArborPara;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kAutoSupports);
    para.angle = readReal(settings, QStringLiteral("angle"), para.angle);
    para.distance = readReal(settings, QStringLiteral("distance"), para.distance);
    para.density = readReal(settings, QStringLiteral("density"), para.density);
    para.style = settings.value(QStringLiteral("style"), para.style).toInt();
    para.fill = readBool(settings, QStringLiteral("fill"), para.fill != 0) ? 1 : 0;
    para.hollow = readBool(settings, QStringLiteral("hollowsupport"), para.hollow);
    settings.endGroup();
    return para;
}

bool SupportAppDir::writeAutoSupportPara(const AutoSupportParameter& para, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    writeAutoSupportGroup(settings, para);
    return synced(settings);
}

void SupportAppDir::changeSupportShape(int index)
{
    // The other assignment of mCurrent is its Medium initializer, so it stays within 0 to 2 and
    // the accessors can index without a check.
    mCurrent = shapeIndex(index);
}

SupportShapePara SupportAppDir::getSupportShape() const
{
    return mShapes[mCurrent];
}

void SupportAppDir::setSupportShape(const SupportShapePara& shape)
{
    mShapes[mCurrent] = shape;
}

AutoSupportParameter SupportAppDir::getAutoSupportPara() const
{
    return mAutoSupport;
}

void SupportAppDir::setAutoSupportPara(const AutoSupportParameter& para)
{
    mAutoSupport = para;
}

void SupportAppDir::resetSupportShapePara()
{
    mShapes[mCurrent] = SupportShapeStructArray[mCurrent];
}

void SupportAppDir::resetAutoSupportPara()
{
    mAutoSupport = autoArborPara;
}

bool SupportAppDir::Export(QString path)
{
    // Takes the records in memory, unsaved edits included, and needs no machine.
    return writeAll(path, mShapes, &mAutoSupport);
}

bool SupportAppDir::Import(QString path, const LcdMachine& machine)
{
    // Set before the saves below, which write to this machine's file and not to the imported one.
    mMachine = AppFolders::knownMachine(machine);
    for (int i = 0; i < 3; ++i)
        mShapes[i] = readSupportShape(path, i);
    const bool shapesSaved = SaveSupportShapes();
    mAutoSupport = readAutoSupportPara(path);
    // The parameters are saved first in this expression so that a failed shape save cannot skip
    // them.
    return SaveAutoSupportPara() && shapesSaved;
}

int SupportAppDir::shapeIndex(int index)
{
    return index >= SupportShapePara::Light && index <= SupportShapePara::Heavy ? index : int(SupportShapePara::Medium);
}

QString SupportAppDir::supportFile() const
{
    if (mMachine.type.isEmpty())
        return QString();
    // The folder and type are joined without a separator, so mFolder has to end with a slash.
    return mFolder + mMachine.type + QLatin1String("/supports.para");
}
