/*
 * Estimates print time by timing the lift and the retract once and adding that sum to the
 * exposure, settling and off time of every layer. The three models differ in how they divide a
 * stroke and which helper times each part; sumLayers does the adding for all of them.
 */
#include "printtimeroutines.h"

#include <cmath>

// Reaching v takes v / a seconds and half of a t squared in distance; the rest runs at v. With a =
// 4, v = 2 and s = 2 the ramp takes 0.5 s over 0.5, the rest 0.75 s, together 1.25 s. A shorter
// stroke never reaches v.
float RampTime(double a, double s, double v)
{
    if (a <= 0 || v <= 0 || s <= 0)
        return 0;
    const float t = float(v / a);
    const float d = float(a * 0.5 * double(t) * double(t));
    return float(s > double(d) ? (s - double(d)) / v + v / a : std::sqrt(2 * s / a));
}

float RampTimeFrom(float a, float s, float v, float u)
{
    if (a <= 0 || v <= 0 || s <= 0)
        return 0;
    // The absolute value lets the same routine serve a stroke that slows down, as the retract of
    // PrintTimeSlowQuarter does.
    const float t = std::fabs(v - u) / a;
    const float d = float(double(a) * 0.5 * double(t) * double(t));
    return s > d ? (s - d) / v + t : std::sqrt(2 * s / a);
}

// Accelerates from u to v, cruises, then brakes to vEnd. With a = 4, u = 0, v = 2, vEnd = 0 and s
// = 3, both ramps take 0.5 s over 0.5, and the 2 left take 1 s: 2 s in all.
float StrokeTime(double a, double u, double s, double v, double vEnd)
{
    if (a <= 0 || v <= 0 || s <= 0)
        return 0;
    const float t1 = float((v - u) / a);
    const float t2 = float((v - vEnd) / a);
    const float d1 = float(double(t1) * double(t1) * a * 0.5 + double(t1) * u);
    const float d2 = float(double(t2) * v - double(t2) * double(t2) * a * 0.5);
    if (s >= double(float(double(d1) + double(d2))))
        return float((s - double(d1) - double(d2)) / v + double(float(double(t2) + double(t1))));
    return float(std::sqrt(2 * s / a));
}

namespace {

template <class Params>
quint32 sumLayers(const Params &p, double move, double settle)
{
    double sum = 0;
    for (decltype(p.layerCount) i = 0; i < p.layerCount; ++i) {
        // bottLayers may be a float: 2.5 makes layers 0, 1 and 2 bottom layers.
        const bool bottom = p.bottLayers > 0 && decltype(p.bottLayers)(i) < p.bottLayers;
        const double exposure = double(bottom ? p.bottExpTime : p.normalExpTime);
        sum += ((exposure + move) + settle) + double(p.offTime);
    }
    // The fraction of a second is cut off, so 10.9 gives 10.
    return sum > 0 ? quint32(sum) : 0;
}

} // namespace

template <class Params>
quint32 PrintTimeSingleRamp(const Params &p)
{
    const double lift = RampTime(3.5, double(p.zLiftHeight), double(p.zLiftSpeed));
    const double retract = RampTime(3.5, double(p.zLiftHeight), double(p.zRetractSpeed));
    return sumLayers(p, lift + retract, 0.3);
}

// The fractions are single-precision constants applied in the parameters' own precision.
template <class Params>
quint32 PrintTimeSlowFifth(const Params &p)
{
    using Real = decltype(p.zLiftHeight);
    const Real h = p.zLiftHeight, l = p.zLiftSpeed, r = p.zRetractSpeed;
    // The retract is shorter than the lift by one layer height.
    const Real back = h - p.layerHeight;
    const double lift = double(RampTime(4, double(0.2f * h), double(0.2f * l)))
        + double(StrokeTime(4, double(0.2f * l), double(0.8f * h), double(l), 0));
    const double retract = double(RampTime(4, double(0.2f * back), double(0.2f * r)))
        + double(StrokeTime(4, 0, double(0.8f * back), double(r), double(0.2f * r)));
    return sumLayers(p, lift + retract, 0.15);
}

template <class Params>
quint32 PrintTimeSlowQuarter(const Params &p, double settle)
{
    using Real = decltype(p.zLiftHeight);
    const Real h = p.zLiftHeight, l = p.zLiftSpeed, r = p.zRetractSpeed;
    const Real back = h - p.layerHeight;
    const double lift = double(RampTimeFrom(8, float(0.75f * h), float(l), float(0.5f * l)))
        + double(RampTime(8, double(0.25f * h), double(0.5f * l)));
    const double retract = double(RampTimeFrom(8, float(0.25f * back), float(0.5f * r), float(r)))
        + double(RampTime(8, double(0.75f * back), double(r)));
    return sumLayers(p, lift + retract, settle);
}

// The templates are defined in this source file, so another parameter type needs its own lines
// here or it will not link.
template quint32 PrintTimeSingleRamp(const PrintTimeParams &);
template quint32 PrintTimeSingleRamp(const OrlinsPrintTimeParams &);
template quint32 PrintTimeSlowFifth(const PrintTimeParams &);
template quint32 PrintTimeSlowFifth(const OrlinsPrintTimeParams &);
template quint32 PrintTimeSlowQuarter(const PrintTimeParams &, double);
template quint32 PrintTimeSlowQuarter(const OrlinsPrintTimeParams &, double);
