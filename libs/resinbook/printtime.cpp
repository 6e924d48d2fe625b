#include "printtime.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kAcceleration = 3.5;  // mm/s², the platform's fixed acceleration
constexpr double kLayerOverhead = 0.3;  // s added to every layer

// The platform starts from rest, accelerates to speed and moves on at it; there is no braking.
// A move without a usable distance or speed (0, negative, not a number) takes no time, so a
// speed of 0 cannot divide by zero and the sum stays finite.
float moveTime(float distance, float speed)
{
    if (!(distance > 0) || !(speed > 0) || !std::isfinite(distance) || !std::isfinite(speed))
        return 0;
    const float t = float(double(speed) / kAcceleration);
    const float accelerating = float(0.5 * kAcceleration * double(t) * double(t));
    if (distance > accelerating)
        return float((double(distance) - double(accelerating)) / double(speed) + double(speed) / kAcceleration);
    return float(std::sqrt(2.0 * double(distance) / kAcceleration));
}

// The whole seconds of a sum, kept within the unsigned count.
unsigned int wholeSeconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    if (seconds >= double(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(seconds);
}

} // namespace

unsigned int CalcPrintTime(int layers, const ResinPara& para)
{
    const double move = double(moveTime(para.zLiftHeight, para.zRetractSpeed)) +
                        double(moveTime(para.zLiftHeight, para.zLiftSpeed));
    unsigned int total = 0;
    for (int i = 0; i < layers; ++i) {
        const double exposure = i < para.bottLayers ? double(para.bottExpTime) : double(para.normalExpTime);
        const double layer = exposure + move + kLayerOverhead + double(para.offTime);
        total = wholeSeconds(double(total) + layer);
    }
    return total;
}
