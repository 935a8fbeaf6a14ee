#!/usr/bin/env bash
# Builds everything and starts provex, the command test bench, on the
# emulated printer (Com1 to Com5 all lead to it). Arguments go to provex.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display here, so provex runs on Qt's offscreen platform where nothing is seen" \
       "(Ctrl-C ends it); start it from a desktop session to use its window." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec ./build/bench/provex --emulate "$@"
