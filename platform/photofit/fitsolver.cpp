/*
 * Fits one set of shape coefficients to the marks of several views by alternating least squares.
 * The constructor projects the mean and the morphs onto each view's image axes once, so later
 * steps work on plain rows instead of 3D points. Each round then solves for the coefficients with
 * the poses held, refits each pose to the new shape, and compares the energy with the stored one.
 * isValid() has to be checked before the first round, because a rejected view ends the
 * construction early.
 */
#include "fitsolver_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Fg {

namespace {
constexpr int kAlternationsPerRound = 30;
// Relative decrease of E below which the fit has converged.
constexpr double kConverged = 1e-12;

// The model's z axis points out of the face, so a right profile, whose nose points to the
// photograph's right, maps +z to image x, and a left profile maps -z.
Eigen::Vector3d horizontalAxis(const FitView &view)
{
    if (view.kind == ViewKind::Front)
        return {1, 0, 0};
    return {0, 0, view.side == ProfileSide::Right ? 1.0 : -1.0};
}

// The two per-axis means of interleaved x, y rows.
Eigen::Vector2d axisMeans(const Eigen::VectorXd &rows)
{
    const Eigen::Index n = rows.size() / 2;
    Eigen::Vector2d sum = Eigen::Vector2d::Zero();
    for (Eigen::Index i = 0; i < n; ++i)
        sum += Eigen::Vector2d(rows[2 * i], rows[2 * i + 1]);
    // The lower bound of 1 makes empty rows give (0, 0) instead of a division by zero.
    return sum / double(std::max<Eigen::Index>(n, 1));
}

// Root mean square distance of the mean landmarks from their centre, in millimetres.
double landmarkRadius(const LandmarkModel &model)
{
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    const std::size_t n = model.mean.size() / 3;
    for (std::size_t i = 0; i < n; ++i)
        centre += Eigen::Vector3d(model.mean[3 * i], model.mean[3 * i + 1], model.mean[3 * i + 2]);
    centre /= double(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += (Eigen::Vector3d(model.mean[3 * i], model.mean[3 * i + 1], model.mean[3 * i + 2]) - centre).squaredNorm();
    return std::sqrt(sum / double(n));
}

// A sum of squares, not divided by the row count: two spreads compare directly only when they
// cover the same number of rows.
double spread(const Eigen::VectorXd &rows)
{
    const Eigen::Vector2d m = axisMeans(rows);
    double sum = 0;
    for (Eigen::Index i = 0; i < rows.size(); ++i)
        sum += std::pow(rows[i] - m[i % 2], 2);
    return sum;
}
} // namespace

FitSolver::FitSolver(const LandmarkModel &model, const std::vector<FitView> &views, int symmetricModes,
                     int asymmetricModes, double priorWeight)
    : m_symmetric(symmetricModes), m_prior(priorWeight)
{
    // Symmetric modes come first in m_c and in the basis columns, asymmetric ones after them.
    // Photofit::fit unpacks the coefficients by the same layout.
    const int modes = symmetricModes + asymmetricModes;
    m_c = Eigen::VectorXd::Zero(modes);
    const auto morph = [&](int mode) -> const std::vector<float> & {
        return mode < symmetricModes ? model.symmetric[mode] : model.asymmetric[mode - symmetricModes];
    };
    const double percent = 100 / landmarkRadius(model);
    for (const FitView &fv : views) {
        View view;
        const Eigen::Index rows = Eigen::Index(fv.landmarks.size()) * 2;
        view.mean.resize(rows);
        view.basis.resize(rows, modes);
        view.marks.resize(rows);
        // Image y grows downwards while model y points up, hence the -1.
        const Eigen::Vector3d axes[2] = {horizontalAxis(fv), {0, -1, 0}};
        for (std::size_t k = 0; k < fv.landmarks.size(); ++k) {
            const int at = fv.landmarks[k] * 3;
            for (int a = 0; a < 2; ++a) {
                const Eigen::Index row = Eigen::Index(2 * k + a);
                const Eigen::Vector3d &axis = axes[a];
                view.mean[row] = axis.dot(Eigen::Vector3d(model.mean[at], model.mean[at + 1], model.mean[at + 2]));
                for (int m = 0; m < modes; ++m) {
                    const std::vector<float> &d = morph(m);
                    view.basis(row, m) = axis.dot(Eigen::Vector3d(d[at], d[at + 1], d[at + 2]));
                }
                view.marks[row] = fv.marks[k][a];
            }
        }
        // Depends on neither pose nor coefficients, so it is computed once and fitShape only
        // reweights it.
        view.normal = view.basis.transpose() * view.basis;
        const double modelSpread = spread(view.mean);
        const double markSpread = spread(view.marks);
        const double ratio = std::sqrt(markSpread / modelSpread);
        // The negated comparisons also catch NaN, which a plain "<= 0" would let through.
        if (!(modelSpread > 0) || !(ratio > 0) || !std::isfinite(ratio)) {
            m_valid = false;
            return;
        }
        // With a radius of 50 mm, percent is 2; at 10 pixels per mm the weight is (2 / 10)² =
        // 0.04. An error of 10 pixels, or 1 mm, then counts 0.04 · 100 = 4, the square of 2
        // percent.
        view.weight = std::pow(percent / ratio, 2);
        // m_c is still zero here, so this first pose places the mean head; round() relies on it
        // because it starts with fitShape.
        fitPose(view);
        m_views.push_back(std::move(view));
    }
    m_energy = energy();
}

// Regresses the marks on the projected model, both centred per axis, with one scale for the two
// axes. Centred model values -1, 1 against marks -20, 20 give 40 / 2 = 20.
void FitSolver::fitPose(View &view) const
{
    const Eigen::VectorXd q = view.mean + view.basis * m_c;
    const Eigen::Vector2d qm = axisMeans(q);
    const Eigen::Vector2d xm = axisMeans(view.marks);
    double num = 0;
    double den = 0;
    for (Eigen::Index i = 0; i < q.size(); ++i) {
        num += (q[i] - qm[i % 2]) * (view.marks[i] - xm[i % 2]);
        den += std::pow(q[i] - qm[i % 2], 2);
    }
    // Marks mirrored against the model would want a negative scale; a tiny positive one leaves
    // them unexplained, which the residual then reports.
    const double floor = 1e-3 * std::sqrt(spread(view.marks) / std::max(spread(q), 1e-12));
    // The floor also keeps the scale above zero, which fitShape and relativeResidual need because
    // they divide by it.
    view.scale = std::max(den > 0 ? num / den : floor, floor);
    view.shift = xm - view.scale * qm;
}

void FitSolver::fitShape()
{
    const Eigen::Index modes = m_c.size();
    if (modes == 0)
        return;
    // The prior on the diagonal settles what the marks leave open: views of 11, 9 and 9 marks give
    // only 58 rows, fewer than a full set of 80 modes.
    Eigen::MatrixXd lhs = m_prior * Eigen::MatrixXd::Identity(modes, modes);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(modes);
    for (const View &view : m_views) {
        // The target below is taken back to model units by dividing by the scale, so its squared
        // error needs scale² to count as it does in energy().
        const double w = view.weight * view.scale * view.scale;
        Eigen::VectorXd target(view.marks.size());
        for (Eigen::Index i = 0; i < target.size(); ++i)
            target[i] = (view.marks[i] - view.shift[i % 2]) / view.scale - view.mean[i];
        lhs += w * view.normal;
        rhs += w * (view.basis.transpose() * target);
    }
    m_c = lhs.ldlt().solve(rhs);
}

double FitSolver::energy() const
{
    double e = m_prior * m_c.squaredNorm();
    for (const View &view : m_views) {
        const Eigen::VectorXd q = view.mean + view.basis * m_c;
        for (Eigen::Index i = 0; i < q.size(); ++i)
            e += view.weight * std::pow(view.scale * q[i] + view.shift[i % 2] - view.marks[i], 2);
    }
    return e;
}

bool FitSolver::round()
{
    for (int i = 0; i < kAlternationsPerRound; ++i) {
        fitShape();
        for (View &view : m_views)
            fitPose(view);
        const double e = energy();
        // A rise in the energy through rounding also counts as converged. The lower bound keeps
        // the threshold above zero when the energy is already 0. From 100, a drop of at most 1e-10
        // ends the fit.
        const bool converged = m_energy - e <= kConverged * std::max(m_energy, std::numeric_limits<double>::min());
        m_energy = e;
        if (converged)
            return true;
    }
    return false;
}

// Measures in model units, without the view weights or the prior. A summed squared error of 4 over
// a spread of 100 gives sqrt(0.04) = 0.2.
double FitSolver::relativeResidual() const
{
    double error = 0;
    double extent = 0;
    for (const View &view : m_views) {
        const Eigen::VectorXd q = view.mean + view.basis * m_c;
        for (Eigen::Index i = 0; i < q.size(); ++i)
            error += std::pow(q[i] + (view.shift[i % 2] - view.marks[i]) / view.scale, 2);
        extent += spread(q);
    }
    // Infinity makes the caller's upper limit reject a fit whose landmarks have no extent.
    return extent > 0 ? std::sqrt(error / extent) : std::numeric_limits<double>::infinity();
}

} // namespace Fg
