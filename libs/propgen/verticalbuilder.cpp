// The vertical style: every support point keeps its own straight trunk; trunks standing almost
// on top of each other share a column, tight clusters end in the air on short branches, and
// neighbouring columns (with a ring along the footprint's outline) are braced by cross bars.
#include "pointkdtree.h"
#include "treegenerator_p.h"
#include "trimesh.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

namespace MV_AutoSupport {

namespace {

// State of one build, shared by the steps that BuildVerticalSupports() calls in turn. Up to
// output() a trunk is read from `trunks`, afterwards from the result. A trunk's two points are its
// base top and its landing, in that order.
struct VerticalRun {
    TreeResult &result;
    TriMesh &mesh;
    const SupportGrid &grid;
    TrunkMap trunks;
    int base = 0; // element index of key 0 in the result

    std::vector<std::pair<int, Vec3f>> rootList; // key and unsnapped root position
    std::set<int> absorbed;
    // Maps a taller trunk to the lower ones snapped together with it. Entries can chain, so
    // finding the whole column means following them step by step.
    std::map<int, std::set<int>> groups;
    struct PlateContact { Vec3f point; ClipperLib::IntPoint integer; int key; };
    std::vector<PlateContact> plateContacts;
    // Neighbours with their plan distance in mm. Pairs added by tieBraces() carry 0, which would
    // pull down the averages in findDense(), so that step has to run first.
    std::map<int, std::map<int, float>> bracePartners;
    std::set<int> border;
    std::vector<int> outlineSequence;
    std::set<int> dense;
    // Holds each pair under one of its two keys only, so that a pair is braced once.
    std::map<int, std::set<int>> barPartners;

    VerticalRun(TreeResult &r, TriMesh &m, const SupportGrid &g) : result(r), mesh(m), grid(g) {}

    TreeInfo::TreeElement &element(int key) { return trunks.at(key); }
    Vec3f &root(int key) { return element(key).root->position; }
    // Also true of a trunk ended in the air, whose two points are the same.
    bool standing(int key) { return element(key).trunkPoints.size() == 2; }
    Vec3f baseTop(int key) { return element(key).trunkPoints[0]; }

    bool drop(const Vec3f &p, Vec3f &landing) const
    {
        return mesh.DropToSurface(grid.grid, p, result.gridStep, landing);
    }
    bool clear(const Vec3f &a, const Vec3f &b) const
    {
        return !mesh.SegmentCrossesSurface(grid.grid, a, b, result.gridStep, result.barTolerance());
    }
    Column column(int key) { return {baseTop(key), root(key)}; }
    // A base on the plate is the bottom thickness tall; a root lower than that keeps the base
    // top at the root instead of above the trunk it carries.
    Vec3f plateBaseTop(const Vec3f &r, const Vec3f &l) const
    {
        Vec3f b = baseTopAbove(l, r, result.topLength);
        b[2] = std::min(result.bottThickness, r[2]);
        return b;
    }
    // Element indices are base plus key: with 40 elements already in the result, key 3 is element
    // 43. branchDenseTrunks() calls this before output() appends the elements, so the index is the
    // one they will get.
    void addBar(const Vec3f &a, const Vec3f &b, int k, int m)
    {
        result.info.AddCrossBar(a, b);
        const int bar = int(result.info.crossBars.size()) - 1;
        result.info.AddRelatedBars(base + k, bar);
        result.info.AddRelatedBars(base + m, bar);
    }
    void tieBraces(int k, int m)
    {
        barPartners[k].insert(m);
        bracePartners[k].emplace(m, 0.0f);
        bracePartners[m].emplace(k, 0.0f);
    }

    // Every trunk of the list that `listed` keeps (unsnapped roots, root-list order) and stands,
    // with those of its 6 nearest listed trunks that stand too.
    void forNearStandingTrunks(const std::function<bool(int)> &listed,
                               const std::function<void(int, const std::vector<int> &)> &visit);
    void snap();
    void placeBases();
    void findBracePartners();
    void findBorder();
    void findDense();
    void endDenseTrunks();
    void findBarPartners();
    void closeRing();
    void branchDenseTrunks();
    void output();
    void braceColumns();
};

// Moves trunks closer than 1.5 middle diameters in plan onto one X/Y, for instance under 1.8 mm
// for a diameter of 1.2; heights stay. Neighbours are looked up at the unsnapped positions, but
// the distance test uses the current ones, so earlier moves count.
void VerticalRun::snap()
{
    if (trunks.size() <= 20) return;
    std::vector<Vec3f> unsnapped;
    for (const auto &entry : rootList) unsnapped.push_back(entry.second);
    PointKdTree tree(unsnapped.data(), int(unsnapped.size()));
    const float step = result.gridStep, radius = result.trunkRadius();
    const float limit = result.midDiameter * 1.5f;
    std::vector<const Vec3f *> near;
    for (size_t vi = 0; vi < rootList.size(); ++vi) {
        const int v = rootList[vi].first;
        Vec3f &x = root(v);
        Vec3f lx, ox;
        if (!drop(x, lx)) continue;
        mesh.SegmentIsClear(x, lx, step, radius, ox);
        tree.kClosestToPoint(near, 8, x);
        bool movedUnder = false;
        std::vector<int> lower;
        for (const Vec3f *q : near) {
            const size_t ni = size_t(tree.indexOf(q));
            // Only neighbours later in the list are tried, so a pair is not handled from both
            // sides and the trunk itself drops out.
            if (ni <= vi) continue;
            const int nkey = rootList[ni].first;
            if (absorbed.count(nkey)) continue;
            Vec3f &y = root(nkey);
            Vec3f ly, oy;
            if (!drop(y, ly)) continue;
            mesh.SegmentIsClear(y, ly, step, radius, oy);
            if (!(y[2] >= lx[2] && x[2] >= ly[2] && y[2] >= ox[2] && x[2] >= oy[2] && distXY(x, y) < limit)) continue;
            if (y[2] > x[2]) {
                absorbed.insert(v);
                groups[nkey].insert(v);
                const auto own = groups.find(v);
                // The lower trunk moves under the higher one unless it already carries a group.
                // Then the higher one moves instead, because shifting this trunk would leave its
                // members behind.
                if (own == groups.end() || own->second.empty()) {
                    x[0] = y[0];
                    x[1] = y[1];
                    movedUnder = true;
                } else {
                    y[0] = x[0];
                    y[1] = x[1];
                }
            } else {
                lower.push_back(nkey);
            }
        }
        if (movedUnder) continue;
        for (int l : lower) {
            root(l)[0] = x[0];
            root(l)[1] = x[1];
            absorbed.insert(l);
            const auto members = groups.find(l);
            if (members == groups.end()) continue;
            for (int member : members->second) {
                root(member)[0] = x[0];
                root(member)[1] = x[1];
            }
        }
    }
}

// Drops each root from its snapped position, so it must follow snap(), or the bases would stand
// under the old places. A root without a landing keeps the trunk points it came with.
void VerticalRun::placeBases()
{
    for (auto &entry : trunks) {
        TreeInfo::TreeElement &e = entry.second;
        const Vec3f r = e.root->position;
        Vec3f l;
        if (!drop(r, l)) continue;
        const Vec3f b = l[2] == 0.0f ? plateBaseTop(r, l) : baseTopAbove(l, r, result.topLength);
        if (l[2] == 0.0f) {
            plateContacts.push_back({l, {ClipperLib::cInt(l[0] * 1000.0f), ClipperLib::cInt(l[1] * 1000.0f)}, entry.first});
        }
        e.trunkTop = r;
        e.trunkPoints = {b, l};
    }
}

void VerticalRun::forNearStandingTrunks(const std::function<bool(int)> &listed,
                                        const std::function<void(int, const std::vector<int> &)> &visit)
{
    std::vector<Vec3f> positions;
    std::vector<int> keys;
    for (const auto &entry : rootList)
        if (listed(entry.first)) {
            positions.push_back(entry.second);
            keys.push_back(entry.first);
        }
    if (positions.empty()) return;
    PointKdTree tree(positions.data(), int(positions.size()));
    std::vector<const Vec3f *> near;
    std::vector<int> others;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int k = keys[i];
        if (!standing(k)) continue;
        // The trunk's own position is in the tree and normally takes one of the six places, which
        // leaves five neighbours.
        tree.kClosestToPoint(near, 6, positions[i]);
        others.clear();
        for (const Vec3f *q : near) {
            const int m = keys[size_t(tree.indexOf(q))];
            if (m != k && standing(m)) others.push_back(m);
        }
        visit(k, others);
    }
}

void VerticalRun::findBracePartners()
{
    forNearStandingTrunks([&](int key) { return !absorbed.count(key); },
                          [&](int k, const std::vector<int> &near) {
                              // Sorted by distance so that the nearest come first, up to three
                              // partners. Of two neighbours at exactly the same distance only the
                              // later one survives.
                              std::map<float, int> byDistance;
                              for (int m : near) {
                                  if (baseTop(m)[2] > root(k)[2] || baseTop(k)[2] > root(m)[2]) continue;
                                  byDistance[distXY(root(k), root(m))] = m;
                              }
                              for (const auto &candidate : byDistance) {
                                  if (bracePartners[k].size() > 2) break;
                                  bracePartners[k].emplace(candidate.second, candidate.first);
                              }
                          });
}

// Marks the trunks on the footprint's rim: contacts not strictly inside the outline, then those
// nearest to its vertices. Without a raft mesh the outline is empty, PointInPolygon gives 0, and
// every plate contact counts as border.
void VerticalRun::findBorder()
{
    ClipperLib::Path outline;
    if (result.raftBaseMesh) result.raftBaseMesh->BoundaryOutline(outline);
    for (const PlateContact &c : plateContacts)
        if (ClipperLib::PointInPolygon(c.integer, outline) != 1) border.insert(c.key);
    std::vector<Vec3f> contactPoints;
    for (const PlateContact &c : plateContacts) contactPoints.push_back(c.point);
    std::unique_ptr<PointKdTree> tree;
    // Only with more than 20 contacts is outlineSequence filled, so with fewer closeRing() has
    // nothing to tie. The search radius differs too: 5 mm with the tree, 1.2 mm without.
    if (contactPoints.size() > 20) tree = std::make_unique<PointKdTree>(contactPoints.data(), int(contactPoints.size()));
    for (const ClipperLib::IntPoint &ip : outline) {
        const Vec3f u(float(ip.X) / 1000.0f, float(ip.Y) / 1000.0f, 0.0f);
        if (tree) {
            const Vec3f *q = tree->closestToPoint(u);
            if (q && dist(*q, u) < 5.0f) {
                const int key = plateContacts[size_t(tree->indexOf(q))].key;
                border.insert(key);
                outlineSequence.push_back(key);
            }
        } else {
            int nearest = -1;
            float best = 1.2f;
            for (const PlateContact &c : plateContacts)
                if (dist(c.point, u) < best) {
                    best = dist(c.point, u);
                    nearest = c.key;
                }
            if (nearest >= 0) border.insert(nearest);
        }
    }
}

// A trunk is dense when its partners average under 2 mm away, not counting partners already dense.
// That leaves one standing: of three inner trunks 1.5 mm apart, the first has a mean of 1.5, the
// second still counts the third, and the third has no partner left to count.
void VerticalRun::findDense()
{
    for (const auto &entry : bracePartners) {
        const int k = entry.first;
        if (entry.second.size() < 2) continue;
        int n = 0;
        float sum = 0.0f;
        for (const auto &partner : entry.second) {
            if (dense.count(partner.first)) continue;
            // A border trunk is measured against border partners alone, so a crowd of inner trunks
            // cannot make it dense.
            if (border.count(k) && !border.count(partner.first)) continue;
            ++n;
            sum += partner.second;
        }
        if (n > 0 && sum / float(n) < 2.0f) dense.insert(k);
    }
}

// Ends each dense trunk in the air near its root, then looks for trunks snapped under it that can
// stand below that end. Trunk points change along the way, so later trunks in key order see the
// ends of earlier ones.
void VerticalRun::endDenseTrunks()
{
    const float top = result.topLength;
    for (int k : dense) {
        const Vec3f r = root(k), b = baseTop(k);
        const Vec3f d = normalized(b - r);
        float limit = 1000.0f;
        const std::map<int, float> &partners = bracePartners[k];
        for (const auto &partner : partners) {
            const int m = partner.first;
            if (!dense.count(m) || !standing(m) || root(m)[2] != baseTop(m)[2]) continue;
            // At 45 degrees the drop equals the plan distance, and one top length is taken off as
            // well: a partner root at 20 mm, 3 mm away, with a top length of 3 gives 14. The
            // lowest positive value wins.
            const float c = root(m)[2] - distXY(root(m), r) - top;
            if (c > 0.0f && c < limit) limit = c;
        }
        struct Band { float lo, hi; };
        std::vector<Band> bands;
        for (const auto &partner : partners) {
            const int m = partner.first;
            if (!standing(m)) continue;
            const float dm = distXY(r, root(m));
            if (b[2] > root(m)[2] || baseTop(m)[2] > r[2]) continue;
            // Heights on the partner that a 45 degree bar falling from this trunk can reach. With
            // this trunk from 2 to 20 mm, the partner from 1 to 15 and 3 mm between them, the band
            // is max(-1, 1) to min(17, 15), so 1 to 15.
            const float hi = std::min(r[2] - dm, root(m)[2]), lo = std::max(b[2] - dm, baseTop(m)[2]);
            if (lo + 0.5f < hi) bands.push_back({lo, hi});
        }
        bool decided = false;
        float h = 0.0f;
        for (size_t i = 0; i < bands.size() && !decided; ++i)
            for (size_t j = 0; j < bands.size(); ++j) {
                if (j == i || !(bands[i].lo <= bands[j].hi && bands[j].lo <= bands[i].hi)) continue;
                decided = true;
                // The first band that overlaps others decides, and the last of its overlaps sets
                // h. Bands 1 to 15 and 2 to 12 give 12 - 0.5 = 11.5.
                h = std::min(bands[i].hi, bands[j].hi);
                if (bands[i].hi - bands[i].lo > 0.5f && bands[j].hi - bands[j].lo > 0.5f) h -= 0.5f;
            }
        if (decided && h >= 1.5f * top) limit = h;
        Vec3f end;
        if (limit != 1000.0f) {
            // The limit scales how much of one top length is used below the root: root 20, base 2,
            // limit 11.5 and top length 3 give 3 * 8.5 / 18, about 1.42 mm. A trunk without height
            // would divide by zero, so it ends at its root.
            end = r[2] - b[2] != 0.0f ? r + d * (top * (r[2] - limit) / (r[2] - b[2])) : r;
        } else {
            // Without a limit the length follows the root's height. With a top length of 3, a root
            // at 20 mm gets 4.5, one at 10 gets 3 and one at 8 gets 1.5. An end lower than the top
            // length falls back to the root.
            const float s = r[2] > 5.0f * top ? 1.5f * top : (r[2] > 3.0f * top ? top : 0.5f * top);
            end = r + d * s;
            if (end[2] < 0.0f || end[2] < top) end = r;
        }
        element(k).trunkPoints = {end, end};

        std::set<int> members;
        std::deque<int> pending{k};
        // Follows chained groups to any depth; the insert test keeps a key from being queued
        // twice, so the walk ends even if groups refer to each other.
        while (!pending.empty()) {
            const auto group = groups.find(pending.front());
            pending.pop_front();
            if (group == groups.end()) continue;
            for (int member : group->second)
                if (member != k && members.insert(member).second) pending.push_back(member);
        }
        struct Member { int key; Vec3f foot, landing; };
        std::vector<Member> standable;
        for (int j : members) {
            const Vec3f rj = root(j);
            Vec3f lj;
            if (!drop(rj, lj)) continue;
            const float span = dist(rj, lj);
            standable.push_back({j, span > 0.0f ? lj + (rj - lj) * (top / span) : rj, lj});
        }
        std::stable_sort(standable.begin(), standable.end(),
                         [&](const Member &a, const Member &c) { return root(a.key)[2] < root(c.key)[2]; });
        float current = end[2];
        for (size_t i = 0; i < standable.size(); ++i) {
            const Member &mb = standable[i];
            if (i > 0 && root(standable[i - 1].key)[2] == root(mb.key)[2]) continue;
            if (!(root(mb.key)[2] < current)) continue;
            element(mb.key).trunkPoints = {mb.foot, mb.landing};
            // No longer absorbed, so findBarPartners(), which runs later, can list and brace it.
            absorbed.erase(mb.key);
            current = mb.foot[2];
        }
    }
}

void VerticalRun::findBarPartners()
{
    forNearStandingTrunks(
        [&](int key) { return !dense.count(key) && !absorbed.count(key) && root(key)[2] >= 2.0f; },
        [&](int k, const std::vector<int> &near) {
            for (int m : near) {
                const Vec3f rk = root(k), rm = root(m), bk = baseTop(k), bm = baseTop(m);
                if (!(rk[2] > bm[2] && bk[2] < rm[2] && std::min(rk[2], rm[2]) >= std::max(bk[2], bm[2]))) continue;
                // At most three partners are stored here under one key, though other trunks may
                // pick this one as well. A pair already held under the other key is skipped.
                if (barPartners[k].size() >= 3 || barPartners[m].count(k)) continue;
                tieBraces(k, m);
            }
        });
}

// Ties each contact along the outline to the next, and the last to the first through the modulo.
// Repeats of one key are skipped, as are gaps over 30 mm. The limit of three partners does not
// apply here.
void VerticalRun::closeRing()
{
    const size_t n = outlineSequence.size();
    for (size_t p = 0; p < n; ++p) {
        const int k = outlineSequence[p], m = outlineSequence[(p + 1) % n];
        if (k == m || !(distXY(root(k), root(m)) <= 30.0f) || barPartners[m].count(k)) continue;
        tieBraces(k, m);
    }
}

// Gives each trunk that ends in the air a hold: one or two bars from its end down to nearby
// columns, failing that up to two bars to just below their roots, failing that a full trunk if it
// lands on the plate.
void VerticalRun::branchDenseTrunks()
{
    const float top = result.topLength;
    for (const auto &entry : bracePartners) {
        const int k = entry.first;
        if (!dense.count(k) || entry.second.empty()) continue;
        const Vec3f a = baseTop(k), r = root(k);
        std::set<int> cluster{k};
        std::deque<int> pending{k};
        while (!pending.empty()) {
            const int c = pending.front();
            pending.pop_front();
            // operator[] may add an empty entry to the map being walked. std::map iterators stay
            // valid, and the outer loop skips entries without partners.
            for (const auto &partner : bracePartners[c])
                if (distXY(root(partner.first), r) <= 5.0f && cluster.insert(partner.first).second)
                    pending.push_back(partner.first);
        }
        bool added = false;
        Vec3f previous;
        double bestScore = -1.0;
        int bestKey = -1;
        Vec3f bestEnd;
        for (int i : cluster) {
            if (!standing(i)) continue;
            const float target = a[2] - distXY(r, root(i));
            const Column ci = column(i);
            if (!(target >= ci.base[2] && target <= ci.root[2]) || !ci.strictlyInside(target)) continue;
            const Vec3f v = ci.at(target);
            if (!clear(a, v)) continue;
            if (!added) {
                addBar(a, v, k, i);
                added = true;
                previous = v;
                continue;
            }
            // Favours the bar most opposite to the first. Between upright trunks both fall at 45
            // degrees, so the score runs from -1 for the same direction through -0.5 at a right
            // angle to 0 for the opposite one.
            const double score = dot(normalized(a - previous), normalized(v - a));
            if (score > bestScore) {
                bestScore = score;
                bestKey = i;
                bestEnd = v;
            }
        }
        if (bestKey >= 0) addBar(a, bestEnd, k, bestKey);
        if (added) continue;

        Vec3f l;
        if (!drop(r, l)) continue;
        int bars = 0;
        float lowest = 0.0f;
        for (int j : cluster) {
            if (bars >= 2) break;
            if (!standing(j) || !(root(j)[2] - baseTop(j)[2] >= 1.0f) || !(distXY(r, root(j)) >= 0.001f)) continue;
            // The bar meets the column 0.5 mm below its root: a root at 10 mm, 2 mm away, needs a
            // start at 11.5.
            const float t = root(j)[2] - 0.5f + distXY(r, root(j));
            if (!(l[2] < t && t < r[2])) continue;
            const Vec3f from(r[0], r[1], t), to = column(j).at(root(j)[2] - 0.5f);
            if (!clear(from, to)) continue;
            addBar(from, to, k, j);
            lowest = bars == 0 ? t : std::min(lowest, t);
            ++bars;
        }
        std::vector<Vec3f> &points = element(k).trunkPoints;
        if (bars > 0) {
            // The trunk has to reach down to its lowest bar, or that bar would start in mid-air.
            points[0][2] = lowest;
            points[1][2] = lowest;
        } else if (l[2] == 0.0f) {
            points = {plateBaseTop(r, l), l};
        }
    }
}

void VerticalRun::output()
{
    // Map order is push order, so base + key finds the right element only while keys run from 0
    // without gaps. Afterwards root() and column() must not be used, as they read the pointer
    // cleared below.
    for (auto &entry : trunks) {
        result.info.treeElements.push_back(entry.second);
        entry.second.root = nullptr; // owned by the result from here on
    }
}

void VerticalRun::braceColumns()
{
    const float bott = result.bottThickness;
    const auto rootOf = [&](int key) { return result.info.treeElements[size_t(base + key)].root->position; };
    const auto elementAt = [&](int key) -> TreeInfo::TreeElement & { return result.info.treeElements[size_t(base + key)]; };
    for (const auto &entry : barPartners) {
        const int k = entry.first;
        if (dense.count(k) || elementAt(k).trunkPoints.size() != 2) continue;
        const Vec3f r = rootOf(k), b = elementAt(k).trunkPoints[0];
        const std::vector<int> partners(entry.second.begin(), entry.second.end());
        std::set<int> excluded;
        const auto direction = [&](int m) {
            const Vec3f bm = elementAt(m).trunkPoints[0];
            return normalized(Vec3f(bm[0] - b[0], bm[1] - b[1], 0.0f));
        };
        for (size_t i = 0; i < partners.size(); ++i)
            for (size_t j = i + 1; j < partners.size(); ++j) {
                const int m1 = partners[i], m2 = partners[j];
                if (elementAt(m1).trunkPoints.size() != 2 || elementAt(m2).trunkPoints.size() != 2) continue;
                // Above 0.9 the two partners lie within about 26 degrees of each other as seen
                // from this column, and the farther one is dropped.
                if (dot(direction(m1), direction(m2)) > 0.9f)
                    excluded.insert(distXY(b, elementAt(m1).trunkPoints[0]) > distXY(b, elementAt(m2).trunkPoints[0]) ? m1 : m2);
            }
        for (int m : partners) {
            if (dense.count(m) || excluded.count(m) || elementAt(m).trunkPoints.size() != 2) continue;
            const Column ck{b, r}, cm{elementAt(m).trunkPoints[0], rootOf(m)};
            const float v = std::max({ck.base[2], cm.base[2], bott + 0.5f});
            const float a = distXY(ck.base, cm.base);
            const float height = r[2] - b[2];
            const auto tryBar = [&](const Vec3f &from, const Vec3f &to) {
                if (!clear(from, to)) return false;
                addBar(from, to, k, m);
                return true;
            };
            if (a < 5.0f) {
                // X-bracing in 10 mm bands.
                const int bands = int(std::floor(height / 10.0f));
                for (int i = 0; i < bands; ++i) {
                    // Each band holds one bar rising to the partner and one rising back. With v =
                    // 3 and a = 4, band 0 runs from 3 here to 7 there, then from 9 there to 13
                    // here. A column under 10 mm tall gets no band.
                    const float z0 = 10.0f * float(i) + v;
                    const Vec3f s1 = ck.at(z0), e1 = cm.at(z0 + a);
                    if (cm.strictlyInside(e1[2]) && r[2] > s1[2]) tryBar(s1, e1);
                    const Vec3f s2 = cm.at(z0 + 10.0f - a), e2 = ck.at(z0 + 10.0f);
                    if (e2[2] < r[2] && cm.strictlyInside(s2[2])) tryBar(s2, e2);
                }
                continue;
            }
            // Here a is at least 5, so the division is sound: 34 mm of height at a = 8 gives 4.
            zigZagBars(ck, cm, v, a, int(std::floor(height / a)), tryBar);
        }
    }
}

} // namespace

// The steps run in a fixed order, since they read what earlier ones left. The root list is filled
// before snap() to keep the original positions, and base is read before output() appends elements.
void TreeGenerator::BuildVerticalSupports(TreeResult &result, TriMesh &mesh, std::vector<SamplePoint> &points,
                                          const SupportGrid &grid)
{
    if (points.empty()) return;
    VerticalRun run(result, mesh, grid);
    run.base = int(result.info.treeElements.size());
    const std::set<int> treePoints = ClassifySupportPoints(result, mesh, points, grid);
    PlaceTrunks(result, treePoints, points, mesh, grid, run.trunks);
    for (const auto &entry : run.trunks) run.rootList.emplace_back(entry.first, entry.second.root->position);
    run.snap();
    run.placeBases();
    run.findBracePartners();
    run.findBorder();
    run.findDense();
    run.endDenseTrunks();
    run.findBarPartners();
    run.closeRing();
    run.branchDenseTrunks();
    run.output();
    run.braceColumns();
}

} // namespace MV_AutoSupport
