#include "pixelruns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodecFrame {

namespace {

// The first pixel from p on that differs from value, or end. Layer rows are mostly long equal
// spans, so where SSE2 is there sixteen pixels are compared per step.
const quint32 *skipEqual(const quint32 *p, const quint32 *end, quint32 value)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(int(value));
    while (end - p >= 16) {
        const __m128i *q = reinterpret_cast<const __m128i *>(p);
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(q), wanted);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(q + 1), wanted);
        const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(q + 2), wanted);
        const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(q + 3), wanted);
        if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) != 0xFFFF)
            break;
        p += 16;
    }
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
    for (int y = 0; y < height; ++y) {
        const quint32 *p = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const quint32 *end = p + width;
        while (p != end) {
            const quint32 *q = skipEqual(p, end, value);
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

void PlaneRunWriter::flush(bool final)
{
    constexpr quint64 kLimit = 125;
    const char lit = m_lit ? char(0x80) : char(0);
    if (m_lit)
        m_litCount += m_length;
    // The last pixel of the plane rides on the run before it, which may then hold 126.
    const quint64 tail = final && m_length > 1 ? 1 : 0;
    const quint64 left = m_length - tail;
    const quint64 full = (left - 1) / kLimit;
    m_out->insert(m_out->end(), size_t(full), char(lit | char(kLimit)));
    m_out->push_back(char(lit | char(left - full * kLimit + tail)));
}

} // namespace CodecFrame
