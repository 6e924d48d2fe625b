#pragma once
// The per-layer parameters of a sliced file, grouped into ranges: runs of consecutive layers
// whose four values agree at a resolution of 1/1000, so that bottom and normal layers show as a
// few ranges. A current range follows the viewer's layer slider; edited values of a range are
// taken back and written out as the per-layer parameter text, one line per layer.

#include "layertune_global.h"
#include "perlayerpara.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

class QTextStream;
class SlicedFile;

struct LayerParaRange {
    int start = 0;  // first layer, 0-based
    int end = 0;    // last layer, inclusive
    PerLayerPara para;
};

Q_DECLARE_METATYPE(LayerParaRange)

class LAYERTUNE_EXPORT LayerParaRanges {
public:
    explicit LayerParaRanges(QSharedPointer<SlicedFile> file);
    LayerParaRanges(const LayerParaRanges& other);
    LayerParaRanges& operator=(const LayerParaRanges& other);
    ~LayerParaRanges();

    // Rebuilds the ranges from the file; the current index stays.
    void Update();
    bool IsRangeListEmpty() const;
    void ChangeRange(int layer);
    // All zeros when there is no current range.
    LayerParaRange GetRangePara();
    void NextRange();
    void PreRange();
    // Takes the values of the range with the same start and end; bounds never change here.
    void SetRangePara(const LayerParaRange& range);
    // Lift distance, exposure time, lift speed and layer height of each layer, one line each;
    // nothing for a file without layers.
    void StreamOut(QTextStream& out);

private:
    int getLayerCountInRange() const;
    static bool isValueInRange(int layer, const LayerParaRange& range);
    bool setRangePara(int index, const LayerParaRange& range);

    QSharedPointer<SlicedFile> mSlicedFile;
    QList<LayerParaRange> mRangeList;
    int mCurrentIndex = 0;
};
