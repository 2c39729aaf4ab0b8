#!/usr/bin/env bash
# A timed fuzzing campaign over the readers of outside input (tests/fuzz/README.md):
#   scripts/fuzz.sh                  every reader for 60 s each
#   scripts/fuzz.sh 300 record png   the named readers for 300 s each
# Builds the libFuzzer programs with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/, starts each from the committed seeds and keeps what it finds under build-fuzz/:
# corpus/<reader>/ (new inputs; the repository's corpus is never written) and
# artifacts/<reader>-* (inputs that crashed, hung or ran out of memory). Prints, per reader,
# the inputs run, the time, the coverage at the start and at the end, and the findings.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(record store notifications script cli wav png)

./scripts/install-deps.sh --fuzz
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZINDREL_FUZZ=ON -DZINDREL_TESTS=OFF -DZINDREL_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  log="build-fuzz/fuzz_$t.log"
  # New inputs go to the first folder; the committed seeds are read only.
  rc=0
  "build-fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
    "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  start=$(grep -m1 -E 'INITED' "$log" | grep -oE 'cov: [0-9]+' || echo 'cov: ?')
  end=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+' || echo 'cov: ?')
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  found=$(ls build-fuzz/artifacts/ 2>/dev/null | grep -c "^$t-" || true)
  echo "$t: $runs inputs in ${seconds} s, coverage ${start#cov: } -> ${end#cov: } edges, exit $rc, $found findings (log: $log)"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
