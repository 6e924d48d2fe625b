#pragma once
// The lit regions of a layer as runs: per row, the spans of lit pixels, each carrying its
// region's label. Large parts take a few runs per row, so labelling and colouring cost little
// more than one read of the image, and no label grid needs to be written.

#include <QImage>

#include <vector>

namespace IslandScan {

// The layer image as 32-bit words; other depths are converted (their black stays 0xFF000000).
QImage wordImage(const QImage &image);

class RegionRuns {
public:
    struct Run {
        int begin; // first lit pixel
        int end;   // one past the last
        int label; // at least 2; the smallest provisional label of the region
    };

    // image is 32-bit (see wordImage).
    explicit RegionRuns(const QImage &image);

    const Run *rowBegin(int y) const { return mRuns.data() + mRowStart[size_t(y)]; }
    const Run *rowEnd(int y) const { return mRuns.data() + mRowStart[size_t(y) + 1]; }
    // Every label is below it.
    int labelBound() const { return int(mTable.size()); }

private:
    int findRoot(int label);
    int joinLabels(int a, int b);

    std::vector<Run> mRuns;
    std::vector<size_t> mRowStart;
    // Equivalences by label: entries 0 and 1 are reserved, and every link points from a larger
    // label to a smaller one, so a region's root is its smallest label.
    std::vector<int> mTable{0, 1};
};

} // namespace IslandScan
