#pragma once
// Welding of STL triangles into an indexed mesh: corners with exactly equal positions become
// one vertex. No tolerance: STL exporters write shared corners with identical bits.
//
// Terms: a chunk is a run of consecutive triangles that one thread reads; a part is the range
// of positions between two splitters (by x, then y), sampled from the corners so that the parts
// come out about equally full. Corners are spread over the parts; within a part a hash table
// finds the distinct positions and only those are sorted, so the parts side by side give the
// vertex list in ascending order.

#include "oltrimesh.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class StlWelder {
public:
    // Bytes of one triangle's corners: nine floats.
    static constexpr int kTriangleBytes = 36;
    // Triangles laid out as binary STL stores their corners: nine little-endian floats (corner
    // 0, 1, 2; x, y, z each), one triangle every `stride` bytes.
    struct Triangles {
        const char *first = nullptr;
        qint64 count = 0;
        qint64 stride = 0;
    };
    // The fraction of the work done, always called on the calling thread.
    using Progress = std::function<void(float fraction)>;
    // The welder will not read the bytes [begin, end) of the triangles again.
    using Release = std::function<void(const char *begin, const char *end)>;

    // One triangle corner as read, in file units, and once its part is welded the number of
    // its vertex within the part.
    struct Corner {
        float x;
        float y;
        float z;
        qint32 vertex;
    };

    // Drops degenerate triangles and builds the mesh: vertices ascending by x, y, z, faces in
    // the triangles' order. Null when the mesh could not be indexed with int; std::bad_alloc
    // escapes, always on the calling thread.
    static QSharedPointer<OlTriMesh> weld(const Triangles &triangles, const Progress &progress = {},
                                          const Release &release = {});

private:
    // The distinct positions of one part; one per worker thread, reused from part to part.
    struct Scratch;

    StlWelder(const Triangles &triangles, const Progress &progress, const Release &release);
    ~StlWelder();

    QSharedPointer<OlTriMesh> run();
    // The steps, in the order run() takes them.
    void chooseSplitters();
    void classify(int chunk);
    void countKept();
    void distribute(int chunk);
    void weldPart(int part, Scratch &scratch);
    void placeChunk(int chunk);
    void placePart(int part);

    qint64 chunkBegin(int chunk) const { return m_triangles.count * chunk / m_chunks; }
    void reportProgress();
    // Runs work(i, scratch of the thread) for every i in [0, count).
    template <typename Work>
    void forEach(int count, const Work &work, bool reportsProgress);

    const Triangles m_triangles;
    const Progress &m_progress;
    const Release &m_release;
    int m_workers = 1;
    int m_chunks = 1;
    // Parts split by x and y only: one integer comparison per step of the search, and corners
    // of one position still share a part.
    std::vector<quint64> m_splitters;
    int m_parts = 1;
    // Part of every corner; kDropped at corner 0 of a dropped triangle.
    std::unique_ptr<quint8[]> m_partOf;
    // Kept triangles before each chunk.
    std::vector<qint64> m_keptBefore;
    // Per chunk and part: first the chunk's corners in the part, then where the next one goes,
    // and after the second pass where the chunk's share of the part ends.
    std::vector<qint64> m_cursor;
    std::vector<qint64> m_partBegin;
    // The kept corners, part after part; within a part chunk after chunk, in file order.
    std::unique_ptr<Corner[]> m_corners;
    // Each part's vertices in order, and where they start in the vertex list.
    std::vector<std::vector<trimesh::vec3>> m_partVertices;
    std::vector<qint64> m_vertexBegin;
    std::vector<Scratch> m_scratch;
    QSharedPointer<OlTriMesh> m_mesh;
    // Triangle visits of both reading passes, for progress.
    std::atomic<qint64> m_visited{0};
};
