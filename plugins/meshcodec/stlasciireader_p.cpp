#include "stlasciireader_p.h"

#include "parallelfor_p.h"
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
// Texts up to this size are read in one piece; larger ones in about this size per piece.
constexpr qint64 kPieceBytes = 1 << 20;
constexpr int kMaxPieces = 256;

// The white space of QByteArray::simplified() and trimmed(): space and \t \n \v \f \r.
bool isSpace(char c)
{
    return c == ' ' || quint8(c - '\t') <= quint8('\r' - '\t');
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

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr int kMaxDigits = 19;
constexpr quint64 kMaxExactInteger = quint64(1) << 53;

// The numbers exporters write ("-1.234567e+01", "12.5"): at most 19 significant digits, read
// as an integer and scaled by a power of ten, both exact in a double, so that one correctly
// rounded operation gives the nearest double. False for anything else.
bool parseShortDecimal(const char *pos, const char *end, double &value)
{
    const bool negative = pos != end && *pos == '-';
    if (pos != end && (*pos == '-' || *pos == '+'))
        ++pos;
    quint64 mantissa = 0;
    int digits = 0;
    int exponent = 0;
    bool anyDigit = false;
    auto digit = [&](char c) {
        anyDigit = true;
        mantissa = mantissa * 10 + quint64(c - '0');
        digits += mantissa != 0;
        return digits <= kMaxDigits;
    };
    for (; pos != end && isDigit(*pos); ++pos) {
        if (!digit(*pos))
            return false;
    }
    if (pos != end && *pos == '.') {
        for (++pos; pos != end && isDigit(*pos); ++pos, --exponent) {
            if (!digit(*pos))
                return false;
        }
    }
    if (!anyDigit)
        return false;
    if (pos != end && (*pos == 'e' || *pos == 'E')) {
        ++pos;
        const bool negativeExponent = pos != end && *pos == '-';
        if (pos != end && (*pos == '-' || *pos == '+'))
            ++pos;
        if (pos == end)
            return false;
        int written = 0;
        for (; pos != end && isDigit(*pos) && written <= 2 * kMaxExactPower + kMaxDigits; ++pos)
            written = written * 10 + (*pos - '0');
        exponent += negativeExponent ? -written : written;
    }
    if (pos != end || mantissa > kMaxExactInteger || exponent < -kMaxExactPower || exponent > kMaxExactPower)
        return false;
    const double magnitude = exponent < 0 ? double(mantissa) / kExactPowersOfTen[-exponent]
                                          : double(mantissa) * kExactPowersOfTen[exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The result of QByteArray::toFloat, which ASCII files have always been read with: the text
// goes to the nearest double and then to float; "nan" and "inf" are numbers, overflow and
// underflow are not. Plain decimal numbers take fast paths that yield the same bits;
// everything else is left to Qt.
bool parseNumber(const char *begin, const char *end, float &value)
{
    double exact = 0.0;
    if (parseShortDecimal(begin, end, exact)) {
        // Within float range, and zero only for a zero mantissa: nothing Qt would refuse.
        value = float(exact);
        return true;
    }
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

// A line without its line end and without white space at either end.
struct Line {
    const char *begin;
    const char *end;
};

// Whether the line, simplified as QByteArray::simplified() does, starts with `words`, whose
// single spaces stand for any run of white space.
bool startsWith(const Line &line, const char *words)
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
bool readVertex(const Line &line, float *corner)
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

} // namespace

struct StlAsciiReader::Piece {
    const char *begin;
    // Where its last facet ends; null while it has none.
    const char *facetsEnd = nullptr;
    std::vector<char> triangles;
    Outcome outcome = Outcome::Broken;
};

// Reads line by line from a position to the end of the text.
class StlAsciiReader::Cursor {
public:
    Cursor(const char *pos, const char *end) : m_pos(pos), m_end(end) {}

    const char *pos() const { return m_pos; }
    bool atEnd() const { return m_pos == m_end; }

    Line nextLine()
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
    // "solid". Anything else ends the text's content, and what comes after it is ignored.
    bool nextBodyFollows()
    {
        while (!atEnd()) {
            const Line line = nextLine();
            if (line.begin != line.end)
                return startsWith(line, "solid");
        }
        return false;
    }

private:
    const char *m_pos;
    const char *m_end;
};

bool StlAsciiReader::recognises(const char *data, qint64 size)
{
    if (size < 5 || std::memcmp(data, "solid", 5) != 0)
        return false;
    Cursor cursor(data, data + size);
    cursor.nextLine();
    const Line second = cursor.nextLine();
    return startsWith(second, "facet") || startsWith(second, "endsolid");
}

StlAsciiReader::StlAsciiReader(const char *data, qint64 size, const Progress &progress)
    : m_data(data), m_end(data + size), m_progress(progress)
{
}

StlAsciiReader::~StlAsciiReader() = default;

bool StlAsciiReader::read()
{
    choosePieces();
    const int pieces = int(m_pieces.size());
    ParallelFor::run(
        pieces, pieces > 1 ? ParallelFor::threadBudget() : 1,
        [this, pieces](int piece, int worker) {
            const char *next = piece + 1 < pieces ? m_pieces[size_t(piece) + 1].begin : m_end;
            m_pieces[size_t(piece)].outcome = readPiece(m_pieces[size_t(piece)], next, worker == 0);
            m_doneBytes += next - m_pieces[size_t(piece)].begin;
        },
        [] {});
    return gather();
}

// The first piece starts after the "solid" line, the others at the first facet line after
// even steps through the text.
void StlAsciiReader::choosePieces()
{
    Cursor cursor(m_data, m_end);
    cursor.nextLine();
    const char *first = cursor.pos();
    m_doneBytes = first - m_data;
    const int pieces = int(qBound<qint64>(1, (m_end - first) / kPieceBytes, kMaxPieces));
    m_pieces.resize(size_t(pieces));
    m_pieces[0].begin = first;
    for (int k = 1; k < pieces; ++k)
        m_pieces[size_t(k)].begin = std::max(m_pieces[size_t(k) - 1].begin, facetLineFrom(first + (m_end - first) * k / pieces));
}

// The start of the first line at or after `pos` whose text begins with "facet"; the end of the
// text when there is none.
const char *StlAsciiReader::facetLineFrom(const char *pos) const
{
    if (pos[-1] != '\n') {
        const char *lineEnd = static_cast<const char *>(std::memchr(pos, '\n', size_t(m_end - pos)));
        pos = lineEnd ? lineEnd + 1 : m_end;
    }
    Cursor cursor(pos, m_end);
    while (!cursor.atEnd()) {
        const char *start = cursor.pos();
        if (startsWith(cursor.nextLine(), "facet"))
            return start;
    }
    return m_end;
}

StlAsciiReader::Outcome StlAsciiReader::readPiece(Piece &piece, const char *next, bool reportsProgress)
{
    // Once, for the most facets the piece can hold; only the pages written take memory.
    piece.triangles.reserve(size_t((next - piece.begin) / kShortestFacet + 1) * StlWelder::kTriangleBytes);
    const float size = float(m_end - m_data);
    Cursor cursor(piece.begin, m_end);
    while (!cursor.atEnd()) {
        if (cursor.pos() >= next)
            return Outcome::ReachedNextPiece;
        const Line line = cursor.nextLine();
        if (startsWith(line, "endsolid")) {
            if (cursor.nextBodyFollows())
                continue;
            return Outcome::ContentEnded;
        }
        if (!startsWith(line, "facet normal") || !startsWith(cursor.nextLine(), "outer loop"))
            return Outcome::Broken;
        float p[kFloatsPerFacet];
        for (int corner = 0; corner < 3; ++corner) {
            if (!readVertex(cursor.nextLine(), p + 3 * corner))
                return Outcome::Broken;
        }
        if (!startsWith(cursor.nextLine(), "endloop") || !startsWith(cursor.nextLine(), "endfacet"))
            return Outcome::Broken;
        const size_t at = piece.triangles.size();
        piece.triangles.resize(at + StlWelder::kTriangleBytes);
        for (int i = 0; i < kFloatsPerFacet; ++i)
            qToLittleEndian<float>(p[i], piece.triangles.data() + at + 4 * i);
        piece.facetsEnd = cursor.pos();
        if (reportsProgress && m_progress)
            m_progress(float(m_doneBytes + (cursor.pos() - piece.begin)) / size);
    }
    return Outcome::ContentEnded;
}

// The pieces in order up to the one where the content ends; the read fails when one of them
// broke the grammar. Their facets go into one block, the pieces copied in parallel.
bool StlAsciiReader::gather()
{
    std::vector<qint64> offsets(1, 0);
    const char *facetsEnd = nullptr;
    for (const Piece &piece : m_pieces) {
        if (piece.outcome == Outcome::Broken)
            return false;
        offsets.push_back(offsets.back() + qint64(piece.triangles.size()));
        facetsEnd = piece.facetsEnd ? piece.facetsEnd : facetsEnd;
        if (piece.outcome == Outcome::ContentEnded)
            break;
    }
    // As a single pass from the top would have reported it last.
    if (facetsEnd && m_progress)
        m_progress(float(facetsEnd - m_data) / float(m_end - m_data));
    const int used = int(offsets.size()) - 1;
    m_triangles.reset(new char[size_t(offsets.back())]);
    m_triangleCount = offsets.back() / StlWelder::kTriangleBytes;
    ParallelFor::run(
        used, used > 1 ? ParallelFor::threadBudget() : 1,
        [this, &offsets](int piece, int) {
            std::vector<char> &triangles = m_pieces[size_t(piece)].triangles;
            if (!triangles.empty())
                std::memcpy(m_triangles.get() + offsets[size_t(piece)], triangles.data(), triangles.size());
            triangles = std::vector<char>();
        },
        [] {});
    m_pieces.clear();
    return true;
}
