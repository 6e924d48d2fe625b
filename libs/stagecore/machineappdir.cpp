/*
 * Keeps one machine description in memory and maps it to a file path built from its type. What is
 * loaded, set or imported passes through AppFolders::knownMachine first, and saving derives the
 * target file from the type then held, so a load or set has to come before a save.
 */
#include "machineappdir.h"

#include "appfolders_p.h"
#include "lcdmachinefile.h"

#include <QDir>
#include <QFileInfo>

MachineAppDir::MachineAppDir() : mFolder(AppFolders::machineTypeFolder()) {}

MachineAppDir::~MachineAppDir()
{
    // The result is dropped here, so a caller that has to know whether the file was written saves
    // before destruction.
    SaveMachineSettings();
}

void MachineAppDir::createMachineDirs()
{
    QDir().mkpath(mFolder);
    for (const LcdMachine& row : LcdMachineTypes)
        QDir().mkpath(mFolder + row.type);
}

void MachineAppDir::createMachineTypeFiles(AppFolders::FileWrites& writes)
{
    for (const LcdMachine& row : LcdMachineTypes) {
        const QString file = machineFile(row.type);
        // Existence is tested now but the write runs later, when the caller works through the
        // list, so file and row are captured by value.
        if (!QFileInfo::exists(file))
            writes.emplace_back([file, row] { LcdMachineFile::Write(file, row); });
    }
}

void MachineAppDir::LoadMachineSettings(const QString& type)
{
    mMachine = AppFolders::knownMachine(LcdMachineFile::Read(machineFile(AppFolders::knownMachineType(type))));
}

bool MachineAppDir::SaveMachineSettings()
{
    // An empty type would name a file directly in the root folder instead of in a model's folder.
    if (mMachine.type.isEmpty())
        return false;
    return LcdMachineFile::Write(machineFile(mMachine.type), mMachine);
}

LcdMachine MachineAppDir::getMachine() const
{
    return mMachine;
}

void MachineAppDir::setMachine(const LcdMachine& machine)
{
    mMachine = AppFolders::knownMachine(machine);
}

void MachineAppDir::resetMachine(const LcdMachine& machine)
{
    for (const LcdMachine& row : LcdMachineTypes) {
        if (row.type == machine.type) {
            mMachine = row;
            return;
        }
    }
}

LcdMachine MachineAppDir::getCustomMachine() const
{
    return LcdMachineFile::Read(machineFile(LcdMachineTypes[AppFolders::kCustomMachineRow].type));
}

bool MachineAppDir::setCustomMachine(const LcdMachine& machine)
{
    return LcdMachineFile::Write(machineFile(LcdMachineTypes[AppFolders::kCustomMachineRow].type), machine);
}

bool MachineAppDir::Export(QString path)
{
    return LcdMachineFile::Write(path, mMachine);
}

bool MachineAppDir::Import(QString path)
{
    // The current machine is replaced before saving and stays replaced when the save fails.
    mMachine = AppFolders::knownMachine(LcdMachineFile::Read(path));
    return SaveMachineSettings();
}

// Only ever called with a built-in type, so the path stays inside the folder.
QString MachineAppDir::machineFile(const QString& type) const
{
    return mFolder + type + QLatin1String("/machine.mac");
}
