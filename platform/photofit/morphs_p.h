#pragma once

#include "facecoefficients.h"
#include "morphmodel.h"

namespace Fg {

// values += Σ coefficient_k · morph_k over the morphs that have a coefficient.
void addMorphs(std::vector<float> &values, const MorphSet &morphs, const FloatMatrix &coefficients);

} // namespace Fg
