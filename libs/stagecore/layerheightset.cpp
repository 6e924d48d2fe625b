/*
 * Keeps the heights in a sorted set without duplicates and serves reads from an array copied out
 * of it, so changes show only after update().
 */
#include "layerheightset.h"

#include <cstddef>
#include <limits>

void LayerHeightSet::set(float thickness, float top)
{
    reset();
    // The 1 adds the layer that holds the top: thickness 0.5 and top 1.2 give 3.4, so 3 layers at
    // 0.25, 0.75 and 1.25.
    const float quotient = top / thickness + 1.0f;
    // A thickness of 0 or below, or a quotient beyond int range, would make the conversion
    // undefined; such a set is empty.
    if (!(thickness > 0.0f) || !(quotient > 0.0f && quotient < float(std::numeric_limits<int>::max())))
        return;
    const int count = int(quotient);
    for (int i = 0; i < count; ++i)
        mHeights.insert(float(i) * thickness + thickness * 0.5f);
}

void LayerHeightSet::update()
{
    mArray.assign(mHeights.begin(), mHeights.end());
    mReadPos = 0;
}

int LayerHeightSet::getCounts() const
{
    return int(mHeights.size());
}

float LayerHeightSet::getHeight(int index)
{
    if (mArray.empty())
        return 0.0f;
    // The cast turns a negative index into a huge one, so this single test covers both ends.
    if (unsigned(index) >= mArray.size())
        return mArray.back();
    return mArray[size_t(index)];
}

float LayerHeightSet::popHeight()
{
    if (mArray.empty())
        return 0.0f;
    if (size_t(mReadPos) >= mArray.size())
        return mArray.back();
    return mArray[size_t(mReadPos++)];
}

void LayerHeightSet::add(float h)
{
    mHeights.insert(h);
}

void LayerHeightSet::remove(float h)
{
    mHeights.erase(h);
}

void LayerHeightSet::reset()
{
    mHeights.clear();
    mArray.clear();
    mReadPos = 0;
}
