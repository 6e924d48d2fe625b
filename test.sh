#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. OpenGL tests get Mesa's
# software renderer from a private X server.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/build.sh"
cd "$top/build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)"
