#include "vtkpolydatabooleanfilter.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

// mm, far below what any printer resolves, and far above the rounding of single-precision
// coordinates of a model on a build plate.
constexpr double kSeparation = 1e-3;

// Polygons as point numbers, one after the other.
struct Polygons {
    std::vector<std::size_t> ids;
    std::vector<std::size_t> starts;
    std::size_t count() const { return starts.size(); }
    std::size_t size(std::size_t p) const { return (p + 1 < starts.size() ? starts[p + 1] : ids.size()) - starts[p]; }
    const std::size_t *begin(std::size_t p) const { return ids.data() + starts[p]; }
};

// The usual input, a welded manifold mesh, goes straight into the mesh. False where a face
// cannot join it as it stands: a repeated corner, an edge used twice the same way.
bool addFaces(const std::vector<Point> &points, const Polygons &polygons, Mesh &mesh)
{
    mesh.reserve(points.size(), points.size() + polygons.count(), polygons.count());
    for (const Point &p : points)
        mesh.add_vertex(p);
    std::vector<Mesh::Vertex_index> corners;
    for (std::size_t p = 0; p < polygons.count(); ++p) {
        corners.clear();
        for (const std::size_t *id = polygons.begin(p); id != polygons.begin(p) + polygons.size(p); ++id) {
            const Mesh::Vertex_index v{Mesh::size_type(*id)};
            if (std::find(corners.begin(), corners.end(), v) != corners.end())
                return false;
            corners.push_back(v);
        }
        if (mesh.add_face(corners) == Mesh::null_face())
            return false;
    }
    return true;
}

// Around an edge that more than two faces share, as where two solids touch along it, the faces
// are paired so that each pair bounds one wedge of solid; then every point gets one copy per fan
// of faces around it, and the copies of a point step kSeparation into their own solid. Solids
// that touched come apart into sheets that neither share nor touch an edge or a corner, which
// the boolean operation would take for a self-intersection. False when the faces around an edge
// do not alternate in direction, as on a surface that is not consistently wound.
bool separateTouchingSheets(std::vector<Point> &points, Polygons &polygons)
{
    struct Side {
        std::size_t lo, hi;
        std::size_t polygon, corner;
        double angle;
    };
    const auto at = [&polygons](std::size_t p, std::size_t k) { return polygons.begin(p)[k % polygons.size(p)]; };
    std::vector<Side> sides;
    sides.reserve(polygons.ids.size());
    for (std::size_t p = 0; p < polygons.count(); ++p) {
        for (std::size_t k = 0; k < polygons.size(p); ++k) {
            const std::size_t v = at(p, k), w = at(p, k + 1);
            sides.push_back({std::min(v, w), std::max(v, w), p, k, 0});
        }
    }
    std::sort(sides.begin(), sides.end(),
              [](const Side &a, const Side &b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; });

    // Corners that end up in one fan share one point.
    std::vector<std::size_t> fan(polygons.ids.size());
    std::iota(fan.begin(), fan.end(), std::size_t(0));
    const auto root = [&fan](std::size_t c) {
        while (fan[c] != c)
            c = fan[c] = fan[fan[c]];
        return c;
    };
    const auto corner = [&polygons](const Side &s, std::size_t step) {
        return polygons.starts[s.polygon] + (s.corner + step) % polygons.size(s.polygon);
    };
    const auto forward = [&at](const Side &s) { return at(s.polygon, s.corner) == s.lo; };
    // a and b run along one edge in opposite directions.
    const auto join = [&](const Side &a, const Side &b) {
        fan[root(corner(a, 0))] = root(corner(b, 1));
        fan[root(corner(a, 1))] = root(corner(b, 0));
    };

    for (auto group = sides.begin(); group != sides.end();) {
        auto end = group;
        while (end != sides.end() && end->lo == group->lo && end->hi == group->hi)
            ++end;
        const auto n = std::size_t(end - group);
        const auto forwards = std::size_t(std::count_if(group, end, forward));
        if (n == 1) {
            group = end;
            continue;
        }
        if (2 * forwards != n)
            return false;
        if (n > 2) {
            // Angles about the edge of the faces' next corners; a face running lo -> hi has its
            // solid towards smaller angles, one running hi -> lo towards larger ones.
            const Point &a = points[group->lo];
            const Kernel::Vector_3 e = points[group->hi] - a;
            const Kernel::Vector_3 any = std::fabs(e.x()) < std::fabs(e.y()) ? Kernel::Vector_3(1, 0, 0) : Kernel::Vector_3(0, 1, 0);
            const Kernel::Vector_3 u = CGAL::cross_product(e, any);
            const Kernel::Vector_3 w = CGAL::cross_product(e, u);
            for (auto s = group; s != end; ++s) {
                const Kernel::Vector_3 d = points[at(s->polygon, s->corner + 2)] - a;
                s->angle = std::atan2(d * w, d * u);
            }
            std::sort(group, end, [](const Side &x, const Side &y) { return x.angle < y.angle; });
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Side &s = group[std::ptrdiff_t(i)];
            if (!forward(s))
                continue;
            const Side &before = group[std::ptrdiff_t((i + n - 1) % n)];
            if (forward(before))
                return false;
            join(s, before);
        }
        group = end;
    }

    std::vector<std::size_t> pointOfFan(fan.size(), std::numeric_limits<std::size_t>::max());
    std::vector<bool> taken(points.size(), false), pinched(points.size(), false);
    for (std::size_t c = 0; c < polygons.ids.size(); ++c) {
        std::size_t &point = pointOfFan[root(c)];
        if (point == std::numeric_limits<std::size_t>::max()) {
            const std::size_t original = polygons.ids[c];
            point = original;
            if (taken[original]) {
                point = points.size();
                points.push_back(points[original]);
                pinched[original] = true;
            }
            taken[original] = true;
        }
    }
    // Each copy steps against the summed normals of its fan, into the solid that fan bounds.
    std::vector<Kernel::Vector_3> outward(points.size(), CGAL::NULL_VECTOR);
    for (std::size_t p = 0; p < polygons.count(); ++p) {
        const Point &o = points[at(p, 0)];
        Kernel::Vector_3 normal = CGAL::NULL_VECTOR;
        for (std::size_t k = 1; k + 1 < polygons.size(p); ++k)
            normal = normal + CGAL::cross_product(points[at(p, k)] - o, points[at(p, k + 1)] - o);
        for (std::size_t k = 0; k < polygons.size(p); ++k) {
            const std::size_t c = polygons.starts[p] + k;
            if (pinched[polygons.ids[c]]) {
                const std::size_t point = pointOfFan[root(c)];
                outward[point] = outward[point] + normal;
            }
        }
    }
    for (std::size_t c = 0; c < polygons.ids.size(); ++c)
        polygons.ids[c] = pointOfFan[root(c)];
    for (std::size_t point = 0; point < points.size(); ++point) {
        const double length = std::sqrt(outward[point].squared_length());
        if (length > 0)
            points[point] = points[point] - outward[point] * (kSeparation / length);
    }
    return true;
}

// Corners where solids touch without sharing an edge, which adding faces one by one can let
// through.
bool hasPinchedCorners(const Mesh &mesh)
{
    std::vector<Mesh::Halfedge_index> corners;
    PMP::non_manifold_vertices(mesh, std::back_inserter(corners));
    return !corners.empty();
}

// Solids that touch themselves along edges and at corners, as voxel cavities do, are pulled
// apart where they touch before they become a mesh.
bool addSeparatedFaces(std::vector<Point> points, Polygons polygons, Mesh &mesh)
{
    mesh.clear();
    return separateTouchingSheets(points, polygons) && addFaces(points, polygons, mesh);
}

// Meshes that reach us as arrays may also be unwelded or carry faces that collapsed: they are
// welded and cleaned first. That costs more than all the rest, so it is the last resort.
bool addRepairedFaces(std::vector<Point> points, const Polygons &polygons, Mesh &mesh)
{
    std::vector<std::vector<std::size_t>> soup(polygons.count());
    for (std::size_t p = 0; p < polygons.count(); ++p)
        soup[p].assign(polygons.begin(p), polygons.begin(p) + polygons.size(p));
    PMP::repair_polygon_soup(points, soup);
    Polygons repaired;
    for (const std::vector<std::size_t> &polygon : soup) {
        repaired.starts.push_back(repaired.ids.size());
        repaired.ids.insert(repaired.ids.end(), polygon.begin(), polygon.end());
    }
    return addSeparatedFaces(std::move(points), std::move(repaired), mesh);
}

// Closed, and no two solids meeting at a lone corner.
bool isWellFormed(const Mesh &mesh)
{
    return CGAL::is_closed(mesh) && !hasPinchedCorners(mesh);
}

// The points and polygons of an input, or why they cannot take part.
const char *readPolygons(vtkPolyData *data, std::vector<Point> &points, Polygons &polygons)
{
    if (!data || !data->GetPoints() || data->GetNumberOfPoints() == 0 || data->GetNumberOfPolys() == 0)
        return "has no polygons";
    const vtkIdType nPoints = data->GetNumberOfPoints();
    points.reserve(size_t(nPoints));
    for (vtkIdType i = 0; i < nPoints; ++i) {
        double p[3];
        data->GetPoint(i, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return "has coordinates that are not numbers";
        points.emplace_back(p[0], p[1], p[2]);
    }
    polygons.ids.reserve(size_t(data->GetPolys()->GetNumberOfConnectivityIds()));
    polygons.starts.reserve(size_t(data->GetNumberOfPolys()));
    const auto cell = vtk::TakeSmartPointer(data->GetPolys()->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType size = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(size, ids);
        if (size < 3)
            continue;
        polygons.starts.push_back(polygons.ids.size());
        for (vtkIdType k = 0; k < size; ++k) {
            if (ids[k] < 0 || ids[k] >= nPoints)
                return "names points it does not have";
            polygons.ids.push_back(std::size_t(ids[k]));
        }
    }
    return nullptr;
}

// Why an input cannot take part as a whole mesh, or null when it can.
const char *toMesh(std::vector<Point> points, const Polygons &polygons, Mesh &mesh)
{
    if (!(addFaces(points, polygons, mesh) && isWellFormed(mesh))
        && !(addSeparatedFaces(points, polygons, mesh) && isWellFormed(mesh))
        && !addRepairedFaces(std::move(points), polygons, mesh))
        return "is not a consistently wound surface";
    if (!CGAL::is_triangle_mesh(mesh))
        PMP::triangulate_faces(mesh);
    if (mesh.is_empty())
        return "has no polygons";
    if (!CGAL::is_closed(mesh))
        return "is not closed";
    // A mesh wound inside out bounds everything outside it, which no model does.
    if (!PMP::does_bound_a_volume(mesh) || PMP::volume(mesh) <= 0)
        return "does not bound a volume";
    return nullptr;
}

void toPolyData(const Mesh &mesh, vtkPolyData *out)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(vtkIdType(mesh.number_of_vertices()));
    for (Mesh::Vertex_index v : mesh.vertices()) {
        const Point &p = mesh.point(v);
        points->SetPoint(vtkIdType(v.idx()), p.x(), p.y(), p.z());
    }
    vtkNew<vtkCellArray> triangles;
    triangles->AllocateExact(vtkIdType(mesh.number_of_faces()), 3 * vtkIdType(mesh.number_of_faces()));
    for (Mesh::Face_index f : mesh.faces()) {
        vtkIdType ids[3];
        int k = 0;
        for (Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            ids[k++] = vtkIdType(v.idx());
        triangles->InsertNextCell(3, ids);
    }
    out->SetPoints(points);
    out->SetPolys(triangles);
}

// A small tool taken from a large model changes only the model's faces near the tool: the
// difference is worked out on those alone, the rest of the model passing through as it came.
// Whole-mesh corefinement spends most of its time on faces far from the tool (on a hollowed
// model several seconds a hole). Anything this path cannot decide for certain (surfaces
// meeting in a plane, a ray grazing an edge, touching solids near the tool, a result that does
// not close) leaves the work to the whole-mesh operation.
namespace Local {

using Triangle = std::array<std::size_t, 3>;

// Every directed edge is matched by as many running the other way: the surface is closed and
// consistently wound, solids touching along an edge included.
bool isBalanced(const std::vector<Triangle> &triangles)
{
    std::vector<std::uint64_t> edges;
    edges.reserve(3 * triangles.size());
    for (const Triangle &t : triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t a = t[std::size_t(k)], b = t[std::size_t((k + 1) % 3)];
            edges.push_back(a < b ? (a << 33) | (b << 1) : (b << 33) | (a << 1) | 1);
        }
    }
    std::sort(edges.begin(), edges.end());
    for (auto group = edges.begin(); group != edges.end();) {
        const std::uint64_t edge = *group >> 1;
        long net = 0;
        for (; group != edges.end() && (*group >> 1) == edge; ++group)
            net += (*group & 1) ? -1 : 1;
        if (net != 0)
            return false;
    }
    return true;
}

double signedVolume(const std::vector<Point> &points, const std::vector<Triangle> &triangles)
{
    double sum = 0;
    for (const Triangle &t : triangles)
        sum += CGAL::determinant(points[t[0]] - CGAL::ORIGIN, points[t[1]] - CGAL::ORIGIN, points[t[2]] - CGAL::ORIGIN);
    return sum / 6;
}

CGAL::Bbox_3 bboxOf(const std::vector<Point> &points, const Triangle &t)
{
    return points[t[0]].bbox() + points[t[1]].bbox() + points[t[2]].bbox();
}

// Directions that no voxel or grid model lines up with.
const Kernel::Vector_3 kRays[] = {{0.5773, 0.3141, 0.7542}, {-0.2718, 0.8660, -0.4195}, {0.6931, -0.5403, 0.4771}};

// Whether q lies inside the closed triangles, by the parity of a ray's crossings; nothing when
// q lies on them or every ray tried runs through an edge or a corner.
std::optional<bool> encloses(const std::vector<Point> &points, const std::vector<Triangle> &triangles, const Point &q)
{
    for (const Kernel::Vector_3 &d : kRays) {
        const Kernel::Ray_3 ray(q, d);
        const Point r = q + d;
        bool grazed = false;
        std::size_t crossings = 0;
        for (const Triangle &t : triangles) {
            if (!CGAL::do_intersect(ray, bboxOf(points, t)))
                continue;
            const Point &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
            if (!CGAL::do_intersect(ray, Kernel::Triangle_3(a, b, c)))
                continue;
            if (CGAL::orientation(a, b, c, q) == CGAL::COPLANAR)
                return std::nullopt;
            if (CGAL::orientation(q, r, a, b) == CGAL::COPLANAR || CGAL::orientation(q, r, b, c) == CGAL::COPLANAR
                || CGAL::orientation(q, r, c, a) == CGAL::COPLANAR) {
                grazed = true;
                break;
            }
            ++crossings;
        }
        if (!grazed)
            return crossings % 2 == 1;
    }
    return std::nullopt;
}

Point centroid(const Mesh &mesh, Mesh::Face_index f)
{
    const Mesh::Halfedge_index h = mesh.halfedge(f);
    return CGAL::centroid(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                          mesh.point(mesh.target(mesh.next(h))));
}

// For each patch of faces between the intersection curves, whether it is kept.
template <typename Keep>
std::optional<std::vector<bool>> keptPatches(const Mesh &mesh, Mesh::Property_map<Mesh::Face_index, std::size_t> patch,
                                             Mesh::Property_map<Mesh::Edge_index, bool> curve, const Keep &keep)
{
    const std::size_t count = PMP::connected_components(mesh, patch, CGAL::parameters::edge_is_constrained_map(curve));
    std::vector<bool> kept(count), decided(count, false);
    for (Mesh::Face_index f : mesh.faces()) {
        const std::size_t p = patch[f];
        if (decided[p])
            continue;
        const std::optional<bool> k = keep(centroid(mesh, f));
        if (!k)
            return std::nullopt;
        kept[p] = *k;
        decided[p] = true;
    }
    return kept;
}

// The model's points and triangles less the tool, into out; false (or an exception from CGAL,
// as for faces near the tool that cut each other) when this path cannot tell.
bool difference(const std::vector<Point> &points, const std::vector<Triangle> &triangles, Mesh tool, vtkPolyData *out)
{
    if (!isBalanced(triangles) || signedVolume(points, triangles) <= 0)
        return false;

    // Faces that cannot touch the tool stay out of the operation.
    const CGAL::Bbox_3 toolBox = PMP::bbox(tool);
    // mm; faces merely touching the tool take part.
    const double margin = 1e-3;
    const CGAL::Bbox_3 reach(toolBox.xmin() - margin, toolBox.ymin() - margin, toolBox.zmin() - margin,
                             toolBox.xmax() + margin, toolBox.ymax() + margin, toolBox.zmax() + margin);
    std::vector<bool> near(triangles.size());
    Mesh patch;
    std::vector<std::size_t> originalOf;
    {
        std::vector<Mesh::Vertex_index> vertexOf(points.size());
        std::vector<bool> added(points.size(), false);
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            near[t] = CGAL::do_overlap(bboxOf(points, triangles[t]), reach);
            if (!near[t])
                continue;
            std::array<Mesh::Vertex_index, 3> corners;
            for (int k = 0; k < 3; ++k) {
                const std::size_t v = triangles[t][std::size_t(k)];
                if (!added[v]) {
                    vertexOf[v] = patch.add_vertex(points[v]);
                    originalOf.push_back(v);
                    added[v] = true;
                }
                corners[std::size_t(k)] = vertexOf[v];
            }
            if (patch.add_face(corners[0], corners[1], corners[2]) == Mesh::null_face())
                return false;
        }
    }
    if (hasPinchedCorners(patch))
        return false;

    auto patchCurve = patch.add_property_map<Mesh::Edge_index, bool>("e:curve", false).first;
    auto toolCurve = tool.add_property_map<Mesh::Edge_index, bool>("e:curve", false).first;
    PMP::corefine(patch, tool, CGAL::parameters::edge_is_constrained_map(patchCurve).throw_on_self_intersection(true),
                  CGAL::parameters::edge_is_constrained_map(toolCurve));

    // The model keeps what lies outside the tool, the tool gives the walls of the hole: what of
    // it lies inside the model, turned to face into the hole.
    const CGAL::Side_of_triangle_mesh<Mesh, Kernel> insideTool(tool);
    auto patchOf = patch.add_property_map<Mesh::Face_index, std::size_t>("f:patch", 0).first;
    const auto keptOfModel = keptPatches(patch, patchOf, patchCurve, [&](const Point &q) -> std::optional<bool> {
        const CGAL::Bounded_side side = insideTool(q);
        if (side == CGAL::ON_BOUNDARY)
            return std::nullopt;
        return side == CGAL::ON_UNBOUNDED_SIDE;
    });
    auto toolPatchOf = tool.add_property_map<Mesh::Face_index, std::size_t>("f:patch", 0).first;
    const auto keptOfTool = keptPatches(tool, toolPatchOf, toolCurve,
                                        [&](const Point &q) { return encloses(points, triangles, q); });
    if (!keptOfModel || !keptOfTool)
        return false;

    // Output points in first use; the curves' points are shared by both meshes.
    std::vector<Point> outPoints;
    std::vector<std::size_t> idOfOriginal(points.size(), std::numeric_limits<std::size_t>::max());
    std::vector<std::size_t> idOfPatch(patch.number_of_vertices(), std::numeric_limits<std::size_t>::max());
    std::vector<std::size_t> idOfTool(tool.number_of_vertices(), std::numeric_limits<std::size_t>::max());
    const auto use = [&outPoints](std::size_t &id, const Point &p) {
        if (id == std::numeric_limits<std::size_t>::max()) {
            id = outPoints.size();
            outPoints.push_back(p);
        }
        return id;
    };
    const auto patchId = [&](Mesh::Vertex_index v) {
        return v.idx() < originalOf.size() ? use(idOfOriginal[originalOf[v.idx()]], patch.point(v))
                                           : use(idOfPatch[v.idx()], patch.point(v));
    };
    std::map<Point, Mesh::Vertex_index> curvePoints;
    for (Mesh::Edge_index e : patch.edges()) {
        if (!patchCurve[e])
            continue;
        for (Mesh::Vertex_index v : {patch.vertex(e, 0), patch.vertex(e, 1)})
            curvePoints.emplace(patch.point(v), v);
    }
    std::vector<bool> onCurve(tool.number_of_vertices(), false);
    for (Mesh::Edge_index e : tool.edges()) {
        if (toolCurve[e])
            onCurve[tool.vertex(e, 0).idx()] = onCurve[tool.vertex(e, 1).idx()] = true;
    }

    std::vector<Triangle> outTriangles;
    outTriangles.reserve(triangles.size() + tool.number_of_faces());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (near[t])
            continue;
        Triangle o;
        for (int k = 0; k < 3; ++k)
            o[std::size_t(k)] = use(idOfOriginal[triangles[t][std::size_t(k)]], points[triangles[t][std::size_t(k)]]);
        outTriangles.push_back(o);
    }
    // The tool's faces put in must close up with the model's faces taken out, which is checked
    // on the patch's own vertex numbers (tool points off the curves follow them).
    std::vector<Triangle> placed, seam;
    for (Mesh::Face_index f : patch.faces()) {
        const bool kept = (*keptOfModel)[patchOf[f]];
        Triangle o;
        std::size_t k = 0;
        for (Mesh::Vertex_index v : CGAL::vertices_around_face(patch.halfedge(f), patch))
            o[k++] = kept ? patchId(v) : v.idx();
        if (kept)
            placed.push_back(o);
        else
            seam.push_back({o[0], o[2], o[1]});
    }
    for (Mesh::Face_index f : tool.faces()) {
        if (!(*keptOfTool)[toolPatchOf[f]])
            continue;
        Triangle o, local;
        std::size_t k = 0;
        for (Mesh::Vertex_index v : CGAL::vertices_around_face(tool.halfedge(f), tool)) {
            if (onCurve[v.idx()]) {
                const auto shared = curvePoints.find(tool.point(v));
                if (shared == curvePoints.end())
                    return false;
                local[k] = shared->second.idx();
                o[k++] = patchId(shared->second);
            } else {
                local[k] = patch.number_of_vertices() + v.idx();
                o[k++] = use(idOfTool[v.idx()], tool.point(v));
            }
        }
        placed.push_back({o[0], o[2], o[1]});
        seam.push_back({local[0], local[2], local[1]});
    }
    if (!isBalanced(seam))
        return false;
    outTriangles.insert(outTriangles.end(), placed.begin(), placed.end());

    vtkNew<vtkPoints> outPointData;
    outPointData->SetDataTypeToFloat();
    outPointData->SetNumberOfPoints(vtkIdType(outPoints.size()));
    for (std::size_t i = 0; i < outPoints.size(); ++i)
        outPointData->SetPoint(vtkIdType(i), outPoints[i].x(), outPoints[i].y(), outPoints[i].z());
    vtkNew<vtkCellArray> cells;
    cells->AllocateExact(vtkIdType(outTriangles.size()), 3 * vtkIdType(outTriangles.size()));
    for (const Triangle &t : outTriangles) {
        const vtkIdType ids[3] = {vtkIdType(t[0]), vtkIdType(t[1]), vtkIdType(t[2])};
        cells->InsertNextCell(3, ids);
    }
    out->SetPoints(outPointData);
    out->SetPolys(cells);
    return true;
}

} // namespace Local

} // namespace

vtkStandardNewMacro(vtkPolyDataBooleanFilter);

vtkPolyDataBooleanFilter::vtkPolyDataBooleanFilter()
{
    SetNumberOfInputPorts(2);
}

void vtkPolyDataBooleanFilter::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "OperMode: " << OperMode << "\n";
}

int vtkPolyDataBooleanFilter::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                          vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector, 0);
    output->Initialize();

    vtkPolyData *inputs[2] = {vtkPolyData::GetData(inputVector[0], 0), vtkPolyData::GetData(inputVector[1], 0)};
    std::vector<Point> points[2];
    Polygons polygons[2];
    Mesh first, second;
    const auto refuse = [this](int input, const char *fault) {
        vtkWarningMacro(<< "Input " << input << ' ' << fault << "; the output is empty.");
        return 1;
    };
    for (int i = 0; i < 2; ++i) {
        if (const char *fault = readPolygons(inputs[i], points[i], polygons[i]))
            return refuse(i, fault);
    }
    if (const char *fault = toMesh(points[1], polygons[1], second))
        return refuse(1, fault);
    if (OperMode == OPER_DIFFERENCE && polygons[0].ids.size() == 3 * polygons[0].count()) {
        std::vector<Local::Triangle> triangles(polygons[0].count());
        for (std::size_t t = 0; t < triangles.size(); ++t)
            std::copy_n(polygons[0].begin(t), 3, triangles[t].begin());
        try {
            if (Local::difference(points[0], triangles, second, output))
                return 1;
        } catch (const std::exception &) {
            output->Initialize();
        }
    }
    if (const char *fault = toMesh(std::move(points[0]), polygons[0], first))
        return refuse(0, fault);

    // Self-intersections are looked for only among the faces near the meeting of the two
    // meshes: elsewhere the result keeps the input's faces as they are, and a whole-mesh test
    // would refuse every voxel cavity, whose sheets touch along edges.
    const auto checked = CGAL::parameters::throw_on_self_intersection(true);
    // The result takes the place of the operand it is mostly made of: copying the untouched
    // faces into a third mesh costs about half as much again as the operation itself.
    Mesh &result = OperMode == OPER_REVERSE_DIFFERENCE ? second : first;
    bool built = false;
    try {
        switch (OperMode) {
        case OPER_UNION:
            built = PMP::corefine_and_compute_union(first, second, result, checked);
            break;
        case OPER_INTERSECTION:
            built = PMP::corefine_and_compute_intersection(first, second, result, checked);
            break;
        case OPER_DIFFERENCE:
            built = PMP::corefine_and_compute_difference(first, second, result, checked);
            break;
        default:
            built = PMP::corefine_and_compute_difference(second, first, result, checked);
            break;
        }
    } catch (const std::exception &e) {
        vtkWarningMacro(<< "The boolean operation failed (" << e.what() << "); the output is empty.");
        return 1;
    }
    // When the operation cannot make a manifold surface, it leaves the input only corefined.
    if (!built || result.is_empty() || !CGAL::is_closed(result)) {
        vtkWarningMacro(<< "The boolean operation gave no closed surface; the output is empty.");
        return 1;
    }
    if (result.has_garbage())
        result.collect_garbage();
    toPolyData(result, output);
    return 1;
}
