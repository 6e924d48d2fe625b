#pragma once
// One layer's integer polygons as they pass between the stages of the engine.

#include <clipper.hpp>

struct LayerPaths {
    ClipperLib::Paths paths;
    // The z of the layer's cutting plane, mm.
    float height = 0;
};
