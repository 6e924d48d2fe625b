#pragma once
// The bottom-left rule: places the parts in a given order, each in the quarter turn that ends
// lowest, at the lowest and then leftmost position where it meets no part placed before it.
// Exact overlap tests use no-fit outlines; the plate grid rejects covered positions first and
// lets the scan jump over covered runs.

#include "nofit_p.h"
#include "plategrid_p.h"

struct PlacedPart {
    PartOutline outline; // turned and moved onto the plate
    int index; // position of the part in the input
    int angle; // degrees
};

class BottomLeftPlacer {
public:
    // Takes the parts' hulls and turned copies; a part that fits in no turn is never placed.
    void prepare(const QList<QPolygon> &polygons);

    // Places the parts in this order (a permutation of 0 .. n - 1) and returns the height used.
    // Each part left unplaced adds more than the plate's height, so that any order placing more
    // parts wins.
    int place(const int *order);

    bool lastOrderIs(const int *order) const;
    // The parts the last run placed, in placement order.
    int placedCount() const { return m_placedCount; }
    const PlacedPart &placedPart(int i) const { return m_placed[i]; }

private:
    struct Position {
        int x;
        int y;
    };
    struct Pending {
        int minY;
        int placedIndex;
    };

    bool scan(const PartOutline &candidate, int placedCount, int bestTop, Position *found);
    void commit(PlacedPart *part, const PartOutline &turned, const Position &at);

    int m_partCount = 0;
    int m_placedCount = 0;
    bool m_placeable[NestLimits::kMaxParts];
    PartOutline m_turns[NestLimits::kMaxParts][NestLimits::kTurns];
    PlacedPart m_placed[NestLimits::kMaxParts];
    int m_lastOrder[NestLimits::kMaxParts];
    bool m_hasLastOrder = false;

    // Per candidate turn: the no-fit outline of each placed part, built when first tested.
    NoFit m_noFits[NestLimits::kMaxParts];
    bool m_built[NestLimits::kMaxParts];
    Pending m_pending[NestLimits::kMaxParts];
    int m_active[NestLimits::kMaxParts];

    PlateGrid m_grid;
};
