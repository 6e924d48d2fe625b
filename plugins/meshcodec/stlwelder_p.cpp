#include "stlwelder_p.h"

#include "parallelfor_p.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcMeshCodec)

namespace {

constexpr float kCoordinateLimit = 1e10f;
constexpr float kMinEdge = 1e-5f;
constexpr int kFloatsPerTriangle = 9;
constexpr quint8 kDropped = 0xFF;
// Part ids are bytes, kDropped excluded.
constexpr int kMaxParts = 255;
// About the corners whose hash table and positions stay within a core's second-level cache.
constexpr qint64 kCornersPerPart = 32768;
constexpr int kSamplesPerPart = 16;
// Neighbouring triangles sampled together: about the records of one page.
constexpr int kSampleRun = 8;
// Enough chunks for even load over the threads and for progress in steps of about 1 %, also
// when one thread does all the work.
constexpr int kMaxChunks = 256;
// Below this many triangles (the support element meshes, say) threads cost more than they save.
constexpr qint64 kParallelTriangles = 32768;
// Corner numbers and vertex indices are int.
constexpr qint64 kMaxTriangles = INT_MAX / 3;
constexpr quint32 kEmptySlot = 0xFFFFFFFFu;

using Corner = StlWelder::Corner;

bool samePosition(const Corner &a, const Corner &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The bits of a coordinate, -0 counted as +0 so that equal coordinates give equal bits.
quint32 bitsOf(float f)
{
    f += 0.0f;
    quint32 bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// Multiplicative: the high bits are the well-mixed ones.
quint64 hashPosition(const Corner &v)
{
    const quint64 h = (quint64(bitsOf(v.x)) | quint64(bitsOf(v.y)) << 32) * 0x9E3779B97F4A7C15ull;
    return (h ^ (h >> 32) ^ bitsOf(v.z)) * 0xC2B2AE3D27D4EB4Full;
}

// An integer that orders as the coordinate does, equal for -0 and +0.
quint32 orderedBits(float f)
{
    const quint32 bits = bitsOf(f);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// An integer that orders as (x, y) does and is equal for equal x and y.
quint64 partKey(const float *p)
{
    return quint64(orderedBits(p[0])) << 32 | orderedBits(p[1]);
}

// Sorts by position, a byte of the ordered coordinates at a time from the last (z's lowest)
// to the first (x's highest), skipping bytes that all share: no comparisons, so none of the
// branch mispredictions a comparison sort pays on every step.
void sortByPosition(std::vector<Corner> &corners, std::vector<Corner> &buffer)
{
    constexpr int kDigits = 12;
    const size_t count = corners.size();
    auto digitOf = [](const Corner &v, int digit) {
        const float coordinate = digit < 4 ? v.z : digit < 8 ? v.y : v.x;
        return (orderedBits(coordinate) >> (8 * (digit % 4))) & 0xFFu;
    };
    std::array<std::array<quint32, 256>, kDigits> counts{};
    for (const Corner &v : corners) {
        const quint32 words[3] = {orderedBits(v.z), orderedBits(v.y), orderedBits(v.x)};
        for (int digit = 0; digit < kDigits; ++digit)
            ++counts[size_t(digit)][(words[digit / 4] >> (8 * (digit % 4))) & 0xFFu];
    }
    buffer.resize(count);
    for (int digit = 0; digit < kDigits; ++digit) {
        std::array<quint32, 256> &at = counts[size_t(digit)];
        if (count == 0 || at[digitOf(corners[0], digit)] == count)
            continue;
        quint32 offset = 0;
        for (quint32 &c : at)
            offset += std::exchange(c, offset);
        for (const Corner &v : corners)
            buffer[at[digitOf(v, digit)]++] = v;
        corners.swap(buffer);
    }
}

// The number of splitters at or below the corner's x and y. Branch-free: the comparisons are
// a coin toss the branch predictor cannot learn.
int partOf(const std::vector<quint64> &splitters, const float *corner)
{
    if (splitters.empty())
        return 0;
    const quint64 key = partKey(corner);
    const quint64 *base = splitters.data();
    for (size_t n = splitters.size(); n > 1;) {
        const size_t half = n / 2;
        base += key < base[half] ? 0 : half;
        n -= half;
    }
    return int(base - splitters.data()) + (key < *base ? 0 : 1);
}

float squaredDistance(const float *a, const float *b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The smallest square whose single-precision root reaches kMinEdge. The root is monotonic, so
// comparing squares with this decides exactly as comparing roots with kMinEdge would.
float minSquaredEdge()
{
    float square = kMinEdge * kMinEdge;
    while (std::sqrt(square) >= kMinEdge)
        square = std::nextafter(square, 0.0f);
    while (std::sqrt(square) < kMinEdge)
        square = std::nextafter(square, 1.0f);
    return square;
}

// True when the triangle must be dropped: a coordinate beyond +-1e10 (or not a number at
// all) or two corners closer than 1e-5.
bool isDegenerate(const float *p)
{
    static const float minSquare = minSquaredEdge();
    for (int i = 0; i < kFloatsPerTriangle; ++i) {
        // Written so that NaN fails too: it equals nothing, itself included, so it could
        // neither weld nor take a place in the vertex order.
        if (!(p[i] <= kCoordinateLimit && p[i] >= -kCoordinateLimit))
            return true;
    }
    return squaredDistance(p, p + 3) < minSquare || squaredDistance(p + 3, p + 6) < minSquare
        || squaredDistance(p, p + 6) < minSquare;
}

void load(const char *triangle, float *p)
{
    for (int i = 0; i < kFloatsPerTriangle; ++i)
        p[i] = qFromLittleEndian<float>(triangle + 4 * i);
}

// Zeroing a large list takes a while; it runs on the pool beside passes that do not touch it.
// False when the memory ran out.
template <typename List>
QFuture<bool> resizeBeside(const QSharedPointer<OlTriMesh> &mesh, List OlTriMesh::*list, size_t size)
{
    return QtConcurrent::run([mesh, list, size] {
        try {
            ((*mesh).*list).resize(size);
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    });
}

// Giving a large block back takes a while too; the mesh need not wait for it.
template <typename T>
void releaseLater(std::unique_ptr<T[]> &block)
{
    T *released = block.release();
    try {
        QtConcurrent::run([released] { delete[] released; });
    } catch (const std::bad_alloc &) {
        delete[] released;
    }
}

} // namespace

// An open-addressing hash table over the positions in `distinct`.
struct StlWelder::Scratch {
    // Numbers into `distinct`, kEmptySlot where free; never more than half full.
    std::vector<quint32> table;
    int bits = 0;
    // The positions in the order they first appear, each with its number in `vertex`.
    std::vector<Corner> distinct;
    // The number of each corner of the part.
    std::vector<quint32> ids;
    // The place in the part's sorted vertices of each number.
    std::vector<qint32> rank;
    std::vector<Corner> sortBuffer;

    void clear(size_t corners)
    {
        // Room for a quarter of the corners to be distinct; closed meshes have about a sixth.
        bits = 4;
        while ((size_t(1) << bits) < corners / 2)
            ++bits;
        table.assign(size_t(1) << bits, kEmptySlot);
        distinct.clear();
        ids.resize(corners);
    }

    quint32 &slotOf(const Corner &v)
    {
        const size_t mask = table.size() - 1;
        size_t slot = size_t(hashPosition(v) >> (64 - bits));
        while (table[slot] != kEmptySlot && !samePosition(distinct[table[slot]], v))
            slot = (slot + 1) & mask;
        return table[slot];
    }

    quint32 numberOf(const Corner &v)
    {
        quint32 &slot = slotOf(v);
        return slot != kEmptySlot ? slot : add(v, slot);
    }

    quint32 add(const Corner &v, quint32 &slot)
    {
        quint32 *target = &slot;
        if (2 * (distinct.size() + 1) > table.size()) {
            ++bits;
            table.assign(size_t(1) << bits, kEmptySlot);
            for (const Corner &d : distinct)
                slotOf(d) = quint32(d.vertex);
            target = &slotOf(v);
        }
        *target = quint32(distinct.size());
        distinct.push_back({v.x, v.y, v.z, qint32(distinct.size())});
        return *target;
    }
};

StlWelder::StlWelder(const Triangles &triangles, const Progress &progress, const Release &release)
    : m_triangles(triangles), m_progress(progress), m_release(release)
{
    m_workers = triangles.count < kParallelTriangles ? 1 : ParallelFor::threadBudget();
    m_chunks = int(qBound<qint64>(1, triangles.count, kMaxChunks));
}

StlWelder::~StlWelder() = default;

QSharedPointer<OlTriMesh> StlWelder::weld(const Triangles &triangles, const Progress &progress, const Release &release)
{
    if (triangles.count > kMaxTriangles) {
        qCDebug(lcMeshCodec) << "too big !!??";
        return {};
    }
    return StlWelder(triangles, progress, release).run();
}

QSharedPointer<OlTriMesh> StlWelder::run()
{
    m_mesh = QSharedPointer<OlTriMesh>::create();
    // For every triangle; it shrinks to the kept ones once they are counted.
    QFuture<bool> faces = resizeBeside(m_mesh, &OlTriMesh::faces, size_t(m_triangles.count));
    chooseSplitters();
    m_partOf.reset(new quint8[size_t(3 * m_triangles.count)]);
    m_keptBefore.assign(size_t(m_chunks) + 1, 0);
    m_cursor.assign(size_t(m_chunks) * size_t(m_parts), 0);
    forEach(m_chunks, [this](int chunk, Scratch &) { classify(chunk); }, true);
    countKept();
    forEach(m_chunks, [this](int chunk, Scratch &) { distribute(chunk); }, true);

    m_partVertices.resize(size_t(m_parts));
    m_vertexBegin.assign(size_t(m_parts) + 1, 0);
    forEach(m_parts, [this](int part, Scratch &scratch) { weldPart(part, scratch); }, false);
    m_scratch.clear();
    std::partial_sum(m_vertexBegin.begin(), m_vertexBegin.end(), m_vertexBegin.begin());
    QFuture<bool> vertices = resizeBeside(m_mesh, &OlTriMesh::vertices, size_t(m_vertexBegin.back()));
    if (!faces.result())
        throw std::bad_alloc();
    m_mesh->faces.resize(size_t(m_keptBefore.back()));
    forEach(m_chunks, [this](int chunk, Scratch &) { placeChunk(chunk); }, false);
    releaseLater(m_corners);
    releaseLater(m_partOf);
    if (!vertices.result())
        throw std::bad_alloc();
    forEach(m_parts, [this](int part, Scratch &) { placePart(part); }, false);
    return m_mesh;
}

// Splitters from corners spread evenly over the file, in runs of neighbours so that the
// sampling touches few pages of a mapped file. Equal positions always land in one part, so a
// part boundary never cuts a vertex in two.
void StlWelder::chooseSplitters()
{
    const qint64 corners = 3 * m_triangles.count;
    const int parts = int(qBound<qint64>(1, corners / kCornersPerPart, kMaxParts));
    if (parts == 1)
        return;
    const qint64 runs = qint64(parts) * kSamplesPerPart / kSampleRun;
    std::vector<quint64> sample;
    sample.reserve(size_t(runs * kSampleRun));
    for (qint64 run = 0; run < runs; ++run) {
        const qint64 first = run * (m_triangles.count - kSampleRun) / runs;
        for (int s = 0; s < kSampleRun; ++s) {
            float p[kFloatsPerTriangle];
            load(m_triangles.first + m_triangles.stride * (first + s), p);
            if (!isDegenerate(p))
                sample.push_back(partKey(p + 3 * (s % 3)));
        }
    }
    if (sample.size() < size_t(parts))
        return;
    std::sort(sample.begin(), sample.end());
    for (int k = 1; k < parts; ++k)
        m_splitters.push_back(sample[size_t(k) * sample.size() / size_t(parts)]);
    m_parts = parts;
}

// First pass over a chunk: which triangles stay, and how many corners go to each part.
void StlWelder::classify(int chunk)
{
    const qint64 begin = chunkBegin(chunk);
    const qint64 end = chunkBegin(chunk + 1);
    qint64 *counts = &m_cursor[size_t(chunk) * size_t(m_parts)];
    qint64 kept = 0;
    for (qint64 t = begin; t < end; ++t) {
        float p[kFloatsPerTriangle];
        load(m_triangles.first + m_triangles.stride * t, p);
        quint8 *part = &m_partOf[size_t(3 * t)];
        if (isDegenerate(p)) {
            part[0] = kDropped;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            part[k] = quint8(partOf(m_splitters, p + 3 * k));
            ++counts[part[k]];
        }
        ++kept;
    }
    m_keptBefore[size_t(chunk) + 1] = kept;
    m_visited += end - begin;
}

// Between the passes: the corner numbers each chunk starts from, and where in the corner
// list each chunk's share of each part goes.
void StlWelder::countKept()
{
    std::partial_sum(m_keptBefore.begin(), m_keptBefore.end(), m_keptBefore.begin());
    m_partBegin.assign(size_t(m_parts) + 1, 0);
    qint64 at = 0;
    for (int part = 0; part < m_parts; ++part) {
        for (int chunk = 0; chunk < m_chunks; ++chunk) {
            qint64 &cursor = m_cursor[size_t(chunk) * size_t(m_parts) + size_t(part)];
            const qint64 count = cursor;
            cursor = at;
            at += count;
        }
        m_partBegin[size_t(part) + 1] = at;
    }
    const qint64 kept = m_keptBefore.back();
    m_corners.reset(new Corner[size_t(3 * kept)]);
    qCDebug(lcMeshCodec) << "we wants:" << 3 * m_triangles.count << "capacity:" << 3 * kept;
}

// Second pass over a chunk: its kept corners into their parts.
void StlWelder::distribute(int chunk)
{
    const qint64 begin = chunkBegin(chunk);
    const qint64 end = chunkBegin(chunk + 1);
    qint64 *cursor = &m_cursor[size_t(chunk) * size_t(m_parts)];
    for (qint64 t = begin; t < end; ++t) {
        const quint8 *part = &m_partOf[size_t(3 * t)];
        if (part[0] == kDropped)
            continue;
        float p[kFloatsPerTriangle];
        load(m_triangles.first + m_triangles.stride * t, p);
        for (int k = 0; k < 3; ++k)
            m_corners[size_t(cursor[part[k]]++)] = {p[3 * k], p[3 * k + 1], p[3 * k + 2], 0};
    }
    m_visited += end - begin;
    if (m_release)
        m_release(m_triangles.first + m_triangles.stride * begin, m_triangles.first + m_triangles.stride * end);
}

// The part's vertices in order, and every corner's place among them.
void StlWelder::weldPart(int part, Scratch &scratch)
{
    Corner *first = m_corners.get() + m_partBegin[size_t(part)];
    const size_t count = size_t(m_partBegin[size_t(part) + 1] - m_partBegin[size_t(part)]);
    scratch.clear(count);
    for (size_t i = 0; i < count; ++i)
        scratch.ids[i] = scratch.numberOf(first[i]);

    sortByPosition(scratch.distinct, scratch.sortBuffer);
    scratch.rank.resize(scratch.distinct.size());
    std::vector<trimesh::vec3> &vertices = m_partVertices[size_t(part)];
    vertices.reserve(scratch.distinct.size());
    for (const Corner &v : scratch.distinct) {
        scratch.rank[size_t(v.vertex)] = qint32(vertices.size());
        vertices.emplace_back(v.x, v.y, v.z);
    }
    for (size_t i = 0; i < count; ++i)
        first[i].vertex = scratch.rank[scratch.ids[i]];
    m_vertexBegin[size_t(part) + 1] = qint64(vertices.size());
}

// With every part welded, the parts' places in the vertex list are known. A chunk's corners
// lie in its share of each part in file order, so the chunk's faces are filled in order by
// taking the next corner of each corner's part.
void StlWelder::placeChunk(int chunk)
{
    std::vector<const Corner *> next(static_cast<size_t>(m_parts));
    for (int part = 0; part < m_parts; ++part) {
        const qint64 begin = chunk == 0 ? m_partBegin[size_t(part)]
                                        : m_cursor[size_t(chunk - 1) * size_t(m_parts) + size_t(part)];
        next[size_t(part)] = m_corners.get() + begin;
    }
    trimesh::TriMesh::Face *face = m_mesh->faces.data() + m_keptBefore[size_t(chunk)];
    for (qint64 t = chunkBegin(chunk); t < chunkBegin(chunk + 1); ++t) {
        const quint8 *part = &m_partOf[size_t(3 * t)];
        if (part[0] == kDropped)
            continue;
        for (int k = 0; k < 3; ++k)
            (*face)[size_t(k)] = int(m_vertexBegin[part[k]]) + (next[part[k]]++)->vertex;
        ++face;
    }
}

void StlWelder::placePart(int part)
{
    std::vector<trimesh::vec3> &vertices = m_partVertices[size_t(part)];
    std::copy(vertices.begin(), vertices.end(), m_mesh->vertices.begin() + m_vertexBegin[size_t(part)]);
    vertices = std::vector<trimesh::vec3>();
}

void StlWelder::reportProgress()
{
    // Two passes over every triangle; the last visit reports just under 1, as a single pass
    // whose last record i = N - 1 reports i / N.
    if (m_progress && m_triangles.count > 0)
        m_progress(float(m_visited - 1) / float(2 * m_triangles.count));
}

template <typename Work>
void StlWelder::forEach(int count, const Work &work, bool reportsProgress)
{
    if (int(m_scratch.size()) < m_workers)
        m_scratch.resize(size_t(m_workers));
    ParallelFor::run(
        count, m_workers, [this, &work](int i, int worker) { work(i, m_scratch[size_t(worker)]); },
        [this, reportsProgress] {
            if (reportsProgress)
                reportProgress();
        });
    if (reportsProgress)
        reportProgress();
}
