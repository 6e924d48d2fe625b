// Writes the element meshes of the supports: one binary STL "SUPPORT_<shape>.stl" per shape
// into the folder given on the command line. Every shape is closed, its triangles wind
// counter-clockwise seen from outside, and it spans exactly one unit in X and Y and one along
// +Z (z from 0 to 1), so that a support scales it by its diameter and length.
//
// Elements are placed from their first point (z = 0) to their second (z = 1): a top runs from
// the joint to the tip, a base from the trunk down to the plate. The tapered shapes are
// therefore narrow where they touch the model and the base is widest where it meets the plate.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    float x, y, z;
};

struct Triangle {
    Point a, b, c;
};

// A ring of the outline at height z, scaled by s; s = 0 collapses the ring to one point.
struct Ring {
    double z, s;
};

// A regular polygon of n corners whose bounding box is one unit across in X and Y: the first
// corner at angle `start` (degrees), the corners on a circle of the given radius.
struct Outline {
    int corners;
    double start;
    double radius;
};

std::vector<Point> ringPoints(const Outline &outline, const Ring &ring)
{
    std::vector<Point> points;
    points.reserve(size_t(outline.corners));
    for (int k = 0; k < outline.corners; ++k) {
        const double angle = (outline.start + 360.0 * k / outline.corners) * kPi / 180.0;
        // Rounded to the grid of 1e-6 so corners that must coincide (0.5 on the axes) do so
        // exactly; the STL reader welds corners by their exact bits.
        // Adding 0 turns -0 into +0, whose bits differ.
        const auto round = [](double v) { return float(std::round(v * 1e6) / 1e6 + 0.0); };
        points.push_back({round(outline.radius * ring.s * std::cos(angle)),
                          round(outline.radius * ring.s * std::sin(angle)), float(ring.z)});
    }
    return points;
}

// Sweeps the outline through the rings (z ascending) and closes both ends, with a flat cap
// or, where a ring collapses, a point.
std::vector<Triangle> sweep(const Outline &outline, const std::vector<Ring> &rings)
{
    std::vector<Triangle> triangles;
    const int n = outline.corners;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const std::vector<Point> lower = ringPoints(outline, rings[i]);
        const std::vector<Point> upper = ringPoints(outline, rings[i + 1]);
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            if (rings[i].s > 0)
                triangles.push_back({lower[size_t(k)], lower[size_t(next)], upper[size_t(next)]});
            if (rings[i + 1].s > 0)
                triangles.push_back({lower[size_t(k)], upper[size_t(next)], upper[size_t(k)]});
        }
    }
    const Ring &bottom = rings.front();
    if (bottom.s > 0) {
        const std::vector<Point> ring = ringPoints(outline, bottom);
        const Point centre{0, 0, float(bottom.z)};
        for (int k = 0; k < n; ++k)
            triangles.push_back({centre, ring[size_t((k + 1) % n)], ring[size_t(k)]});
    }
    const Ring &top = rings.back();
    if (top.s > 0) {
        const std::vector<Point> ring = ringPoints(outline, top);
        const Point centre{0, 0, float(top.z)};
        for (int k = 0; k < n; ++k)
            triangles.push_back({centre, ring[size_t(k)], ring[size_t((k + 1) % n)]});
    }
    return triangles;
}

constexpr Outline kRound{32, 0.0, 0.5};
// Corners on the diagonals: sides of one unit along the axes.
const Outline kSquare{4, 45.0, 0.5 * std::sqrt(2.0)};
// Flats facing the axes, one unit apart.
const Outline kOctagon{8, 22.5, 0.5 / std::cos(22.5 * kPi / 180.0)};
// The narrow end of the tips: about a third of the top diameter touches the model.
constexpr double kTipScale = 0.35;

std::vector<Ring> sphereRings()
{
    constexpr int kStacks = 16;
    std::vector<Ring> rings;
    for (int i = 0; i <= kStacks; ++i) {
        const double theta = kPi * i / kStacks;
        const double s = (i == 0 || i == kStacks) ? 0.0 : std::sin(theta);
        rings.push_back({0.5 - 0.5 * std::cos(theta), s});
    }
    return rings;
}

struct Shape {
    const char *name;
    std::vector<Triangle> triangles;
};

std::vector<Shape> shapes()
{
    return {
        {"Sphere", sweep(kRound, sphereRings())},
        {"Cylinder", sweep(kRound, {{0, 1}, {1, 1}})},
        {"Prism", sweep(kOctagon, {{0, 1}, {1, 1}})},
        {"Cone", sweep(kRound, {{0, 1}, {1, kTipScale}})},
        {"Pyramid", sweep(kSquare, {{0, 1}, {1, kTipScale}})},
        {"Cube", sweep(kSquare, {{0, 1}, {1, 1}})},
        // A flat pad with a bevel towards the trunk; it lies on the plate with its wide face.
        {"Skate", sweep(kRound, {{0, 0.6}, {0.4, 1}, {1, 1}})},
    };
}

void putUint32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

void putFloat(std::string &out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    putUint32(out, bits);
}

void putPoint(std::string &out, const Point &p)
{
    putFloat(out, p.x);
    putFloat(out, p.y);
    putFloat(out, p.z);
}

// Binary STL, little-endian whatever the host: 80-byte header, count, 50 bytes per triangle.
std::string stl(const Shape &shape)
{
    std::string out;
    std::string header = std::string("Orlindesk support element ") + shape.name;
    header.resize(80, ' ');
    out += header;
    putUint32(out, uint32_t(shape.triangles.size()));
    for (const Triangle &t : shape.triangles) {
        const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
        const double vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        putPoint(out, {float(nx / length), float(ny / length), float(nz / length)});
        putPoint(out, t.a);
        putPoint(out, t.b);
        putPoint(out, t.c);
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const Shape &shape : shapes()) {
        const std::string path = std::string(argv[1]) + "/SUPPORT_" + shape.name + ".stl";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        const std::string data = stl(shape);
        file.write(data.data(), std::streamsize(data.size()));
        if (!file) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
