#include "stlasciireader_p.h"

#include "stlwelder_p.h"

#include <QByteArray>
#include <QtEndian>

#include <cfloat>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kFloatsPerFacet = 9;
// The shortest facet the grammar admits: "facet normal", "outer loop", three times
// "vertex 0 0 0", "endloop", "endfacet" and the line ends between them.
constexpr qint64 kShortestFacet = 12 + 10 + 3 * 12 + 7 + 8 + 6;

// The white space of QByteArray::simplified() and trimmed().
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The word starting at *pos (after any white space); *pos moves past it.
const char *nextWord(const char *&pos, const char *end, const char *&wordEnd)
{
    while (pos != end && isSpace(*pos))
        ++pos;
    const char *word = pos;
    while (pos != end && !isSpace(*pos))
        ++pos;
    wordEnd = pos;
    return word;
}

bool hasNonZeroDigitBeforeExponent(const char *begin, const char *end)
{
    for (const char *c = begin; c != end && *c != 'e' && *c != 'E'; ++c) {
        if (*c >= '1' && *c <= '9')
            return true;
    }
    return false;
}

// The result of QByteArray::toFloat, which ASCII files have always been read with: the text
// goes to the nearest double and then to float; "nan" and "inf" are numbers, overflow and
// underflow are not. Plain decimal numbers take a fast path that yields the same bits;
// everything else is left to Qt.
bool parseNumber(const char *begin, const char *end, float &value)
{
    const bool plus = begin != end && *begin == '+';
    const char *digits = begin + (begin != end && (*begin == '+' || *begin == '-'));
    if (digits != end && (isDigit(*digits) || *digits == '.')) {
        double number = 0.0;
        const char *from = plus ? begin + 1 : begin;
        const std::from_chars_result parsed = std::from_chars(from, end, number);
        if (parsed.ec == std::errc() && parsed.ptr == end && std::fabs(number) <= double(FLT_MAX)) {
            const float result = float(number);
            if (result != 0.0f || (number == 0.0 && !hasNonZeroDigitBeforeExponent(digits, end))) {
                value = result;
                return true;
            }
        }
    }
    // Beyond what a QByteArray holds; no such word is a number.
    if (end - begin > INT_MAX)
        return false;
    bool ok = false;
    value = QByteArray::fromRawData(begin, int(end - begin)).toFloat(&ok);
    return ok;
}

} // namespace

bool StlAsciiReader::recognises(const char *data, qint64 size)
{
    if (size < 5 || std::memcmp(data, "solid", 5) != 0)
        return false;
    StlAsciiReader reader(data, size);
    reader.nextLine();
    const Line second = reader.nextLine();
    return startsWith(second, "facet") || startsWith(second, "endsolid");
}

StlAsciiReader::StlAsciiReader(const char *data, qint64 size) : m_data(data), m_pos(data), m_end(data + size) {}

bool StlAsciiReader::read(std::vector<char> &triangles, const Progress &progress)
{
    // Once, for the most facets the text can hold; only the pages written take memory.
    triangles.reserve(size_t((m_end - m_data) / kShortestFacet + 1) * StlWelder::kTriangleBytes);
    const float size = float(m_end - m_data);
    nextLine();
    while (!atEnd()) {
        const Line line = nextLine();
        if (startsWith(line, "endsolid")) {
            if (nextBodyFollows())
                continue;
            return true;
        }
        if (!startsWith(line, "facet normal") || !startsWith(nextLine(), "outer loop"))
            return false;
        float p[kFloatsPerFacet];
        for (int corner = 0; corner < 3; ++corner) {
            if (!readVertex(nextLine(), p + 3 * corner))
                return false;
        }
        if (!startsWith(nextLine(), "endloop") || !startsWith(nextLine(), "endfacet"))
            return false;
        const size_t at = triangles.size();
        triangles.resize(at + StlWelder::kTriangleBytes);
        for (int i = 0; i < kFloatsPerFacet; ++i)
            qToLittleEndian<float>(p[i], triangles.data() + at + 4 * i);
        if (progress)
            progress(float(m_pos - m_data) / size);
    }
    return true;
}

StlAsciiReader::Line StlAsciiReader::nextLine()
{
    const char *lineEnd = static_cast<const char *>(std::memchr(m_pos, '\n', size_t(m_end - m_pos)));
    Line line{m_pos, lineEnd ? lineEnd : m_end};
    m_pos = lineEnd ? lineEnd + 1 : m_end;
    while (line.begin != line.end && isSpace(*line.begin))
        ++line.begin;
    while (line.end != line.begin && isSpace(line.end[-1]))
        --line.end;
    return line;
}

// After "endsolid": another body follows when the next line that is not blank starts with
// "solid". Anything else ends the file's content, and the text after it is ignored.
bool StlAsciiReader::nextBodyFollows()
{
    while (!atEnd()) {
        const Line line = nextLine();
        if (line.begin != line.end)
            return startsWith(line, "solid");
    }
    return false;
}

// Whether the line, simplified as QByteArray::simplified() does, starts with `words`, whose
// single spaces stand for any run of white space.
bool StlAsciiReader::startsWith(const Line &line, const char *words)
{
    const char *pos = line.begin;
    for (; *words; ++words) {
        if (*words == ' ') {
            if (pos == line.end || !isSpace(*pos))
                return false;
            while (pos != line.end && isSpace(*pos))
                ++pos;
        } else {
            if (pos == line.end || *pos != *words)
                return false;
            ++pos;
        }
    }
    return true;
}

// "vertex x y z"; words after the third number are ignored.
bool StlAsciiReader::readVertex(const Line &line, float *corner)
{
    const char *pos = line.begin;
    const char *wordEnd = nullptr;
    const char *word = nextWord(pos, line.end, wordEnd);
    if (wordEnd - word != 6 || std::memcmp(word, "vertex", 6) != 0)
        return false;
    for (int i = 0; i < 3; ++i) {
        word = nextWord(pos, line.end, wordEnd);
        if (word == wordEnd || !parseNumber(word, wordEnd, corner[i]))
            return false;
    }
    return true;
}
