#pragma once

#include "landmarktable.h"

#include <QList>
#include <QPoint>
#include <QString>

// Where the demo view shows each landmark of one view on its example picture: the points of a
// demo marker file in file order, and the landmark table made from them.
struct DemoMarkSet {
    QList<QPoint> points;
    Fg::LandmarkTable table;
};

// Reads a demo marker file (an XML archive whose "val" element holds one "item" with "column"
// and "row" per point). False when the file cannot be read or holds no point.
bool readDemoMarks(DemoMarkSet &set, const QString &path);
