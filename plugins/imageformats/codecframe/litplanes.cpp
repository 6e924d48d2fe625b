#include "litplanes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodecFrame {

namespace {

constexpr quint64 kRunLimit = 125;
// What write may store behind the end it returns: long runs are filled sixteen bytes at a time.
constexpr quint64 kOverrun = 16;

// count bytes of value from out on, and up to kOverrun - 1 more.
inline char *fill(char *out, char value, quint64 count)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_set1_epi8(value);
    for (quint64 k = 0; k < count; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), bytes);
#else
    std::memset(out, value, size_t(count));
#endif
    return out + count;
}

// A run that the next pixel does not continue; flag is 0x80 for a lit run.
inline char *putRun(char *out, char flag, quint64 length)
{
    const quint64 full = (length - 1) / kRunLimit;
    out = fill(out, char(flag | char(kRunLimit)), full);
    *out = char(flag | char(length - full * kRunLimit));
    return out + 1;
}

} // namespace

LitPlanes::LitPlanes(const std::vector<PixelRun> &levels, quint32 planes) : m_offsets(size_t(planes) + 2, 0)
{
    if (levels.empty())
        return;
    m_firstLevel = levels.front().value;
    // Counted first, so every plane's positions go straight to their place in one array. A
    // change between levels a < b is one for each plane a .. b - 1: +1 at a and -1 at b, summed
    // up below into the count of each plane, and those into the offsets.
    quint32 *count = m_offsets.data() + 1;
    quint32 previous = m_firstLevel;
    for (const PixelRun &run : levels) {
        const quint32 level = run.value;
        if (level != previous) {
            ++count[std::min(level, previous)];
            --count[std::max(level, previous)];
            previous = level;
        }
    }
    for (quint32 i = 1; i < planes; ++i)
        count[i] += count[i - 1];
    for (quint32 i = 0; i < planes; ++i)
        m_offsets[i + 1] += m_offsets[i];
    m_offsets.pop_back();
    m_changes.resize(m_offsets.back());

    std::vector<quint32> next(m_offsets.begin(), m_offsets.end() - 1);
    quint64 at = 0;
    previous = m_firstLevel;
    for (const PixelRun &run : levels) {
        const quint32 level = run.value;
        if (level != previous) {
            for (quint32 i = std::min(level, previous), end = std::max(level, previous); i < end; ++i)
                m_changes[next[i]++] = quint32(at);
            previous = level;
        }
        at += run.length;
    }
    m_pixels = at;
}

quint64 LitPlanes::maximumBytes(quint32 plane) const
{
    // Each run takes one byte per started 125 pixels.
    return quint64(m_offsets[plane + 1] - m_offsets[plane]) + 1 + m_pixels / kRunLimit + 1 + kOverrun;
}

char *LitPlanes::write(quint32 plane, char *out, quint64 *lit) const
{
    if (m_pixels == 0)
        return out;
    // Runs alternate between lit and unlit, starting with the first pixel's state.
    char flag = m_firstLevel > plane ? char(0x80) : char(0);
    quint64 from = 0;
    quint64 litPixels = 0;
    const quint32 *change = m_changes.data() + m_offsets[plane];
    const quint32 *end = m_changes.data() + m_offsets[plane + 1];
    for (; change != end; ++change) {
        const quint64 length = *change - from;
        litPixels += flag ? length : 0;
        out = putRun(out, flag, length);
        from = *change;
        flag ^= char(0x80);
    }
    // The last pixel of the plane rides on the run before it, which may then hold 126.
    const quint64 length = m_pixels - from;
    litPixels += flag ? length : 0;
    *lit += litPixels;
    if (length == 1) {
        *out = char(flag | 1);
        return out + 1;
    }
    out = putRun(out, flag, length - 1);
    ++out[-1];
    return out;
}

} // namespace CodecFrame
