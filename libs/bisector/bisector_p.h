#pragma once

#include "bisector.h"

#include <QHash>
#include <QList>
#include <QVector>

namespace BisectorSpace {

class BisectorPrivate {
public:
    // The steps of doSplit that follow the sectioning.
    void groupFacets();
    void buildContainers();
    QList<int> enclosedFreeGroups(const SplitContainerGroup &piece, const QList<int> &freeGroups,
                                  QHash<int, QVector<int>> &outerFacets);
    // The first facets of the outer rings that hold a ring of the free group as a hole.
    QVector<int> outerFacetsAround(int freeGroup);

    QVector3D planeO;
    QVector3D planeN;
    SectionerSpace::Sectioner sectioner;
    QVector<SectionerSpace::SegIsc> cuts;
    // Point into cuts; valid until the next split.
    SectionerSpace::RingList rings;
    QList<SplitGroup> splitGroups;
    TreeRoot tree;
    QList<SplitContainerGroup> containers;
    QVector<float> keepVertices;
    QVector<int> keepIndices;
};

} // namespace BisectorSpace
