#include "gcodeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Beyond this the scaled value no longer fits the integer path; printf takes over.
constexpr double kLargestScaled = 9e15;

char *writeDigits(char *end, quint64 value, int minDigits)
{
    char *p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
        --minDigits;
    } while (value != 0 || minDigits > 0);
    return p;
}

} // namespace

GCodeLine &GCodeLine::text(const char *word)
{
    append(word, int(std::strlen(word)));
    return *this;
}

GCodeLine &GCodeLine::fixed(float value, int decimals)
{
    // A float times 10^3 or 10^6 is exact in double, so rounding it to an integer ties to even
    // exactly as printf rounds the float's own value.
    const double scale = decimals == 3 ? 1e3 : 1e6;
    const double scaled = double(value) * scale;
    if (!(std::fabs(scaled) < kLargestScaled)) {
        char buffer[64];
        const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
        append(buffer, std::min(n, int(sizeof buffer) - 1));
        return *this;
    }
    const quint64 digits = quint64(std::fabs(std::nearbyint(scaled)));
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = writeDigits(end, digits, decimals + 1);
    const int integerDigits = int(end - p) - decimals;
    if (std::signbit(value))
        append("-", 1);
    append(p, integerDigits);
    append(".", 1);
    append(p + integerDigits, decimals);
    return *this;
}

GCodeLine &GCodeLine::shortForm(double value)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.6g", value);
    append(buffer, std::min(n, int(sizeof buffer) - 1));
    return *this;
}

GCodeLine &GCodeLine::integer(qint64 value)
{
    char buffer[24];
    char *end = buffer + sizeof buffer;
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    char *p = writeDigits(end, magnitude, 1);
    if (value < 0)
        *--p = '-';
    append(p, int(end - p));
    return *this;
}

GCodeLine &GCodeLine::lineFeed()
{
    append("\n", 1);
    return *this;
}

QString GCodeLine::toString() const
{
    return QString::fromLatin1(m_chars.data(), m_size);
}

void GCodeLine::append(const char *chars, int count)
{
    const int room = int(m_chars.size()) - m_size;
    Q_ASSERT(count <= room);
    count = std::min(count, room);
    std::memcpy(m_chars.data() + m_size, chars, size_t(count));
    m_size += count;
}
