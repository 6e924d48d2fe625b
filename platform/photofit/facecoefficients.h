#pragma once
// The result of a fit: how far the face departs from the mean head along each mode of the
// model, in standard deviations of that mode.

#include "photofit_global.h"

#include <cstdint>
#include <vector>

namespace Fg {

constexpr int kSymmetricModeCount = 50;
constexpr int kAsymmetricModeCount = 30;

// A column-major float matrix; the coefficient sets are column vectors.
struct FloatMatrix {
    std::uint32_t rows = 0;
    std::uint32_t cols = 0;
    std::vector<float> data;

    FloatMatrix() = default;
    FloatMatrix(std::uint32_t rows, std::uint32_t cols) : rows(rows), cols(cols), data(std::size_t(rows) * cols, 0.0f) {}
    std::size_t size() const { return std::size_t(rows) * cols; }
};

struct FaceCoefficients {
    // Shape: the symmetric and the asymmetric morph sets of the model.
    FloatMatrix symmetricShape{kSymmetricModeCount, 1};
    FloatMatrix asymmetricShape{kAsymmetricModeCount, 1};
    // Colour: this layer models shape only, so these stay zero and the detail texture empty.
    FloatMatrix symmetricTexture{kSymmetricModeCount, 1};
    FloatMatrix asymmetricTexture;
    std::vector<std::uint8_t> detailTexture;
};

} // namespace Fg
