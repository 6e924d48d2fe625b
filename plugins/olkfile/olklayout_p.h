#pragma once
// The on-disk sections of an olk container, little-endian, floats in single precision:
//
//   0    file header (48): mark, version and the addresses of the sections and the layer data
//   48   HEADER (96): the print parameters
//   144  PREVIEW: name, length P, then the olk preview codec's body (u32 width, 42, height, pixels)
//   160 + P  LAYERDEF: name, length 32 n + 4, count n, then n layer definitions of 32 bytes
//   then the layers' run data back to back, each where its definition points
//
// Each section is read and written field by field; a reader checks what it got.

#include <QByteArray>
#include <QDataStream>

namespace OlkLayout {

constexpr int kNameSize = 12;
constexpr int kFileHeaderSize = 48;
constexpr int kHeaderSectionSize = 96;
constexpr quint32 kHeaderAddress = 48;
constexpr quint32 kHeaderLength = 80;
constexpr quint32 kPreviewAddress = kHeaderAddress + kHeaderSectionSize; // 144
constexpr int kSectionHeadSize = 16;  // name and length
constexpr int kPreviewPreambleSize = 12; // width, 42, height
constexpr int kLayerDefHeadSize = 20; // name, length and count
constexpr int kLayerDefSize = 32;
constexpr quint32 kPreviewSecondWord = 42;

struct FileHeader {
    quint32 version = 0;
    quint32 headerAddress = 0;
    quint32 previewAddress = 0;
    quint32 layerDefAddress = 0;
    quint32 layerDataAddress = 0;
};

struct HeaderSection {
    float xyPixel = 0; // pixel pitch, micrometres
    float layerHeight = 0;
    float normalExpTime = 0;
    float offTime = 0;
    float bottExpTime = 0;
    float bottLayers = 0;
    float zLiftHeight = 0;
    float zLiftSpeed = 0;
    float zRetractSpeed = 0;
    float volume = 0; // ml
    quint32 antiCount = 0;
    quint32 xRes = 0;
    quint32 yRes = 0;
    float cost = 0;
    QByteArray currency = QByteArray(4, '\0'); // UTF-8, zero-padded, no terminator at 4 bytes
    quint32 perLayer = 0;
    quint32 printTime = 0; // s
};

struct PreviewHead {
    quint32 length = 0; // bytes of preamble and pixels
    quint32 width = 0;
    quint32 secondWord = kPreviewSecondWord;
    quint32 height = 0;
};

struct LayerDefHead {
    quint32 length = 0;
    quint32 count = 0;
};

struct LayerDef {
    quint32 address = 0;
    quint32 length = 0;
    float liftHeight = 0;
    float liftSpeed = 0;
    float exposure = 0;
    float layerHeight = 0;
    quint32 litPixels = 0;
};

// A little-endian single-precision stream, the container's form.
void prepare(QDataStream &stream);

void writeFileHeader(QDataStream &out, const FileHeader &h);
void writeHeaderSection(QDataStream &out, const HeaderSection &h);
void writePreviewHead(QDataStream &out, quint32 length);
void writeLayerDefHead(QDataStream &out, const LayerDefHead &h);
void writeLayerDef(QDataStream &out, const LayerDef &d);

bool readFileHeader(QDataStream &in, FileHeader *h);
bool readHeaderSection(QDataStream &in, HeaderSection *h);
bool readPreviewHead(QDataStream &in, PreviewHead *h);
bool readLayerDefHead(QDataStream &in, LayerDefHead *h);
bool readLayerDef(QDataStream &in, LayerDef *d);

} // namespace OlkLayout
