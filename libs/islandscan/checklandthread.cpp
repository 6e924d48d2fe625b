/*
 * Colours a layer by what lies beneath it, on a thread that holds one pending pair at a time.
 * setRequest() stores the pair under the mutex and starts or wakes run(), which copies it out,
 * colours it with the mutex released and emits the result. Composition() goes over the layer's
 * runs twice: first it paints pixels and notes which regions touch something lit, then it repaints
 * the regions that never did.
 */
#include "checklandthread.h"

#include "islandscanlog_p.h"
#include "regionruns_p.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr quint32 kUnlit = 0xFF000000u;

// Paints pixel[begin, end) green over lit pixels of under and yellow over unlit ones; true when
// any pixel rests on a lit one.
bool paintRest(quint32 *pixel, const quint32 *under, int begin, int end)
{
    int x = begin;
    bool rests = false;
#ifdef __SSE2__
    const __m128i black = _mm_set1_epi32(int(kUnlit));
    const __m128i green = _mm_set1_epi32(int(CheckLandThread::kSupported));
    const __m128i yellow = _mm_set1_epi32(int(CheckLandThread::kOverhang));
    int restMask = 0;
    for (; x + 4 <= end; x += 4) {
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i *>(under + x));
        const __m128i unlit = _mm_cmpeq_epi32(below, black);
        const __m128i colour = _mm_or_si128(_mm_and_si128(unlit, yellow), _mm_andnot_si128(unlit, green));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel + x), colour);
        // Collects one bit per lit pixel below. If only the second of four is lit, the unlit mask
        // is 1101 in binary and its complement sets bit 1, so the span rests.
        restMask |= ~_mm_movemask_ps(_mm_castsi128_ps(unlit)) & 0xF;
    }
    rests = restMask != 0;
#endif
    for (; x < end; ++x) {
        const bool lit = under[x] != kUnlit;
        pixel[x] = lit ? CheckLandThread::kSupported : CheckLandThread::kOverhang;
        rests |= lit;
    }
    return rests;
}

} // namespace

CheckLandThread::CheckLandThread(QObject *parent) : QThread(parent) {}

CheckLandThread::~CheckLandThread()
{
    {
        QMutexLocker lock(&mMutex);
        // A wake sent while the worker is colouring reaches nobody. This flag makes run() skip its
        // next wait and come round to the mStop test.
        mRestart = true;
        mStop = true;
        mCondition.wakeOne();
    }
    // Must come after the lock is released, because run() needs the mutex to see mStop and leave.
    wait();
}

void CheckLandThread::setRequest(RequestCheckStruct &request)
{
    QMutexLocker lock(&mMutex);
    mBelowImage = request.belowImage;
    mCurrentImage = request.currentImage;
    mLayer = request.layer;
    // run() leaves its loop only on mStop, which the destructor sets, so the first request starts
    // the thread and later ones find it running.
    if (isRunning()) {
        mRestart = true;
        mCondition.wakeOne();
    } else {
        start();
    }
}

void CheckLandThread::run()
{
    // The mutex is held to copy the pair and to decide on the wait, not while colouring, so
    // setRequest() is not held up by a long Composition().
    forever {
        QImage below;
        QImage current;
        {
            QMutexLocker lock(&mMutex);
            if (mStop)
                break;
            below = mBelowImage;
            current = mCurrentImage;
        }
        QImage out;
        Composition(out, below, current);
        emit CheckedImage(out);

        QMutexLocker lock(&mMutex);
        if (!mRestart)
            mCondition.wait(&mMutex);
        mRestart = false;
    }
    qCDebug(lcIslandScan) << "exit Thread id:" << this << mStop;
}

bool CheckLandThread::Composition(QImage &out, QImage &below, QImage &current)
{
    if (current.isNull()) {
        out = QImage();
        return true;
    }
    const QImage layer = IslandScan::wordImage(current);
    const IslandScan::RegionRuns runs(layer);
    const QImage base = IslandScan::wordImage(below);
    // Unlit pixels are opaque black by definition, so the result is written whole instead of
    // copied from the layer and painted over: one read of the layer less.
    out = takeResultImage(layer.size(), layer.format());

    const int w = out.width();
    const int h = out.height();
    const int belowWidth = qMin(w, base.width());
    const int belowHeight = qMin(h, base.height());
    std::vector<char> supported(size_t(runs.labelBound()), 0);
    for (int y = 0; y < h; ++y) {
        const auto *under = y < belowHeight ? reinterpret_cast<const quint32 *>(base.constScanLine(y)) : nullptr;
        const int rested = under ? belowWidth : 0;
        auto *pixel = reinterpret_cast<quint32 *>(out.scanLine(y));
        int x = 0;
        for (auto run = runs.rowBegin(y); run != runs.rowEnd(y); ++run) {
            std::fill(pixel + x, pixel + run->begin, kUnlit);
            // Splits the run where the image below ends. With a run of 10 to 20 and a lower width
            // of 15, pixels 10 to 14 are compared and 15 to 19 turn yellow; without a row below,
            // restedEnd is 10 and nothing is compared.
            const int restedEnd = qBound(run->begin, rested, run->end);
            if (restedEnd > run->begin && paintRest(pixel, under, run->begin, restedEnd))
                supported[size_t(run->label)] = 1;
            std::fill(pixel + restedEnd, pixel + run->end, kOverhang);
            x = run->end;
        }
        std::fill(pixel + x, pixel + w, kUnlit);
    }
    // Needs the first pass complete, since a region may find its only support in a later row.
    for (int y = 0; y < h; ++y) {
        auto *pixel = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (auto run = runs.rowBegin(y); run != runs.rowEnd(y); ++run) {
            if (!supported[size_t(run->label)])
                std::fill(pixel + run->begin, pixel + run->end, kIsland);
        }
    }
    keepResult(out);
    return true;
}

QImage CheckLandThread::takeResultImage(const QSize &size, QImage::Format format)
{
    for (QImage &kept : mResults) {
        // Detached means that no other QImage shares the pixels, so nobody sees them overwritten.
        // An emptied slot is null and does not count as detached.
        if (kept.isDetached() && kept.size() == size && kept.format() == format)
            return std::exchange(kept, QImage());
    }
    // The pixels start undefined, as a reused image's are stale; Composition() has to write every
    // one.
    return QImage(size, format);
}

void CheckLandThread::keepResult(const QImage &result)
{
    mResults[1] = std::exchange(mResults[0], result);
}
