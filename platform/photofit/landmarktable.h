#pragma once
// The 31 facial landmarks of the photofit model and the order in which a user marks them on a
// photograph. A front photograph carries 11 marks, a profile photograph 9; a profile mark list
// does not tell which side it shows, so its eye corner fills both the left and the right slot.

#include "photofit_global.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Fg {

enum Landmark : int {
    BROW_CENTRE,
    BROW_LEFT,
    BROW_RIGHT,
    EYE_LEFT_INNER,
    EYE_LEFT_OUTER,
    EYE_RIGHT_INNER,
    EYE_RIGHT_OUTER,
    CHEEKBONE_LEFT,
    CHEEKBONE_RIGHT,
    NARE_LEFT,
    NARE_RIGHT,
    NOSE_BASE,
    NOSE_TIP,
    MOUTH_LEFT,
    MOUTH_RIGHT,
    CHIN,
    THROAT_TOP,
    EYE_LEFT_CENTRE,
    EYE_RIGHT_CENTRE,
    EYE_LID_UPPER_LEFT,
    EYE_LID_UPPER_RIGHT,
    EYE_LID_LOWER_LEFT,
    EYE_LID_LOWER_RIGHT,
    JAW_OUTER_LEFT,
    JAW_OUTER_RIGHT,
    CHIN_LOWER,
    NOSE_BRIDGE,
    SELLION,
    LIP_TIP_LOWER,
    LIP_TIP_UPPER,
    LIP_CHIN_CONCAVITY,
    LandmarkCount
};

enum class ViewKind { None, Front, Profile };
// Which side of the face a profile photograph shows.
enum class ProfileSide { Right, Left };

constexpr int kFrontMarkCount = 11;
constexpr int kProfileMarkCount = 9;

// The landmark of each mark of a front photograph, in the order the marks are placed.
PHOTOFIT_EXPORT const std::array<int, kFrontMarkCount> &frontMarkOrder();
// The same for a profile photograph of the given side (the second mark is that side's eye corner).
PHOTOFIT_EXPORT std::array<int, kProfileMarkCount> profileMarkOrder(ProfileSide side);

struct Point2i {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class PHOTOFIT_EXPORT LandmarkTable {
public:
    // Assigns the points to landmarks by their count: 11 make a front table and 6 its first six
    // marks (eyes, nostrils, mouth); 9 make a profile table and 5 its first five (down the nose).
    // Any other count gives false and leaves the table empty.
    bool build(const std::vector<Point2i> &points);

    ViewKind kind() const { return m_kind; }
    bool isValid(int landmark) const;
    // The point of a landmark; (0, 0) for a slot without one.
    Point2i point(int landmark) const;

private:
    std::array<Point2i, LandmarkCount> m_points{};
    std::array<bool, LandmarkCount> m_valid{};
    ViewKind m_kind = ViewKind::None;
};

} // namespace Fg
