#!/usr/bin/env bash
# Start-up benchmark of provex, in one run on a virtual X display: the time
# from launch to a visible, painted window and the peak memory, for
#   provex --emulate   (the bench as the README starts it),
#   a bare Qt 6 window (bare_window.cpp, the yardstick),
#   CuteCom            (a Qt serial terminal from Debian).
# Each program is started ROUNDS times (default 15, after one warm-up round
# that is not counted), the three taking turns; medians are compared with
# the targets: provex within 1.5 times the bare window and at most 0.7 times
# CuteCom in time, at most half of CuteCom's peak memory. With
# PROVEX_BEFORE=PATH an earlier provex takes its turn as well. The load average
# is printed at the start and at the end: other work on the machine slows
# every program, and the medians shrug off only part of it.
#
#   benchmarks/startup/startup_benchmark.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR is the project's build directory (default build/, made by
# scripts/build.sh). Missing Debian packages (xvfb, cutecom, the X headers)
# are installed first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
rounds=${2:-15}
provex="$build/bench/provex"
[[ -x $provex ]] || { echo "startup_benchmark: no $provex; run bash scripts/build.sh first" >&2; exit 1; }

need=()
for p in xvfb x11-utils cutecom libx11-dev libxdamage-dev g++ pkg-config qt6-base-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
xpid=""
cleanup() {
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The probe and the yardstick, built here with the system's compilers.
gcc -O2 -o "$work/window_probe" "$here/window_probe.c" -lX11 -lXdamage
g++ -O2 -fPIC -o "$work/bare_window" "$here/bare_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)

# A display of our own; every program gets the same fresh home and runtime folder.
display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY=$display xdpyinfo >/dev/null 2>&1 || { echo "startup_benchmark: Xvfb did not start" >&2; exit 1; }
mkdir -m 700 "$work/home" "$work/runtime"
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
cd "$work"

names=(provex bare_window cutecom)
commands=("$provex --emulate" "$work/bare_window" "cutecom")
# PROVEX_BEFORE=PATH: another provex (an earlier build) takes its turn too.
if [[ -n ${PROVEX_BEFORE:-} ]]; then
  names+=(provex_before)
  commands+=("$PROVEX_BEFORE --emulate")
fi
count=${#names[@]}
probe() {  # prints map_ms painted_ms peak_kib
  # shellcheck disable=SC2086
  "$work/window_probe" 20000 150 -- $1 2>>"$work/probe.log"
}

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for ((i = 0; i < count; ++i)); do probe "${commands[$i]}" >/dev/null || true; done  # warm-up: caches, fonts
for ((r = 0; r < rounds; ++r)); do
  for ((k = 0; k < count; ++k)); do
    i=$(((k + r) % count))  # they take turns at going first
    if out=$(probe "${commands[$i]}"); then
      echo "$out" >>"$work/${names[$i]}.txt"
    else
      echo "startup_benchmark: ${names[$i]} failed in round $((r + 1)) (see below)" >&2
      cat "$work/probe.log" >&2
      exit 1
    fi
  done
done

median() {  # column N of a file
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'
}
echo "load average $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
printf '%-12s %14s %16s %14s   (%d launches each, medians)\n' "program" "mapped (ms)" "painted (ms)" "peak (MiB)" "$rounds"
declare -A painted peak
for n in "${names[@]}"; do
  m=$(median "$work/$n.txt" 1)
  p=$(median "$work/$n.txt" 2)
  k=$(median "$work/$n.txt" 3)
  painted[$n]=$p
  peak[$n]=$k
  printf '%-12s %14.1f %16.1f %14.1f\n' "$n" "$m" "$p" "$(awk -v k="$k" 'BEGIN {print k / 1024}')"
done

verdict() { awk -v a="$1" -v b="$2" -v limit="$3" -v what="$4" 'BEGIN {
  r = a / b; printf "%-44s %5.2f (target at most %.1f) %s\n", what, r, limit, (r <= limit ? "met" : "NOT met") }'; }
echo
verdict "${painted[provex]}" "${painted[bare_window]}" 1.5 "time, provex / bare Qt 6 window:"
verdict "${painted[provex]}" "${painted[cutecom]}" 0.7 "time, provex / CuteCom:"
verdict "${peak[provex]}" "${peak[cutecom]}" 0.5 "peak memory, provex / CuteCom:"
if [[ -n ${PROVEX_BEFORE:-} ]]; then
  awk -v a="${painted[provex_before]}" -v b="${painted[bare_window]}" \
    'BEGIN { printf "%-44s %5.2f\n", "time, the earlier provex / bare Qt 6 window:", a / b }'
fi
