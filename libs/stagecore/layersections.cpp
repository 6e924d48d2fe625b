#include "layersections.h"

#include "instnode.h"
#include "object3d.h"
#include "scene.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>

namespace {

// Enough buckets that a height rarely meets more triangles than those that reach it, few enough
// that the index stays a small multiple of the triangle count.
constexpr int kMostBuckets = 1 << 16;
// Work on fewer items than this is not worth a thread.
constexpr size_t kChunk = 1 << 16;

size_t chunkCount(size_t items)
{
    return std::clamp<size_t>(items / kChunk, 1, size_t(std::max(1, QThread::idealThreadCount())));
}

// Runs work(chunk, begin, end) over [0, items) in chunkCount(items) parts, each but the first
// on a thread of its own.
template <class Work>
void inChunks(size_t items, const Work &work)
{
    const size_t chunks = chunkCount(items);
    std::vector<std::thread> threads;
    threads.reserve(chunks - 1);
    for (size_t c = 1; c < chunks; ++c)
        threads.emplace_back([&work, c, chunks, items] { work(c, items * c / chunks, items * (c + 1) / chunks); });
    work(0, 0, items / chunks);
    for (std::thread &t : threads)
        t.join();
}

void collectDrawn(BaseNode *node, std::vector<InstNode *> *out)
{
    auto *inst = qobject_cast<InstNode *>(node);
    if (!inst)
        return;
    Object3D *object = inst->GetObject3D();
    if (object && object->GetData() && inst->IsVisable())
        out->push_back(inst);
    for (BaseNode *child : inst->GetChildren()) {
        if (child)
            collectDrawn(child, out);
    }
}

// Places items into buckets on several threads: item i goes into every bucket from lo(i) to
// hi(i). Once the slots are counted, ready(total) is called; then place(i, slot) for every item
// and bucket, the slots of a bucket following each other in item order. Returns where each
// bucket's slots start, and their end.
template <class Lo, class Hi, class Ready, class Place>
std::vector<uint32_t> placeInBuckets(size_t items, size_t buckets, const Lo &lo, const Hi &hi, const Ready &ready,
                                     const Place &place)
{
    std::vector<std::vector<uint32_t>> next(chunkCount(items), std::vector<uint32_t>(buckets, 0));
    inChunks(items, [&](size_t chunk, size_t begin, size_t end) {
        std::vector<uint32_t> &count = next[chunk];
        for (size_t i = begin; i < end; ++i) {
            for (uint32_t b = lo(i), last = hi(i); b <= last; ++b)
                ++count[b];
        }
    });
    std::vector<uint32_t> start(buckets + 1, 0);
    uint32_t at = 0;
    for (size_t b = 0; b < buckets; ++b) {
        start[b] = at;
        for (std::vector<uint32_t> &count : next) {
            const uint32_t n = count[b];
            count[b] = at;
            at += n;
        }
    }
    start[buckets] = at;
    ready(at);
    inChunks(items, [&](size_t chunk, size_t begin, size_t end) {
        std::vector<uint32_t> &slot = next[chunk];
        for (size_t i = begin; i < end; ++i) {
            for (uint32_t b = lo(i), last = hi(i); b <= last; ++b)
                place(i, slot[b]++);
        }
    });
    return start;
}

// Where the renderer sees a cut edge cross the plane: computed from the corner below towards
// the one above, so both triangles of an edge give the same point to the last bit and the cut
// stays closed.
inline void crossing(const float *x, const float *y, const float *z, int below, int above, double h, double *px,
                     double *py)
{
    const double t = (h - z[below]) / (double(z[above]) - z[below]);
    *px = x[below] + t * (double(x[above]) - x[below]);
    *py = y[below] + t * (double(y[above]) - y[below]);
}

} // namespace

std::vector<InstNode *> LayerSections::drawnNodes(Scene *scene)
{
    std::vector<InstNode *> nodes;
    collectDrawn(scene->GetMeshRoot(), &nodes);
    return nodes;
}

QMatrix4x4 LayerSections::drawMatrix(InstNode *inst)
{
    return inst->GetTransform() * inst->GetObject3D()->GetMatrix();
}

LayerSections::Key LayerSections::keyOf(Scene *scene)
{
    Key key;
    for (InstNode *inst : drawnNodes(scene)) {
        Object3D *object = inst->GetObject3D();
        const QSharedPointer<OlTriMesh> mesh = object->GetData();
        for (const void *p : {static_cast<const void *>(inst), static_cast<const void *>(object),
                              static_cast<const void *>(mesh.data()), static_cast<const void *>(mesh->vertices.data()),
                              static_cast<const void *>(mesh->faces.data())})
            key.push_back(quint64(reinterpret_cast<quintptr>(p)));
        key.push_back(mesh->vertices.size());
        key.push_back(mesh->faces.size());
        key.push_back(quint64(inst->MirrorParity()));
        const QMatrix4x4 m = drawMatrix(inst);
        const float *values = m.constData();
        for (int i = 0; i < 16; i += 2) {
            quint64 bits = 0;
            std::memcpy(&bits, values + i, sizeof(bits));
            key.push_back(bits);
        }
    }
    return key;
}

std::shared_ptr<const LayerSections> LayerSections::fromScene(Scene *scene)
{
    std::shared_ptr<LayerSections> sections(new LayerSections);
    const std::vector<InstNode *> nodes = drawnNodes(scene);
    size_t faces = 0;
    for (InstNode *inst : nodes)
        faces += inst->GetObject3D()->GetData()->faces.size();
    sections->mTriangles.reserve(faces);
    for (InstNode *inst : nodes)
        sections->addNode(inst);
    sections->buildIndex();
    return sections;
}

void LayerSections::addNode(InstNode *inst)
{
    Object3D *object = inst->GetObject3D();
    const QSharedPointer<OlTriMesh> mesh = object->GetData();
    const QMatrix4x4 matrix = drawMatrix(inst);
    const float *m = matrix.constData(); // column-major
    Buffer<float> world(mesh->vertices.size() * 3);
    inChunks(mesh->vertices.size(), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const auto &v = mesh->vertices[i];
            double p[4];
            for (int r = 0; r < 4; ++r)
                p[r] = double(m[r]) * v[0] + double(m[4 + r]) * v[1] + double(m[8 + r]) * v[2] + double(m[12 + r]);
            const double w = p[3] != 0.0 && p[3] != 1.0 ? p[3] : 1.0;
            for (int r = 0; r < 3; ++r)
                world[3 * i + size_t(r)] = float(p[r] / w);
        }
    });
    // The renderer counts a mirrored model's faces with the winding turned. A face naming no
    // vertex of its mesh, or a point not in space, becomes a point of the mesh, which cuts
    // nothing.
    const bool flip = inst->MirrorParity() % 2 != 0;
    const size_t vertexCount = mesh->vertices.size();
    const auto usable = [&world, vertexCount](int c) {
        return c >= 0 && size_t(c) < vertexCount && std::isfinite(world[3 * size_t(c)])
               && std::isfinite(world[3 * size_t(c) + 1]) && std::isfinite(world[3 * size_t(c) + 2]);
    };
    int fallback = 0;
    while (size_t(fallback) < vertexCount && !usable(fallback))
        ++fallback;
    if (size_t(fallback) == vertexCount)
        return;
    const size_t base = mTriangles.size();
    mTriangles.resize(base + mesh->faces.size());
    std::vector<uint8_t> kept(mesh->faces.size());
    inChunks(mesh->faces.size(), [&](size_t, size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f) {
            const trimesh::TriMesh::Face &face = mesh->faces[f];
            const int order[3] = {face[0], flip ? face[2] : face[1], flip ? face[1] : face[2]};
            const bool valid = std::all_of(std::begin(order), std::end(order), usable);
            kept[f] = valid;
            Triangle &t = mTriangles[base + f];
            for (int k = 0; k < 3; ++k) {
                const float *p = &world[3 * size_t(valid ? order[k] : fallback)];
                t.x[k] = p[0];
                t.y[k] = p[1];
                t.z[k] = p[2];
            }
        }
    });
    addOpenEdges(*mesh, flip, kept, world.data());
}

void LayerSections::addOpenEdges(const trimesh::TriMesh &mesh, bool flip, const std::vector<uint8_t> &kept,
                                 const float *world)
{
    // Every edge is listed under its lower vertex with its other vertex and its direction, so
    // that the edges between two vertices meet among the few of one vertex.
    const size_t vertexCount = mesh.vertices.size();
    const auto forEachEdge = [&](const auto &visit) {
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            if (!kept[f])
                continue;
            const trimesh::TriMesh::Face &face = mesh.faces[f];
            const uint32_t order[3] = {uint32_t(face[0]), uint32_t(flip ? face[2] : face[1]),
                                       uint32_t(flip ? face[1] : face[2])};
            for (int k = 0; k < 3; ++k) {
                const uint32_t from = order[k], to = order[(k + 1) % 3];
                if (from != to)
                    visit(std::min(from, to), std::max(from, to) << 1 | uint32_t(from < to));
            }
        }
    };
    std::vector<uint32_t> start(vertexCount + 1, 0);
    forEachEdge([&start](uint32_t lower, uint32_t) { ++start[lower + 1]; });
    std::partial_sum(start.begin(), start.end(), start.begin());
    Buffer<uint32_t> others(start.back());
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        forEachEdge([&](uint32_t lower, uint32_t other) { others[next[lower]++] = other; });
    }
    const auto addEdge = [&](uint32_t from, uint32_t to) {
        Edge e;
        for (int k = 0; k < 2; ++k) {
            const float *p = world + 3 * size_t(k == 0 ? from : to);
            e.x[k] = p[0];
            e.y[k] = p[1];
            e.z[k] = p[2];
        }
        e.top = std::max(e.z[0], e.z[1]);
        mOpenEdges.push_back(e);
    };
    for (uint32_t lower = 0; lower < vertexCount; ++lower) {
        uint32_t *first = others.data() + start[lower];
        uint32_t *last = others.data() + start[lower + 1];
        std::sort(first, last);
        while (first != last) {
            // The edges to one vertex: those leaving the lower vertex sort after those entering it.
            const uint32_t upper = *first >> 1;
            int net = 0;
            for (; first != last && *first >> 1 == upper; ++first)
                net += *first & 1 ? 1 : -1;
            for (; net > 0; --net)
                addEdge(lower, upper);
            for (; net < 0; ++net)
                addEdge(upper, lower);
        }
    }
}

int LayerSections::bucketOf(double z) const
{
    // At or above the bottom the product is not negative, so truncating is rounding down.
    const double b = (z - mBottom) * mBucketsPerMm;
    return !(b >= 1.0) ? 0 : b >= mBuckets ? mBuckets - 1 : int(b);
}

void LayerSections::buildIndex()
{
    const size_t count = mTriangles.size();
    if (count == 0)
        return;
    struct Range {
        double bottom = std::numeric_limits<double>::infinity();
        double top = -std::numeric_limits<double>::infinity();
        double extent = 0;
    };
    std::vector<Range> ranges(chunkCount(count));
    inChunks(count, [&](size_t chunk, size_t begin, size_t end) {
        Range r;
        for (size_t i = begin; i < end; ++i) {
            const Triangle &t = mTriangles[i];
            const float lo = std::min({t.z[0], t.z[1], t.z[2]});
            const float hi = std::max({t.z[0], t.z[1], t.z[2]});
            r.bottom = std::min(r.bottom, double(lo));
            r.top = std::max(r.top, double(hi));
            r.extent += double(hi) - lo;
        }
        ranges[chunk] = r;
    });
    Range all;
    for (const Range &r : ranges) {
        all.bottom = std::min(all.bottom, r.bottom);
        all.top = std::max(all.top, r.top);
        all.extent += r.extent;
    }
    // Without a finite height range (a corner at infinity or not a number) nothing can be cut.
    if (!std::isfinite(all.bottom) || !std::isfinite(all.top) || !std::isfinite(all.extent)) {
        mTriangles.clear();
        mOpenEdges.clear();
        return;
    }
    std::sort(mOpenEdges.begin(), mOpenEdges.end(), [](const Edge &a, const Edge &b) { return a.top > b.top; });
    const double span = all.top - all.bottom;
    const double meanExtent = all.extent / double(count);
    mBottom = all.bottom;
    mBuckets = span > 0 ? int(std::clamp(std::round(span / std::max(meanExtent, span / kMostBuckets)), 1.0,
                                         double(kMostBuckets)))
                        : 1;
    mBucketsPerMm = span > 0 ? mBuckets / span : 0;

    // The buckets each triangle meets, from its lowest to its highest corner.
    Buffer<uint32_t> first(count), last(count);
    inChunks(count, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const Triangle &t = mTriangles[i];
            first[i] = uint32_t(bucketOf(std::min({t.z[0], t.z[1], t.z[2]})));
            last[i] = uint32_t(bucketOf(std::max({t.z[0], t.z[1], t.z[2]})));
        }
    });

    // Triangles in the order of their lowest bucket, so a bucket's triangles lie close together.
    {
        Buffer<Triangle> sorted(count);
        Buffer<uint32_t> sortedLast(count);
        const auto bucket = [&first](size_t i) { return first[i]; };
        const std::vector<uint32_t> starts = placeInBuckets(
            count, size_t(mBuckets), bucket, bucket, [](uint32_t) {},
            [&](size_t i, uint32_t slot) {
                sorted[slot] = mTriangles[i];
                sortedLast[slot] = last[i];
            });
        mTriangles.swap(sorted);
        last.swap(sortedLast);
        for (uint32_t b = 0; b < uint32_t(mBuckets); ++b)
            std::fill(first.begin() + starts[b], first.begin() + starts[b + 1], b);
    }
    mStart = placeInBuckets(
        count, size_t(mBuckets), [&first](size_t i) { return first[i]; }, [&last](size_t i) { return last[i]; },
        [this](uint32_t total) { mIndex.resize(total); }, [this](size_t i, uint32_t slot) { mIndex[slot] = uint32_t(i); });
}

void LayerSections::cut(float layermm, std::vector<Segment> *out) const
{
    if (mTriangles.empty())
        return;
    const int bucket = bucketOf(layermm);
    const double h = layermm;
    for (uint32_t k = mStart[size_t(bucket)], end = mStart[size_t(bucket) + 1]; k < end; ++k) {
        const Triangle &t = mTriangles[mIndex[k]];
        const bool up[3] = {t.z[0] >= layermm, t.z[1] >= layermm, t.z[2] >= layermm};
        if (up[0] == up[1] && up[1] == up[2])
            continue;
        // Round the triangle in its own order: the cut runs from where the edges leave the part
        // above the plane to where they enter it again.
        Segment s;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if (up[i] && !up[j])
                crossing(t.x, t.y, t.z, j, i, h, &s.x0, &s.y0);
            else if (!up[i] && up[j])
                crossing(t.x, t.y, t.z, i, j, h, &s.x1, &s.y1);
        }
        out->push_back(s);
    }
    // The parts of the open edges at or above the plane.
    const auto reaching = std::partition_point(mOpenEdges.begin(), mOpenEdges.end(),
                                               [layermm](const Edge &e) { return e.top >= layermm; });
    for (auto e = mOpenEdges.begin(); e != reaching; ++e) {
        Segment s{e->x[0], e->y[0], e->x[1], e->y[1]};
        if (e->z[0] < layermm)
            crossing(e->x, e->y, e->z, 0, 1, h, &s.x0, &s.y0);
        else if (e->z[1] < layermm)
            crossing(e->x, e->y, e->z, 1, 0, h, &s.x1, &s.y1);
        out->push_back(s);
    }
}
