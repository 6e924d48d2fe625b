#pragma once
// The state of an OrlinsFile. The mutex guards the layer index as well as the file. Only
// GetLayerFileName runs on other threads (the slicer's writers), and it reads only the path
// fixed by Open.
//
// Container, big-endian QDataStream: QString header text, double pixel pitch, layer height,
// normal exposure, off time, bottom exposure, int32 bottom layers, double lift height, lift
// speed, retract speed, volume; the orlins preview codec's body (int32 width, 42, height, 10 and
// the pixels); int32 layer count; then each layer's data: int32, QRect and QBitArray.

#include "containerfilestate.h"

#include <QLoggingCategory>

#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOrlinsFile)

class OrlinsFile;

// A byte of a layer's bit array as the value it carries: the array holds each value most
// significant bit first, QDataStream packs the bits least significant first.
uchar bitArrayByte(uchar stored);

struct OrlinsLayerEntry {
    quint32 position = 0;
    quint32 length = 0;
    bool indexed = false;
};

class OrlinsFilePrivate : public ContainerFileState {
    Q_OBJECT

public:
    explicit OrlinsFilePrivate(OrlinsFile *owner);

    bool readHeader();
    // Writes the preview as an orlins preview file into dir; its path, or empty on failure.
    QString extractPreview(const QString &dir);
    // Reads the layer count behind the preview and sizes the index.
    bool readLayerCount();
    // Indexes the layers from the first unindexed one up to layer, in order.
    bool indexUpTo(int layer);
    // Layer image file of layer as the layer codec writes it, rebuilt from the container.
    bool extractLayer(int layer, QByteArray *file);

    QString headerText;
    double xyPixel = 0;
    double layerHeight = 0;
    double normalExpTime = 0;
    double offTime = 0;
    double bottExpTime = 0;
    int bottLayers = 0;
    double zLiftHeight = 0;
    double zLiftSpeed = 0;
    double zRetractSpeed = 0;
    int layerCount = 0;
    double volume = 0;

    quint32 printTime = 0;
    quint32 xRes = 0;
    quint32 yRes = 0;
    quint32 antiCount = 0;

    qint64 previewPosition = 0;
    qint64 previewPixelBytes = 0;
    bool previewKnown = false;
    qint64 layersStart = 0; // first layer, right after the layer count

    QByteArray encodedPreview; // an "orlinsPrev" file
    std::vector<OrlinsLayerEntry> index;
    // Bumped whenever the file or its index is replaced. The scan lets the event loop run
    // between layers, and a slot may reopen or close this object meanwhile: a scan that finds
    // a newer number stops, since its counters belong to what it started on.
    quint64 generation = 0;

    OrlinsFile *q;
};
