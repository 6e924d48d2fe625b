#pragma once
// One rendered layer on its way to a writer; the writer that receives it deletes the image.

class QImage;

struct RequestImageStruct {
    QImage *image = nullptr;
    float layermm = 0.0f;
    int layerIndex = 0;
    // The anti-alias level, handed to the codec as its quality (its level count).
    int antiLevel = 1;
};
