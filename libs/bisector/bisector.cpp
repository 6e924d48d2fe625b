/*
 * Keeps the state of a plane cut and hands out its results. Loading a model drops the old results
 * first and then passes the mesh to the sectioner; the split and the cut fill the same private
 * object, and the getters read from it. Most getters return references into that state, so what
 * they show changes with the next load, split or cut.
 */
#include "bisector.h"
#include "bisector_p.h"
#include "bisectorlog_p.h"
#include "ringgeometry_p.h"

Q_LOGGING_CATEGORY(lcBisector, "orl.bisector", QtInfoMsg)

namespace BisectorSpace {

Bisector::Bisector(QObject *parent) : QObject(parent), d_ptr(new BisectorPrivate)
{
}

// Defined here, where BisectorPrivate is complete; the header only declares it, and the scoped
// pointer needs the full type to delete it.
Bisector::~Bisector() = default;

// The plane is not reset, so getPlaneO() and getPlaneN() keep their earlier values after a new
// model is loaded.
void Bisector::clearResults()
{
    Q_D(Bisector);
    d->cuts.clear();
    d->rings.clear();
    d->splitGroups.clear();
    d->tree.reset();
    d->containers.clear();
    d->keepVertices.clear();
    d->keepIndices.clear();
}

void Bisector::init(const float *xyz, int nFloats, const int *indices, int nIndices)
{
    Q_D(Bisector);
    // The rings of a split point into the old mesh's half-segments.
    clearResults();
    d->sectioner.init(xyz, nFloats, indices, nIndices);
}

void Bisector::init(KEL::Mesh3D *mesh)
{
    Q_D(Bisector);
    clearResults();
    d->sectioner.init(mesh);
}

const QVector<float> &Bisector::getKeepVertices() const
{
    Q_D(const Bisector);
    return d->keepVertices;
}

const QVector<int> &Bisector::getKeepIndices() const
{
    Q_D(const Bisector);
    return d->keepIndices;
}

const QVector3D &Bisector::getPlaneO() const
{
    Q_D(const Bisector);
    return d->planeO;
}

const QVector3D &Bisector::getPlaneN() const
{
    Q_D(const Bisector);
    return d->planeN;
}

const SectionerSpace::Sectioner *Bisector::getPlaneSlicer() const
{
    Q_D(const Bisector);
    return &d->sectioner;
}

const SectionerSpace::RingList &Bisector::getSlicerRings() const
{
    Q_D(const Bisector);
    return d->rings;
}

void Bisector::getSlicerPolygon3D(QList<QVector<QVector3D>> &out) const
{
    Q_D(const Bisector);
    out.clear();
    for (const SectionerSpace::Ring &ring : d->rings)
        out.append(ringPoints(ring));
}

const QList<SplitGroup> &Bisector::getSplitGroups() const
{
    Q_D(const Bisector);
    return d->splitGroups;
}

const QList<SplitContainerGroup> &Bisector::getSplitContainerGroup() const
{
    Q_D(const Bisector);
    return d->containers;
}

void Bisector::getSplitContainerGroupFaceIds(int containerGroup, std::vector<int> &out) const
{
    Q_D(const Bisector);
    out.clear();
    if (containerGroup < 0 || containerGroup >= d->containers.size()) {
        qCWarning(lcBisector) << "no container group" << containerGroup << "among" << d->containers.size();
        return;
    }
    // The ids index the split groups directly, which holds because both lists are cleared
    // together.
    for (int g : d->containers.at(containerGroup).groupIds) {
        const QList<int> &faces = d->splitGroups.at(g).faceIds;
        out.insert(out.end(), faces.cbegin(), faces.cend());
    }
}

const TreeRoot &Bisector::getTree() const
{
    Q_D(const Bisector);
    return d->tree;
}

int Bisector::getCrossGroupsSize() const
{
    Q_D(const Bisector);
    return d->rings.size();
}

// Group r is the cross group of ring r, a numbering doCut() also relies on, so the groups beyond
// the ring count are the rest: 5 groups with 2 rings leave 3.
int Bisector::getSideGroupsSize() const
{
    Q_D(const Bisector);
    return d->splitGroups.size() - d->rings.size();
}

} // namespace BisectorSpace
