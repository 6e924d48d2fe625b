#!/usr/bin/env bash
# Installs the Debian packages that Orlindesk's build, tests and program need; installs
# nothing when they are all there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev qttools5-dev-tools
  libvtk9-dev libpolyclipping-dev libqhull-dev libcgal-dev libnanoflann-dev libeigen3-dev
  libbenchmark-dev ccache
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  fonts-wqy-microhei fonts-liberation2 fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
