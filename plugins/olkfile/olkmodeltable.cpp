/*
 * Maps a file suffix to the printer model's layer key and print-time routine. The two local
 * wrappers fix the fraction passed to PrintTimeSlowQuarter, because the table's function pointer
 * takes the parameters alone.
 */
#include "olkmodeltable.h"

#include <QStringList>

namespace {

quint32 slowQuarterLong(const PrintTimeParams &p)
{
    return PrintTimeSlowQuarter(p, 0.25);
}

quint32 slowQuarterShort(const PrintTimeParams &p)
{
    return PrintTimeSlowQuarter(p, 0.15);
}

} // namespace

const OlkModelRow OlkModelTable[6] = {
    {"Orlin Kite", "olk", "olkImg", &PrintTimeSingleRamp<PrintTimeParams>},
    {"Orlin Pip", "olp", "olpImg", &PrintTimeSingleRamp<PrintTimeParams>},
    {"Orlin Vale", "olva", "olpImg", &PrintTimeSlowFifth<PrintTimeParams>},
    {"Orlin Fern", "olfe", "olpImg", &PrintTimeSlowFifth<PrintTimeParams>},
    {"Orlin Brook", "olbr", "olpImg", &slowQuarterLong},
    {"Orlin Quill", "olq", "olpImg", &slowQuarterShort},
};

const OlkModelRow &olkModelForSuffix(const QString &suffix)
{
    for (const OlkModelRow &row : OlkModelTable) {
        // Whole entries are compared, so "OLP" finds row 1, while "ol" matches nothing and falls
        // through to row 0.
        const QStringList suffixes = QString::fromLatin1(row.suffix).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (suffixes.contains(suffix, Qt::CaseInsensitive))
            return row;
    }
    return OlkModelTable[0];
}
