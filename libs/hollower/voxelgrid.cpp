#include "voxelgrid.h"
#include "hollowerlog_p.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Corner offsets of the six faces in units of half a voxel, in the order that makes
// (c1 - c0) x (c2 - c0) point into the voxel.
constexpr int kFaceCorners[6][4][3] = {
    {{-1, -1, -1}, {-1, +1, -1}, {-1, +1, +1}, {-1, -1, +1}},
    {{+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1}, {+1, +1, +1}},
    {{+1, -1, +1}, {+1, -1, -1}, {-1, -1, -1}, {-1, -1, +1}},
    {{-1, +1, +1}, {-1, +1, -1}, {+1, +1, -1}, {+1, +1, +1}},
    {{-1, -1, -1}, {+1, -1, -1}, {+1, +1, -1}, {-1, +1, -1}},
    {{-1, +1, +1}, {+1, +1, +1}, {+1, -1, +1}, {-1, -1, +1}},
};

bool imagesMatch(const QList<QImage> &images, int count, int width, int height)
{
    if (images.size() != count)
        return false;
    for (const QImage &image : images) {
        if (image.width() != width || image.height() != height || image.depth() != 8)
            return false;
    }
    return true;
}

// Rows of 32-bit aligned bytes, as QImage allocates them.
double imageBytes(double width, double height)
{
    return std::ceil(width / 4) * 4 * height;
}

// Numbers corners by their exact coordinates: a corner met again gets the number it got first,
// a new one the next number and its coordinates appended. Coordinates equal as floats weld
// (so -0 and +0 do); the first-met coordinates are the ones kept. An open-addressing table of
// vertex numbers, probing the appended coordinates, keeps millions of corners in a few bytes
// each.
class CornerWelder {
public:
    CornerWelder(std::vector<float> &vertices, int baseIndex)
        : m_vertices(vertices), m_start(vertices.size()), m_base(baseIndex), m_slots(size_t(1) << 12, 0)
    {
    }

    int operator()(float x, float y, float z)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash(x, y, z) & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0) {
                m_slots[i] = ++m_count;
                m_vertices.insert(m_vertices.end(), {x, y, z});
                if (2 * size_t(m_count) > m_slots.size())
                    grow();
                return m_base + int(m_count - 1);
            }
            const float *p = m_vertices.data() + m_start + 3 * size_t(slot - 1);
            if (p[0] == x && p[1] == y && p[2] == z)
                return m_base + int(slot - 1);
        }
    }

private:
    static quint64 bits(float v)
    {
        v += 0.0f; // -0 becomes +0, which it equals
        quint32 b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }

    static size_t hash(float x, float y, float z)
    {
        quint64 h = bits(x) * 0x9E3779B97F4A7C15ull ^ bits(y) * 0xC2B2AE3D27D4EB4Full ^ bits(z) * 0x165667B19E3779F9ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return size_t(h);
    }

    void grow()
    {
        std::vector<quint32> table(m_slots.size() * 2, 0);
        const size_t mask = table.size() - 1;
        for (quint32 n = 1; n <= m_count; ++n) {
            const float *p = m_vertices.data() + m_start + 3 * size_t(n - 1);
            size_t i = hash(p[0], p[1], p[2]) & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = n;
        }
        m_slots.swap(table);
    }

    std::vector<float> &m_vertices;
    const size_t m_start;
    const int m_base;
    // 0 is an empty slot, n > 0 the corner numbered n - 1 from the base.
    std::vector<quint32> m_slots;
    quint32 m_count = 0;
};

} // namespace

VoxelGrid makeVoxelGrid(int nX, int nY, int nZ)
{
    VoxelGrid grid;
    grid.reserve(nZ);
    for (int z = 0; z < nZ; ++z) {
        QList<QVector<VoxelCell>> layer;
        layer.reserve(nY);
        for (int y = 0; y < nY; ++y)
            layer.append(QVector<VoxelCell>(nX));
        grid.append(layer);
    }
    return grid;
}

int slicePlaneCount(float len, float voxelSize)
{
    const double n = std::floor((double(len) - double(voxelSize) / 2) / double(voxelSize));
    return n >= 0 && n < double(std::numeric_limits<int>::max()) ? int(n) + 1 : 0;
}

double voxelMemoryBytes(const KEL::Bbox3D &box, float voxelSize)
{
    const double nX = slicePlaneCount(box.xlen(), voxelSize);
    const double nY = slicePlaneCount(box.ylen(), voxelSize);
    const double nZ = slicePlaneCount(box.zlen(), voxelSize);
    // Each grid row is a list slot and a vector of its own: header, cells and heap overhead.
    const double rowBytes = 8 + std::ceil((24 + 2 * nX + 8) / 16) * 16;
    const double grid = nZ * nY * rowBytes;
    const double images = nX * imageBytes(nY, nZ) + nY * imageBytes(nX, nZ) + nZ * imageBytes(nX, nY);
    return grid + images;
}

float fitVoxelSize(const KEL::Bbox3D &box, float voxelSize, double budget)
{
    auto fits = [&](float v) { return voxelMemoryBytes(box, v) <= budget; };
    if (fits(voxelSize))
        return voxelSize;
    float lo = voxelSize;
    float hi = voxelSize;
    while (!fits(hi)) {
        lo = hi;
        hi *= 2;
        if (!std::isfinite(hi))
            return lo;
    }
    // The memory falls as the voxel size grows: bisect down to neighbouring floats.
    while (std::nextafter(lo, hi) < hi) {
        const float mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

void fillVoxels(VoxelGrid &grid, const QList<QImage> &xImages, const QList<QImage> &yImages,
                const QList<QImage> &zImages, const VoxelProgress &progress)
{
    const int nZ = grid.size();
    const int nY = nZ > 0 ? grid[0].size() : 0;
    const int nX = nY > 0 ? grid[0][0].size() : 0;
    if (nX == 0 || nY == 0 || nZ == 0)
        return;
    if (!imagesMatch(xImages, nX, nY, nZ) || !imagesMatch(yImages, nY, nX, nZ) || !imagesMatch(zImages, nZ, nX, nY)) {
        qCWarning(lcHollower) << "slice images do not match the voxel grid of" << nX << nY << nZ << "cells";
        return;
    }

    QVector<const uchar *> xRows(nX), yRows(nY);
    for (int z = 0; z < nZ; ++z) {
        for (int x = 0; x < nX; ++x)
            xRows[x] = xImages[x].constScanLine(z);
        for (int y = 0; y < nY; ++y)
            yRows[y] = yImages[y].constScanLine(z);
        const QImage &zImage = zImages[z];
        QList<QVector<VoxelCell>> &layer = grid[z];
        for (int y = 0; y < nY; ++y) {
            const uchar *zRow = zImage.constScanLine(y);
            const uchar *yRow = yRows[y];
            VoxelCell *cells = layer[y].data();
            for (int x = 0; x < nX; ++x)
                cells[x].state = xRows[x][y] && yRow[x] && zRow[x] ? VoxelCell::Cavity : VoxelCell::Outside;
        }
        progress(unsigned(z));
    }

    for (int z = 0; z < nZ; ++z) {
        QList<QVector<VoxelCell>> &layer = grid[z];
        for (int y = 0; y < nY; ++y) {
            VoxelCell *cells = layer[y].data();
            const VoxelCell *front = y > 0 ? layer[y - 1].constData() : nullptr;
            const VoxelCell *back = y + 1 < nY ? layer[y + 1].constData() : nullptr;
            const VoxelCell *below = z > 0 ? grid[z - 1][y].constData() : nullptr;
            const VoxelCell *above = z + 1 < nZ ? grid[z + 1][y].constData() : nullptr;
            for (int x = 0; x < nX; ++x) {
                if (cells[x].state == VoxelCell::Outside)
                    continue;
                quint8 mask = 0;
                if (x == 0 || cells[x - 1].state == VoxelCell::Outside)
                    mask |= VoxelCell::MinusX;
                if (x + 1 == nX || cells[x + 1].state == VoxelCell::Outside)
                    mask |= VoxelCell::PlusX;
                if (!front || front[x].state == VoxelCell::Outside)
                    mask |= VoxelCell::MinusY;
                if (!back || back[x].state == VoxelCell::Outside)
                    mask |= VoxelCell::PlusY;
                if (!below || below[x].state == VoxelCell::Outside)
                    mask |= VoxelCell::MinusZ;
                if (!above || above[x].state == VoxelCell::Outside)
                    mask |= VoxelCell::PlusZ;
                cells[x].faceMask = mask;
                if (mask)
                    cells[x].state = VoxelCell::Boundary;
            }
        }
        progress(unsigned(nZ + z));
    }
}

void buildCavityMesh(std::vector<float> &vertices, std::vector<int> &indices, const KEL::Bbox3D &box,
                     float voxelSize, const VoxelGrid &grid, const int gridSize[3], const std::atomic<bool> &cancel,
                     const VoxelProgress &progress, int baseIndex)
{
    const int nX = gridSize[0], nY = gridSize[1], nZ = gridSize[2];
    if (grid.size() != nZ || (nZ > 0 && grid[0].size() != nY) || (nZ > 0 && nY > 0 && grid[0][0].size() != nX)) {
        qCWarning(lcHollower) << "voxel grid does not have" << nX << nY << nZ << "cells";
        return;
    }
    const float d = voxelSize * 0.5f;
    const int n = std::max(nX, std::max(nY, nZ));
    std::vector<float> table;
    table.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (cancel)
            return;
        table.push_back(i == 0 ? 0.0f : table.back() + voxelSize);
    }
    // Corner planes of each axis: plane c is the low side of voxel c, centre minus half a voxel,
    // and the last plane the high side of the last voxel. Computing the high side of every other
    // voxel as centre plus half a voxel would differ from its neighbour's low side in the last
    // bit whenever voxelSize is not a binary fraction, and split the surface along every seam.
    const float origins[3] = {box.xmin() + d, box.ymin() + d, box.zmin() + d};
    std::array<std::vector<float>, 3> planes;
    for (int axis = 0; axis < 3; ++axis) {
        const int count = gridSize[axis];
        planes[axis].resize(size_t(count) + 1);
        for (int c = 0; c < count; ++c)
            planes[axis][size_t(c)] = origins[axis] + table[size_t(c)] - d;
        if (count > 0)
            planes[axis][size_t(count)] = origins[axis] + table[size_t(count - 1)] + d;
    }

    CornerWelder corner(vertices, baseIndex);

    for (int z = 0; z < nZ; ++z) {
        if (cancel)
            return;
        const QList<QVector<VoxelCell>> &layer = grid[z];
        for (int y = 0; y < nY; ++y) {
            if (cancel)
                return;
            const VoxelCell *cells = layer[y].constData();
            for (int x = 0; x < nX; ++x) {
                if (cancel)
                    return;
                const VoxelCell cell = cells[x];
                if (cell.state != VoxelCell::Boundary || cell.faceMask == 0)
                    continue;
                const size_t at[3] = {size_t(x), size_t(y), size_t(z)};
                for (int face = 0; face < 6; ++face) {
                    if (!(cell.faceMask & (1 << face)))
                        continue;
                    int id[4];
                    for (int c = 0; c < 4; ++c) {
                        const int *o = kFaceCorners[face][c];
                        id[c] = corner(planes[0][at[0] + (o[0] > 0)], planes[1][at[1] + (o[1] > 0)],
                                       planes[2][at[2] + (o[2] > 0)]);
                    }
                    if (id[0] != id[1] && id[1] != id[2] && id[0] != id[2])
                        indices.insert(indices.end(), {id[0], id[1], id[2]});
                    if (id[0] != id[2] && id[2] != id[3] && id[0] != id[3])
                        indices.insert(indices.end(), {id[0], id[2], id[3]});
                }
            }
        }
        progress(unsigned(z));
    }
}
