/*
 * Loads and saves a slicing configuration through one QSettings object per call. Read starts from
 * a default configuration and lets stored keys replace its fields; Write stores the same keys and
 * then flushes them. One key table drives the Ranges subgroup in both directions, so a row added
 * there is read and written alike. The resin values go through ResinGroups, outside the autoConfig
 * group.
 */
#include "autoconfigsliceparafile.h"

#include "resingroups_p.h"

#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("autoConfig");
const QString kRanges = QStringLiteral("Ranges");

// The stored range keys in file order; a null count field marks a float key.
struct RangeKey {
    // Exactly one of the two member pointers is set in a row; the loops test count first and then
    // apply real unchecked.
    const char* name;
    float SliceParaRange::*real;
    int SliceParaRange::*count;
};

const RangeKey kRangeKeys[] = {
    {"zHeightMin", &SliceParaRange::zHeightMin, nullptr},
    {"zHeightMax", &SliceParaRange::zHeightMax, nullptr},
    {"zHeightSteps", nullptr, &SliceParaRange::zHeightSteps},
    {"expTimeMin", &SliceParaRange::expTimeMin, nullptr},
    {"expTimeMax", &SliceParaRange::expTimeMax, nullptr},
    {"expTimeSteps", nullptr, &SliceParaRange::expTimeSteps},
    {"zLiftSpeedMin", &SliceParaRange::zLiftSpeedMin, nullptr},
    {"zLiftSpeedMax", &SliceParaRange::zLiftSpeedMax, nullptr},
    {"zLiftSpeedSteps", nullptr, &SliceParaRange::zLiftSpeedSteps},
    {"liquidHeight", &SliceParaRange::liquidHeight, nullptr},
    {"LiftCompenHeight", &SliceParaRange::LiftCompenHeight, nullptr},
};

// Fixed notation with three decimals, so 0.4f is stored as 0.400 and finer digits are lost.
QString text(float value)
{
    return QString::number(double(value), 'f', 3);
}

bool isPreference(int p)
{
    return p == AutoConfigSlicePara::Quality || p == AutoConfigSlicePara::Speed || p == AutoConfigSlicePara::HighSpeed;
}

} // namespace

AutoConfigSlicePara AutoConfigSliceParaFile::Read(const QString& path)
{
    AutoConfigSlicePara para;
    QSettings settings(path, QSettings::IniFormat);
    // Runs before beginGroup because ResinGroups expects the top level; inside the group it would
    // look under autoConfig/resinProperty.
    ResinGroups::read(settings, para.para);

    settings.beginGroup(kGroup);
    para.mode = settings.value(QStringLiteral("mode"), para.mode).toInt();
    // The preference indexes tables of the panel and of AdjustPrefer: a value that is none of
    // the three keeps the default.
    const int prefer = settings.value(QStringLiteral("prefer"), int(para.prefer)).toInt();
    // A stored 7, for example, leaves Speed in place.
    if (isPreference(prefer))
        para.prefer = AutoConfigSlicePara::PrintPrefer(prefer);
    readLayerParaRange(&settings, para.range);
    settings.endGroup();
    return para;
}

bool AutoConfigSliceParaFile::Write(const QString& path, const AutoConfigSlicePara& para)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("mode"), para.mode);
    settings.setValue(QStringLiteral("prefer"), int(para.prefer));
    writeLayerParaRange(&settings, para.range);
    settings.endGroup();
    ResinGroups::write(settings, para.para);
    // Without sync the file could be written only when settings is destroyed, too late for the
    // status returned here.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The field's current value is the default for its key, passed as text for a float, so a missing
// key turns 0.12345 into 0.123.
void AutoConfigSliceParaFile::readLayerParaRange(QSettings* settings, SliceParaRange& range)
{
    settings->beginGroup(kRanges);
    for (const RangeKey& k : kRangeKeys) {
        const QString name = QLatin1String(k.name);
        if (k.count)
            range.*k.count = settings->value(name, range.*k.count).toInt();
        else
            range.*k.real = settings->value(name, text(range.*k.real)).toFloat();
    }
    settings->endGroup();
}

void AutoConfigSliceParaFile::writeLayerParaRange(QSettings* settings, const SliceParaRange& range)
{
    settings->beginGroup(kRanges);
    for (const RangeKey& k : kRangeKeys) {
        const QString name = QLatin1String(k.name);
        if (k.count)
            settings->setValue(name, range.*k.count);
        else
            settings->setValue(name, text(range.*k.real));
    }
    settings->endGroup();
}
