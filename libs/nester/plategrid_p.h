#pragma once
// Occupancy of the plate: each cell holds the stamp of the last placement run that covered it,
// so that a new run starts on a free plate without clearing 1.8 million cells, and the number of
// covered cells from it rightwards, so that the scan jumps over them. Cells are stored row by
// row, the way the bottom-left scan reads them, in 16 bits: the scan is bound by memory.

#include "nestoutline_p.h"

#include <cstdint>

class PlateGrid {
public:
    // Clears every cell; the first run has stamp 1.
    void reset();
    // Clears the grid only when the stamps run out, every 63 runs.
    void nextRun();

    bool covered(int x, int y) const { return (m_cells[cell(x, y)] >> kRunBits) == m_stamp; }
    // The number of covered cells from (x, y) rightwards; (x, y) must be covered.
    int coveredRun(int x, int y) const { return m_cells[cell(x, y)] & kRunMask; }

    // Covers the outline's edges and its inside with this run's stamp. The outline lies on the plate.
    void cover(const PartOutline &outline);

private:
    static int cell(int x, int y) { return y * NestLimits::kGridColumns + x; }
    void mark(const PartOutline &outline, int x, int y);
    void setCovered(int c, int run) { m_cells[c] = std::uint16_t((m_stamp << kRunBits) | run); }
    void rasterise(const PartOutline &outline, const NestPoint &from, const NestPoint &to);
    void fill(const PartOutline &outline);
    void updateRuns(const PartOutline &outline);

    static constexpr int kCells = NestLimits::kGridColumns * NestLimits::kGridRows;
    static constexpr int kRunBits = 10;
    static constexpr int kRunMask = (1 << kRunBits) - 1;
    static constexpr int kLastStamp = (1 << (16 - kRunBits)) - 1;
    static_assert(NestLimits::kGridColumns <= kRunMask, "a run of a whole row must fit");

    int m_stamp = 1;
    std::uint16_t m_cells[kCells];
    int m_queue[kCells];
};
