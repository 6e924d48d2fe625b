#!/usr/bin/env bash
# Installs what is missing, then configures and builds on all cores: the Release tree in
# build/, or with --sanitize the sanitizer tree in build-asan/ (AddressSanitizer and
# UndefinedBehaviorSanitizer, optimised with debug lines so that the OpenGL tests stay fast).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree=build
config=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
  "") ;;
  --sanitize)
    tree=build-asan
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_SANITIZE=ON)
    ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/$tree" "${config[@]}"
cmake --build "$top/$tree" --parallel "$(nproc)"
