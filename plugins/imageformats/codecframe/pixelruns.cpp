#include "pixelruns.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace CodecFrame {

namespace {

#if defined(__SSE2__)
// How far ahead of the comparisons the image is fetched, in bytes. The scan is bound by memory,
// not by the comparisons, and the hardware alone fetches too late for it: a fetch 4 KiB ahead
// makes it about a third faster.
constexpr std::ptrdiff_t kFetchAhead = 4096;
#endif

// The first pixel from p on that differs from value, or end; imageEnd is the end of the whole
// image, which stays readable ahead of p. Layer rows are mostly long equal spans, so where SSE2
// is there 64 bytes are compared per step, then 16.
template <class Pixel>
const Pixel *skipEqual(const Pixel *p, const Pixel *end, const uchar *imageEnd, Pixel value)
{
#if defined(__SSE2__)
    constexpr std::ptrdiff_t kLane = 16 / sizeof(Pixel);
    // A pixel equals value when all its bytes do.
    const __m128i wanted = sizeof(Pixel) == 4 ? _mm_set1_epi32(int(value)) : _mm_set1_epi8(char(value));
    const auto equal = [&wanted](const Pixel *at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), wanted);
    };
    while (end - p >= 4 * kLane) {
        const uchar *bytes = reinterpret_cast<const uchar *>(p);
        if (imageEnd - bytes > kFetchAhead)
            _mm_prefetch(reinterpret_cast<const char *>(bytes + kFetchAhead), _MM_HINT_T0);
        const __m128i all = _mm_and_si128(_mm_and_si128(equal(p), equal(p + kLane)),
                                          _mm_and_si128(equal(p + 2 * kLane), equal(p + 3 * kLane)));
        if (_mm_movemask_epi8(all) != 0xFFFF)
            break;
        p += 4 * kLane;
    }
    while (end - p >= kLane) {
        const int mask = _mm_movemask_epi8(equal(p));
        if (mask != 0xFFFF)
            return p + __builtin_ctz(unsigned(~mask)) / int(sizeof(Pixel));
        p += kLane;
    }
#else
    Q_UNUSED(imageEnd);
#endif
    while (p != end && *p == value)
        ++p;
    return p;
}

// The bits of a byte in the other order.
constexpr quint32 reversed(quint32 b)
{
    b = (b & 0xF0u) >> 4 | (b & 0x0Fu) << 4;
    b = (b & 0xCCu) >> 2 | (b & 0x33u) << 2;
    return (b & 0xAAu) >> 1 | (b & 0x55u) << 1;
}

// Grows the runs by count pixels of value.
class RunList {
public:
    explicit RunList(int height) { m_runs.reserve(size_t(height) * 4); }
    void add(quint32 value, quint32 count)
    {
        if (value != m_value && m_length > 0) {
            m_runs.push_back({m_value, m_length});
            m_length = 0;
        }
        m_value = value;
        m_length += count;
    }
    std::vector<PixelRun> take()
    {
        m_runs.push_back({m_value, m_length});
        return std::move(m_runs);
    }

private:
    std::vector<PixelRun> m_runs;
    quint32 m_value = 0;
    quint32 m_length = 0;
};

// 32-bit and 8-bit pixels: equal spans skipped a block at a time; toArgb gives a pixel's value.
template <class Pixel, class ToArgb>
std::vector<PixelRun> wordRuns(const QImage &image, ToArgb toArgb)
{
    RunList runs(image.height());
    const uchar *imageEnd = image.constBits() + image.sizeInBytes();
    for (int y = 0; y < image.height(); ++y) {
        const Pixel *p = reinterpret_cast<const Pixel *>(image.constScanLine(y));
        const Pixel *end = p + image.width();
        while (p != end) {
            const Pixel *q = skipEqual(p + 1, end, imageEnd, *p);
            runs.add(toArgb(*p), quint32(q - p));
            p = q;
        }
    }
    return runs.take();
}

// One bit per pixel: whole bytes of equal bits are skipped as 8-bit pixels, the others read a
// run of equal bits at a time.
std::vector<PixelRun> bitRuns(const QImage &image)
{
    RunList runs(image.height());
    const quint32 colours[2] = {image.color(0), image.color(1)};
    const bool msbFirst = image.format() == QImage::Format_Mono;
    const uchar *imageEnd = image.constBits() + image.sizeInBytes();
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        int x = 0;
        while (x < width) {
            const uchar byte = row[x >> 3];
            if ((x & 7) == 0 && (byte == 0x00 || byte == 0xFF) && width - x >= 8) {
                const uchar *end = row + (width >> 3);
                const uchar *q = skipEqual(row + (x >> 3) + 1, end, imageEnd, byte);
                const int count = int(q - row) * 8 - x;
                runs.add(colours[byte & 1], quint32(count));
                x += count;
                continue;
            }
            // The byte's bits in reading order, the first in the highest place, and how many
            // from x on equal the one at x.
            const quint32 bits = msbFirst ? byte : reversed(byte);
            const int at = x & 7;
            const int bit = int(bits >> (7 - at)) & 1;
            const quint32 others = ((bits ^ (bit ? 0xFFu : 0u)) << at) & 0xFFu;
            const int run = std::min(others ? __builtin_clz(others) - 24 : 8 - at, width - x);
            runs.add(colours[bit], quint32(run));
            x += run;
        }
    }
    return runs.take();
}

bool twoColours(const QImage &image)
{
    return (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
           && image.colorCount() >= 2;
}

} // namespace

QImage runSource(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_Grayscale8:
        return image;
    default:
        return twoColours(image) ? image : image.convertToFormat(QImage::Format_ARGB32);
    }
}

std::vector<PixelRun> pixelRuns(const QImage &image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return {};
    if (image.format() == QImage::Format_Grayscale8)
        return wordRuns<uchar>(image, [](uchar grey) { return opaqueGrey(grey); });
    if (twoColours(image))
        return bitRuns(image);
    return wordRuns<quint32>(image, [](quint32 argb) { return argb; });
}

} // namespace CodecFrame
