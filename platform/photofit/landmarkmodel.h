#pragma once
// The part of the head model that the fit sees: where the 31 landmarks lie on the mean head
// and how each morph moves them. It is the head model's morph sets sampled at the landmarks.

#include "facecoefficients.h"
#include "morphmodel.h"
#include "photofit_global.h"

#include <array>
#include <string>

namespace Fg {

struct PHOTOFIT_EXPORT LandmarkModel {
    // x, y, z of each landmark, landmark by landmark.
    std::vector<float> mean;
    MorphSet symmetric;
    MorphSet asymmetric;

    // The landmarks of a face with the given coefficients, x, y, z each.
    std::vector<float> evaluate(const FaceCoefficients &coefficients) const;
};

// The file "landmarks.lmm" of the model folder.
PHOTOFIT_EXPORT extern const char *const kLandmarkModelFile;

PHOTOFIT_EXPORT bool readLandmarkModel(const std::string &path, LandmarkModel &model);
PHOTOFIT_EXPORT bool writeLandmarkModel(const std::string &path, const LandmarkModel &model);

} // namespace Fg
