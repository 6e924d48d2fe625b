#pragma once
// A stand-in for the plane-cut tool, linked into the dialog tests in place of the library: it
// finds as many pieces as it is told, cuts or fails as it is told, and records its calls.

#include <QList>
#include <QPair>
#include <QVector3D>

#include <vector>

namespace FakeBisector {

struct Calls {
    std::vector<float> model;
    std::vector<int> modelIndices;
    QList<QPair<QVector3D, QVector3D>> splits;
    QList<int> cuts;
};

// Pieces found by every split.
extern int pieces;
// Whether doCut fails (a cap that cannot be closed).
extern bool cutFails;
extern Calls calls;

// The facets of piece g: 10 g and 10 g + 1.
std::vector<int> faceIdsOf(int group);
// The kept part after the n-th cut (from 1) of group g: one triangle at x = g, y = n.
std::vector<float> keptVerticesOf(int group, int n);

void reset();

} // namespace FakeBisector
