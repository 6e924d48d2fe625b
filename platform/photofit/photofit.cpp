/*
 * Checks the caller's input, runs the solver and keeps the results. loadModel and setImages each
 * have to succeed before fit() does any work, in either order, and a failed call to one of them
 * blocks fitting until it succeeds. fit() turns the images' marks, already stored as views, into
 * coefficients and reports by result code alone; it does not set lastError.
 */
#include "photofit.h"
#include "fitsolver_p.h"
#include "landmarkmodel.h"
#include "landmarktable.h"
#include "photofitlog_p.h"

#include <algorithm>
#include <new>

namespace Fg {

namespace {
// At 30 alternations a round, a fit stops after at most 180.
constexpr int kMaxRounds = 6;
// The marks of a profile photograph that tell which way the face looks.
constexpr int kProfileNoseTipMark = 3;
constexpr int kProfileThroatMark = 8;
} // namespace

class PhotofitPrivate {
public:
    // Returns false so that a caller can record, log and return an error in one statement.
    bool fail(const std::string &error)
    {
        lastError = error;
        qCWarning(lcPhotofit).noquote() << QString::fromStdString(error);
        return false;
    }
    bool readView(const PhotofitImage &image, FitView &view);

    LandmarkModel model;
    bool modelLoaded = false;
    // Empty unless the last setImages call succeeded; fit() takes that as having no images.
    std::vector<FitView> views;
    FaceCoefficients coefficients;
    // Set for each fit whose rounds finish, even one rejected for this value, whereas coefficients
    // change only on success.
    double relativeResidual = 0;
    std::string lastError;
};

// Expects a freshly constructed view, because the marks are appended to it.
bool PhotofitPrivate::readView(const PhotofitImage &image, FitView &view)
{
    if (image.width <= 0 || image.height <= 0 || image.rowStride < image.width || !image.pixels)
        return fail("Invalid image: it needs a size, a row stride of at least its width and pixels");
    if (image.pointCount == kFrontMarkCount) {
        view.kind = ViewKind::Front;
        view.landmarks.assign(frontMarkOrder().begin(), frontMarkOrder().end());
    } else if (image.pointCount == kProfileMarkCount) {
        view.kind = ViewKind::Profile;
        // In a right profile the nose points to the photograph's right, past the throat.
        view.side = image.x[kProfileNoseTipMark] >= image.x[kProfileThroatMark] ? ProfileSide::Right : ProfileSide::Left;
        // The side has to be settled first, as it decides which eye corner the second mark stands
        // for.
        const auto order = profileMarkOrder(view.side);
        view.landmarks.assign(order.begin(), order.end());
    } else {
        return fail("Invalid number of user points (must be 11 or 9) in image");
    }
    for (int k = 0; k < image.pointCount; ++k) {
        // Valid positions run from 0 to the size minus 1: a width of 100 accepts x = 99 and
        // refuses 100.
        if (image.x[k] < 0 || image.x[k] >= image.width || image.y[k] < 0 || image.y[k] >= image.height)
            return fail("User point outside image");
        view.marks.emplace_back(image.x[k], image.y[k]);
    }
    return true;
}

Photofit::Photofit() : d(std::make_unique<PhotofitPrivate>()) {}

Photofit::~Photofit() = default;

bool Photofit::loadModel(const char *folder)
{
    // The file name is appended without a separator, so the folder must bring its own. A null
    // folder fails before any string is built from it.
    d->modelLoaded = folder && readLandmarkModel(std::string(folder) + kLandmarkModelFile, d->model);
    if (!d->modelLoaded)
        return d->fail("Cannot load the photofit model");
    return true;
}

bool Photofit::setImages(int count, const PhotofitImage *images)
{
    // Dropping the old views first means that a refused call cannot leave fit() working on earlier
    // photographs.
    d->views.clear();
    if (count <= 0 || !images)
        return d->fail("No images");
    // Filled locally and moved in at the end, so one bad image discards the whole set.
    std::vector<FitView> views(std::size_t(count), FitView{});
    for (int i = 0; i < count; ++i) {
        if (!d->readView(images[i], views[std::size_t(i)]))
            return false;
    }
    d->views = std::move(views);
    return true;
}

int Photofit::fit(float priorWeight, const ProgressCallback &progress, int symmetricModes, int asymmetricModes)
{
    if (!d->modelLoaded)
        return FitNoModel;
    if (d->views.empty())
        return FitNoImages;
    // A model may carry more morphs than a coefficient set holds; those beyond stay out.
    const auto limit = [](int wanted, std::size_t available, int room) {
        const int usable = std::min(int(available), room);
        // With 55 morphs and room for 50, a request of 0 or 60 gives 50 and a request of 20 gives
        // 20.
        return wanted <= 0 ? usable : std::min(wanted, usable);
    };
    const int symmetric = limit(symmetricModes, d->model.symmetric.size(), kSymmetricModeCount);
    const int asymmetric = limit(asymmetricModes, d->model.asymmetric.size(), kAsymmetricModeCount);
    try {
        // A negative prior is raised to 0, since it would reward large coefficients.
        FitSolver solver(d->model, d->views, symmetric, asymmetric, std::max(0.0, double(priorWeight)));
        if (!solver.isValid())
            return FitMarksDoNotFit;
        for (int round = 0; round < kMaxRounds; ++round) {
            const bool converged = solver.round();
            // The callback also runs after the round that converges. Cancelling throws past the
            // handler below, before any result is stored, so the previous coefficients and
            // residual stay.
            if (progress && progress(1))
                throw FgExceptionUserCancel();
            if (converged)
                break;
        }
        d->relativeResidual = solver.relativeResidual();
        qCDebug(lcPhotofit) << "fit residual" << d->relativeResidual;
        // Written as a negated "<=" so that a NaN residual is refused too.
        if (!(d->relativeResidual <= kMaxRelativeResidual))
            return FitMarksDoNotFit;
        FaceCoefficients result;
        const Eigen::VectorXd &c = solver.coefficients();
        for (int k = 0; k < symmetric; ++k)
            result.symmetricShape.data[std::size_t(k)] = float(c[k]);
        // The offset is the number of symmetric modes actually used, not the size of the full set.
        for (int k = 0; k < asymmetric; ++k)
            result.asymmetricShape.data[std::size_t(k)] = float(c[symmetric + k]);
        // Replaced only here, so a failed fit keeps the last good coefficients.
        d->coefficients = std::move(result);
        return FitOk;
    } catch (const std::bad_alloc &) {
        return FitOutOfMemory;
    }
}

FaceCoefficients Photofit::coefficients(bool shape, bool, int, int) const
{
    return shape ? d->coefficients : FaceCoefficients();
}

double Photofit::relativeResidual() const
{
    return d->relativeResidual;
}

const std::string &Photofit::lastError() const
{
    return d->lastError;
}

} // namespace Fg
