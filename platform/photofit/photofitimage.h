#pragma once
// One photograph as the caller hands it to the fit: its 32-bit pixels (which the caller keeps
// alive and unchanged until the fit has ended) and the user's marks in photograph pixels.

#include <cstdint>

namespace Fg {

constexpr int kMaxImagePoints = 11;

struct PhotofitImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Pixels per row; the rows follow one another without padding beyond it.
    std::int32_t rowStride = 0;
    const std::uint8_t *pixels = nullptr;
    std::int32_t pointCount = 0;
    std::int32_t x[kMaxImagePoints] = {};
    std::int32_t y[kMaxImagePoints] = {};
};

} // namespace Fg
