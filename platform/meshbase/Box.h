/*
 * Grows an axis-aligned box by single points or by merging another box. The valid flag tells an
 * empty box from one around a single point.
 */
#pragma once
// Axis-aligned box that stays invalid until its first point.

#include "Vec.h"

#include <algorithm>

namespace trimesh {

template <std::size_t N, class T>
struct Box {
    Vec<N, T> min;
    Vec<N, T> max;
    bool valid = false;

    Box() = default;
    Box(const Vec<N, T> &lo, const Vec<N, T> &hi) : min(lo), max(hi), valid(true) {}

    Box &operator+=(const Vec<N, T> &p)
    {
        if (!valid) {
            // The first point sets both corners; comparing with the zero-initialised corners would
            // pull the origin into the box.
            min = max = p;
            valid = true;
            return *this;
        }
        for (std::size_t i = 0; i < N; ++i) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
        return *this;
    }
    Box &operator+=(const Box &b)
    {
        // Without this check an empty box would add its zero corners as points.
        if (b.valid) {
            *this += b.min;
            *this += b.max;
        }
        return *this;
    }

    Vec<N, T> center() const { return (min + max) * T(0.5); }
    Vec<N, T> size() const { return max - min; }
    void clear() { *this = Box(); }
};

} // namespace trimesh
