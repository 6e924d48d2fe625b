#pragma once
// How long a printer needs for a stack of layers.

#include "resinpara.h"

// The estimated time in whole seconds of the first layers layers printed with para: each layer's
// exposure (bottom exposure for the first bottLayers), a lift and a retract move, the off time
// and 0.3 s. The sum is truncated to whole seconds after every layer. 0 for layers <= 0.
unsigned int CalcPrintTime(int layers, const ResinPara& para);
