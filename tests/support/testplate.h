#pragma once
// A printer of the workspace tests: a plate of width x depth mm at 0.1 mm per pixel, with the
// given build height and no unprintable margins.

#include "lcdmachine.h"

inline LcdMachine testPlate(float width, float depth, float height)
{
    LcdMachine machine;
    machine.type = "Test";
    machine.xRes = int(width * 10);
    machine.yRes = int(depth * 10);
    machine.xyPixel = 100.0f;
    machine.zSize = height;
    return machine;
}
