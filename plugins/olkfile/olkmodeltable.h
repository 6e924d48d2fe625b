#pragma once
// The printer models that share the olk layout: each has its own suffix, layer encoding and
// print-time routine. A suffix without a row of its own ("ol3", the custom machine) uses row 0.

#include "printtimeroutines.h"

#include <QString>

struct OlkModelRow {
    const char *model;
    const char *suffix;   // blank-separated list
    const char *imageKey; // the layer codec's format key
    quint32 (*printTime)(const PrintTimeParams &);
};

extern const OlkModelRow OlkModelTable[6];
constexpr int kOlkModelCount = 6;

// The row whose suffix list holds suffix, compared without regard to case; row 0 when none does.
const OlkModelRow &olkModelForSuffix(const QString &suffix);
