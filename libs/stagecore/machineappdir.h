#pragma once
// The current printer model and the machine files "<root>/machine_type/<type>/machine.mac", one
// folder per built-in model. Owned and driven by the settings object (ProjectFile).

#include "appfolders_p.h"
#include "lcdmachine.h"

#include <QString>

class MachineAppDir {
public:
    // The current machine stays empty until the first load; nothing is saved for it.
    MachineAppDir();
    // Saves the current machine's file.
    ~MachineAppDir();
    MachineAppDir(const MachineAppDir&) = delete;
    MachineAppDir& operator=(const MachineAppDir&) = delete;

    // The folder and one folder per built-in model, each when missing.
    void createMachineDirs();
    // The write of each built-in model's machine file that is missing joins writes; existing
    // files are never overwritten.
    void createMachineTypeFiles(AppFolders::FileWrites& writes);

    // Reads the named model's machine file; a type that is not built in reads row 0's.
    void LoadMachineSettings(const QString& type);
    // False when the file could not be written or no machine has been loaded.
    bool SaveMachineSettings();

    LcdMachine getMachine() const;
    void setMachine(const LcdMachine& machine);
    // The built-in row of the machine's type; unchanged when no row has that type.
    void resetMachine(const LcdMachine& machine);
    // The custom model as its machine file holds it; writing leaves the current machine alone.
    LcdMachine getCustomMachine() const;
    bool setCustomMachine(const LcdMachine& machine);

    // The group "machine" of a settings file or configuration. Export gives false when the
    // file could not be written; Import reads what the file holds (a missing file or key as
    // row 0) and gives false when the machine's own file could not be written.
    bool Export(QString path);
    bool Import(QString path);

private:
    QString machineFile(const QString& type) const;

    LcdMachine mMachine;
    QString mFolder;
};
