#pragma once
// Checks on cavity meshes and the settings store shared by the hollowing tests.

#include "meshchecks.h"
#include "orltest.h"

namespace HollowerCheck {

using OrlTest::closedSurfaceFault;
using OrlTest::signedVolume;
using OrlTest::useThrowAwayStore;
using OrlTest::vertexAt;

} // namespace HollowerCheck
