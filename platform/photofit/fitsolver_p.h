#pragma once
// The numerical core of the fit. Each view is a parallel projection of the landmarks with a
// scale s and a shift t of its own: image = s · a·(mean + B c) + t along the image's two axes,
// where a picks the model axis that the photograph's axis shows. The solver minimises
//
//     E = Σ_views w_v Σ_marks (s q(c) + t − mark)² + λ |c|²,   w_v = 1 / ŝ_v²
//
// alternating between (s, t) per view and c, each a linear least squares problem, so E never
// grows. ŝ_v, the ratio of the marks' spread to the mean head's, fixes each view's weight for
// the whole fit; with it every error counts in percent of the mean landmarks' radius about their
// centre, whatever the photograph's size, and λ is a squared error in those units.

#include "landmarkmodel.h"
#include "landmarktable.h"

#include <Eigen/Dense>

#include <vector>

namespace Fg {

struct FitView {
    ViewKind kind = ViewKind::None;
    ProfileSide side = ProfileSide::Right;
    std::vector<int> landmarks;
    std::vector<Eigen::Vector2d> marks;
};

class FitSolver {
public:
    FitSolver(const LandmarkModel &model, const std::vector<FitView> &views, int symmetricModes, int asymmetricModes,
              double priorWeight);

    // False when a view's marks have no spread (nothing to fit a scale to).
    bool isValid() const { return m_valid; }
    // One round of alternations; true once E no longer decreases.
    bool round();
    double relativeResidual() const;
    const Eigen::VectorXd &coefficients() const { return m_c; }
    int symmetricModes() const { return m_symmetric; }

private:
    struct View {
        // Two rows per mark (the image's x, then y): the mean head's value and its change per coefficient.
        Eigen::VectorXd mean;
        Eigen::MatrixXd basis;
        Eigen::VectorXd marks;
        Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic> normal; // basisᵀ basis
        double weight = 0;
        double scale = 1;
        Eigen::Vector2d shift = Eigen::Vector2d::Zero();
    };

    void fitPose(View &view) const;
    void fitShape();
    double energy() const;

    std::vector<View> m_views;
    Eigen::VectorXd m_c;
    int m_symmetric = 0;
    double m_prior = 0;
    double m_energy = 0;
    bool m_valid = true;
};

} // namespace Fg
