#include "bbox.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ClipperLib {

namespace {

// Summed in 128 bits so that boxes near the coordinate limits do not overflow.
cInt midpoint(cInt a, cInt b)
{
    return cInt((__int128(a) + b) / 2);
}

// Wraps instead of overflowing for the empty box, whose extent means nothing.
cInt extent(cInt lo, cInt hi)
{
    return cInt(std::uint64_t(hi) - std::uint64_t(lo));
}

} // namespace

BBox::BBox()
    : minPt(std::numeric_limits<cInt>::max(), std::numeric_limits<cInt>::max()),
      maxPt(std::numeric_limits<cInt>::min(), std::numeric_limits<cInt>::min())
{
}

IntPoint BBox::center() const
{
    return IntPoint(midpoint(minPt.X, maxPt.X), midpoint(minPt.Y, maxPt.Y));
}

IntPoint BBox::size() const
{
    return IntPoint(extent(minPt.X, maxPt.X), extent(minPt.Y, maxPt.Y));
}

bool BBox::overlap(const BBox &o) const
{
    return !(maxPt.X < o.minPt.X || o.maxPt.X < minPt.X || maxPt.Y < o.minPt.Y || o.maxPt.Y < minPt.Y);
}

BBox &BBox::unite(const BBox &o)
{
    minPt.X = std::min(minPt.X, o.minPt.X);
    minPt.Y = std::min(minPt.Y, o.minPt.Y);
    maxPt.X = std::max(maxPt.X, o.maxPt.X);
    maxPt.Y = std::max(maxPt.Y, o.maxPt.Y);
    return *this;
}

BBox BBox::united(const BBox &o) const
{
    BBox box(*this);
    return box.unite(o);
}

BBox &BBox::unite(const IntPoint &p)
{
    return unite(BBox(p, p));
}

} // namespace ClipperLib
