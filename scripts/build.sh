#!/usr/bin/env bash
# Configures and builds everything (programs, tests, benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_TESTS=ON -DTALONEX_BENCHMARKS=ON >/dev/null
cmake --build build --parallel "$(nproc)"
