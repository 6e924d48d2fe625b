/*
 * Labels the lit regions of an image and paints such label grids in random colours. Both methods
 * use a 32-bit image as a grid of ints: TwoPass() fills it from the runs that RegionRuns finds,
 * and LabelColor() looks each value up in a palette built as it goes.
 */
#include "conncomanalysis.h"

#include "regionruns_p.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr quint32 kUnlit = 0xFF000000u;

quint32 randomChannel()
{
    // Adding 1.0 in double avoids integer overflow and keeps the quotient below 1, so the
    // truncated result is 0 to 254; a quotient of 0.5 gives 127.
    return quint32(double(std::rand()) / (double(RAND_MAX) + 1.0) * 255.0);
}

} // namespace

bool ConnComAnalysis::TwoPass(QImage &source, QImage &labels)
{
    const QImage image = IslandScan::wordImage(source);
    const IslandScan::RegionRuns runs(image);
    // A grid of the right shape that nobody else holds is written over in place: a fresh
    // image of an LCD's size costs more in page faults than the labelling itself.
    if (labels.size() != image.size() || labels.format() != QImage::Format_ARGB32_Premultiplied ||
        !labels.isDetached())
        labels = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < labels.height(); ++y) {
        auto *row = reinterpret_cast<qint32 *>(labels.scanLine(y));
        // First column not yet written. A reused grid still holds old labels, so the gaps between
        // runs and the row's tail are zeroed too.
        int x = 0;
        for (auto run = runs.rowBegin(y); run != runs.rowEnd(y); ++run) {
            std::fill(row + x, row + run->begin, 0);
            std::fill(row + run->begin, row + run->end, run->label);
            x = run->end;
        }
        std::fill(row + x, row + labels.width(), 0);
    }
    return true;
}

bool ConnComAnalysis::LabelColor(const QImage &grid, QImage &colours)
{
    const QImage labels = IslandScan::wordImage(grid);
    colours = QImage(labels.size(), QImage::Format_ARGB32_Premultiplied);
    colours.fill(kUnlit);
    QHash<quint32, quint32> palette;
    quint32 lastLabel = 0;
    quint32 lastColour = kUnlit;
    for (int y = 0; y < labels.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(labels.constScanLine(y));
        auto *out = reinterpret_cast<quint32 *>(colours.scanLine(y));
        for (int x = 0; x < labels.width(); ++x) {
            const quint32 label = in[x];
            if (label <= 1)
                continue;
            // Neighbours mostly share a label, so the hash is asked only on a change. lastLabel
            // starts at 0, which no label reaching this test equals.
            if (label != lastLabel) {
                auto found = palette.find(label);
                if (found == palette.end()) {
                    // Separate statements fix the order of the rand() calls; within one expression
                    // it would be unspecified.
                    const quint32 red = randomChannel();
                    const quint32 green = randomChannel();
                    const quint32 blue = randomChannel();
                    found = palette.insert(label, kUnlit | red << 16 | green << 8 | blue);
                }
                lastLabel = label;
                lastColour = *found;
            }
            out[x] = lastColour;
        }
    }
    return true;
}
