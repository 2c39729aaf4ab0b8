#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs every one of them. Figures are printed per
# benchmark; bench/README.md explains them and records the latest ones.
#   ./bench.sh              all benchmarks
#   ./bench.sh physics      only those whose program name contains "physics"
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build-bench/CMakeCache.txt ] || cmake -S . -B build-bench "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DZINDREL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
filter="${1:-}"
failed=0
for b in build-bench/bench/*_bench; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *"$filter"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  # A program exits non-zero when a frame or step that must not allocate did: run the rest too.
  SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy "$b" --benchmark_counters_tabular=true ||
    { echo "== $(basename "$b") FAILED"; failed=1; }
done
exit "$failed"
