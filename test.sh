#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. OpenGL tests get Mesa's
# software renderer from a private X server. With --sanitize the same tests run from the
# sanitizer tree in build-asan/, where the first finding ends a test with a failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tree=build
case "${1:-}" in
  "") ;;
  --sanitize) tree=build-asan ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
"$top/scripts/build.sh" "$@"
cd "$top/$tree"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)"
