#pragma once
// One element of the G-code text (one line or a few), built in a fixed buffer with the number
// forms the printer reads: fixed notation with 3 or 6 decimals, the short form of at most six
// significant digits, and plain integers. A program has millions of these numbers, so the fixed
// forms are made from integers rather than through a general formatter; they give the same
// digits as C's printf "%.3f" and "%.6f" (ties to even, "-0.000" for small negatives).

#include "extrudo_global.h"

#include <QString>

#include <array>
#include <cstring>
#include <string>

class EXTRUDO_EXPORT GCodeLine {
public:
    template <size_t N>
    GCodeLine &text(const char (&word)[N])
    {
        append(word, int(N - 1));
        return *this;
    }
    GCodeLine &text(const std::string &word)
    {
        append(word.data(), int(word.size()));
        return *this;
    }
    // decimals is 3 or 6.
    GCodeLine &fixed(float value, int decimals);
    // 190, 399.6, 2400; exponent notation at 1,000,000 and above or below 0.0001.
    GCodeLine &shortForm(double value);
    GCodeLine &integer(qint64 value);
    GCodeLine &lineFeed() { return text("\n"); }

    QString toString() const;

private:
    void append(const char *chars, int count)
    {
        // Three lines of a retraction with two long numbers each fit many times over.
        Q_ASSERT(count <= int(m_chars.size()) - m_size);
        std::memcpy(m_chars.data() + m_size, chars, size_t(count));
        m_size += count;
    }

    std::array<char, 512> m_chars;
    int m_size = 0;
};
