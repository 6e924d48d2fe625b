#pragma once
// Operating-system folder services. On this platform the program folder is not writable, so
// "APPLICATION_DIR" is the per-user data folder and "TEMP_DIR" a folder in the per-user cache
// (not the shared /tmp, where another user could plant files under the names we write).
// ORLINDESK_APP_DIR and ORLINDESK_TEMP_DIR override them (tests run in throw-away folders).

#include <QString>

class OS_Wrapper_Functions {
public:
    // The folder for the tag, created on first use, without a trailing separator and the same
    // for the life of the process; an empty string for an unknown tag.
    static QString CROSS_OS_GetDirectoryFromLocationTag(const QString &tag);
};
