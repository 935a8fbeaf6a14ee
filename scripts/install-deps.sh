#!/usr/bin/env bash
# Installs what the project builds and runs with, from Debian's packages.
# Does nothing when everything is already there.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libre2-dev libgtest-dev libgmock-dev
          libgl-dev fonts-dejavu-core fonts-liberation xvfb xauth x11-utils xdotool libxcb1-dev
          desktop-file-utils appstream
          ser2net  # the serial port server the end-to-end tests of network ports run against
          # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizers' runtimes
          clang-14 libclang-rt-14-dev llvm-14)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
