#pragma once
// How every host finds the file plugin for a suffix: the plugin files beside the running
// executable are tried in name order ignoring case, and the first whose root object casts to
// the wanted interface and serves the suffix (ignoring case) creates the file object.
// Works for any interface with GetSuffixes() and Create() declared with Q_DECLARE_INTERFACE.

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace PluginHost {

// "<folder of the running executable>/plugins".
QString pluginFolder();

// Absolute paths of the plain files in the plugin folder, in the order hosts try them;
// empty when the folder is missing.
QStringList pluginFiles();

// The root object of the plugin at path, or null when the file is not a loadable plugin.
// Plugins stay loaded for the life of the process.
QObject *loadInstance(const QString &path);

bool servesSuffix(const QStringList &suffixes, const QString &suffix);

enum class Search {
    FirstFile,    // go on past a plugin whose Create() gives null
    FirstServing, // stop at the first plugin that serves the suffix
};

// A new file object for suffix from the plugins that cast to Interface; null when none serves.
template <class Interface>
auto createFile(const QString &suffix, Search search = Search::FirstFile)
    -> decltype(std::declval<Interface &>().Create())
{
    for (const QString &path : pluginFiles()) {
        Interface *candidate = qobject_cast<Interface *>(loadInstance(path));
        if (!candidate || !servesSuffix(candidate->GetSuffixes(), suffix))
            continue;
        auto file = candidate->Create();
        if (file || search == Search::FirstServing)
            return file;
    }
    return {};
}

} // namespace PluginHost
