#include "regions.h"
#include "contouroffset.h"
#include "extrudo_p.h"
#include "kelsettings.h"
#include "pathops.h"

#include <algorithm>
#include <vector>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
// The overhang of the layer above grows by this much (mm) and shrinks back, so that gaps under
// twice this between its pieces are bridged.
constexpr float kOverhangBridge = 4;
// How far every lower layer's footprint shrinks per layer above it in smart support.
constexpr double kSmartShrink = -100000;

double units(float mm)
{
    return double(mm * kUnitsPerMm);
}

Paths offset(const Paths &in, double delta, JoinType join, float miterLimit)
{
    Paths out;
    offsetPaths(in, out, delta, join, miterLimit);
    return out;
}

// The union of two clean polygon sets (winding 1 inside, as Clipper leaves them).
Paths unite(const Paths &a, const Paths &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    Paths united;
    try {
        Clipper clipper;
        clipper.AddPaths(a, ptSubject, true);
        clipper.AddPaths(b, ptSubject, true);
        clipper.Execute(ctUnion, united, pftNonZero, pftNonZero);
    } catch (const clipperException &e) {
        qCWarning(lcExtrudo) << "cover union failed:" << e.what();
        united.clear();
    }
    return united;
}

// Unions of the skins over windows of up to size consecutive layers, built from unions within
// blocks of that size: a window is the tail of one block united with the head of the next. The
// skins of neighbouring layers have edges that nearly coincide and cross each other many times;
// uniting merged sets two at a time costs a fraction of uniting a window's skins at once, and
// of uniting the growing cover with one skin after another.
class WindowUnions {
public:
    WindowUnions(const std::vector<Paths> &skins, int size)
        : m_size(size), m_count(int(skins.size())), m_heads(skins.size()), m_tails(skins.size())
    {
        const int blocks = (m_count + m_size - 1) / m_size;
        forEachIndex(blocks, [&](int block) {
            const int first = block * m_size;
            const int last = blockEnd(first);
            m_heads[size_t(first)] = skins[size_t(first)];
            for (int i = first + 1; i <= last; ++i)
                m_heads[size_t(i)] = unite(m_heads[size_t(i - 1)], skins[size_t(i)]);
            m_tails[size_t(last)] = skins[size_t(last)];
            for (int i = last - 1; i >= first; --i)
                m_tails[size_t(i)] = unite(m_tails[size_t(i + 1)], skins[size_t(i)]);
        });
    }

    // The union of the skins from first to last, at most size of them.
    Paths over(int first, int last) const
    {
        Q_ASSERT(last - first < m_size);
        if (blockStart(first) != blockStart(last))
            return unite(m_tails[size_t(first)], m_heads[size_t(last)]);
        return first == blockStart(first) ? m_heads[size_t(last)] : m_tails[size_t(first)];
    }

private:
    int blockStart(int i) const { return i - i % m_size; }
    int blockEnd(int i) const { return std::min(blockStart(i) + m_size, m_count) - 1; }

    int m_size;
    int m_count;
    std::vector<Paths> m_heads;
    std::vector<Paths> m_tails;
};

// Support stands on the plate (outer), on the model (inner), or on the plate and near the
// model's edges (smart); what each layer may stand on grows from the bottom up, and each
// layer's region is then cut on its own.
void filterSupport(QList<LayerPaths> &support, const QList<LayerPaths> &outlines, const std::vector<Paths> &footprints,
                   int supportMode)
{
    const int n = support.size();
    std::vector<Paths> reached(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Paths below = i > 0 ? reached[size_t(i - 1)] : Paths();
        switch (supportMode) {
        case KelSettings::OuterSupport:
            reached[size_t(i)] = below | footprints[size_t(i)];
            break;
        case KelSettings::InnerSupport:
            reached[size_t(i)] = below | outlines.at(i).paths;
            break;
        case KelSettings::SmartSupport:
            reached[size_t(i)] = offset(below | footprints[size_t(i)], kSmartShrink, jtMiter, 3);
            break;
        default:
            return;
        }
    }
    forEachIndex(n, [&](int i) {
        Paths &region = support[i].paths;
        const Paths &allowed = reached[size_t(i)];
        region = supportMode == KelSettings::InnerSupport ? region & allowed : region - allowed;
    });
}

} // namespace

Paths dropSmallPaths(const Paths &in, double minArea)
{
    Paths out;
    out.reserve(in.size());
    for (const Path &path : in) {
        if (std::abs(Area(path)) >= minArea)
            out.push_back(path);
    }
    return out;
}

bool offsetLayerPaths(const QList<LayerPaths> &in, QList<LayerPaths> &out, double delta, JoinType join,
                      float miterLimit)
{
    std::vector<LayerPaths> moved(size_t(in.size()));
    forEachIndex(in.size(), [&](int i) {
        moved[size_t(i)].height = in.at(i).height;
        offsetPaths(in.at(i).paths, moved[size_t(i)].paths, delta, join, miterLimit);
    });
    bool any = false;
    for (LayerPaths &layer : moved) {
        any = any || !layer.paths.empty();
        out << std::move(layer);
    }
    return any;
}

Paths innermostShellPaths(const QList<LayerPart *> &parts)
{
    Paths paths;
    for (const LayerPart *part : parts) {
        for (int k = part->shells.size() - 1; k >= 0; --k) {
            const Paths &shell = part->shells.at(k);
            if (!shell.empty()) {
                paths.insert(paths.end(), shell.begin(), shell.end());
                break;
            }
        }
    }
    return paths;
}

Paths shellPaths(const QList<LayerPart *> &parts, int k)
{
    Paths paths;
    for (const LayerPart *part : parts) {
        if (k >= 0 && k < part->shells.size())
            paths.insert(paths.end(), part->shells.at(k).begin(), part->shells.at(k).end());
    }
    return paths;
}

void computeRegions(const QList<LayerPaths> &outlines, const QList<LayerPaths> &fillAreas, QList<LayerPaths> &solid,
                    QList<LayerPaths> &infill, QList<LayerPaths> &support, int coverShellSize, double minArea,
                    int supportMode, float lineWidth, float gapOfSupportMesh, float supportConnect,
                    float supportSizeChange)
{
    solid.clear();
    infill.clear();
    support.clear();
    const int n = fillAreas.size();
    if (n == 0)
        return;
    Q_ASSERT(outlines.size() == n);
    const int last = n - 1;
    const size_t count = size_t(n);
    const auto drop = [minArea](const Paths &p) { return dropSmallPaths(p, minArea); };
    const auto I = [&fillAreas](int i) -> const Paths & { return fillAreas.at(i).paths; };
    const auto O = [&outlines](int i) -> const Paths & { return outlines.at(i).paths; };

    // The room the model takes, with its clearance, where support is placed.
    QList<LayerPaths> footprintList;
    offsetLayerPaths(outlines, footprintList, units(lineWidth * 0.5f + gapOfSupportMesh), jtSquare, 3);
    std::vector<Paths> F(size_t(footprintList.size()));
    for (int i = 0; i < footprintList.size(); ++i)
        F[size_t(i)] = footprintList.at(i).paths;

    // Top surfaces, bottom surfaces and overhangs, each layer on its own.
    std::vector<Paths> D(count);
    std::vector<Paths> C(count);
    forEachIndex(n, [&](int i) {
        const Paths top = i == last ? I(i) : drop(I(i) - I(i + 1));
        const Paths bottom = i == 0 ? I(0) : drop(I(i) - I(i - 1));
        D[size_t(i)] = drop(top | bottom);
        C[size_t(i)] = i == 0 ? O(0) : O(i) - F[size_t(i - 1)];
    });

    // The cover of a layer: its own top and bottom surfaces and those of the layers within
    // coverShellSize - 1 above and below. The skins' holes are no smaller than the limit, so
    // their union only leaves holes to drop: the same region as uniting and dropping one skin
    // at a time.
    const int reach = std::max(coverShellSize - 1, 0);
    const WindowUnions covers(D, 2 * reach + 1);
    std::vector<LayerPaths> solidAt(count);
    std::vector<LayerPaths> infillAt(count);
    forEachIndex(n, [&](int j) {
        const Paths cover = drop(covers.over(std::max(0, j - reach), std::min(last, j + reach)));
        const Paths grown = offset(cover, units(lineWidth), jtMiter, 3);
        LayerPaths &s = solidAt[size_t(j)];
        s.height = fillAreas.at(j).height;
        s.paths = drop(I(j) & grown);
        LayerPaths &f = infillAt[size_t(j)];
        f.height = s.height;
        f.paths = drop(I(j) - s.paths);
    });
    for (int j = 0; j < n; ++j) {
        solid << std::move(solidAt[size_t(j)]);
        infill << std::move(infillAt[size_t(j)]);
    }

    // Support grows from the top down: each layer carries the support of the layer above and
    // the overhang of the layer above, joined, minus its own footprint. The highest layer has
    // nothing above it.
    const bool supported = supportMode >= KelSettings::OuterSupport && supportMode <= KelSettings::SmartSupport;
    std::vector<LayerPaths> supportAt(count);
    for (int j = 0; j < n; ++j)
        supportAt[size_t(j)].height = footprintList.at(j).height;
    if (supported) {
        // The overhang of the layer above, grown by supportSizeChange, its gaps under 8 mm
        // bridged; each layer on its own.
        std::vector<Paths> overhang(count);
        forEachIndex(last, [&](int j) {
            Paths &grown = overhang[size_t(j)];
            offsetPaths(C[size_t(j + 1)], grown, units(kOverhangBridge), jtSquare, 3);
            offsetPaths(grown, grown, -units(kOverhangBridge - supportSizeChange), jtMiter, 1);
        });
        for (int j = last - 1; j >= 0; --j) {
            const Paths carried = supportAt[size_t(j + 1)].paths | overhang[size_t(j)];
            Paths joined = offset(carried, units(supportConnect), jtSquare, 3);
            offsetPaths(joined, joined, -units(supportConnect), jtMiter, 1);
            supportAt[size_t(j)].paths = joined - F[size_t(j)];
        }
    }
    for (LayerPaths &entry : supportAt)
        support << std::move(entry);
    if (supported)
        filterSupport(support, outlines, F, supportMode);
}
