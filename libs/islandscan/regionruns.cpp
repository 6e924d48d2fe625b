/*
 * Cuts a 32-bit layer into runs of lit pixels and gives all runs of a 4-connected region one
 * label, in a single scan. The constructor finds the borders with runEnd(), takes labels over from
 * touching runs in the row above or opens new ones, and has joinLabels() note in mTable when two
 * labels meet. A last pass over the table and the runs replaces provisional labels by their roots.
 */
#include "regionruns_p.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace IslandScan {

namespace {

constexpr quint32 kUnlit = 0xFF000000u;

// The first pixel from x on whose state differs from the given one (w when there is none).
// Layers are mostly long runs, so four pixels are compared at a time where the CPU can.
int runEnd(const quint32 *in, int x, int w, bool unlit)
{
#ifdef __SSE2__
    const __m128i black = _mm_set1_epi32(int(kUnlit));
    for (; x + 4 <= w; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        const int isBlack = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, black)));
        // One bit per pixel that ends the run. In an unlit run, black black lit black gives
        // isBlack 1011 in binary and stop 0100, so the end is x + 2.
        const int stop = unlit ? ~isBlack & 0xF : isBlack;
        if (stop)
            return x + __builtin_ctz(unsigned(stop));
    }
#endif
    while (x < w && (in[x] == kUnlit) == unlit)
        ++x;
    return x;
}

} // namespace

QImage wordImage(const QImage &image)
{
    return image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

RegionRuns::RegionRuns(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    mRowStart.reserve(size_t(h) + 1);
    mRowStart.push_back(0);
    size_t aboveBegin = 0;
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const size_t aboveEnd = mRuns.size();
        // Moves forward only, as runs lie in column order. The label search uses its own index,
        // because a wide run above may also touch the next run of this row.
        size_t above = aboveBegin;
        int x = 0;
        forever {
            x = runEnd(in, x, w, true);
            if (x == w)
                break;
            const int begin = x;
            x = runEnd(in, x, w, false);
            // Runs of the row above that share a column with [begin, x) touch it.
            while (above < aboveEnd && mRuns[above].end <= begin)
                ++above;
            int label = 0;
            for (size_t a = above; a < aboveEnd && mRuns[a].begin < x; ++a)
                label = label ? joinLabels(label, mRuns[a].label) : mRuns[a].label;
            if (!label) {
                // The new label is its own root; the first is 2, after the reserved entries.
                label = int(mTable.size());
                mTable.push_back(label);
            }
            mRuns.push_back({begin, x, label});
        }
        aboveBegin = aboveEnd;
        mRowStart.push_back(mRuns.size());
    }

    // Ascending order makes one step enough: with 5 linked to 4 and 4 to 2, entry 4 is already
    // final when entry 5 copies it.
    for (size_t i = 2; i < mTable.size(); ++i)
        mTable[i] = mTable[size_t(mTable[i])];
    for (Run &run : mRuns)
        run.label = mTable[size_t(run.label)];
}

int RegionRuns::findRoot(int label)
{
    while (mTable[size_t(label)] != label) {
        const int parent = mTable[size_t(label)];
        // Relinks to the grandparent on the way, which shortens later searches.
        mTable[size_t(label)] = mTable[size_t(parent)];
        label = parent;
    }
    return label;
}

int RegionRuns::joinLabels(int a, int b)
{
    // The smaller root wins, which keeps links pointing downwards as the constructor's last pass
    // requires.
    const int ra = findRoot(a);
    const int rb = findRoot(b);
    if (ra < rb)
        mTable[size_t(rb)] = ra;
    else if (rb < ra)
        mTable[size_t(ra)] = rb;
    return ra < rb ? ra : rb;
}

} // namespace IslandScan
