#pragma once
// One triangle of a convex hull, by indices into its point list.

struct Face {
    // Counter-clockwise seen from outside: (P[b] - P[a]) x (P[c] - P[a]) points outwards.
    int a = 0;
    int b = 0;
    int c = 0;
    // False for faces removed during construction, until the final compaction drops them.
    bool live = false;
};
