#include "voxelmesher_p.h"

#include <QBitArray>
#include <QImage>

#include <algorithm>

namespace VoxelMesher {

namespace {

using Vec3 = trimesh::Vec<3, float>;
using Face = trimesh::TriMesh::Face;

int wordsFor(int width) { return (width + 63) / 64; }

// Calls onRun(x0, x1) for every run [x0, x1) of set bits in a row of words; runs may cross words.
template <typename OnRun>
void forEachRun(const quint64 *bits, int words, OnRun onRun)
{
    bool inRun = false;
    int start = 0;
    for (int w = 0; w < words; ++w) {
        const quint64 word = bits[w];
        if (word == (inRun ? ~quint64(0) : quint64(0)))
            continue;
        for (int bit = 0; bit < 64;) {
            const quint64 rest = (inRun ? ~word : word) >> bit;
            if (rest == 0)
                break;
            bit += __builtin_ctzll(rest);
            if (inRun)
                onRun(start, w * 64 + bit);
            else
                start = w * 64 + bit;
            inRun = !inRun;
        }
    }
    if (inRun)
        onRun(start, words * 64);
}

class Quads {
public:
    Quads(const Geometry &g, Object3DData &out) : m_g(g), m_out(out) {}

    // Corners in pixel space (u along image rows, v down the image, w up the layers), counter-
    // clockwise seen from outside. The map to millimetres turns half round about Z and keeps
    // the winding.
    void add(float u0, float v0, float w0, float u1, float v1, float w1, float u2, float v2, float w2, float u3,
             float v3, float w3)
    {
        const int base = int(m_out.vertices.size());
        m_out.vertices.push_back(map(u0, v0, w0));
        m_out.vertices.push_back(map(u1, v1, w1));
        m_out.vertices.push_back(map(u2, v2, w2));
        m_out.vertices.push_back(map(u3, v3, w3));
        m_out.faces.push_back(Face(base, base + 1, base + 2));
        m_out.faces.push_back(Face(base, base + 2, base + 3));
    }

private:
    Vec3 map(float u, float v, float w) const
    {
        return Vec3((float(m_g.width) * 0.5f - u) * m_g.pitchX, (float(m_g.height) * 0.5f - v) * m_g.pitchY,
                    w * m_g.layerHeight);
    }

    const Geometry &m_g;
    Object3DData &m_out;
};

} // namespace

LayerBits::LayerBits(int w, int h)
    : width(w), height(h), rowWords(wordsFor(w)), words(size_t(rowWords) * size_t(std::max(h, 0)), 0)
{
}

bool LayerBits::empty() const
{
    return std::all_of(words.begin(), words.end(), [](quint64 word) { return word == 0; });
}

LayerBits fromBitArray(const QBitArray &bits, int width, int height)
{
    if (width <= 0 || height <= 0 || qint64(bits.size()) != qint64(width) * height)
        return LayerBits();
    LayerBits layer(width, height);
    const uchar *bytes = reinterpret_cast<const uchar *>(bits.bits());
    for (int y = 0; y < height; ++y) {
        quint64 *row = layer.row(y);
        const qint64 first = qint64(y) * width;
        for (int x = 0; x < width;) {
            const qint64 i = first + x;
            // Whole bytes where the row allows it; QBitArray keeps bit i in byte i / 8 at i % 8.
            if (i % 8 == 0 && x + 8 <= width) {
                const quint64 byte = bytes[i / 8];
                if (byte)
                    row[x / 64] |= byte << (x % 64);
                if (byte && x % 64 > 56)
                    row[x / 64 + 1] |= byte >> (64 - x % 64);
                x += 8;
                continue;
            }
            if (bytes[i / 8] & (1 << (i % 8)))
                row[x / 64] |= quint64(1) << (x % 64);
            ++x;
        }
    }
    return layer;
}

LayerBits fromImage(const QImage &image)
{
    if (image.isNull())
        return LayerBits();
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    LayerBits layer(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        quint64 *row = layer.row(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x])
                row[x / 64] |= quint64(1) << (x % 64);
        }
    }
    return layer;
}

void meshLayer(const LayerBits *below, const LayerBits &layer, const LayerBits *above, int index,
               const Geometry &geometry, Object3DData &out)
{
    const int words = layer.rowWords;
    const float w0 = float(index);
    const float w1 = float(index + 1);
    Quads quads(geometry, out);
    std::vector<quint64> mask(static_cast<size_t>(words));

    // mask = row & ~other, where a missing other row is all unlit.
    auto exposed = [&](const quint64 *row, const quint64 *other) {
        for (int i = 0; i < words; ++i)
            mask[size_t(i)] = row[i] & (other ? ~other[i] : ~quint64(0));
        return mask.data();
    };

    for (int y = 0; y < layer.height; ++y) {
        const quint64 *row = layer.row(y);
        if (std::all_of(row, row + words, [](quint64 word) { return word == 0; }))
            continue;
        const float v0 = float(y);
        const float v1 = float(y + 1);

        // One quad per pixel, never one per run: a long quad beside short ones meets them in
        // T-junctions, and those rasterise with pinholes through which the inside shows.
        auto eachPixel = [&](const quint64 *mask, auto quad) {
            forEachRun(mask, words, [&](int a, int b) {
                for (int x = a; x < b; ++x)
                    quad(float(x), float(x + 1));
            });
        };
        eachPixel(exposed(row, above ? above->row(y) : nullptr),
                  [&](float a, float b) { quads.add(a, v0, w1, b, v0, w1, b, v1, w1, a, v1, w1); });
        eachPixel(exposed(row, below ? below->row(y) : nullptr),
                  [&](float a, float b) { quads.add(a, v0, w0, a, v1, w0, b, v1, w0, b, v0, w0); });
        eachPixel(exposed(row, y > 0 ? layer.row(y - 1) : nullptr),
                  [&](float a, float b) { quads.add(a, v0, w0, b, v0, w0, b, v0, w1, a, v0, w1); });
        eachPixel(exposed(row, y + 1 < layer.height ? layer.row(y + 1) : nullptr),
                  [&](float a, float b) { quads.add(a, v1, w0, a, v1, w1, b, v1, w1, b, v1, w0); });

        // Side faces where the left or the right neighbour is unlit; bits past the width are
        // clear, so the screen's edges count as unlit.
        for (int i = 0; i < words; ++i) {
            const quint64 left = (row[i] << 1) | (i > 0 ? row[i - 1] >> 63 : 0);
            const quint64 right = (row[i] >> 1) | (i + 1 < words ? row[i + 1] << 63 : 0);
            for (quint64 starts = row[i] & ~left; starts; starts &= starts - 1) {
                const float u = float(i * 64 + __builtin_ctzll(starts));
                quads.add(u, v0, w0, u, v0, w1, u, v1, w1, u, v1, w0);
            }
            for (quint64 ends = row[i] & ~right; ends; ends &= ends - 1) {
                const float u = float(i * 64 + __builtin_ctzll(ends) + 1);
                quads.add(u, v0, w0, u, v1, w0, u, v1, w1, u, v0, w1);
            }
        }
    }
}

} // namespace VoxelMesher
