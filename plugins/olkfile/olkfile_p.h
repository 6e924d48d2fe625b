#pragma once
// The state of an OlkFile. Only GetLayerFileName runs on other threads (the slicer's writers),
// and it reads only the path and key fixed by Open.

#include "containerfilestate.h"
#include "olklayout_p.h"
#include "olkmodeltable.h"

#include <QLoggingCategory>

#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOlkFile)

class OlkFile;

class OlkFilePrivate : public ContainerFileState {
    Q_OBJECT

public:
    explicit OlkFilePrivate(OlkFile *owner);

    // Layer image file of layer as the layer codec writes it, rebuilt from the container.
    bool extractLayer(int layer, QByteArray *file);
    // Writes the preview as an olk preview file into dir; its path, or empty on failure.
    QString extractPreview(const QString &dir);
    // The definition of layer read from the container; false when the table does not hold it.
    bool readLayerDef(int layer, OlkLayout::LayerDef *def);
    // The run data of a definition; false when it lies outside the file.
    bool readLayerData(const OlkLayout::LayerDef &def, QByteArray *data);

    QString suffix;
    const OlkModelRow *row = &OlkModelTable[0];

    OlkLayout::FileHeader fileHeader;
    OlkLayout::HeaderSection header;
    OlkLayout::PreviewHead previewHead;
    OlkLayout::LayerDefHead layerDefHead;
    QByteArray encodedPreview; // an "olkPrev" file
    std::vector<OlkLayout::LayerDef> layerDefs;

    // Automatic variation of lift height and speed with a layer's lit area.
    float zHeightMin = 0.4f;
    float zHeightMax = 6.0f;
    int zHeightSteps = 1000;
    float expTimeMin = 3.0f;
    float expTimeMax = 12.0f;
    int expTimeSteps = 1000;
    float zLiftSpeedMin = 3.0f;
    float zLiftSpeedMax = 10.0f;
    int zLiftSpeedSteps = 1000;
    qint64 platePixels = 0;
    float liquidHeight = 30.0f;
    float LiftCompenHeight = 2.0f;

    OlkFile *q;
};
