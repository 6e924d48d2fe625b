#pragma once
// Packed fixed-size vectors of the mesh library. Meshes are uploaded to OpenGL and filled
// from flat float and int arrays byte for byte, so a Vec is exactly N components, no padding.

#include <cstddef>
#include <type_traits>

namespace trimesh {

template <std::size_t N, class T>
struct Vec {
    T v[N];

    constexpr Vec() : v{} {}
    template <class... A, class = std::enable_if_t<sizeof...(A) == N>>
    constexpr Vec(A... a) : v{static_cast<T>(a)...} {}

    constexpr T &operator[](std::size_t i) { return v[i]; }
    constexpr const T &operator[](std::size_t i) const { return v[i]; }
    T *data() { return v; }
    const T *data() const { return v; }
    static constexpr std::size_t size() { return N; }

    Vec &operator+=(const Vec &o) { for (std::size_t i = 0; i < N; ++i) v[i] += o.v[i]; return *this; }
    Vec &operator-=(const Vec &o) { for (std::size_t i = 0; i < N; ++i) v[i] -= o.v[i]; return *this; }
    Vec &operator*=(T s) { for (std::size_t i = 0; i < N; ++i) v[i] *= s; return *this; }
    friend Vec operator+(Vec a, const Vec &b) { return a += b; }
    friend Vec operator-(Vec a, const Vec &b) { return a -= b; }
    friend Vec operator*(Vec a, T s) { return a *= s; }
    friend bool operator==(const Vec &a, const Vec &b)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (a.v[i] != b.v[i]) return false;
        return true;
    }
    friend bool operator!=(const Vec &a, const Vec &b) { return !(a == b); }
};

using vec3 = Vec<3, float>;
using ivec3 = Vec<3, int>;

static_assert(sizeof(Vec<3, float>) == 3 * sizeof(float), "Vec must be packed");
static_assert(sizeof(Vec<4, float>) == 4 * sizeof(float), "Vec must be packed");

} // namespace trimesh
