/*
 * Converts a printer model to and from the "machine" group of an INI file. Read starts from a
 * built-in model and lays the file's values over it, while Write stores the fields together with
 * two derived sizes. Both go through QSettings, and fixed2 gives the decimals their written form.
 */
#include "lcdmachinefile.h"

#include <QSettings>

namespace {

QString fixed2(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

LcdMachine LcdMachineFile::Read(const QString& path)
{
    LcdMachine m = LcdMachineTypes[0];
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    // Each default goes in as the text a file would hold, so a missing key reads exactly the
    // value a written one would.
    m.type = settings.value(QStringLiteral("type"), m.type).toString();
    m.suffix = settings.value(QStringLiteral("suffix"), m.suffix).toString();
    m.xRes = settings.value(QStringLiteral("xres"), QString::number(m.xRes)).toInt();
    m.yRes = settings.value(QStringLiteral("yres"), QString::number(m.yRes)).toInt();
    m.xyPixel = settings.value(QStringLiteral("xyPixel"), fixed2(m.xyPixel)).toFloat();
    m.samples = settings.value(QStringLiteral("samples"), QString::number(m.samples)).toInt();
    // Six significant digits turn the float nearest 3.04 back into "3.04", not the longer decimal
    // it really holds.
    m.xBlank = settings.value(QStringLiteral("xblank"), QString::number(m.xBlank, 'g', 6)).toFloat();
    m.yBlank = settings.value(QStringLiteral("yblank"), QString::number(m.yBlank, 'g', 6)).toFloat();
    m.zSize = settings.value(QStringLiteral("zsize"), fixed2(m.zSize)).toFloat();
    settings.endGroup();
    return m;
}

bool LcdMachineFile::Write(const QString& path, const LcdMachine& machine)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("machine"));
    settings.setValue(QStringLiteral("type"), machine.type);
    settings.setValue(QStringLiteral("suffix"), machine.suffix);
    settings.setValue(QStringLiteral("xres"), machine.xRes);
    settings.setValue(QStringLiteral("yres"), machine.yRes);
    settings.setValue(QStringLiteral("xyPixel"), fixed2(machine.xyPixel));
    // The screen sizes are written for other readers of the group: Read skips them, as they follow
    // from resolution and pitch. 1440 pixels of 47.25 um are written as "68.04".
    settings.setValue(QStringLiteral("xsize"), fixed2(machine.xSize()));
    settings.setValue(QStringLiteral("ysize"), fixed2(machine.ySize()));
    settings.setValue(QStringLiteral("samples"), machine.samples);
    settings.setValue(QStringLiteral("xblank"), fixed2(machine.xBlank));
    settings.setValue(QStringLiteral("yblank"), fixed2(machine.yBlank));
    settings.setValue(QStringLiteral("zsize"), fixed2(machine.zSize));
    settings.endGroup();
    // setValue only changes memory; the file is written here, so status() below can tell whether
    // that worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
