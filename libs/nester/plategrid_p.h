#pragma once
// Occupancy of the plate: each cell holds the stamp of the last placement run that covered it,
// so that a new run starts on a free plate without clearing 1.8 million cells. Cells are stored
// row by row, the way the bottom-left scan reads them.

#include "nestoutline_p.h"

#include <cstdint>

class PlateGrid {
public:
    // Clears every cell; the first run has stamp 1.
    void reset();
    void nextRun() { ++m_stamp; }

    bool covered(int x, int y) const { return m_cells[cell(x, y)] == m_stamp; }
    // The number of covered cells from (x, y) rightwards; (x, y) must be covered.
    int coveredRun(int x, int y) const { return m_runs[cell(x, y)]; }

    // Covers the outline's edges and its inside with this run's stamp. The outline lies on the plate.
    void cover(const PartOutline &outline);

private:
    static int cell(int x, int y) { return y * NestLimits::kGridColumns + x; }
    void mark(const PartOutline &outline, int x, int y);
    void rasterise(const PartOutline &outline, const NestPoint &from, const NestPoint &to);
    void fill(const PartOutline &outline);
    void updateRuns(const PartOutline &outline);

    static constexpr int kCells = NestLimits::kGridColumns * NestLimits::kGridRows;
    int m_stamp = 1;
    int m_cells[kCells];
    std::uint16_t m_runs[kCells];
    int m_queue[kCells];
};
