/*
 * Implements the plane-cut interface with made-up results steered by pieces and cutFails. A split
 * rebuilds the list of groups, and a cut checks its group against that list before it fills the
 * kept arrays, so a cut can only succeed after a split. The switches and the record of calls are
 * shared by all Bisector objects and outlive them, which is why a test needs reset to start from
 * known values.
 */
#include "fakebisector.h"

#include "bisector.h"

namespace FakeBisector {
int pieces = 2;
bool cutFails = false;
Calls calls;

std::vector<int> faceIdsOf(int group)
{
    return {10 * group, 10 * group + 1};
}

std::vector<float> keptVerticesOf(int group, int n)
{
    const float x = float(group);
    const float y = float(n);
    return {x, y, 0, x + 1, y, 0, x, y + 1, 0};
}

void reset()
{
    pieces = 2;
    cutFails = false;
    calls = Calls();
}
} // namespace FakeBisector

namespace BisectorSpace {

class BisectorPrivate {
public:
    QList<SplitContainerGroup> containers;
    QVector<float> keepVertices;
    QVector<int> keepIndices;
};

Bisector::Bisector(QObject *parent)
    : QObject(parent)
    , d_ptr(new BisectorPrivate)
{
}

Bisector::~Bisector() = default;

void Bisector::init(const float *xyz, int nFloats, const int *indices, int nIndices)
{
    FakeBisector::calls.model.assign(xyz, xyz + nFloats);
    FakeBisector::calls.modelIndices.assign(indices, indices + nIndices);
}

void Bisector::doSplit(const QVector3D &planePoint, const QVector3D &planeNormal)
{
    Q_D(Bisector);
    FakeBisector::calls.splits.append({planePoint, planeNormal});
    d->containers.clear();
    for (int i = 0; i < FakeBisector::pieces; ++i)
        d->containers.append(SplitContainerGroup());
    // The kept mesh of an earlier cut goes too, before the signal, so a slot that reads the
    // getters finds the new groups and no old cut.
    d->keepVertices.clear();
    d->keepIndices.clear();
    emit groupsUpdated();
}

bool Bisector::doCut(int containerGroup)
{
    Q_D(Bisector);
    // Noted before the range check, so a failed cut counts as well: one failure and then a success
    // on group 0 gives a triangle at y = 2.
    FakeBisector::calls.cuts.append(containerGroup);
    // What the tool leaves when a cap fails: no usable mesh, though not empty.
    if (FakeBisector::cutFails || containerGroup < 0 || containerGroup >= d->containers.size()) {
        d->keepVertices = {0, 0, 0};
        d->keepIndices = {0, 0};
        return false;
    }
    const std::vector<float> kept = FakeBisector::keptVerticesOf(containerGroup, FakeBisector::calls.cuts.size());
    d->keepVertices = QVector<float>(kept.begin(), kept.end());
    d->keepIndices = {0, 1, 2};
    return true;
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

const QList<SplitContainerGroup> &Bisector::getSplitContainerGroup() const
{
    Q_D(const Bisector);
    return d->containers;
}

void Bisector::getSplitContainerGroupFaceIds(int containerGroup, std::vector<int> &out) const
{
    // Cleared first, so a group outside the last split gives an empty list and not the caller's
    // old content.
    out.clear();
    if (containerGroup >= 0 && containerGroup < getSplitContainerGroup().size())
        out = FakeBisector::faceIdsOf(containerGroup);
}

} // namespace BisectorSpace
