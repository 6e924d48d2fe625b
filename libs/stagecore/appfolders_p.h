#pragma once
// What the folder objects and the settings object share: where the settings live, which outside
// texts may become folder and file names there, and which files an import may read.

#include "lcdmachine.h"

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcAppFolders)

namespace AppFolders {

// The row of LcdMachineTypes whose values the user may change in its machine file.
constexpr int kCustomMachineRow = 7;

// The settings root, without a trailing separator.
QString root();
// The folder that holds one folder per machine, with a trailing separator.
QString machineTypeFolder();

// A machine's type names its folder, and types arrive from the settings file, imported
// configurations and hand-edited machine files, so only the built-in types are taken: any other
// machine, an empty type included, becomes row 0 of LcdMachineTypes.
LcdMachine knownMachine(const LcdMachine& machine);
QString knownMachineType(const QString& type);
// An existing regular file that QSettings reads without an access or format error.
bool isReadableSettings(const QString& path);

// Files a first start writes, one call each.
using FileWrites = std::vector<std::function<void()>>;
// Runs the writes side by side and returns when all are done. Each stays one atomic QSettings
// write that reaches the disk before it takes its name, but their waits on the disk overlap
// instead of adding up (a first start writes some seventy files).
void writeAll(FileWrites& writes);

} // namespace AppFolders
