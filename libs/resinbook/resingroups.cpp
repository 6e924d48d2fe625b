/*
 * Maps the fields of a resin record to INI keys and back. A table row ties a key name to a member
 * pointer, and readKey and writeKey turn a row into a typed QSettings access; read and write walk
 * the same rows, so the two stay in step. The text fields type and currsym are handled by name,
 * outside the table. Opening, flushing and error checks are left to the caller.
 */
#include "resingroups_p.h"

#include <QSettings>

namespace {

// A numeric key of the file: a float written in fixed notation with its decimals, or an
// integer written as a plain number.
struct Key {
    // Either real or count is set, never both; readKey and writeKey choose the float or integer
    // path by testing real.
    const char* name;
    float ResinPara::*real;
    int ResinPara::*count;
    int decimals;
};

constexpr Key real(const char* name, float ResinPara::*field, int decimals)
{
    return {name, field, nullptr, decimals};
}

constexpr Key count(const char* name, int ResinPara::*field)
{
    return {name, nullptr, field, 0};
}

const Key kPrice = real("price", &ResinPara::price, 2);
const Key kVolume = real("volume", &ResinPara::volume, 2);

// The "resinParameter" group, in file order.
const Key kParameters[] = {
    real("minlayerHeight", &ResinPara::minlayerHeight, 3),
    real("maxlayerHeight", &ResinPara::maxlayerHeight, 3),
    real("minoffTime", &ResinPara::minoffTime, 2),
    real("maxoffTime", &ResinPara::maxoffTime, 2),
    count("minbottLayers", &ResinPara::minbottLayers),
    count("maxbottLayers", &ResinPara::maxbottLayers),
    real("layerHeight", &ResinPara::layerHeight, 3),
    real("normalExpTime", &ResinPara::normalExpTime, 2),
    real("offTime", &ResinPara::offTime, 2),
    real("bottExpTime", &ResinPara::bottExpTime, 2),
    count("bottLayers", &ResinPara::bottLayers),
    real("zLiftHeight", &ResinPara::zLiftHeight, 3),
    real("zLiftSpeed", &ResinPara::zLiftSpeed, 3),
    real("zRetractSpeed", &ResinPara::zRetractSpeed, 3),
    count("antiCount", &ResinPara::antiCount),
};

// Needs a float key, since it applies real unchecked. With three decimals 0.05 becomes 0.050.
QString text(const ResinPara& p, const Key& k)
{
    return QString::number(double(p.*k.real), 'f', k.decimals);
}

// A float default travels in the key's own text form, so a missing key reads what a write
// followed by a read would give.
void readKey(QSettings& s, ResinPara& p, const Key& k)
{
    const QString name = QLatin1String(k.name);
    if (k.real)
        p.*k.real = s.value(name, text(p, k)).toFloat();
    else
        p.*k.count = s.value(name, p.*k.count).toInt();
}

void writeKey(QSettings& s, const ResinPara& p, const Key& k)
{
    const QString name = QLatin1String(k.name);
    if (k.real)
        s.setValue(name, text(p, k));
    else
        s.setValue(name, p.*k.count);
}

} // namespace

// The values already in para serve as defaults, so the caller must fill it beforehand; type and
// currsym are taken as stored, without a check against the known symbols.
void ResinGroups::read(QSettings& settings, ResinPara& para)
{
    settings.beginGroup(QStringLiteral("resinProperty"));
    para.type = settings.value(QStringLiteral("type"), para.type).toString();
    readKey(settings, para, kPrice);
    para.currsym = settings.value(QStringLiteral("currsym"), para.currsym).toString();
    readKey(settings, para, kVolume);
    // Closed before the next beginGroup, which would otherwise nest and look under
    // resinProperty/resinParameter.
    settings.endGroup();

    settings.beginGroup(QStringLiteral("resinParameter"));
    for (const Key& k : kParameters)
        readKey(settings, para, k);
    settings.endGroup();
}

// Overwrites the keys of the two groups and leaves other keys alone.
void ResinGroups::write(QSettings& settings, const ResinPara& para)
{
    settings.beginGroup(QStringLiteral("resinProperty"));
    settings.setValue(QStringLiteral("type"), para.type);
    writeKey(settings, para, kPrice);
    settings.setValue(QStringLiteral("currsym"), para.currsym);
    writeKey(settings, para, kVolume);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("resinParameter"));
    for (const Key& k : kParameters)
        writeKey(settings, para, k);
    settings.endGroup();
}
