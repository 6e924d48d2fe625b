#pragma once
// One pair of layers for the island check: layer n and the layer it rests on.

#include <QImage>

struct RequestCheckStruct {
    QImage belowImage;
    QImage currentImage;
    int layer = 0;
};
