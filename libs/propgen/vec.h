/*
 * Provides value-type vector arithmetic: the compound operators work in place, and the binary ones
 * take their left operand by value, change it and return it. The generic lengths and distances go
 * through dot() and share its rounding and overflow. Apart from normalized(), nothing here checks
 * for zero or non-finite numbers, so a division by zero follows the rules of the element type.
 */
#pragma once
// The engine's small fixed-size vector. Points and directions are Vec<3,float> in millimetres;
// the raft outlines use Vec<2,float>.

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace MV_AutoSupport {

template <int N, class T>
struct Vec {
    T v[N];

    constexpr Vec() : v{} {}
    // Takes part in overload resolution only with exactly N arguments, so Vec3f(1.0f, 2.0f) does
    // not compile. Each argument is cast to T, which lets ints and doubles in.
    template <class... A, class = std::enable_if_t<sizeof...(A) == N>>
    constexpr Vec(A... a) : v{static_cast<T>(a)...} {}

    constexpr T &operator[](int i) { return v[i]; }
    constexpr const T &operator[](int i) const { return v[i]; }

    Vec &operator+=(const Vec &o) { for (int i = 0; i < N; ++i) v[i] += o.v[i]; return *this; }
    Vec &operator-=(const Vec &o) { for (int i = 0; i < N; ++i) v[i] -= o.v[i]; return *this; }
    Vec &operator*=(T s) { for (int i = 0; i < N; ++i) v[i] *= s; return *this; }
    Vec &operator/=(T s) { for (int i = 0; i < N; ++i) v[i] /= s; return *this; }
    friend Vec operator+(Vec a, const Vec &b) { return a += b; }
    friend Vec operator-(Vec a, const Vec &b) { return a -= b; }
    friend Vec operator*(Vec a, T s) { return a *= s; }
    friend Vec operator/(Vec a, T s) { return a /= s; }
    friend Vec operator-(Vec a) { for (int i = 0; i < N; ++i) a.v[i] = -a.v[i]; return a; }
    friend bool operator==(const Vec &a, const Vec &b)
    {
        // Exact comparison without tolerance; a NaN element makes a vector unequal even to itself.
        for (int i = 0; i < N; ++i)
            if (a.v[i] != b.v[i]) return false;
        return true;
    }
    friend bool operator!=(const Vec &a, const Vec &b) { return !(a == b); }
};

using Vec3f = Vec<3, float>;
using Vec2f = Vec<2, float>;

template <int N, class T>
inline T dot(const Vec<N, T> &a, const Vec<N, T> &b)
{
    T s = 0;
    for (int i = 0; i < N; ++i) s += a[i] * b[i];
    return s;
}

inline Vec3f cross(const Vec3f &a, const Vec3f &b)
{
    return Vec3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

template <int N, class T>
inline T len2(const Vec<N, T> &a) { return dot(a, a); }
template <int N, class T>
inline T len(const Vec<N, T> &a) { return std::sqrt(len2(a)); }
template <int N, class T>
inline T dist(const Vec<N, T> &a, const Vec<N, T> &b) { return len(a - b); }
template <int N, class T>
inline T dist2(const Vec<N, T> &a, const Vec<N, T> &b) { return len2(a - b); }

// Distance in plan view, the measure of every "XY distance" of the builders.
inline float distXY(const Vec3f &a, const Vec3f &b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

// The engine's rule for degenerate directions: a zero (or non-finite) length gives (1, 0, 0).
inline Vec3f normalized(const Vec3f &a)
{
    const float l = len(a);
    // The negated test catches NaN too. Very short vectors also end up here: a length near 1e-30
    // squares to zero in float.
    if (!(l > 0.0f) || !std::isfinite(l)) return Vec3f(1.0f, 0.0f, 0.0f);
    return a / l;
}

inline Vec3f withZ(Vec3f a, float z) { a[2] = z; return a; }

} // namespace MV_AutoSupport
