#pragma once
// The ASCII STL grammar: "solid" line, facets of seven lines each, "endsolid". A file may hold
// several bodies, each in its own "solid ... endsolid" block, as assemblies are saved.
//
// Large texts are read in pieces on several threads. A piece starts at a line that begins
// with "facet", the one line a reader can only meet between facets, and is read until the
// next piece's start; so each piece is read exactly as one pass from the top would read it.

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class StlAsciiReader {
public:
    using Progress = std::function<void(float fraction)>;

    // True when the data opens with "solid" and its second line with "facet" or "endsolid";
    // binary files may start with "solid" too, but not with such a second line.
    static bool recognises(const char *data, qint64 size);

    // Progress is the fraction of the text read, always reported on the calling thread.
    StlAsciiReader(const char *data, qint64 size, const Progress &progress);
    ~StlAsciiReader();

    // Reads the facets of all bodies; false when a line breaks the grammar before the text's
    // content ends (at an "endsolid" that no other body follows, or at the end).
    bool read();
    // The facets read, in binary STL's corner layout: nine little-endian floats each.
    const char *triangles() const { return m_triangles.get(); }
    qint64 triangleCount() const { return m_triangleCount; }

private:
    enum class Outcome { ReachedNextPiece, ContentEnded, Broken };
    struct Piece;
    class Cursor;

    void choosePieces();
    const char *facetLineFrom(const char *pos) const;
    Outcome readPiece(Piece &piece, const char *next, bool reportsProgress);
    bool gather();

    const char *m_data;
    const char *m_end;
    const Progress &m_progress;
    std::vector<Piece> m_pieces;
    // Text of the pieces read to their end, and of the first line.
    std::atomic<qint64> m_doneBytes{0};
    std::unique_ptr<char[]> m_triangles;
    qint64 m_triangleCount = 0;
};
