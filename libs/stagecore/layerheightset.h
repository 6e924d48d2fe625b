#pragma once
// The heights at which a scene's layers are cut: the middle of each layer from the plate up to
// the top of the highest model. Built as a set, read by index or in turn after update().

#include <set>
#include <vector>

class LayerHeightSet {
public:
    LayerHeightSet() = default;

    // Rebuilds the set for layers of the given thickness up to top; empties the array.
    void set(float thickness, float top);
    // Copies the set into the array and rewinds the read position.
    void update();
    int getCounts() const;
    // 0 on an empty array; an index outside the array gives the last height.
    float getHeight(int index);
    // The next height in turn; past the end, the last one again.
    float popHeight();
    void add(float h);
    void remove(float h);
    void reset();

private:
    std::set<float> mHeights;
    std::vector<float> mArray;
    int mReadPos = 0;
};
