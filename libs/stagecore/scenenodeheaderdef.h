#pragma once
// One entry of a scene file's node table: where a node's data and its numbered sections lie.
// The scene file writes and reads it field by field (144 bytes).

#include <QtGlobal>

struct SceneNodeHeaderDef {
    static constexpr int kSectionCount = 12;
    static constexpr int kTypeSize = 32;

    quint32 start = 0;
    char type[kTypeSize] = {};
    quint32 reserved = 0;
    quint32 meshOffset = 0;
    quint32 meshLength = 0;
    quint32 sectionOffset[kSectionCount] = {};
    quint32 sectionLength[kSectionCount] = {};
};
