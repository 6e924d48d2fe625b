#!/usr/bin/env bash
# Installs what is missing, builds Orlindesk and starts it with the files given.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/build.sh"
program="$top/build/bin/Orlindesk"
if [ ! -x "$program" ]; then
  echo "Everything is built, but the program Orlindesk itself is not there yet." >&2
  exit 1
fi
exec "$program" "$@"
