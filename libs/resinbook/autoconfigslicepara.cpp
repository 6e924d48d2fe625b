/*
 * Applies a print preference to the resin values of a slicing configuration and derives the pixel
 * count of the printer's screen. AdjustPrefer works from one fixed table row per preference, and
 * AdjustRange fills fields that are not stored. The type is registered with Qt at load time.
 */
#include "autoconfigslicepara.h"

#include "lcdmachine.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

struct Preference {
    float layerHeight;     // mm
    float exposureFactor;  // times the resin's normal exposure
};

// Indexed by AutoConfigSlicePara::PrintPrefer.
const Preference kPreferences[] = {
    {0.05f, 1.0f},
    {0.10f, 1.5f},
    {0.15f, 2.0f},
};

// Guards the table index, as a cast can give PrintPrefer a value without a row.
bool isPreference(int p)
{
    return p >= 0 && p < int(std::size(kPreferences));
}

} // namespace

void AutoConfigSlicePara::AdjustPrefer(const PrintPrefer& p, bool force)
{
    if (mode != 0 || !isPreference(p))
        return;
    if (p == prefer && !force)
        return;
    prefer = p;
    para.layerHeight = kPreferences[p].layerHeight;
    para.antiCount = 1;
    // Scales the value in place: 8 s becomes 12 s for Speed, and a forced repeat multiplies again,
    // to 18 s.
    para.normalExpTime = para.normalExpTime * kPreferences[p].exposureFactor;
}

void AutoConfigSlicePara::AdjustRange(const LcdMachine& machine)
{
    range.spareMin = 0.4f;
    range.spareMax = 6.0f;
    range.spareSteps = 1000;
    // A custom machine file may hold any resolution: a product beyond int saturates instead of
    // wrapping into a negative pixel count.
    const double pixels = double(float(machine.xRes) * float(machine.yRes));
    range.screenPixels = int(std::clamp(pixels, double(std::numeric_limits<int>::min()),
                                        double(std::numeric_limits<int>::max())));
    range.screenPixelsMin = 0;
}

bool AutoConfigSlicePara::IsMergeImagePrefer() const
{
    return mode == 0 && prefer == Quality;
}

float AutoConfigSlicePara::getPerLayerHeight() const
{
    return para.layerHeight;
}

static void registerAutoConfigMetaType()
{
    qRegisterMetaType<AutoConfigSlicePara>("AutoConfigSlicePara");
}
Q_CONSTRUCTOR_FUNCTION(registerAutoConfigMetaType)
