/*
 * Turns a string in a given font into extruded prism meshes, by two routes.
 * createTextPolyhedronData2 keeps overlapping glyph parts as separate contours, nests them in a
 * KEL::PolygonTree and extrudes each solid contour with its direct holes. createTextPolyhedronData
 * joins everything in one Clipper union on an integer grid and passes the resulting tree to
 * processPolyNode. Both turn y up, because Qt's y runs downwards. The array overloads call the
 * flat ones and regroup their numbers in threes.
 */
#include "textmesh.h"

#include "outlineextrusion_p.h"
#include "primitives.h"
#include "ringextrusion_p.h"
#include "shapesmithlog_p.h"

#include <polygon3d.h>
#include <polygontree.h>

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace ShapeSmith {

namespace {

constexpr double kClosingTolerance = 1e-12;
// Clipper works on integers, so this sets the precision kept: 12.3456789 is truncated to 12345678
// and comes back as 12.345678.
constexpr int kGridScale = 1000000;

bool sameWithin(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) <= kClosingTolerance && std::abs(a.y() - b.y()) <= kClosingTolerance;
}

// The pen position that puts the middle of rect on the origin, rect being measured from the
// baseline as the font metrics measure it.
QPainterPath centredText(const QString &text, const QFont &font, QRectF rect)
{
    rect.moveCenter(QPointF(0, 0));
    QPainterPath path;
    path.addText(QPointF(rect.left(), QFontMetricsF(font).ascent() + rect.top()), font, text);
    return path;
}

// The contour with y turned up, without its closing point; top and bottom layer alike.
detail::ExtrusionRing ringOf(const QPolygonF &contour)
{
    // A square that arrives as five points leaves as four. A lone point is kept, and the size test
    // keeps first() and last() off an empty contour.
    int count = contour.size();
    if (count > 1 && sameWithin(contour.first(), contour.last()))
        --count;
    detail::ExtrusionRing ring;
    ring.top.reserve(size_t(count));
    for (int k = 0; k < count; ++k)
        ring.top.emplace_back(contour[k].x(), -contour[k].y());
    ring.bottom = ring.top;
    return ring;
}

// Children of a node in the order of the node list (the order of left edges), so that the
// meshes come out the same on every run.
std::vector<KEL::PolygonNode *> orderedChildren(const KEL::PolygonNode &node)
{
    std::vector<KEL::PolygonNode *> children(node.children.cbegin(), node.children.cend());
    // Compares addresses, which gives the list order as long as the nodes sit in one array.
    std::sort(children.begin(), children.end());
    return children;
}

// Walks the tree depth first. With an island inside a hole inside an outline, the outline is
// extruded with the hole cut out, the hole itself only passes the walk on, and the island becomes
// a mesh of its own. False means a triangulation failed, and it ends the whole walk.
bool processPolygonNode(const KEL::PolygonNode &node, float depth, std::list<std::vector<float>> &vertices,
                        std::list<std::vector<int>> &indices)
{
    const std::vector<KEL::PolygonNode *> children = orderedChildren(node);
    if (node.polygon && !node.polygon->isEmpty() && !node.hole) {
        std::vector<detail::ExtrusionRing> holes;
        for (const KEL::PolygonNode *child : children) {
            if (child->hole)
                holes.push_back(ringOf(*child->polygon));
        }
        // The contours are still in font units, hence scale 1.0. Only Failed stops here; after a
        // Skipped outline the children are still visited.
        if (detail::extrudeRings(ringOf(*node.polygon), std::move(holes), 1.0, depth,
                                 detail::WallWinding::ClockwiseOuter, vertices, indices)
            == detail::ExtrusionResult::Failed)
            return false;
    }
    for (const KEL::PolygonNode *child : children) {
        if (!processPolygonNode(*child, depth, vertices, indices))
            return false;
    }
    return true;
}

// An empty mesh still gets its empty entry, so the vertex and index lists stay parallel. Writing
// the bound as k + 2 avoids unsigned wrap-around on an empty mesh and drops an incomplete tail:
// seven numbers give two triples.
template <typename T>
std::list<std::vector<std::array<T, 3>>> triples(std::list<std::vector<T>> &&flat)
{
    std::list<std::vector<std::array<T, 3>>> out;
    for (const std::vector<T> &mesh : flat) {
        out.emplace_back();
        out.back().reserve(mesh.size() / 3);
        for (size_t k = 0; k + 2 < mesh.size(); k += 3)
            out.back().push_back({mesh[k], mesh[k + 1], mesh[k + 2]});
    }
    return out;
}

} // namespace

void createTextPolyhedronData2(std::list<std::vector<float>> &vertices, std::list<std::vector<int>> &indices,
                               const QString &text, const QFont &font, float depth, bool outline, float outlineWidth)
{
    vertices.clear();
    indices.clear();

    QPainterPath path = centredText(text, font, QFontMetricsF(font).boundingRect(text));
    if (outline) {
        // The stroke straddles the glyph edge, so a width of 2 reaches 1 to either side; the
        // stroked band replaces the filled glyph.
        QPainterPathStroker stroker;
        stroker.setWidth(outlineWidth);
        path = stroker.createStroke(path).simplified();
    }

    // Each subpath is made simple on its own; overlapping glyph parts stay separate contours.
    std::vector<QPolygonF> contours;
    for (const QPolygonF &subpath : path.toSubpathPolygons()) {
        QPainterPath single;
        single.addPolygon(subpath);
        for (const QPolygonF &simple : single.simplified().toSubpathPolygons())
            contours.push_back(simple);
    }
    // Sorting has to come before the nodes are filled, since they keep addresses of the elements.
    std::sort(contours.begin(), contours.end(), [](const QPolygonF &a, const QPolygonF &b) {
        return a.boundingRect().left() < b.boundingRect().left();
    });

    KEL::PolygonTree tree;
    tree.nodes.resize(int(contours.size()));
    // Each node points into contours, so that vector must not grow, be reordered or go away while
    // the tree is in use.
    for (size_t k = 0; k < contours.size(); ++k) {
        KEL::PolygonNode &node = tree.nodes[int(k)];
        node.polygon = &contours[k];
        node.rect = contours[k].boundingRect();
        // Holes run clockwise in Qt's raw coordinates read with y up.
        node.hole = KEL::isClockwise(contours[k]);
    }
    // Must precede the walk, which starts at tree.root and reaches the contours only through
    // children.
    tree.processContainment();
    // The result is dropped: after a failed triangulation the caller keeps the meshes built so
    // far, followed by the empty pair extrudeRings had appended.
    processPolygonNode(tree.root, depth, vertices, indices);
}

void createTextPolyhedronData2(std::list<std::vector<std::array<float, 3>>> &vertices,
                               std::list<std::vector<std::array<int, 3>>> &indices, const QString &text,
                               const QFont &font, float depth, bool outline, float outlineWidth)
{
    std::list<std::vector<float>> flatVertices;
    std::list<std::vector<int>> flatIndices;
    createTextPolyhedronData2(flatVertices, flatIndices, text, font, depth, outline, outlineWidth);
    vertices = triples(std::move(flatVertices));
    indices = triples(std::move(flatIndices));
}

void createTextPolyhedronData(std::list<std::vector<float>> &vertices, std::list<std::vector<int>> &indices,
                              const QString &text, const QFont &font, float depth)
{
    const QPainterPath path = centredText(text, font, QFontMetricsF(font).tightBoundingRect(text));
    ClipperLib::Paths paths = polygonListToPaths(path.simplified().toSubpathPolygons(), kGridScale);
    // Flipping after the conversion works on whole grid units, so it rounds nothing.
    for (ClipperLib::Path &p : paths) {
        for (ClipperLib::IntPoint &point : p)
            point.Y = -point.Y;
    }

    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    // Even-odd filling goes by nesting, not direction, so the reversal caused by the flip does no
    // harm: one contour deep is solid, two deep a hole, three deep solid again.
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    qCDebug(lcShapeSmith) << "提取包容关系完成";

    detail::processPolyNode(tree, 1.0 / kGridScale, vertices, indices, depth, 1.0f, true, nullptr);
}

void createTextPolyhedronData(std::list<std::vector<std::array<float, 3>>> &vertices,
                              std::list<std::vector<std::array<int, 3>>> &indices, const QString &text,
                              const QFont &font, float depth)
{
    std::list<std::vector<float>> flatVertices;
    std::list<std::vector<int>> flatIndices;
    createTextPolyhedronData(flatVertices, flatIndices, text, font, depth);
    // Appends after the meshes the caller already holds, whereas the array overload of
    // createTextPolyhedronData2 replaces them. Both lists must grow together, or the k-th index
    // vector no longer belongs to the k-th vertex vector.
    vertices.splice(vertices.end(), triples(std::move(flatVertices)));
    indices.splice(indices.end(), triples(std::move(flatIndices)));
}

} // namespace ShapeSmith
