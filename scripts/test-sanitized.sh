#!/usr/bin/env bash
# Builds everything but the benchmarks into build-asan/ with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs the whole test suite under them.
# Any report fails the run: a memory error aborts its test, and undefined
# behaviour is not recovered from. Leak checking is on too: the suite runs
# clean of leaks, Qt's included, without suppressions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALONEX_BENCHMARKS=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-asan --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The tests that open a virtual X display (label "display") are left to the
# plain run: opening an X display, Debian's libxkbcommon-x11 (not our code)
# reads past a buffer in strndup, which AddressSanitizer reports before any
# of our code has run.
ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$(nproc)" -LE display

