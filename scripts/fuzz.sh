#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for SECONDS
# (default 20). Each target keeps its corpus in build-fuzz/corpus/TARGET, so
# later runs start from what earlier ones found. A fault fails the script
# with the target's report, the input that caused it left in build-fuzz/crashes/.
#   bash scripts/fuzz.sh            # 20 s per target
#   bash scripts/fuzz.sh 600        # a longer run
#   FUZZ_JOBS=1 bash scripts/fuzz.sh 3600   # one target at a time (default: one per core)
#   FUZZ_RUNS=10000000 bash scripts/fuzz.sh 7200   # each until ten million executions, at most 2 h
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${FUZZ_JOBS:-$(nproc)}"
runs=()
[[ -n "${FUZZ_RUNS:-}" ]] && runs=(-runs="$FUZZ_RUNS")
bash scripts/install-deps.sh fuzz

targets=(reply_and_fields_fuzz printer_command_fuzz reply_assembler_fuzz edit_mask_fuzz compose_fuzz
         ecfctl_actions_fuzz tavo_command_line_fuzz script_reader_fuzz journal_fuzz frame_decoder_fuzz
         monitor_session_fuzz com_port_session_fuzz port_url_fuzz)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_FUZZ=ON -DTALONEX_TESTS=OFF -DTALONEX_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

mkdir -p build-fuzz/crashes
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run() {
  local target=$1 corpus=build-fuzz/corpus/$1 start=$SECONDS
  mkdir -p "$corpus"
  if ! "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${runs[@]}" \
       -artifact_prefix="build-fuzz/crashes/$target-" "$corpus" >"build-fuzz/$target.log" 2>&1; then
    echo "fuzz.sh: $target found a fault:" >&2
    tail -n 60 "build-fuzz/$target.log" >&2
    return 1
  fi
  echo "$target: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" | awk '{print $2}') executions in $((SECONDS - start)) s, corpus $(ls "$corpus" | wc -l) inputs"
}
failed=0
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
