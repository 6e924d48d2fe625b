/*
 * Provides inline arithmetic for vectors, rotations, affine transforms and packed colours. Vectors
 * are treated as columns, so in a * b the right operand acts first, and matrix products are built
 * by sending each column of b through the matrix-vector product. Access by (row, col) hides the
 * storage order, while the pointer conversions expose the raw floats. Nothing is shared between
 * calls, and indices are not range-checked.
 */
#pragma once
// The small vector and matrix types of the gizmo kit. Matrices are column-major, so a Mat4
// holds the same sixteen floats, in the same order, as an OpenGL or Qt 4 x 4 matrix.

#include <cmath>
#include <cstdint>

namespace Im3d {

using U32 = std::uint32_t;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Vec3() = default;
    // Explicit, so a bare float never turns silently into a vector of three equal components.
    explicit Vec3(float s) : x(s), y(s), z(s) {}
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Index 0, 1, 2 means x, y, z by their order in memory, so the members must stay in this order
    // with nothing between them.
    float &operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    Vec4() = default;
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vec4(const Vec3 &v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    float &operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

inline Vec3 operator+(const Vec3 &a, const Vec3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3 &a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(const Vec3 &a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3 &a) { return a * s; }
inline Vec3 operator/(const Vec3 &a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline float Dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the operands flips the
// sign.
inline Vec3 Cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3 &a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(const Vec3 &a)
{
    const float l = Length(a);
    // A zero vector comes back unchanged, which avoids dividing by zero; callers cannot count on
    // unit length in that case.
    return l > 0.0f ? a / l : a;
}

// Column-major 3 x 3: m[col * 3 + row].
struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Mat3() = default;
    // The matrix with these columns.
    Mat3(const Vec3 &c0, const Vec3 &c1, const Vec3 &c2)
    {
        setCol(0, c0);
        setCol(1, c1);
        setCol(2, c2);
    }
    float &operator()(int row, int col) { return m[col * 3 + row]; }
    float operator()(int row, int col) const { return m[col * 3 + row]; }
    Vec3 getCol(int c) const { return {m[c * 3], m[c * 3 + 1], m[c * 3 + 2]}; }
    void setCol(int c, const Vec3 &v)
    {
        m[c * 3] = v.x;
        m[c * 3 + 1] = v.y;
        m[c * 3 + 2] = v.z;
    }
    // Hands out the matrix's own storage, so the pointer is good only while the matrix lives, and
    // writes through it change the matrix.
    operator float *() { return m; }
    operator const float *() const { return m; }
};

inline Vec3 operator*(const Mat3 &a, const Vec3 &v) { return a.getCol(0) * v.x + a.getCol(1) * v.y + a.getCol(2) * v.z; }
inline Mat3 operator*(const Mat3 &a, const Mat3 &b) { return Mat3(a * b.getCol(0), a * b.getCol(1), a * b.getCol(2)); }

// A right-handed turn of angle radians about the unit axis.
inline Mat3 Rotation(const Vec3 &axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' formula: t weights the products of the axis components, c the diagonal and s the
    // cross-product part. For axis (0, 0, 1) and 90 degrees, c = 0 and s = t = 1, so r(1, 0) = 1
    // and r(0, 1) = -1, which turns +x into +y.
    const float t = 1.0f - c;
    // Lets an axis of another length still give a pure rotation. A zero axis stays zero and leaves
    // only c on the diagonal, so the axis must not be zero.
    const Vec3 a = Normalize(axis);
    Mat3 r;
    r(0, 0) = t * a.x * a.x + c;
    r(0, 1) = t * a.x * a.y - s * a.z;
    r(0, 2) = t * a.x * a.z + s * a.y;
    r(1, 0) = t * a.x * a.y + s * a.z;
    r(1, 1) = t * a.y * a.y + c;
    r(1, 2) = t * a.y * a.z - s * a.x;
    r(2, 0) = t * a.x * a.z - s * a.y;
    r(2, 1) = t * a.y * a.z + s * a.x;
    r(2, 2) = t * a.z * a.z + c;
    return r;
}

// Column-major 4 x 4: m[col * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4() = default;
    // The pointer must give sixteen readable floats, already in column-major order.
    explicit Mat4(const float *values)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = values[i];
    }
    // translate x rotate x scale.
    Mat4(const Vec3 &translation, const Mat3 &rotation, const Vec3 &scale)
    {
        for (int c = 0; c < 3; ++c) {
            // Scaling whole columns applies the scale along the local axes before the rotation; a
            // scale[0] of 2 doubles only the image of the local x axis.
            const Vec3 column = rotation.getCol(c) * scale[c];
            m[c * 4] = column.x;
            m[c * 4 + 1] = column.y;
            m[c * 4 + 2] = column.z;
            // Together with m[15] = 1 this makes the bottom row 0 0 0 1, so points keep w = 1.
            m[c * 4 + 3] = 0.0f;
        }
        m[12] = translation.x;
        m[13] = translation.y;
        m[14] = translation.z;
        m[15] = 1.0f;
    }
    float &operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Vec4 getCol(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vec3 getTranslation() const { return {m[12], m[13], m[14]}; }
    operator float *() { return m; }
    operator const float *() const { return m; }
};

inline Vec4 operator*(const Mat4 &a, const Vec4 &v)
{
    Vec4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
    return r;
}
inline Mat4 operator*(const Mat4 &a, const Mat4 &b)
{
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        const Vec4 column = a * b.getCol(c);
        for (int row = 0; row < 4; ++row)
            r(row, c) = column[row];
    }
    return r;
}
inline Vec3 TransformPosition(const Mat4 &a, const Vec3 &p)
{
    // With w = 1 the fourth column is added, so the translation applies. The resulting w is
    // dropped without a divide, which suits affine matrices but not projections.
    const Vec4 r = a * Vec4(p, 1.0f);
    return {r.x, r.y, r.z};
}
inline Vec3 TransformDirection(const Mat4 &a, const Vec3 &d)
{
    // With w = 0 the translation drops out. Scale still applies, so a unit direction may come back
    // with another length.
    const Vec4 r = a * Vec4(d, 0.0f);
    return {r.x, r.y, r.z};
}

// Colours pack red in the highest byte and alpha in the lowest: 0xRRGGBBAA.
struct Color {
    U32 v = 0xffffffffu;
    Color() = default;
    // Implicit on purpose of use as a plain literal: 0xff0000ff converts to opaque red.
    constexpr Color(U32 rgba) : v(rgba) {}
    Color(float r, float g, float b, float a)
    {
        // Clamps to 0..1 before rounding, so no channel can spill into its neighbour: 0.5 gives
        // 127.5 and rounds to 128, while 1.7 gives 255. The U32 result keeps the shift by 24
        // unsigned.
        auto byte = [](float f) { return U32(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)); };
        v = byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
    }
    float getR() const { return float(v >> 24 & 0xff) / 255.0f; }
    float getG() const { return float(v >> 16 & 0xff) / 255.0f; }
    float getB() const { return float(v >> 8 & 0xff) / 255.0f; }
    float getA() const { return float(v & 0xff) / 255.0f; }
    // Red, green and blue survive the trip through float, because n / 255 * 255 rounds back to n.
    Color withAlpha(float a) const { return Color(getR(), getG(), getB(), a); }
    operator U32() const { return v; }
};

} // namespace Im3d
