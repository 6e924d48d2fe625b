#pragma once
// "print.info": the summary of a sliced file that hosts show (INI group "printinfo"). It is the
// only channel through which time, volume and cost leave a sliced-file plugin.

#include <QString>

struct PrintInfo {
    int layerCount = 0;
    double volume = 0;       // ml
    quint32 printTime = 0;   // s
    double cost = 0;
    QString costCurrency;
    bool individualLayer = false; // per-layer parameters in use
};

// Replaces the six keys of the group, keeping whatever else the file holds.
void WritePrintInfo(const QString &iniPath, const PrintInfo &info);
