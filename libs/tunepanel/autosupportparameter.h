#pragma once
// The settings of an automatic support run.

#include <QMetaType>

struct AutoSupportParameter {
    float angle = 0;     // degrees, 0 to 80 in the editor
    float distance = 0;  // mm, minimum support length
    float density = 0;   // percent, 0 to 100
    int fill = 0;        // 1 when asked for with "Fill", 0 with "Platform"
    int style = 0;       // 0 "Vertical", 1 "Tree"
    bool hollow = false; // the model is hollow
};

// The default settings, also what a reset restores.
extern const AutoSupportParameter autoArborPara;

// Registered as "AutoSupportParameter" when the library loads.
Q_DECLARE_METATYPE(AutoSupportParameter)
