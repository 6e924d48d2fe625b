#include "pixelruns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace CodecFrame {

namespace {

#if defined(__SSE2__)
// How far ahead of the comparisons the image is fetched, in pixels. The scan is bound by memory,
// not by the comparisons, and the hardware alone fetches too late for it: a fetch 4 KiB ahead
// makes it about a third faster.
constexpr std::ptrdiff_t kFetchAhead = 1024;
#endif

// The first pixel from p on that differs from value, or end; imageEnd is the end of the whole
// image, which stays readable ahead of p. Layer rows are mostly long equal spans, so where SSE2
// is there sixteen pixels are compared per step.
const quint32 *skipEqual(const quint32 *p, const quint32 *end, const quint32 *imageEnd, quint32 value)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(int(value));
    while (end - p >= 16) {
        if (imageEnd - p > kFetchAhead)
            _mm_prefetch(reinterpret_cast<const char *>(p + kFetchAhead), _MM_HINT_T0);
        const __m128i *q = reinterpret_cast<const __m128i *>(p);
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(q), wanted);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(q + 1), wanted);
        const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(q + 2), wanted);
        const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(q + 3), wanted);
        if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) != 0xFFFF)
            break;
        p += 16;
    }
#else
    Q_UNUSED(imageEnd);
#endif
    while (p != end && *p == value)
        ++p;
    return p;
}

} // namespace

std::vector<PixelRun> pixelRuns(const QImage &image)
{
    std::vector<PixelRun> runs;
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return runs;
    runs.reserve(size_t(height) * 4);
    quint32 value = *reinterpret_cast<const quint32 *>(image.constScanLine(0));
    quint32 length = 0;
    const quint32 *imageEnd = reinterpret_cast<const quint32 *>(image.constBits() + image.sizeInBytes());
    for (int y = 0; y < height; ++y) {
        const quint32 *p = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const quint32 *end = p + width;
        while (p != end) {
            const quint32 *q = skipEqual(p, end, imageEnd, value);
            length += quint32(q - p);
            if (q == end)
                break;
            runs.push_back({value, length});
            value = *q;
            length = 0;
            p = q;
        }
    }
    runs.push_back({value, length});
    return runs;
}

} // namespace CodecFrame
