#pragma once
// Sectioning of one triangle mesh by one plane, given by a point and a normal.
//
// Terms: a cut (SegIsc) is one half-segment the plane crosses, with the crossing point; every
// cut edge gives two cuts, one for each of its facets. A facet link is the pair (entry cut, exit
// cut) in which the plane crosses one facet. A ring is a run of facet links across neighbouring
// facets: where it grew from facet to facet, the exit of one link and the entry of the next are
// the two facets' cuts of one edge. Closed rings come first, then those joined across mesh
// defects or left open. Rings run counter-clockwise about the normal around material and
// clockwise around holes, when the mesh is wound outward.
//
// Rings point into the caller's cut list, so that list must stay unchanged while they are used.
// Everything runs on the calling thread.

#include "sectioner_global.h"

#include "mesh3d.h"
#include "plane3d.h"
#include "segisc.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QScopedPointer>
#include <QVector>
#include <QVector3D>

namespace SectionerSpace {

// One record with the plane-stack slicer, so that both share the linking and chain rules.
using SegIsc = ::SegIsc;
using FacetLink = QPair<const SegIsc *, const SegIsc *>;
using Ring = QVector<FacetLink>;
using RingList = QList<Ring>;

// Where the edge a-b meets the plane, within 1e-5 of it. A vertex on the plane counts only for
// the edges on which it is the lower end (the end farther from the normal's side), so each
// vertex is reported once per facet side that rises from it; an edge in the plane gives false.
// out is written only on success.
SECTIONER_EXPORT bool sectionEdge(const KEL::Plane3D &plane, QVector3D a, QVector3D b, QVector3D *out);

class SectionerPrivate;

class SECTIONER_EXPORT Sectioner : public QObject {
    Q_OBJECT
public:
    explicit Sectioner(QObject *parent = nullptr);
    // Releases an owned mesh through the event loop.
    ~Sectioner() override;

    // Uses the caller's mesh, which must stay alive and initialised while it is used here.
    void init(KEL::Mesh3D *mesh);
    // Builds and owns a mesh from copies of the arrays, without merging vertices.
    void init(const float *xyz, int nFloats, const int *indices, int nIndices);

    const KEL::Mesh3D *getSrcMesh() const;
    // The plane of the last sectioning; zero before the first.
    const QVector3D &getPlaneO() const;
    const QVector3D &getPlaneN() const;

    // Replaces cuts and *rings by the plane's cuts and rings. Open chains are joined while their
    // ends lie closer than tolerance, a squared distance. Without a mesh only finished(true) is
    // emitted and both lists keep their contents.
    void getRingsAtPlane(const QVector3D &planePoint, const QVector3D &planeNormal, QVector<SegIsc> &cuts,
                         QList<QVector<QPair<const SegIsc *, const SegIsc *>>> *rings, float tolerance);

signals:
    // Never emitted: sectioning one plane is quick and synchronous.
    void progressValueChanged(int v);
    void finished(bool isCancel);

private:
    void releaseOwnedMesh();

    QScopedPointer<SectionerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(Sectioner)
};

} // namespace SectionerSpace
