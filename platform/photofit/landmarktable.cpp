/*
 * Maps the positions in a user's mark list to landmarks. The two order functions define that
 * mapping, and build() uses them to fill a table with one slot per landmark. Photofit's own
 * reading of images uses the same orders without the table, so a change to an order affects both.
 */
#include "landmarktable.h"

namespace Fg {

namespace {
constexpr int kShortFrontMarkCount = 6;
constexpr int kShortProfileMarkCount = 5;
} // namespace

const std::array<int, kFrontMarkCount> &frontMarkOrder()
{
    static const std::array<int, kFrontMarkCount> order{
        EYE_RIGHT_CENTRE, EYE_LEFT_CENTRE, NARE_RIGHT,      NARE_LEFT,      MOUTH_RIGHT,    MOUTH_LEFT,
        CHIN_LOWER,       JAW_OUTER_RIGHT, JAW_OUTER_LEFT, CHEEKBONE_RIGHT, CHEEKBONE_LEFT};
    return order;
}

// Only the second entry depends on the side; the others lie on the profile line that both sides
// share.
std::array<int, kProfileMarkCount> profileMarkOrder(ProfileSide side)
{
    return {SELLION,       side == ProfileSide::Right ? EYE_RIGHT_OUTER : EYE_LEFT_OUTER,
            NOSE_BRIDGE,   NOSE_TIP,
            NOSE_BASE,     LIP_TIP_UPPER,
            LIP_TIP_LOWER, CHIN,
            THROAT_TOP};
}

bool LandmarkTable::build(const std::vector<Point2i> &points)
{
    m_points = {};
    m_valid = {};
    m_kind = ViewKind::None;
    const int count = int(points.size());
    const auto fill = [&](int landmark, const Point2i &p) {
        m_points[landmark] = p;
        m_valid[landmark] = true;
    };
    if (count == kFrontMarkCount || count == kShortFrontMarkCount) {
        // A short list fills just the leading entries of the order: 6 points stop after
        // MOUTH_LEFT.
        for (int k = 0; k < count; ++k)
            fill(frontMarkOrder()[k], points[k]);
        m_kind = ViewKind::Front;
        return true;
    }
    if (count == kProfileMarkCount || count == kShortProfileMarkCount) {
        const auto order = profileMarkOrder(ProfileSide::Right);
        for (int k = 0; k < count; ++k)
            fill(order[k], points[k]);
        // The right-side order has already put points[1] into EYE_RIGHT_OUTER. Both accepted
        // counts, 9 and 5, include that point.
        fill(EYE_LEFT_OUTER, points[1]);
        m_kind = ViewKind::Profile;
        return true;
    }
    return false;
}

bool LandmarkTable::isValid(int landmark) const
{
    // The range test has to come first, as it guards the array access.
    return landmark >= 0 && landmark < LandmarkCount && m_valid[landmark];
}

Point2i LandmarkTable::point(int landmark) const
{
    return isValid(landmark) ? m_points[landmark] : Point2i{};
}

} // namespace Fg
