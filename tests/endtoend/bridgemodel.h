#pragma once
// The model of the end-to-end job: a bridge (two pillars and a deck) with an overhang floating
// beside it, and a small cube apart, all standing on z = 0 except the overhang. Every face is a
// fine grid, so that the file holds about fifty thousand triangles as a real model would.

#include <QString>
#include <QVector3D>

namespace EndToEnd {

struct Block {
    QVector3D min;
    QVector3D max;
};

// The blocks in model coordinates (mm).
extern const Block kPillarLeft;
extern const Block kPillarRight;
extern const Block kDeck;
extern const Block kOverhang;
extern const Block kSmallPart;

// Writes the binary STL; returns the number of triangles written, 0 on a write failure.
int writeBridgeStl(const QString &path);

// The box of every vertex of a binary STL; false when the file is not a whole one.
bool stlBounds(const QString &path, QVector3D &min, QVector3D &max);

// Reads a binary STL's triangle count from its header; -1 when the file is not a whole one.
int stlTriangleCount(const QString &path);

} // namespace EndToEnd
