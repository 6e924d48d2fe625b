#pragma once
// Fits the photofit head model to three photographs of one face.
//
// The model is linear: a mean head plus a symmetric set of 50 and an asymmetric set of 30
// morphs, each weighted by a coefficient in standard deviations. Each photograph is taken as a
// parallel projection of the head from the front or from one side, with a scale and a shift of
// its own. The fit alternates between the views' scale and shift and a regularised least
// squares solution for the coefficients, so that the landmarks of the model land on the user's
// marks. Usage, on one thread:
//
//     Fg::Photofit fit;
//     fit.loadModel("<folder>/");
//     fit.setImages(3, images);             // front, right, left
//     int code = fit.fit(53.0f, progress, 0, 0);
//     Fg::FaceCoefficients c = fit.coefficients(true, false, 0, 0);
//
// Failures are result values; the only exception that leaves the layer is
// FgExceptionUserCancel, raised by fit() when the progress callback asks it to stop.

#include "facecoefficients.h"
#include "photofit_global.h"
#include "photofitimage.h"

#include <functional>
#include <memory>
#include <string>

namespace Fg {

class PHOTOFIT_EXPORT FgExceptionUserCancel {
};

enum FitResult : int {
    FitOk = 0,
    FitOutOfMemory = -2,
    // The marks cannot be explained by any plausible head (misplaced or mixed up marks).
    FitMarksDoNotFit = -3,
    // setImages was not called or refused its images.
    FitNoImages = -4,
    // loadModel was not called or failed.
    FitNoModel = -5,
};

class PhotofitPrivate;

class PHOTOFIT_EXPORT Photofit {
public:
    // Called after each round of the fit with the round's share of the progress (at most six
    // rounds, one step each); returning true stops the fit.
    using ProgressCallback = std::function<bool(int step)>;

    Photofit();
    ~Photofit();
    Photofit(const Photofit &) = delete;
    Photofit &operator=(const Photofit &) = delete;

    // Reads the landmark model from a folder path (local 8-bit encoding, ending in '/').
    bool loadModel(const char *folder);
    // Takes the marks of the photographs. Each image needs positive dimensions, a row stride of
    // at least its width, pixels, and 11 (front) or 9 (profile) marks inside it; which side a
    // profile shows follows from the way the nose points. False, with lastError(), otherwise.
    bool setImages(int count, const PhotofitImage *images);
    // Fits the model. priorWeight is the squared mark error that one standard deviation of
    // every coefficient is worth, with errors in percent of the mean landmarks' radius (about
    // 55 mm): 53 trusts marks to about 4 mm. symmetricModes and asymmetricModes limit how many
    // morphs of each set take part (0: all). Returns a FitResult.
    int fit(float priorWeight, const ProgressCallback &progress, int symmetricModes, int asymmetricModes);
    // The coefficients of the last successful fit (zeros before one); shape false gives zeros.
    // This layer models no colour: the texture arguments change nothing.
    FaceCoefficients coefficients(bool shape, bool texture, int textureWidth, int textureHeight) const;

    // After a fit: the root mean square distance of the marks from the model's landmarks, as a
    // share of the landmarks' spread (scale free; above kMaxRelativeResidual gives -3).
    double relativeResidual() const;
    const std::string &lastError() const;

    static constexpr double kMaxRelativeResidual = 0.25;

private:
    std::unique_ptr<PhotofitPrivate> d;
};

} // namespace Fg
