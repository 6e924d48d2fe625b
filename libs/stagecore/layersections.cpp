#include "layersections.h"

#include "instnode.h"
#include "object3d.h"
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Enough buckets that a height rarely meets more triangles than those that reach it, few enough
// that the index stays a small multiple of the triangle count.
constexpr int kMostBuckets = 1 << 16;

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
    for (InstNode *inst : drawnNodes(scene))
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
    std::vector<float> world(mesh->vertices.size() * 3);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const auto &v = mesh->vertices[i];
        double p[4];
        for (int r = 0; r < 4; ++r)
            p[r] = double(m[r]) * v[0] + double(m[4 + r]) * v[1] + double(m[8 + r]) * v[2] + double(m[12 + r]);
        const double w = p[3] != 0.0 && p[3] != 1.0 ? p[3] : 1.0;
        for (int r = 0; r < 3; ++r)
            world[3 * i + size_t(r)] = float(p[r] / w);
    }
    // The renderer counts a mirrored model's faces with the winding turned.
    const bool flip = inst->MirrorParity() % 2 != 0;
    const size_t vertexCount = mesh->vertices.size();
    mTriangles.reserve(mTriangles.size() + mesh->faces.size());
    for (const trimesh::TriMesh::Face &face : mesh->faces) {
        const int corners[3] = {face[0], flip ? face[2] : face[1], flip ? face[1] : face[2]};
        if (std::any_of(std::begin(corners), std::end(corners),
                        [vertexCount](int c) { return c < 0 || size_t(c) >= vertexCount; }))
            continue;
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            const float *p = &world[3 * size_t(corners[k])];
            t.x[k] = p[0];
            t.y[k] = p[1];
            t.z[k] = p[2];
        }
        mTriangles.push_back(t);
    }
}

int LayerSections::bucketOf(double z) const
{
    const double b = std::floor((z - mBottom) * mBucketsPerMm);
    return b < 0 ? 0 : b >= mBuckets ? mBuckets - 1 : int(b);
}

void LayerSections::buildIndex()
{
    if (mTriangles.empty())
        return;
    double bottom = mTriangles.front().z[0], top = bottom, extent = 0;
    for (const Triangle &t : mTriangles) {
        const float lo = std::min({t.z[0], t.z[1], t.z[2]});
        const float hi = std::max({t.z[0], t.z[1], t.z[2]});
        bottom = std::min(bottom, double(lo));
        top = std::max(top, double(hi));
        extent += double(hi) - lo;
    }
    // Without a finite height range (a corner at infinity) nothing can be cut.
    if (!std::isfinite(bottom) || !std::isfinite(top)) {
        mTriangles.clear();
        return;
    }
    const double span = top - bottom;
    const double meanExtent = extent / double(mTriangles.size());
    mBottom = bottom;
    mBuckets = span > 0 ? int(std::clamp(std::round(span / std::max(meanExtent, span / kMostBuckets)), 1.0,
                                         double(kMostBuckets)))
                        : 1;
    mBucketsPerMm = span > 0 ? mBuckets / span : 0;

    auto range = [this](const Triangle &t, int *first, int *last) {
        *first = bucketOf(std::min({t.z[0], t.z[1], t.z[2]}));
        *last = bucketOf(std::max({t.z[0], t.z[1], t.z[2]}));
    };
    // Triangles in the order of their lowest bucket, so a bucket's triangles lie close together.
    std::vector<uint32_t> firstCount(size_t(mBuckets) + 1, 0);
    for (const Triangle &t : mTriangles) {
        int first, last;
        range(t, &first, &last);
        ++firstCount[size_t(first) + 1];
    }
    for (size_t b = 1; b < firstCount.size(); ++b)
        firstCount[b] += firstCount[b - 1];
    std::vector<Triangle> sorted(mTriangles.size());
    for (const Triangle &t : mTriangles) {
        int first, last;
        range(t, &first, &last);
        sorted[firstCount[size_t(first)]++] = t;
    }
    mTriangles.swap(sorted);

    mStart.assign(size_t(mBuckets) + 1, 0);
    for (const Triangle &t : mTriangles) {
        int first, last;
        range(t, &first, &last);
        for (int b = first; b <= last; ++b)
            ++mStart[size_t(b) + 1];
    }
    for (size_t b = 1; b < mStart.size(); ++b)
        mStart[b] += mStart[b - 1];
    mIndex.resize(mStart.back());
    std::vector<uint32_t> next(mStart.begin(), mStart.end() - 1);
    for (size_t i = 0; i < mTriangles.size(); ++i) {
        int first, last;
        range(mTriangles[i], &first, &last);
        for (int b = first; b <= last; ++b)
            mIndex[next[size_t(b)]++] = uint32_t(i);
    }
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
}
