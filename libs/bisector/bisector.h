#pragma once
// Cutting a model by one plane in two stages, for the plane-cut tool.
//
// Terms: the sectioner cuts the plane into rings. A cross group holds the facets one ring
// crosses; side groups hold the other facets, joined across edges on one side of the plane and
// merged where they touch a common ring. Free groups touch no ring (a part lying wholly on one
// side). A container group is a selectable piece: entry 0 is everything on the normal's side,
// entry 1 everything else, then pairs of a piece and its complement, the piece on the normal's
// side first. doSplit finds all that; doCut removes one container group, trims the crossed
// facets to the kept side and closes every ring set (an outer ring and its holes) with a flat
// cap, so that cutting one member of a pair keeps exactly the other.
//
// Everything runs synchronously on the calling thread.

#include "bisector_global.h"

#include "sectioner.h"
#include "splitgroup.h"
#include "treeroot.h"

#include <QObject>
#include <QScopedPointer>
#include <QVector3D>

#include <vector>

namespace BisectorSpace {

class BisectorPrivate;

class BISECTOR_EXPORT Bisector : public QObject {
    Q_OBJECT
public:
    explicit Bisector(QObject *parent = nullptr);
    ~Bisector() override;

    // The model as flat arrays, copied: x, y, z per vertex, three indices per triangle. Either
    // init drops the results of an earlier split.
    void init(const float *xyz, int nFloats, const int *indices, int nIndices);
    // The caller's mesh, which must stay alive and unchanged while it is used here.
    void init(KEL::Mesh3D *mesh);

    // Computes rings, split groups, the ring tree and the container groups, empties the keep
    // arrays and emits groupsUpdated(). Without a model every list is left empty.
    void doSplit(const QVector3D &planePoint, const QVector3D &planeNormal);
    // Removes one container group and closes the rest with caps into the keep arrays. False
    // for an index outside the container list, when a cap cannot be triangulated or when a
    // corner of the result cannot be told; the arrays are then no usable mesh.
    bool doCut(int containerGroup);

    const QVector<float> &getKeepVertices() const;
    const QVector<int> &getKeepIndices() const;

    const QVector3D &getPlaneO() const;
    const QVector3D &getPlaneN() const;
    const SectionerSpace::Sectioner *getPlaneSlicer() const;
    const SectionerSpace::RingList &getSlicerRings() const;
    // Each ring's points in 3D: every link's entry, then the last link's exit.
    void getSlicerPolygon3D(QList<QVector<QVector3D>> &out) const;
    const QList<SplitGroup> &getSplitGroups() const;
    const QList<SplitContainerGroup> &getSplitContainerGroup() const;
    // The facets of the container's groups, in group order (a repeated group repeats its
    // facets); the facets its own rings cross are not among them. Empty for an index outside
    // the list.
    void getSplitContainerGroupFaceIds(int containerGroup, std::vector<int> &out) const;
    const TreeRoot &getTree() const;
    int getCrossGroupsSize() const;
    int getSideGroupsSize() const;

signals:
    void groupsUpdated();

private:
    void clearResults();

    QScopedPointer<BisectorPrivate> d_ptr;
    Q_DECLARE_PRIVATE(Bisector)
};

} // namespace BisectorSpace
