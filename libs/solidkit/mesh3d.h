#pragma once
// Triangle mesh with an edge topology of half-segments, the form the slicers and cut tools walk.
//
// Terms: a half-segment (Segment3D) is one directed edge of one facet; the two half-segments of
// an undirected edge are each other's opposite (opp); the representative list holds one
// half-segment per undirected edge, sorted by edge key, and is what a plane is intersected with.
// Open edges keep a null opp; non-manifold edges pair what they can.

#include "bbox3d.h"
#include "segment3d.h"
#include "solidkit_global.h"

#include <QObject>
#include <QScopedPointer>
#include <QVector>
#include <QVector3D>

#include <functional>

namespace KEL {

class Mesh3DPrivate;

class SOLIDKIT_EXPORT Mesh3D : public QObject {
    Q_OBJECT
public:
    using Filler = std::function<void(QVector<float> *vertices, QVector<int> *indices)>;

    explicit Mesh3D(QObject *parent = nullptr);
    // Copies get half-segment tables of their own: no link of the copy points into the source.
    Mesh3D(const Mesh3D &other);
    Mesh3D &operator=(const Mesh3D &other);
    ~Mesh3D() override;

    // Copies the arrays and rebuilds the tables. Arrays whose counts are not whole triples or
    // whose indices name no vertex are refused with a warning and leave the mesh empty.
    void init(const float *xyz, int nFloats, const int *indices, int nIndices, bool simplify);
    // filler is called once to fill the two arrays in place; an empty filler changes nothing.
    void init(const Filler &filler, bool simplify);
    void clear();
    bool isEmpty() const;

    // Computed on first use; call it before sharing the mesh between threads.
    const Bbox3D &getBound() const;
    void setBoundValid(bool valid);

    const QVector<float> &getSrcVertices() const;
    QVector<float> &getSrcVertices();
    const QVector<int> &getSrcIndices() const;
    QVector<int> &getSrcIndices();
    const QVector<Segment3D> &getSegments() const;
    const QVector<Segment3D *> &getHalfSegments() const;
    // The three half-segments of facet f, corner 0 to 1, 1 to 2, 2 to 0.
    const Segment3D *getFacetSegments(int f) const;
    Segment3D *getFacetSegments(int f);
    int getSizeOfFacets() const;

    QVector3D getFacetPointA(int f) const;
    QVector3D getFacetPointB(int f) const;
    QVector3D getFacetPointC(int f) const;
    // Unit normal by the corner order; zero for a degenerate facet.
    QVector3D getFacetNormal(int f) const;

    float *fpos(unsigned offset);
    QVector3D qpos(unsigned offset) const;

signals:
    void initialized(bool success);

private:
    void initData();
    void simplifyTriangleData();

    QScopedPointer<Mesh3DPrivate> d_ptr;
    Q_DECLARE_PRIVATE(Mesh3D)
};

inline const float *fpos(const float *p, unsigned offset)
{
    return p + offset;
}

inline QVector3D qpos(const float *p, unsigned offset)
{
    return QVector3D(p[offset], p[offset + 1], p[offset + 2]);
}

} // namespace KEL
