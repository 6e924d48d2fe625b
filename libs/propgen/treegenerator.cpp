/*
 * Decides which contact points can carry a support and builds the first nodes of each trunk.
 * LoadTreeParameters copies the settings into the result, where the later steps read them, while
 * CheckReach uses the generator's own fields to block hopeless points. ClassifySupportPoints sorts
 * the others into pins, tree points and points left without support, correcting normals in place,
 * and PlaceTrunks builds a node chain along each corrected normal. Points are known by index, so
 * their order must not change between these steps.
 */
#include "treegenerator_p.h"

#include "trimesh.h"

#include <cmath>

namespace MV_AutoSupport {

TreeGenerator::TreeGenerator() : result_(std::make_unique<TreeResult>()) {}

TreeGenerator::~TreeGenerator()
{
    ClearTreeResult(*result_);
}

void TreeGenerator::LoadTreeParameters()
{
    TreeResult &r = *result_;
    r.topLength = topLength;
    r.midDiameter = midDiameter;
    r.topDiameter = topDiameter;
    r.gridStep = gridStep;
    r.contactDiameter = contactDiameter;
    r.fill = fill;
    r.distance = distance;
    r.bottThickness = bottThickness;
}

// Climbs in pairs of bars, from a to b and back to a. With lowest 2, run 3 and steps 4, the ends
// are asked for at 2, 5, 8 and then 8, 11, 14. tryBar runs only once the height tests pass. When
// fewer than two bars are accepted, a single mirrored bar from b up to a is tried.
void zigZagBars(const Column &a, const Column &b, float lowest, float run, int steps,
                const std::function<bool(const Vec3f &, const Vec3f &)> &tryBar)
{
    int added = 0;
    for (int j = 0; j < steps; j += 2) {
        const float z = float(j) * run + lowest;
        const Vec3f p1 = a.at(z), p2 = b.at(z + run), p3 = a.at(z + 2 * run);
        if (b.strictlyInside(p2[2]) && a.root[2] > p1[2] && tryBar(p1, p2)) ++added;
        if (a.root[2] > p3[2] && b.strictlyInside(p2[2]) && tryBar(p2, p3)) ++added;
    }
    if (added >= 2) return;
    const Vec3f q1 = b.at(lowest), q2 = a.at(lowest + run);
    if (b.strictlyInside(q1[2]) && a.root[2] > q2[2]) tryBar(q1, q2);
}

// The elements hold plain pointers, so the trees must be destroyed before the list is cleared.
// Calling this again frees nothing twice.
void TreeGenerator::ClearTreeResult(TreeResult &result)
{
    TreeInfo &info = result.info;
    info.tinyPins.clear();
    for (TreeInfo::TreeElement &e : info.treeElements) TreeNode::destroyTreeNode(e.root);
    info.treeElements.clear();
    info.crossBars.clear();
    info.relatedBars.clear();
}

} // namespace MV_AutoSupport

namespace MV_AutoSupport {

namespace {

// A chain from the contact point up top down to its root, each node the only child of the next.
TreeNode *makeChain(std::initializer_list<Vec3f> topDown)
{
    TreeNode *below = nullptr;
    for (const Vec3f &p : topDown) {
        auto *node = new TreeNode(p);
        if (below) node->children.push_back(below);
        below = node;
    }
    return below;
}

// Gives 0 when there is no nearest vertex. The callers want a clearance above 0, so such a
// candidate never sets a direction.
float xyDistanceToNearestVertex(TriMesh &mesh, const Vec3f &p)
{
    const int v = mesh.nearestVertex(p);
    return v < 0 ? 0.0f : distXY(mesh.vertices[size_t(v)], p);
}

// Moves t's x and y to the same plan distance from p as before, towards f.
void pullTowards(const Vec3f &p, Vec3f &t, const Vec3f &f)
{
    // With t 1 away and f 4 away in plan, t ends a quarter of the way from p to f. Requiring b > a
    // also rules out a division by zero.
    const float a = distXY(p, t), b = distXY(p, f);
    if (!(b > a)) return;
    t[0] = p[0] + (f[0] - p[0]) * (a / b);
    t[1] = p[1] + (f[1] - p[1]) * (a / b);
}

} // namespace

// landings and blocked run parallel to points. Low contacts are turned straight down, those under
// 2.5 when topLength is 1. A point is blocked when no landing is found, when the landing is closer
// than distance, or when it is above the plate without fill.
void TreeGenerator::CheckReach(TriMesh *m, const GlobalFaceGrid &grid, std::vector<SamplePoint> &points,
                               std::vector<Vec3f> &landings, std::vector<bool> &blocked, bool keepReportedLanding) const
{
    landings.assign(points.size(), Vec3f());
    blocked.assign(points.size(), false);
    if (!m) return;
    for (size_t i = 0; i < points.size(); ++i) {
        SamplePoint &s = points[i];
        if (2.5f * topLength > s.position[2]) s.normal = Vec3f(0, 0, -1);
        Vec3f landing;
        if (m->DropToSurface(grid, s.position, gridStep, landing)) {
            landings[i] = landing;
            if (!fill && landing[2] > 0.0f) blocked[i] = true;
            if (dist(landing, s.position) < distance) blocked[i] = true;
        } else {
            blocked[i] = true;
            if (keepReportedLanding) landings[i] = landing;
        }
    }
}

// Returns the indices of points that get a tree. With a top length of 1, a contact at 5 over a
// landing at 4.4 has no room for its tip. It becomes a pin, unless the mesh has more than 20
// vertices and re-aiming works. With enough room, a point whose cone is obstructed and cannot be
// re-aimed gets nothing.
std::set<int> TreeGenerator::ClassifySupportPoints(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                                   const SupportGrid &grid)
{
    std::set<int> trees;
    const float top = result.topLength;
    for (int i = 0; i < int(points.size()); ++i) {
        if (grid.blocked[size_t(i)]) continue;
        const Vec3f p = points[size_t(i)].position;
        // Must stay a reference: ReaimContact writes the new direction here and PlaceTrunks reads
        // it later.
        Vec3f &n = points[size_t(i)].normal;
        const Vec3f l = grid.landings[size_t(i)];
        if (top > p[2] - l[2]) {
            if (mesh.vertices.size() <= 20 || l[2] < 0.001f) AddPinIfStandable(result, p, l);
            else if (ReaimContact(result, p, n, mesh, grid)) trees.insert(i);
            else AddPinIfStandable(result, p, l);
            continue;
        }
        const Vec3f tip = p + n * top;
        Vec3f offender;
        if (mesh.ConeIsClear(p, tip, result.gridStep, result.tipRadius(), offender)
            || ReaimContact(result, p, n, mesh, grid))
            trees.insert(i);
    }
    return trees;
}

void TreeGenerator::AddPinIfStandable(TreeResult &result, const Vec3f &upper, const Vec3f &lower)
{
    if (!result.fill && lower[2] > 0.00001f) return;
    result.info.AddTinyPin(upper, lower);
}

// Tries eight targets around the old tip, at its height. From straight down with a top length of
// 1, the offset (1, 0) tilts the tip by 45 degrees. The candidate farthest in plan from its
// nearest vertex wins. True means that one passed the tests, even if none had clearance above 0
// and direction stayed as it was.
bool TreeGenerator::ReaimContact(TreeResult &result, const Vec3f &p, Vec3f &direction, TriMesh &mesh,
                                 const SupportGrid &grid)
{
    const float top = result.topLength;
    const Vec3f t = p + direction * top;
    const float offsets[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    float best = 0.0f;
    bool found = false;
    for (const auto &o : offsets) {
        const Vec3f target(t[0] + o[0], t[1] + o[1], t[2]);
        const Vec3f e = normalized(target - p);
        const Vec3f u = p + e * top;
        Vec3f offender, landing;
        if (!mesh.ConeIsClear(p, u, result.gridStep, result.tipRadius(), offender)) continue;
        if (!mesh.DropToSurface(grid.grid, u, result.gridStep, landing) || !(u[2] - landing[2] < 5.0f)) continue;
        found = true;
        const float clearance = xyDistanceToNearestVertex(mesh, u);
        if (clearance > best) {
            best = clearance;
            direction = e;
        }
    }
    return found;
}

void TreeGenerator::PlaceTrunks(TreeResult &result, const std::set<int> &treePoints,
                                const std::vector<SamplePoint> &points, TriMesh &mesh, const SupportGrid &grid,
                                TrunkMap &trunks)
{
    const float top = result.topLength, step = result.gridStep, radius = result.trunkRadius();
    const auto standsOn = [&](const Vec3f &f) {
        Vec3f landing;
        return mesh.DropToSurface(grid.grid, f, step, landing) && (result.fill || landing[2] <= 0.0f);
    };
    int key = 0;
    for (int i : treePoints) {
        const Vec3f p = points[size_t(i)].position;
        const Vec3f n = points[size_t(i)].normal;
        Vec3f t = p + n * top;
        Vec3f h;
        if (!mesh.DropToSurface(grid.grid, t, step, h)) continue;
        TreeNode *root = nullptr;
        if (h[2] > 0.0f) {
            Vec3f m = h;
            const bool tall = t[2] - h[2] > top * 0.5f;
            if (tall) m[2] = t[2] - top * 0.5f;
            Vec3f d = n;
            if (tall && FindEscapeDirection(result, m, mesh, grid, d)) {
                // f is worked out from the old m; only then do the tip and the bend move in plan,
                // so the bend stays straight below the tip. If f cannot stand, the point gets no
                // trunk.
                const Vec3f f = m + normalized(d) * top;
                pullTowards(p, t, f);
                m[0] = t[0];
                m[1] = t[1];
                if (standsOn(f)) root = makeChain({p, t, m, f});
            } else {
                Vec3f o;
                mesh.SegmentIsClear(t, h, step, radius, o);
                if (result.fill || !(o[2] > 0.0f)) root = makeChain({p, t});
            }
        } else {
            Vec3f o;
            if (mesh.SegmentIsClear(t, h, step, radius, o)) {
                root = makeChain({p, t});
            } else {
                bool escaped = false;
                if (t[2] - o[2] > top * 0.5f) {
                    Vec3f u = h;
                    u[2] = t[2] - top * 0.5f;
                    Vec3f d(0, 0, 0);
                    if (FindEscapeDirection(result, u, mesh, grid, d)) {
                        escaped = true;
                        const Vec3f f = u + normalized(d) * top;
                        pullTowards(p, t, f);
                        u[0] = t[0];
                        u[1] = t[1];
                        if (standsOn(f)) root = makeChain({p, t, u, f});
                    }
                }
                if (!escaped && (result.fill || o[2] <= 0.0f)) root = makeChain({p, t});
            }
        }
        if (!root) continue;
        TreeInfo::TreeElement element;
        element.root = root;
        // Keys count the trunks made, not the points, so a skipped point leaves no gap.
        trunks.emplace(key++, element);
    }
}

// direction is both hint and result, and is unchanged on false. Its plan part, tilted to 45
// degrees down, is tried first: (0.6, 0, -0.8) gives the offset (0.6, 0, -0.6). A hint without a
// plan part leaves just the eight fixed offsets.
bool TreeGenerator::FindEscapeDirection(TreeResult &result, const Vec3f &p, TriMesh &mesh, const SupportGrid &grid,
                                        Vec3f &direction)
{
    const float top = result.topLength, step = result.gridStep, radius = result.trunkRadius();
    std::vector<Vec3f> candidates;
    const float l = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
    if (l != 0.0f) candidates.emplace_back(p[0] + direction[0], p[1] + direction[1], p[2] - l);
    const float offsets[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto &o : offsets) candidates.emplace_back(p[0] + o[0], p[1] + o[1], p[2] - 1.0f);
    Vec3f h0;
    if (!mesh.DropToSurface(grid.grid, p, step, h0)) return false;
    float reference = p[2], best = 0.0f;
    bool found = false;
    for (const Vec3f &q : candidates) {
        const Vec3f e = normalized(q - p);
        const Vec3f k = p + e * top;
        if (mesh.SegmentCrossesSurface(grid.grid, p, k, step, radius)) continue;
        Vec3f h1;
        if (!mesh.DropToSurface(grid.grid, k, step, h1)) continue;
        // The new landing must be more than 3 lower than the one under p: from 8, a landing at 5
        // is refused.
        if (h1[2] + 3.0f >= h0[2]) continue;
        Vec3f highest;
        const float ground = mesh.HighestSurfaceUnder(grid.grid, k, h1, step, radius, highest) ? highest[2] : h1[2];
        if (ground > reference) continue;
        // The limit drops for each candidate that gets this far, even one that does not win. A
        // later candidate needs ground no higher and a larger clearance, so the order of the
        // candidates matters.
        reference = ground;
        const float clearance = xyDistanceToNearestVertex(mesh, k);
        if (clearance > best) {
            best = clearance;
            direction = e;
            found = true;
        }
    }
    return found;
}

} // namespace MV_AutoSupport
