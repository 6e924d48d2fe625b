#pragma once
// Welding of flat triangle arrays, shared by the half-segment mesh and the callers that keep
// their arrays in containers of their own.

#include <array>
#include <cmath>
#include <map>

namespace KEL {

// Orders positions x, then y, then z with the float less-than, so values that compare equal
// (-0 and +0) are one key. NaN, which less-than cannot order, sorts after every number and
// equal to any NaN, so that broken vertices cannot break the map's ordering.
struct ExactPositionLess {
    static bool less(float a, float b)
    {
        if (std::isnan(a) || std::isnan(b))
            return !std::isnan(a) && std::isnan(b);
        return a < b;
    }

    bool operator()(const std::array<float, 3> &a, const std::array<float, 3> &b) const
    {
        for (int k = 0; k < 3; ++k) {
            if (less(a[k], b[k]))
                return true;
            if (less(b[k], a[k]))
                return false;
        }
        return false;
    }
};

// Appends to the (empty) outputs the welded copy of the triangles indices[0 .. nIndices):
// corners at exactly equal positions become one vertex, numbered in order of first use, and
// triangles with two equal corners are dropped (the vertices they introduced are kept). The
// caller checks that every index names a vertex of vertices.
template <class FloatArray, class IndexArray>
void weldTriangles(const float *vertices, const int *indices, int nIndices, FloatArray &outVertices,
                   IndexArray &outIndices)
{
    std::map<std::array<float, 3>, int, ExactPositionLess> numbers;
    for (int t = 0; t + 2 < nIndices; t += 3) {
        int corner[3];
        for (int k = 0; k < 3; ++k) {
            const float *p = vertices + 3 * indices[t + k];
            const auto found = numbers.emplace(std::array<float, 3>{p[0], p[1], p[2]}, int(numbers.size()));
            if (found.second) {
                outVertices.push_back(p[0]);
                outVertices.push_back(p[1]);
                outVertices.push_back(p[2]);
            }
            corner[k] = found.first->second;
        }
        if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2]) {
            outIndices.push_back(corner[0]);
            outIndices.push_back(corner[1]);
            outIndices.push_back(corner[2]);
        }
    }
}

} // namespace KEL
