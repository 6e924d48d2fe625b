#pragma once
// Fixtures shared by the filament engine tests: meshes made in code, contour layers built from
// given rings, and measurements of integer paths in millimetres.

#include "meshfixtures.h"
#include "pathops.h"
#include "stratifier.h"

#include <QSettings>
#include <QStringList>
#include <QVector>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ExtrudoTest {

constexpr double kUnits = 1000000.0;

inline std::unique_ptr<KEL::Mesh3D> mesh(const Fixture::Arrays &arrays)
{
    auto m = std::make_unique<KEL::Mesh3D>();
    arrays.load(*m);
    return m;
}

inline std::unique_ptr<KEL::Mesh3D> box(const QVector3D &lo, const QVector3D &hi)
{
    return mesh(Fixture::box(lo, hi));
}

// A plane of the given direction and position holding the given rings of 3D points.
inline Stratifier::LayerContours layer(const QVector<QVector<QVector3D>> &rings, float position,
                                       Stratifier::SlicerDir dir = Stratifier::DirZ)
{
    Stratifier::LayerContours l;
    l.position = position;
    l.dir = dir;
    for (const QVector<QVector3D> &ring : rings) {
        for (const QVector3D &p : ring)
            l.cuts.append(SegIsc(nullptr, true, p));
    }
    // Rings point into the finished cut list.
    const SegIsc *cut = l.cuts.constData();
    for (const QVector<QVector3D> &ring : rings) {
        QVector<const SegIsc *> r;
        for (int i = 0; i < ring.size(); ++i)
            r << cut++;
        l.rings << r;
    }
    return l;
}

// An axis-parallel square ring at height z, counter-clockwise.
inline QVector<QVector3D> square(double x0, double y0, double side, float z)
{
    const float a = float(x0), b = float(y0), c = float(x0 + side), d = float(y0 + side);
    return {{a, b, z}, {c, b, z}, {c, d, z}, {a, d, z}};
}

inline ClipperLib::Path squarePath(double x0, double y0, double side)
{
    const auto u = [](double mm) { return ClipperLib::cInt(mm * kUnits); };
    return {{u(x0), u(y0)}, {u(x0 + side), u(y0)}, {u(x0 + side), u(y0 + side)}, {u(x0), u(y0 + side)}};
}

// An axis-parallel rectangle in mm, counter-clockwise (an outer ring); reversed, a hole.
inline ClipperLib::Path rectPath(double x0, double y0, double width, double height)
{
    const auto u = [](double mm) { return ClipperLib::cInt(std::llround(mm * kUnits)); };
    return {{u(x0), u(y0)}, {u(x0 + width), u(y0)}, {u(x0 + width), u(y0 + height)}, {u(x0), u(y0 + height)}};
}

inline ClipperLib::Path reversed(ClipperLib::Path p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

inline ClipperLib::IntPoint pointMm(double x, double y)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * kUnits)), ClipperLib::cInt(std::llround(y * kUnits)));
}

inline double areaMm2(const ClipperLib::Paths &paths)
{
    return ClipperLib::Area(paths) / (kUnits * kUnits);
}

inline double widthMm(const ClipperLib::Path &p)
{
    const ClipperLib::BBox b = ClipperLib::GetPathBound(p);
    return double(b.maxPt.X - b.minPt.X) / kUnits;
}

inline double heightMm(const ClipperLib::Path &p)
{
    const ClipperLib::BBox b = ClipperLib::GetPathBound(p);
    return double(b.maxPt.Y - b.minPt.Y) / kUnits;
}

// The numbers separated by spaces, for readable comparisons of sequences.
template <typename Container>
QString joined(const Container &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(' ');
}

// Empties the engine's group of the test's settings store.
inline void clearSettingsStore()
{
    QSettings store;
    store.remove(QStringLiteral("GCodeSettings"));
    store.sync();
}

} // namespace ExtrudoTest
