/*
 * Keeps resin records as INI files in one folder and sorts their names into presets and custom
 * types. Work by type name goes through templatePath(), which gives an empty path for a refused
 * name, and the caller then stops. LoadFrom() and SavePara() work on a bare path and use no state.
 * The two lists are a snapshot: adding or deleting a template does not change them until
 * refreshTypeList() runs.
 */
#include "resintemplate.h"

#include "resinbooklog_p.h"
#include "resingroups_p.h"
#include "resinparaconversation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

class ResinTemplatePrivate {
public:
    QString resinDir;
    QStringList factoryTypeList;
    QStringList customTypeList;
};

ResinTemplate::ResinTemplate(const QString& dir)
    : d(new ResinTemplatePrivate)
{
    d->resinDir = dir;
}

ResinTemplate::~ResinTemplate() = default;

void ResinTemplate::setResinDir(const QString& dir)
{
    d->resinDir = dir;
}

const QStringList& ResinTemplate::getFactoryTypeList()
{
    return d->factoryTypeList;
}

const QStringList& ResinTemplate::getCustomTypeList()
{
    return d->customTypeList;
}

ResinPara ResinTemplate::getResinPara(const QString& type)
{
    const QString path = templatePath(type);
    return path.isEmpty() ? VelmoriaResinPara[0] : LoadFrom(path);
}

ResinPara ResinTemplate::LoadFrom(const QString& path)
{
    ResinPara para = VelmoriaResinPara[0];
    QSettings settings(path, QSettings::IniFormat);
    ResinGroups::read(settings, para);
    qCDebug(lcResinbook) << "ResinTemplate::LoadFrom" << path << para.type;
    return para;
}

bool ResinTemplate::SavePara(const ResinPara& para, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    ResinGroups::write(settings, para);
    // QSettings writes lazily, so status() can tell of a failed write only after sync().
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool ResinTemplate::isValidTypeName(const QString& type)
{
    if (type.isEmpty() || type == QLatin1String(".") || type == QLatin1String(".."))
        return false;
    // Both kinds of slash are refused on any platform. A dot within a name is allowed, so
    // "Grey.v2" is valid.
    return std::none_of(type.cbegin(), type.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

void ResinTemplate::addType(QString restype)
{
    const QString path = templatePath(restype);
    if (path.isEmpty())
        return;
    // A template that already has this name gets these defaults written over its values.
    ResinPara para = VelmoriaCustomResinPara;
    para.type = restype;
    qCDebug(lcResinbook) << "ResinTemplate::addType" << path;
    SavePara(para, path);
}

void ResinTemplate::delType(QString resin)
{
    const QString path = templatePath(resin);
    if (!path.isEmpty())
        QFile::remove(path);
}

void ResinTemplate::refreshTypeList()
{
    const QDir dir(d->resinDir);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.res")}, QDir::Files, QDir::Name | QDir::IgnoreCase);

    d->factoryTypeList = ResinParaConversation::getStringList();

    d->customTypeList.clear();
    for (const QFileInfo& file : files) {
        // This cuts the last suffix only: "Grey.v2.res" gives "Grey.v2", where baseName() would
        // give "Grey" and lose track of the file.
        const QString name = file.completeBaseName();
        // The comparison is exact, so a file that differs from a preset's name in case alone
        // counts as custom.
        const bool preset = std::any_of(std::begin(VelmoriaResinPara), std::end(VelmoriaResinPara),
                                        [&name](const ResinPara& p) { return p.type == name; });
        if (!preset)
            d->customTypeList << name;
    }
}

void ResinTemplate::setResinPara(const ResinPara& para)
{
    const QString path = templatePath(para.type);
    if (path.isEmpty())
        return;
    qCDebug(lcResinbook) << "ResinTemplate::setResinPara" << path << para.type;
    SavePara(para, path);
}

QString ResinTemplate::templatePath(const QString& type) const
{
    if (!isValidTypeName(type)) {
        qCWarning(lcResinbook) << "ResinTemplate: refused resin name" << type;
        return QString();
    }
    // Plain joining: "resins/" and "Grey" give "resins/Grey.res", while a folder without its
    // trailing separator would give "resinsGrey.res".
    return d->resinDir + type + QLatin1String(".res");
}
