#pragma once
// Keeping the positions by which trees and bars name each other right when carriers leave
// their group.

#include "basenode.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

// Old position -> new position of every child of before that moved or left (-1) by the time
// the list became after; positions that stayed are not listed.
inline std::map<int, int> movedPositions(const std::vector<BaseNode *> &before, const std::vector<BaseNode *> &after)
{
    std::unordered_map<const BaseNode *, int> now;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i])
            now.emplace(after[i], int(i));
    }
    std::map<int, int> moved;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!before[i])
            continue;
        const auto it = now.find(before[i]);
        const int position = it == now.end() ? -1 : it->second;
        if (position != int(i))
            moved.emplace(int(i), position);
    }
    return moved;
}

// The new position of p, or p itself when it did not move.
inline int movedPosition(int p, const std::map<int, int> &moved)
{
    const auto it = moved.find(p);
    return it == moved.end() ? p : it->second;
}

inline void movePositions(std::set<int> &positions, const std::map<int, int> &moved)
{
    std::set<int> renumbered;
    for (int p : positions) {
        const int q = movedPosition(p, moved);
        if (q >= 0)
            renumbered.insert(q);
    }
    positions.swap(renumbered);
}
