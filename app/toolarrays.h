#pragma once
// The declared parameter types with which the tool dialogs hand meshes and facet lists to the
// main window. The arrays stay the sender's; a receiver copies what it keeps while it handles
// the signal.

#include <vector>

using VertsArrayType = std::vector<float>;
using IndicesArrayType = std::vector<int>;
using CONST_FLOAT = const float;
using CONST_INT = const int;
