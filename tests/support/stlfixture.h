#pragma once

#include <QString>

namespace OrlTest {

// Writes a binary STL of a tetrahedron 10 mm high standing on the plate; with truncated the
// file ends inside its second triangle. False when the file could not be written.
bool writeTetrahedronStl(const QString &path, bool truncated = false);

} // namespace OrlTest
