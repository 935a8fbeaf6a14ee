#!/usr/bin/env bash
# Builds provex and starts it, the command test bench, on the emulated
# printer (Com1 to Com5 all lead to it). Arguments go to provex.
# Where there is no display it says how to run without one, and starts
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<'TEXT'
run.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no one
could see provex's window; nothing was built or started. From a desktop
session it opens the window; without a display, either of these runs it:
  QT_QPA_PLATFORM=offscreen bash scripts/run.sh   # Qt's offscreen platform: nothing is seen (Ctrl-C ends it)
  xvfb-run -a bash scripts/run.sh                 # a virtual X display (Debian package xvfb)
TEXT
  exit 1
fi
bash scripts/install-deps.sh run
# A first build tree holds the programs only; one that scripts/build.sh
# made keeps its tests and benchmarks, and only provex is brought up to date.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DTALONEX_TESTS=OFF -DTALONEX_BENCHMARKS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build --parallel "$(nproc)" --target provex help_pages
exec ./build/bench/provex --emulate "$@"
