#pragma once
// The slicing configuration that travels with a scene. In mode 0 the user picks a print
// preference, which sets layer height, exposure and anti-aliasing, and the sliced-file writer
// gives every layer after the bottom layers its own lift distance and speed from its lit area;
// in mode 1 the full parameter set holds for every layer.

#include "resinpara.h"

#include <QMetaType>

struct LcdMachine;

// Ranges within which the sliced-file writer varies a layer's values. The eleven stored fields
// are the INI keys of the "Ranges" subgroup; the five machine-dependent ones live in memory only.
struct SliceParaRange {
    float zHeightMin = 0.4f;  // lift of a layer without lit pixels, mm
    float zHeightMax = 6.0f;  // lift of a fully lit layer, mm
    int zHeightSteps = 1000;
    float expTimeMin = 3.0f;  // stored and read, but no calculation uses the exposure range
    float expTimeMax = 12.0f;
    int expTimeSteps = 1000;
    float zLiftSpeedMin = 3.0f;   // lift speed of a fully lit layer, mm/s
    float zLiftSpeedMax = 10.0f;  // lift speed of a layer without lit pixels, mm/s
    int zLiftSpeedSteps = 1000;
    // Set by AutoConfigSlicePara::AdjustRange; not stored.
    float spareMin = 0;
    float spareMax = 0;
    int spareSteps = 0;
    int screenPixels = 0;  // pixel count of a fully lit layer of the model
    int screenPixelsMin = 0;
    float liquidHeight = 30.0f;
    float LiftCompenHeight = 2.0f;
};

struct AutoConfigSlicePara {
    enum PrintPrefer : int { Quality = 0, Speed = 1, HighSpeed = 2 };

    int mode = 1;  // 0: preference-driven with per-layer lift; 1: full parameter set
    PrintPrefer prefer = Speed;
    ResinPara para = VelmoriaResinPara[0];
    SliceParaRange range;

    // In mode 0, applies a preference that differs from the current one (or any, when forced):
    // layer height and exposure factor of the preference, anti-aliasing off. The factor scales
    // the exposure held now, so the caller loads the resin's own values into para first.
    void AdjustPrefer(const PrintPrefer& p, bool force);
    // Fills the machine-dependent fields of range from the model.
    void AdjustRange(const LcdMachine& machine);
    bool IsMergeImagePrefer() const;
    float getPerLayerHeight() const;
};

// Registered as "AutoConfigSlicePara" when the library loads.
Q_DECLARE_METATYPE(AutoConfigSlicePara)
