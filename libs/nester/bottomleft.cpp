/*
 * Turns each input polygon into a hull with turned copies, then places these in any given order.
 * prepare has to run first for a new input; place can then run repeatedly on the same copies. For
 * each part, place asks scan for a position in every turn, passing the lowest top found so far as
 * a limit. commit then enters the winner in m_placed and the grid, where the next scans meet it.
 */
#include "bottomleft_p.h"

#include <algorithm>

using namespace NestLimits;

void BottomLeftPlacer::prepare(const QList<QPolygon> &polygons)
{
    m_partCount = polygons.size();
    for (int p = 0; p < m_partCount; ++p) {
        PartOutline hull;
        m_placeable[p] = NestGeometry::normalisedHull(polygons.at(p), &hull);
        bool fitsSomeTurn = false;
        for (int r = 0; m_placeable[p] && r < kTurns; ++r) {
            PartOutline &turned = m_turns[p][r];
            NestGeometry::turn(hull, r, &turned);
            // Width may equal the plate's but height must stay below it, as scan lets no top reach
            // kPlateHeight.
            fitsSomeTurn = fitsSomeTurn || (turned.maxX - turned.minX <= kPlateWidth && turned.maxY - turned.minY < kPlateHeight);
        }
        m_placeable[p] = m_placeable[p] && fitsSomeTurn;
        if (!m_placeable[p])
            qCDebug(lcNester) << "part" << p << "fits on the plate in no turn";
    }
    m_hasLastOrder = false;
    m_placedCount = 0;
    m_grid.reset();
}

bool BottomLeftPlacer::lastOrderIs(const int *order) const
{
    return m_hasLastOrder && std::equal(order, order + m_partCount, m_lastOrder);
}

int BottomLeftPlacer::place(const int *order)
{
    int height = 0;
    int unplaced = 0;
    int placedCount = 0;
    for (int i = 0; i < m_partCount; ++i) {
        const int p = order[i];
        int bestTop = kPlateHeight;
        int bestTurn = -1;
        Position best{0, 0};
        for (int r = 0; m_placeable[p] && r < kTurns; ++r) {
            const PartOutline &candidate = m_turns[p][r];
            Position at;
            if (!scan(candidate, placedCount, bestTop, &at))
                continue;
            // The top edge once the first vertex is moved to at: with v[0].y 2, maxY 12 and at.y 5
            // it is 15. The next turn then has to end at 14 or lower, so on a tie the earlier turn
            // stays.
            bestTop = at.y - candidate.v[0].y + candidate.maxY;
            bestTurn = r;
            best = at;
        }
        if (bestTurn < 0) {
            ++unplaced;
            continue;
        }
        // Placed parts are kept in placement order, for the scans to come and for the result.
        PlacedPart &part = m_placed[placedCount++];
        part.index = p;
        part.angle = 90 * bestTurn;
        commit(&part, m_turns[p][bestTurn], best);
        height = qMax(height, part.outline.maxY);
    }
    m_placedCount = placedCount;
    m_grid.nextRun();
    std::copy(order, order + m_partCount, m_lastOrder);
    m_hasLastOrder = true;
    // With a plate height of 100 a top is at most 99: one part missing costs at most 99 + 101 =
    // 200, two cost at least 202.
    return height + unplaced * (kPlateHeight + 1);
}

bool BottomLeftPlacer::scan(const PartOutline &candidate, int placedCount, int bestTop, Position *found)
{
    // The reference point is the first vertex; keep the whole candidate on the plate and below
    // the best top found so far (a top of exactly the plate's height never counts).
    const NestPoint &ref = candidate.v[0];
    const int xLo = ref.x - candidate.minX;
    const int xHi = kPlateWidth - (candidate.maxX - ref.x);
    const int yLo = ref.y - candidate.minY;
    const int topOffset = candidate.maxY - ref.y;
    const int yHi = qMin(kPlateHeight, bestTop - 1) - topOffset;
    if (xLo > xHi || yLo > yHi)
        return false;

    // No-fit outlines join the scan when it reaches their lowest row, and are tested in the
    // order their parts were placed.
    int pending = 0;
    for (int j = 0; j < placedCount; ++j) {
        NoFit &noFit = m_noFits[j];
        // Predicted bounds rule out parts the candidate cannot meet in this range; the outline
        // itself is built later, when a position needs it.
        NoFit::predictBounds(m_placed[j].outline, candidate, &noFit.minX, &noFit.maxX, &noFit.minY, &noFit.maxY);
        if (noFit.maxY < yLo || noFit.minY > yHi || noFit.maxX < xLo || noFit.minX > xHi)
            continue;
        m_built[j] = false;
        // Raised to yLo because the row loop looks for an equal minY; an outline starting lower
        // would otherwise never join.
        m_pending[pending++] = {qMax(noFit.minY, yLo), j};
    }
    std::sort(m_pending, m_pending + pending, [](const Pending &a, const Pending &b) {
        return a.minY != b.minY ? a.minY < b.minY : a.placedIndex < b.placedIndex;
    });

    int nextPending = 0;
    int active = 0;
    for (int y = yLo; y <= yHi; ++y) {
        int kept = 0;
        for (int a = 0; a < active; ++a) {
            if (m_noFits[m_active[a]].maxY >= y)
                m_active[kept++] = m_active[a];
        }
        active = kept;
        for (; nextPending < pending && m_pending[nextPending].minY == y; ++nextPending) {
            const int j = m_pending[nextPending].placedIndex;
            int at = active++;
            for (; at > 0 && m_active[at - 1] > j; --at)
                m_active[at] = m_active[at - 1];
            m_active[at] = j;
        }

        int x = xLo;
        while (x <= xHi) {
            // The tested point is the candidate's first vertex; where a placed part covers it, no
            // outline has to be consulted.
            if (m_grid.covered(x, y)) {
                x += m_grid.coveredRun(x, y);
                continue;
            }
            int skip = 0;
            for (int a = 0; a < active && skip == 0; ++a) {
                const int j = m_active[a];
                NoFit &noFit = m_noFits[j];
                if (x < noFit.minX || x > noFit.maxX)
                    continue;
                if (!m_built[j]) {
                    noFit.build(m_placed[j].outline, candidate);
                    m_built[j] = true;
                }
                // Zero means no collision with this part; otherwise it is the step to the right,
                // after which the grid and the active outlines are tested afresh.
                skip = noFit.collision(x, y);
            }
            // Rows and x both rise, so the first free position is the lowest and then the
            // leftmost.
            if (skip == 0) {
                *found = {x, y};
                return true;
            }
            x += skip;
        }
    }
    return false;
}

void BottomLeftPlacer::commit(PlacedPart *part, const PartOutline &turned, const Position &at)
{
    const int dx = at.x - turned.v[0].x, dy = at.y - turned.v[0].y;
    part->outline.count = turned.count;
    for (int k = 0; k < turned.count; ++k)
        part->outline.v[k] = {turned.v[k].x + dx, turned.v[k].y + dy};
    // place reads maxY right after this, and the bounds also end up in the nester's results.
    part->outline.computeBounds();
    m_grid.cover(part->outline);
}
