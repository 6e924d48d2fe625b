/*
 * Builds the settings paths, maps machine types from outside onto the built-in table, checks
 * settings files and runs batches of writes. Both type lookups compare the whole string, case
 * included, and fall back to row 0 with a warning.
 */
#include "appfolders_p.h"

#include "os_wrapper_functions.h"

#include <QFileInfo>
#include <QSettings>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(lcAppFolders, "orl.stagecore.appfolders", QtInfoMsg)

namespace AppFolders {

QString root()
{
    return OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("APPLICATION_DIR"));
}

QString machineTypeFolder()
{
    return root() + QLatin1String("/machine_type/");
}

static bool isBuiltInType(const QString& type)
{
    return std::any_of(std::begin(LcdMachineTypes), std::end(LcdMachineTypes),
                       [&type](const LcdMachine& row) { return row.type == type; });
}

LcdMachine knownMachine(const LcdMachine& machine)
{
    // Only the type is checked: a known machine keeps its other values even where they differ from
    // the table row.
    if (isBuiltInType(machine.type))
        return machine;
    qCWarning(lcAppFolders) << "unknown machine type" << machine.type << "replaced by" << LcdMachineTypes[0].type;
    return LcdMachineTypes[0];
}

QString knownMachineType(const QString& type)
{
    if (isBuiltInType(type))
        return type;
    qCWarning(lcAppFolders) << "unknown machine type" << type << "replaced by" << LcdMachineTypes[0].type;
    return LcdMachineTypes[0].type;
}

bool isReadableSettings(const QString& path)
{
    const QFileInfo info(path);
    // QSettings reports NoError for a file that does not exist, so existence is tested first.
    if (!info.isFile() || !info.isReadable())
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    return settings.status() == QSettings::NoError;
}

void writeAll(FileWrites& writes)
{
    // The writes run on pool threads in no fixed order, so none may depend on another.
    QtConcurrent::blockingMap(writes, [](const std::function<void()>& write) { write(); });
}

} // namespace AppFolders
