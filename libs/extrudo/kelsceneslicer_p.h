#pragma once
// Internals of the scene slicer shared with its tests.

#include "extrudo_global.h"

// The whole run's percentage while object current of count reports v percent: single-precision
// share and products, double sum, truncated, so that the last object's 100 reads 99 for three
// objects, never 100.
EXTRUDO_EXPORT int sceneProgress(int current, int count, int v);
