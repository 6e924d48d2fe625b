#!/usr/bin/env bash
# Installs what is missing, then configures and builds the Release tree in build/ on all cores.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$top/build" --parallel "$(nproc)"
