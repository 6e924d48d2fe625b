#pragma once
// Keys for the engine's ordered maps. Points that agree to a thousandth of a millimetre (after
// truncation towards zero) are one key; grid cells are ordered layer by layer.

#include "vec.h"

#include <map>
#include <set>

namespace MV_AutoSupport {

inline int keyOf(float c) { return static_cast<int>(c * 1000.0f); }

struct PointKeyLess {
    bool operator()(const Vec3f &a, const Vec3f &b) const
    {
        const int az = keyOf(a[2]), bz = keyOf(b[2]);
        if (az != bz) return az < bz;
        const int ax = keyOf(a[0]), bx = keyOf(b[0]);
        if (ax != bx) return ax < bx;
        return keyOf(a[1]) < keyOf(b[1]);
    }
};

struct GridKey3i {
    int x = 0;
    int y = 0;
    int z = 0;

    GridKey3i() = default;
    GridKey3i(int px, int py, int pz) : x(px), y(py), z(pz) {}

    friend bool operator<(const GridKey3i &a, const GridKey3i &b)
    {
        if (a.z != b.z) return a.z < b.z;
        if (a.x != b.x) return a.x < b.x;
        return a.y < b.y;
    }
    friend bool operator==(const GridKey3i &a, const GridKey3i &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

// Face numbers registered per occupied cell; cells without faces have no entry.
using GlobalFaceGrid = std::map<GridKey3i, std::set<int>>;

} // namespace MV_AutoSupport
