/*
 * Maps a folder tag to an absolute path and creates the folder, preferring an environment variable
 * over the standard location. Function-local statics keep the results, so the variables and the
 * application name must be set before the first call.
 */
#include "os_wrapper_functions.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString resolveFolder(const char *overrideVariable, QStandardPaths::StandardLocation location,
                      const QString &subfolder)
{
    QString path = qEnvironmentVariable(overrideVariable);
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(location);
        // Only the standard location gets the subfolder; an override is used as given.
        if (!subfolder.isEmpty()) path += QLatin1Char('/') + subfolder;
    }
    // A relative override is resolved against the working directory at this moment.
    path = QDir::cleanPath(QDir(path).absolutePath());
    QDir().mkpath(path);
    return path;
}

} // namespace

QString OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(const QString &tag)
{
    // Resolved once: callers build paths from these in constructors and rely on them not moving.
    if (tag == QLatin1String("APPLICATION_DIR")) {
        static const QString dir =
            resolveFolder("ORLINDESK_APP_DIR", QStandardPaths::AppLocalDataLocation, QString());
        return dir;
    }
    if (tag == QLatin1String("TEMP_DIR")) {
        static const QString dir =
            resolveFolder("ORLINDESK_TEMP_DIR", QStandardPaths::CacheLocation, QStringLiteral("work"));
        return dir;
    }
    return QString();
}
