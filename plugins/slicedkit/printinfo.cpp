/*
 * Writes the summary values into an INI group, with volume and cost as text of three decimals
 * (12.5 becomes "12.500"), and syncs before returning so that a reader finds the new values on
 * disk.
 */
#include "printinfo.h"

#include <QSettings>

void WritePrintInfo(const QString &iniPath, const PrintInfo &info)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("printinfo"));
    settings.setValue(QStringLiteral("layer_count"), QString::number(info.layerCount));
    settings.setValue(QStringLiteral("volume"), QString::number(info.volume, 'f', 3));
    settings.setValue(QStringLiteral("print_time"), QString::number(info.printTime));
    settings.setValue(QStringLiteral("cost"), QString::number(info.cost, 'f', 3));
    settings.setValue(QStringLiteral("cost_currency"), info.costCurrency);
    settings.setValue(QStringLiteral("individual_layer"), info.individualLayer);
    settings.endGroup();
    settings.sync();
}
