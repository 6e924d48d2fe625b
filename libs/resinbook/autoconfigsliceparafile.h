#pragma once
// The slicing configuration as an INI file ("autoconfig.para" per printer model, "slice.para"
// for the sliced-file writer): group "autoConfig" with mode, prefer and the subgroup "Ranges",
// beside the two resin groups of a resin template that hold para.

#include "autoconfigslicepara.h"

#include <QString>

class QSettings;

class AutoConfigSliceParaFile {
public:
    // A missing or unreadable file reads as the default configuration.
    static AutoConfigSlicePara Read(const QString& path);
    // Keeps the file's other groups; a file that cannot be written stays as it was and gives false.
    static bool Write(const QString& path, const AutoConfigSlicePara& para);

    // Inside the settings' current group: the eleven stored keys of subgroup "Ranges". A missing
    // key keeps the field's value.
    static void readLayerParaRange(QSettings* settings, SliceParaRange& range);
    static void writeLayerParaRange(QSettings* settings, const SliceParaRange& range);
};
