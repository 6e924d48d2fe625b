/*
 * Turns vertex and index arrays into a table of directed facet edges linked to their opposites.
 * init fills the arrays, checks them and optionally welds them; initData then builds three records
 * per facet, sorts pointers to them by edge key and pairs each run of equal keys. Representatives
 * and opp links are raw pointers into the record table, so code that shares or detaches that table
 * has to go through detachTables. The bounding box is worked out separately, on the first getBound
 * after a rebuild. Edits through the non-const array getters update neither the tables nor the
 * box.
 */
#include "mesh3d.h"
#include "mesh3d_p.h"
#include "solidkit_p.h"
#include "triangleweld.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcSolidkit, "orl.solidkit", QtInfoMsg)

namespace KEL {

void Mesh3DPrivate::detachTables()
{
    if (segments.isEmpty() || segments.isDetached())
        return;
    // Taken before detach(), because each link is carried over as an index: an opp at record 4 of
    // the old block becomes base + 4. The other holder keeps the old block alive meanwhile.
    const Segment3D *oldBase = segments.constData();
    segments.detach();
    Segment3D *base = segments.data();
    for (Segment3D &s : segments) {
        if (s.opp)
            s.opp = base + (s.opp - oldBase);
    }
    for (Segment3D *&r : halfSegments)
        r = base + (r - oldBase);
}

namespace {

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    // Both directions of an edge get the same key: offsets 6 to 0 and 0 to 6 both give 0 in the
    // high half and 6 in the low half.
    return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

void link(Segment3D *a, Segment3D *b)
{
    a->opp = b;
    b->opp = a;
}

// Pairs one run of records with the same key and appends its representatives.
void pairRun(Segment3D *const *run, int n, QVector<Segment3D *> &representatives)
{
    if (n == 1) {
        representatives.append(run[0]);
        return;
    }
    if (n == 2) {
        link(run[0], run[1]);
        representatives.append(run[0]);
        return;
    }
    // Non-manifold edge: pair each record with one running the other way where there is one.
    QVector<Segment3D *> work(run, run + n);
    // With two records running one way and one the other, two get linked and the third ends as a
    // representative with a null opp, so one key can appear twice in the list.
    while (!work.isEmpty()) {
        Segment3D *q = work.takeLast();
        representatives.append(q);
        for (int i = 0; i < work.size(); ++i) {
            Segment3D *r = work[i];
            if (r->offsetA != q->offsetA || r->offsetB != q->offsetB) {
                link(q, r);
                work.remove(i);
                break;
            }
        }
    }
}

} // namespace

Mesh3D::Mesh3D(QObject *parent) : QObject(parent), d_ptr(new Mesh3DPrivate)
{
}

Mesh3D::Mesh3D(const Mesh3D &other) : QObject(nullptr), d_ptr(new Mesh3DPrivate(*other.d_ptr))
{
    // Makes the copy work out its box from its own vertices on the next getBound.
    d_ptr->boundValid = false;
    d_ptr->detachTables();
}

Mesh3D &Mesh3D::operator=(const Mesh3D &other)
{
    if (this != &other) {
        *d_ptr = *other.d_ptr;
        // The member-wise copy shares the record block, so the copied pointers still lead into the
        // source until this call moves them.
        d_ptr->detachTables();
    }
    return *this;
}

Mesh3D::~Mesh3D() = default;

namespace {

bool validArrays(const QVector<float> &vertices, const QVector<int> &indices)
{
    if (vertices.size() % 3 != 0 || indices.size() % 3 != 0)
        return false;
    // 12 floats make 4 vertices, so indices 0 to 3 pass. Two empty arrays pass as well, but
    // indices without vertices do not.
    const int vertexCount = vertices.size() / 3;
    return std::all_of(indices.cbegin(), indices.cend(), [vertexCount](int i) { return i >= 0 && i < vertexCount; });
}

} // namespace

void Mesh3D::init(const float *xyz, int nFloats, const int *indices, int nIndices, bool simplify)
{
    // Wrapped as a filler so that raw arrays take the same checks and rebuild. Negative counts are
    // treated as zero.
    init(
        [=](QVector<float> *vertices, QVector<int> *triangles) {
            vertices->resize(std::max(nFloats, 0));
            std::copy_n(xyz, vertices->size(), vertices->data());
            triangles->resize(std::max(nIndices, 0));
            std::copy_n(indices, triangles->size(), triangles->data());
        },
        simplify);
}

void Mesh3D::init(const Filler &filler, bool simplify)
{
    Q_D(Mesh3D);
    if (!filler) {
        qCWarning(lcSolidkit) << "Mesh3D::init without a filler; the mesh is unchanged";
        return;
    }
    // The filler receives the arrays as they stand, with the previous mesh's contents still in
    // them.
    filler(&d->srcVertices, &d->srcIndices);
    if (!validArrays(d->srcVertices, d->srcIndices)) {
        qCWarning(lcSolidkit) << "Mesh3D::init: vertex or index count is not a multiple of three, or an index"
                              << "names no vertex; the mesh is left empty";
        d->srcVertices.clear();
        d->srcIndices.clear();
    }
    // Welding has to come before initData, which stores offsets taken from the final index array.
    if (simplify)
        simplifyTriangleData();
    initData();
}

void Mesh3D::simplifyTriangleData()
{
    Q_D(Mesh3D);
    const QVector<float> &vertices = d->srcVertices;
    const QVector<int> &indices = d->srcIndices;
    QVector<float> newVertices;
    QVector<int> newIndices;
    newIndices.reserve(indices.size());
    weldTriangles(vertices.constData(), indices.constData(), indices.size(), newVertices, newIndices);
    qCDebug(lcSolidkit) << "simplifyTriangleData finished";
    qCDebug(lcSolidkit) << "\t source" << vertices.size() << indices.size();
    qCDebug(lcSolidkit) << "\t dest" << newVertices.size() << newIndices.size();
    d->srcVertices = newVertices;
    d->srcIndices = newIndices;
}

void Mesh3D::initData()
{
    Q_D(Mesh3D);
    d->segments.clear();
    d->halfSegments.clear();
    d->boundValid = false;

    const int count = d->srcIndices.size();
    // Sized in one go before any address is taken, since a later reallocation would leave opp and
    // the sorted pointers dangling.
    d->segments.resize(count);
    Segment3D *records = d->segments.data();
    const int *indices = d->srcIndices.constData();
    QVector<Segment3D *> sorted(count);
    for (int f = 0; 3 * f < count; ++f) {
        for (int k = 0; k < 3; ++k) {
            Segment3D &s = records[3 * f + k];
            // Offsets count floats, not vertices: a facet with corners 2, 0, 1 gives the edges 6
            // to 0, 0 to 3 and 3 to 6. Facet f owns records 3f to 3f + 2, which getFacetSegments
            // relies on.
            s.offsetA = std::uint32_t(3 * indices[3 * f + k]);
            s.offsetB = std::uint32_t(3 * indices[3 * f + (k + 1) % 3]);
            s.facet = std::uint32_t(f);
            s.key = edgeKey(s.offsetA, s.offsetB);
            s.opp = nullptr;
            sorted[3 * f + k] = &s;
        }
    }
    // Sorting pointers leaves the records in facet order. The sort is not stable, so which half of
    // an edge becomes its representative is not fixed.
    std::sort(sorted.begin(), sorted.end(), [](const Segment3D *a, const Segment3D *b) { return a->key < b->key; });

    d->halfSegments.reserve(count);
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && sorted[end]->key == sorted[start]->key)
            ++end;
        pairRun(sorted.constData() + start, end - start, d->halfSegments);
        start = end;
    }
    d->halfSegments.squeeze();

    const int representatives = d->halfSegments.size();
    qCDebug(lcSolidkit) << "oldSize" << count << "resize" << representatives;
    // Equality holds only when each record has a partner: a closed tetrahedron has 12 records and
    // 6 representatives, a lone triangle 3 and 3. Otherwise the loop below logs the unpaired
    // edges.
    if (count == 2 * representatives)
        return;
    for (const Segment3D *r : qAsConst(d->halfSegments)) {
        if (!r->opp)
            qCDebug(lcSolidkit) << "seg->opp == nullptr" << r->key << r->facet;
        else if (r->opp->opp != r)
            qCDebug(lcSolidkit) << "seg->opp->opp != seg" << r->key << r->facet << r->opp->key << r->opp->facet;
    }
}

void Mesh3D::clear()
{
    Q_D(Mesh3D);
    d->srcVertices.clear();
    d->srcIndices.clear();
    d->segments.clear();
    d->halfSegments.clear();
    d->bound = Bbox3D();
}

bool Mesh3D::isEmpty() const
{
    Q_D(const Mesh3D);
    return d->srcVertices.isEmpty() || d->srcIndices.isEmpty();
}

const Bbox3D &Mesh3D::getBound() const
{
    // d_ptr.data() gives a writable pointer even here, which lets a const method fill the cache.
    Mesh3DPrivate *d = d_ptr.data();
    if (!d->boundValid) {
        d->boundValid = true;
        d->bound.boundsFrom(d->srcVertices.constData(), d->srcVertices.size());
    }
    return d->bound;
}

void Mesh3D::setBoundValid(bool valid)
{
    Q_D(Mesh3D);
    // Pass false after moving vertices through getSrcVertices or fpos, or getBound keeps returning
    // the old box.
    d->boundValid = valid;
}

const QVector<float> &Mesh3D::getSrcVertices() const
{
    Q_D(const Mesh3D);
    return d->srcVertices;
}

QVector<float> &Mesh3D::getSrcVertices()
{
    Q_D(Mesh3D);
    return d->srcVertices;
}

const QVector<int> &Mesh3D::getSrcIndices() const
{
    Q_D(const Mesh3D);
    return d->srcIndices;
}

QVector<int> &Mesh3D::getSrcIndices()
{
    Q_D(Mesh3D);
    return d->srcIndices;
}

const QVector<Segment3D> &Mesh3D::getSegments() const
{
    Q_D(const Mesh3D);
    return d->segments;
}

const QVector<Segment3D *> &Mesh3D::getHalfSegments() const
{
    Q_D(const Mesh3D);
    return d->halfSegments;
}

const Segment3D *Mesh3D::getFacetSegments(int f) const
{
    Q_D(const Mesh3D);
    return d->segments.constData() + 3 * f;
}

Segment3D *Mesh3D::getFacetSegments(int f)
{
    Q_D(Mesh3D);
    // data() on a shared table would detach it without moving the pointers, leaving opp and the
    // representatives in the old block.
    d->detachTables();
    return d->segments.data() + 3 * f;
}

int Mesh3D::getSizeOfFacets() const
{
    Q_D(const Mesh3D);
    return d->srcIndices.size() / 3;
}

QVector3D Mesh3D::getFacetPointA(int f) const
{
    return getFacetSegments(f)[0].pointA(getSrcVertices().constData());
}

QVector3D Mesh3D::getFacetPointB(int f) const
{
    // Corner 1 is where the second half-segment starts, hence its A end.
    return getFacetSegments(f)[1].pointA(getSrcVertices().constData());
}

QVector3D Mesh3D::getFacetPointC(int f) const
{
    return getFacetSegments(f)[2].pointA(getSrcVertices().constData());
}

QVector3D Mesh3D::getFacetNormal(int f) const
{
    return QVector3D::normal(getFacetPointA(f), getFacetPointB(f), getFacetPointC(f));
}

float *Mesh3D::fpos(unsigned offset)
{
    Q_D(Mesh3D);
    // The pointer lasts only until the vertex array is resized or detached.
    return d->srcVertices.data() + offset;
}

QVector3D Mesh3D::qpos(unsigned offset) const
{
    return KEL::qpos(getSrcVertices().constData(), offset);
}

} // namespace KEL
