/*
 * Builds the basic shapes and conversions that other builders start from. One generator places the
 * corners of regular polygons, and the 2D and 3D functions wrap it with their own point type.
 * createPolyhedronData puts two such rings at the ends of an axis and joins them into a closed
 * solid. The last two functions turn polygons into Clipper's integer paths and join separate
 * meshes into one.
 */
#include "primitives.h"

#include <QQuaternion>

#include <cmath>

namespace ShapeSmith {

namespace {

bool acceptedSides(int N)
{
    return N >= kMinPolygonSides && N <= kMaxPolygonSides;
}

// The angle runs as a float in whole degrees and is turned into radians in single precision,
// so that the text, lattice and tube builders all place the very same points.
template <typename Point, typename MakePoint>
std::vector<Point> regularPolygon(int N, bool closed, const std::function<void(Point &)> &transform,
                                  const MakePoint &makePoint)
{
    std::vector<Point> points;
    if (!acceptedSides(N))
        return points;
    // Whole degrees, so a count that does not divide 360 gives more corners than asked for: 7
    // gives a step of 51 and 8 corners, at 0 to 357. A count above 360 would give a step of 0 and
    // an endless loop, hence the range check.
    const int step = 360 / N;
    points.reserve(size_t((359 / step) + 2));
    float angle = 0;
    do {
        const float radians = angle * 0.017453292f;
        Point p = makePoint(std::cos(radians), std::sin(radians));
        if (transform)
            transform(p);
        points.push_back(p);
        angle += float(step);
    } while (angle < 360);
    if (closed)
        points.push_back(points.front());
    return points;
}

} // namespace

std::vector<QVector3D> createPolygon3D(float radius, std::function<void(QVector3D &)> transform, int N, bool closed)
{
    return regularPolygon<QVector3D>(N, closed, transform,
                                     [radius](float c, float s) { return QVector3D(c * radius, s * radius, 0); });
}

std::vector<QPointF> createPolygon(float radius, std::function<void(QPointF &)> transform, int N, bool closed)
{
    return regularPolygon<QPointF>(N, closed, transform,
                                   [radius](float c, float s) { return QPointF(c * radius, s * radius); });
}

std::vector<QVector3D> createNormalPolygon3D(int N, bool closed)
{
    return createPolygon3D(0.5f, {}, N, closed);
}

void createPolyhedronData(std::vector<std::array<float, 3>> &vertices, std::vector<std::array<int, 3>> &triangles,
                          const QVector3D &p1, const QVector3D &p2, float r1, float r2, int N)
{
    // A refused side count leaves both output vectors as they were, not emptied.
    if (!acceptedSides(N))
        return;
    // Both rings use one rotation, so corners with the same index line up and the walls do not
    // twist.
    const QQuaternion q = QQuaternion::rotationTo(QVector3D(0, 0, 1), p2 - p1);
    const std::vector<QVector3D> ring1 = createPolygon3D(r1, [&](QVector3D &v) { v = q.rotatedVector(v) + p1; }, N, false);
    const std::vector<QVector3D> ring2 = createPolygon3D(r2, [&](QVector3D &v) { v = q.rotatedVector(v) + p2; }, N, false);
    // Taken from the ring, which can hold more than N corners.
    const int M = int(ring2.size());

    vertices.clear();
    vertices.reserve(size_t(2 * M));
    for (const std::vector<QVector3D> *ring : {&ring1, &ring2})
        for (const QVector3D &v : *ring)
            vertices.push_back({v.x(), v.y(), v.z()});

    triangles.clear();
    triangles.reserve(size_t(2 * (M - 2) + 2 * M));
    for (int j = 0; j + 2 < M; ++j) {
        // Each cap is a fan from its first corner; the p1 cap runs in the opposite order so that
        // both face outward.
        triangles.push_back({M, M + 1 + j, M + 2 + j});
        triangles.push_back({0, 2 + j, 1 + j});
    }
    for (int i = 0; i < M; ++i) {
        // Wraps the last wall to the first corner: with M = 6 and i = 5 the triangles are 11, 5, 6
        // and 5, 0, 6.
        const int next = (i + 1) % M;
        triangles.push_back({M + i, i, M + next});
        triangles.push_back({i, next, M + next});
    }
}

ClipperLib::Paths polygonListToPaths(const QList<QPolygonF> &polygons, int scale)
{
    ClipperLib::Paths paths;
    paths.reserve(size_t(polygons.size()));
    for (const QPolygonF &polygon : polygons) {
        ClipperLib::Path path;
        path.reserve(size_t(polygon.size()));
        // The conversion cuts toward zero: at scale 1000, 1.2345 becomes 1234 and -1.2345 becomes
        // -1234.
        for (const QPointF &p : polygon)
            path.emplace_back(ClipperLib::cInt(p.x() * scale), ClipperLib::cInt(p.y() * scale));
        paths.push_back(std::move(path));
    }
    return paths;
}

void mergePolyhedronData(std::vector<float> &vertices, std::vector<int> &indices,
                         std::list<std::vector<float>> &vertexLists, std::list<std::vector<int>> &indexLists)
{
    vertices.clear();
    indices.clear();
    auto meshIndices = indexLists.cbegin();
    for (auto meshVertices = vertexLists.cbegin(); meshVertices != vertexLists.cend() && meshIndices != indexLists.cend();
         ++meshVertices, ++meshIndices) {
        // Must be read before the insert. With three floats per vertex, a first mesh of 24 floats
        // turns index 0 of the second into 8.
        const int base = int(vertices.size() / 3);
        vertices.insert(vertices.end(), meshVertices->begin(), meshVertices->end());
        indices.reserve(indices.size() + meshIndices->size());
        for (int index : *meshIndices)
            indices.push_back(index + base);
    }
}

} // namespace ShapeSmith
