#pragma once

#include "embosser.h"

// Chain ends of the section closer than this squared distance are joined, as every caller of the
// sectioner does; a ring whose ends are this close is closed.
constexpr float kSectionTolerance = 1e-6f;

class EmbosserPrivate {
public:
    SectionerSpace::Sectioner sectioner;
    // The glyphs in text space, as built; placing works on copies of them.
    std::list<std::vector<float>> glyphVertices;
    std::list<std::vector<int>> glyphIndices;
    std::list<std::vector<float>> placedVertices;
    std::list<std::vector<int>> placedIndices;
};
