#pragma once
// The ASCII STL grammar: "solid" line, facets of seven lines each, "endsolid". A file may hold
// several bodies, each in its own "solid ... endsolid" block, as assemblies are saved.

#include <QtGlobal>

#include <functional>
#include <vector>

class StlAsciiReader {
public:
    using Progress = std::function<void(float fraction)>;

    // True when the data opens with "solid" and its second line with "facet" or "endsolid";
    // binary files may start with "solid" too, but not with such a second line.
    static bool recognises(const char *data, qint64 size);

    StlAsciiReader(const char *data, qint64 size);

    // Appends the facets of all bodies to `triangles` in binary STL's corner layout (nine
    // little-endian floats per facet); false when a line breaks the grammar. Progress is the
    // fraction of the text read, after each facet.
    bool read(std::vector<char> &triangles, const Progress &progress);

private:
    // A line without its line end and without white space at either end.
    struct Line {
        const char *begin;
        const char *end;
    };

    bool atEnd() const { return m_pos == m_end; }
    Line nextLine();
    bool nextBodyFollows();
    static bool startsWith(const Line &line, const char *words);
    static bool readVertex(const Line &line, float *corner);

    const char *m_data;
    const char *m_pos;
    const char *m_end;
};
