/*
 * Fills an outline minus its holes with triangles by way of CGAL's constrained Delaunay
 * triangulation. Triangulate inserts the points and edges of the collected rings, markNesting
 * numbers the faces by the ring edges between them and the outside, and the faces of odd number
 * become triangles. Each vertex carries the caller's Point pointer, which is how the triangles get
 * it back. Rings have to be added before Triangulate, and GetTriangles gives what the last
 * Triangulate left.
 */
#include "poly2tri.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <deque>
#include <stdexcept>

namespace p2t {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<Point *, Kernel>;
// Nesting depth of a face: odd depths lie inside the outline and outside every hole.
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Rings that cross would need new points the caller does not own: refuse them instead.
using Triangulation = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;

// Works inwards from the outside, one depth per crossed ring: with one hole in the outline, the
// outside gets 0, the area between the two 1 and the hole 2.
void markNesting(Triangulation &cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;

    std::deque<Triangulation::Face_handle> border{cdt.infinite_face()};
    for (int depth = 0; !border.empty(); ++depth) {
        std::deque<Triangulation::Face_handle> next;
        while (!border.empty()) {
            std::deque<Triangulation::Face_handle> region{border.front()};
            border.pop_front();
            while (!region.empty()) {
                auto f = region.front();
                region.pop_front();
                // A face can be queued by several neighbours before its turn; only the first visit
                // counts.
                if (f->info() != -1) continue;
                f->info() = depth;
                for (int i = 0; i < 3; ++i) {
                    auto n = f->neighbor(i);
                    if (n->info() != -1) continue;
                    (cdt.is_constrained({f, i}) ? next : region).push_back(n);
                }
            }
        }
        // Faces beyond constrained edges wait until the current depth is complete, so a face gets
        // the smallest number of crossings that leads to it.
        border.swap(next);
    }
}

} // namespace

CDT::CDT(const std::vector<Point *> &polyline) { m_rings.push_back(polyline); }

CDT::~CDT() = default;

// Only nesting tells a hole from the outline, so the direction in which a ring runs does not
// matter.
void CDT::AddHole(const std::vector<Point *> &polyline) { m_rings.push_back(polyline); }

void CDT::Triangulate()
{
    // Frees the triangles of an earlier call, so pointers to them end here; after a throw the list
    // stays empty.
    m_triangles.clear();
    Triangulation cdt;
    try {
        for (const auto &ring : m_rings) {
            if (ring.size() < 3) throw std::runtime_error("ring with fewer than three points");
            std::vector<Triangulation::Vertex_handle> handles;
            handles.reserve(ring.size());
            for (Point *p : ring) {
                const auto before = cdt.number_of_vertices();
                auto v = cdt.insert(Kernel::Point_2(p->x, p->y));
                if (cdt.number_of_vertices() != before) v->info() = p; // a repeated point keeps its first owner
                handles.push_back(v);
            }
            for (std::size_t i = 0; i < handles.size(); ++i) {
                // The modulo closes the ring: with four points the last edge runs from 3 to 0.
                // Equal neighbouring points share one vertex and would give an edge without
                // length, so they are skipped.
                auto a = handles[i], b = handles[(i + 1) % handles.size()];
                if (a != b) cdt.insert_constraint(a, b);
            }
        }
    } catch (const std::runtime_error &) {
        throw;
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("crossing rings: ") + e.what());
    }

    markNesting(cdt);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info() % 2 == 1)
            m_triangles.push_back(std::make_unique<Triangle>(
                f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()));
    }
}

std::vector<Triangle *> CDT::GetTriangles()
{
    std::vector<Triangle *> out;
    out.reserve(m_triangles.size());
    for (const auto &t : m_triangles) out.push_back(t.get());
    return out;
}

} // namespace p2t
