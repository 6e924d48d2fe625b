#pragma once
// How long a printer takes for a stack of layers, in whole seconds. Each layer is its exposure,
// a lift stroke, a retract stroke, a settling time and the off time; three stroke models exist,
// one per printer family.
//
// The routines keep the mixed single and double precision of the printers' own firmware
// estimate, so that the numbers shown match what the printer shows.

#include <QtGlobal>

template <class Real, class Bottom, class Count>
struct BasicPrintTimeParams {
    Bottom bottLayers = 0;  // layers below this index are bottom layers
    Real bottExpTime = 0;   // s
    Count layerCount = 0;
    Real normalExpTime = 0; // s
    Real offTime = 0;       // s, pause after each exposure
    Real layerHeight = 0;   // mm
    Real zLiftHeight = 0;   // mm
    Real zLiftSpeed = 0;
    Real zRetractSpeed = 0;
};

// The olk container's single-precision header values.
using PrintTimeParams = BasicPrintTimeParams<float, float, quint32>;
// The orlins container's double-precision header values.
using OrlinsPrintTimeParams = BasicPrintTimeParams<double, int, int>;

// Lift and retract over the full lift height, one acceleration ramp each way; 0.3 s settling.
template <class Params>
quint32 PrintTimeSingleRamp(const Params &p);
// The first fifth of the lift and the last fifth of the retract (over lift height minus layer
// height) at a fifth of the speed; 0.15 s settling.
template <class Params>
quint32 PrintTimeSlowFifth(const Params &p);
// The first quarter of the lift and the last quarter of the retract at half speed; the settling
// time per layer is the model's.
template <class Params>
quint32 PrintTimeSlowQuarter(const Params &p, double settle);

// Stroke helpers (a acceleration, s stroke length, v cruise speed). A stroke that cannot be
// timed (a speed or acceleration of 0 or less, a stroke of 0 or less) takes no time, so that a
// broken parameter set gives a finite estimate instead of infinity.
float RampTime(double a, double s, double v);
float RampTimeFrom(float a, float s, float v, float u);
float StrokeTime(double a, double u, double s, double v, double vEnd);
