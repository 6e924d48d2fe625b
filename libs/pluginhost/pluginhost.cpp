#include "pluginhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

Q_LOGGING_CATEGORY(lcPluginHost, "orl.pluginhost")

namespace PluginHost {

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

QStringList pluginFiles()
{
    // The host's own folder, not the settings root: plugins ship with the executable.
    QDir dir(QCoreApplication::applicationDirPath());
    if (!dir.cd(QStringLiteral("plugins")))
        return {};
    // A QDir sorts by name ignoring case unless told otherwise; NoSort falls back to that.
    QStringList paths;
    const QStringList names = dir.entryList(QDir::Files, QDir::NoSort);
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << dir.absoluteFilePath(name);
    return paths;
}

QObject *loadInstance(const QString &path)
{
    qCDebug(lcPluginHost) << "loadPlugin" << QFileInfo(path).fileName();
    // The loader only locates the library; the instance lives on after it is discarded.
    QPluginLoader loader(path);
    return loader.instance();
}

bool servesSuffix(const QStringList &suffixes, const QString &suffix)
{
    return suffixes.contains(suffix, Qt::CaseInsensitive);
}

} // namespace PluginHost
