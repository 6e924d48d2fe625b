/*
 * Works on flat mesh arrays: welding starts only after counts and indices have passed the shape
 * check, while the bounds loop limits itself to whole triples.
 */
#include "slicerarrays.h"
#include "stratifier_p.h"
#include "triangleweld.h"

#include <algorithm>
#include <limits>

namespace {

bool wellFormed(const float *vertices, int nFloats, const int *indices, int nIndices)
{
    if (nFloats < 0 || nIndices < 0 || nFloats % 3 != 0 || nIndices % 3 != 0)
        return false;
    // A null array passes when its count is zero, so an empty mesh is well formed.
    if ((nFloats > 0 && !vertices) || (nIndices > 0 && !indices))
        return false;
    // Nine floats make 3 vertices: indices 0 to 2 pass, 3 and -1 fail.
    const int vertexCount = nFloats / 3;
    return std::all_of(indices, indices + nIndices, [vertexCount](int i) { return i >= 0 && i < vertexCount; });
}

} // namespace

void simplifyTriangleData(std::vector<float> &outVertices, std::vector<int> &outIndices, const float *vertices,
                          int nFloats, const int *indices, int nIndices)
{
    // Cleared before the check so that refused input leaves no earlier result; the inputs must
    // therefore not point into the outputs.
    outVertices.clear();
    outIndices.clear();
    if (!wellFormed(vertices, nFloats, indices, nIndices)) {
        qCWarning(lcStratifier) << "simplifyTriangleData: vertex or index count is not a multiple of three, or an"
                                << "index names no vertex; the outputs are left empty";
        return;
    }
    outVertices.reserve(std::size_t(nFloats));
    outIndices.reserve(std::size_t(nIndices));
    KEL::weldTriangles(vertices, indices, nIndices, outVertices, outIndices);
}

void getBounds(float *out, const float *xyz, int count)
{
    if (!out)
        return;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float bounds[6] = {inf, -inf, inf, -inf, inf, -inf};
    // With count 7, i takes 0 and 3, and the seventh float is ignored.
    for (int i = 0; xyz && i + 2 < count; i += 3) {
        for (int k = 0; k < 3; ++k) {
            const float v = xyz[i + k];
            // Written as comparisons rather than min/max so that a NaN never replaces a bound.
            if (v < bounds[2 * k])
                bounds[2 * k] = v;
            // Not an else branch: the first number on an axis has to set both bounds.
            if (v > bounds[2 * k + 1])
                bounds[2 * k + 1] = v;
        }
    }
    std::copy_n(bounds, 6, out);
}
