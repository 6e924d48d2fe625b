#include "gcodeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Beyond this the scaled value no longer fits the integer path; printf takes over.
constexpr double kLargestScaled = 9e15;

// Writes value backwards ending at end, with at least minDigits digits, and returns the start.
char *writeDigits(char *end, quint64 value, int minDigits)
{
    static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
    char *p = end;
    while (value >= 100 || minDigits > 2) {
        const unsigned pair = unsigned(value % 100) * 2;
        value /= 100;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
        minDigits -= 2;
    }
    if (value >= 10 || minDigits == 2) {
        const unsigned pair = unsigned(value) * 2;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
    } else {
        *--p = char('0' + value);
    }
    return p;
}

} // namespace

GCodeLine &GCodeLine::fixed(float value, int decimals)
{
    // A float times 10^3 or 10^6 is exact in double, so rounding it to an integer ties to even
    // exactly as printf rounds the float's own value.
    const double scaled = double(value) * (decimals == 3 ? 1e3 : 1e6);
    char buffer[64];
    if (!(std::fabs(scaled) < kLargestScaled)) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
        append(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
        return *this;
    }
    const quint64 digits = quint64(std::fabs(std::nearbyint(scaled)));
    const quint64 unit = decimals == 3 ? 1000 : 1000000;
    char *end = buffer + sizeof buffer;
    char *p = writeDigits(end, digits % unit, decimals);
    *--p = '.';
    p = writeDigits(p, digits / unit, 1);
    if (std::signbit(value))
        *--p = '-';
    append(p, int(end - p));
    return *this;
}

GCodeLine &GCodeLine::shortForm(double value)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.6g", value);
    append(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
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

QString GCodeLine::toString() const
{
    return QString::fromLatin1(m_chars.data(), m_size);
}
