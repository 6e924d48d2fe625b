#include "layerpararanges.h"

#include "slicedfile.h"

#include <QTextStream>
#include <QVector>

#include <cmath>

namespace {

// Values compare at 1/1000: the product in single precision, truncated toward zero. The
// truncation stays in floating point, because a damaged file can hold values (NaN, infinity,
// 1e30) that no int can take; such layers group with their equals like any other.
bool sameMilli(float a, float b)
{
    const float x = std::trunc(a * 1000.0f);
    const float y = std::trunc(b * 1000.0f);
    return x == y || (std::isnan(x) && std::isnan(y));
}

bool differs(const PerLayerPara& a, const PerLayerPara& b)
{
    return !sameMilli(a.zLiftDistance, b.zLiftDistance) || !sameMilli(a.exposureTime, b.exposureTime)
        || !sameMilli(a.zLiftSpeed, b.zLiftSpeed) || !sameMilli(a.layerHeight, b.layerHeight);
}

} // namespace

LayerParaRanges::LayerParaRanges(QSharedPointer<SlicedFile> file)
    : mSlicedFile(std::move(file))
{
}

LayerParaRanges::LayerParaRanges(const LayerParaRanges& other) = default;

LayerParaRanges& LayerParaRanges::operator=(const LayerParaRanges& other) = default;

LayerParaRanges::~LayerParaRanges() = default;

void LayerParaRanges::Update()
{
    mRangeList.clear();
    // A file without layers has no range: a zero range there would be written out as the
    // parameters of a layer that does not exist.
    if (!mSlicedFile || mSlicedFile->GetLayerCount() <= 0)
        return;
    PerLayerPara prev;
    mSlicedFile->GetPerLayerPara(prev, 0);
    LayerParaRange open;
    for (int i = 0; i < mSlicedFile->GetLayerCount(); ++i) {
        if (i == 0)
            open = LayerParaRange{i, i, prev};
        PerLayerPara cur;
        mSlicedFile->GetPerLayerPara(cur, i);
        if (differs(cur, prev)) {
            mRangeList.append(open);
            open = LayerParaRange{i, i, cur};
        }
        prev = cur;
        open.end = i;
    }
    mRangeList.append(open);
}

bool LayerParaRanges::IsRangeListEmpty() const { return mRangeList.isEmpty(); }

void LayerParaRanges::ChangeRange(int layer)
{
    const int count = mRangeList.size();
    if (count == 0)
        return;
    if (mCurrentIndex < count && isValueInRange(layer, mRangeList.at(mCurrentIndex)))
        return;
    // After the current range first, then from the start; a current index that a shrunken list
    // left behind makes the search cover the whole list.
    const int first = mCurrentIndex < count ? mCurrentIndex + 1 : 0;
    for (int i = first; i < count; ++i) {
        if (isValueInRange(layer, mRangeList.at(i))) {
            mCurrentIndex = i;
            return;
        }
    }
    for (int i = 0; i < qMin(mCurrentIndex, count); ++i) {
        if (isValueInRange(layer, mRangeList.at(i))) {
            mCurrentIndex = i;
            return;
        }
    }
}

LayerParaRange LayerParaRanges::GetRangePara()
{
    if (mCurrentIndex < 0 || mCurrentIndex >= mRangeList.size())
        return LayerParaRange();
    return mRangeList.at(mCurrentIndex);
}

void LayerParaRanges::NextRange()
{
    if (mCurrentIndex + 1 < mRangeList.size())
        ++mCurrentIndex;
}

void LayerParaRanges::PreRange()
{
    if (mCurrentIndex > 0)
        --mCurrentIndex;
}

void LayerParaRanges::SetRangePara(const LayerParaRange& range)
{
    for (int i = mCurrentIndex; i < mRangeList.size(); ++i) {
        if (setRangePara(i, range))
            return;
    }
    for (int i = 0; i < qMin(mCurrentIndex, mRangeList.size()); ++i) {
        if (setRangePara(i, range))
            return;
    }
}

void LayerParaRanges::StreamOut(QTextStream& out)
{
    const int n = getLayerCountInRange();
    QVector<PerLayerPara> layers(n);
    for (const LayerParaRange& range : qAsConst(mRangeList)) {
        for (int layer = qMax(range.start, 0); layer <= range.end && layer < n; ++layer)
            layers[layer] = range.para;
    }
    for (const PerLayerPara& p : qAsConst(layers))
        out << p.zLiftDistance << "," << p.exposureTime << "," << p.zLiftSpeed << "," << p.layerHeight << Qt::endl;
}

int LayerParaRanges::getLayerCountInRange() const
{
    if (mRangeList.isEmpty())
        return 0;
    int last = 0;
    for (const LayerParaRange& range : mRangeList)
        last = qMax(last, range.end);
    return last + 1;
}

bool LayerParaRanges::isValueInRange(int layer, const LayerParaRange& range)
{
    return range.start <= layer && layer <= range.end;
}

bool LayerParaRanges::setRangePara(int index, const LayerParaRange& range)
{
    if (index < 0 || index >= mRangeList.size())
        return false;
    LayerParaRange& stored = mRangeList[index];
    if (stored.start != range.start || stored.end != range.end)
        return false;
    stored = range;
    return true;
}
