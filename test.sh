#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is formatted, builds, and runs every
# test through CTest: first an optimised build, then a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   ./test.sh               both builds
#   ./test.sh --fast        the optimised build only
#   ./test.sh -R Pattern    pass a filter on to ctest
set -euo pipefail
cd "$(dirname "$0")"

fast=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --fast) fast=1 ;;
    *) ctest_args+=("$1") ;;
  esac
  shift
done

./scripts/install-deps.sh

# Every tracked C++ file is formatted with the checked-in .clang-format (clang-format -i FILE).
echo "== format"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  if ! git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run --Werror; then
    echo "error: the files above are not formatted; run clang-format -i on them" >&2
    exit 1
  fi
else
  echo "not a git checkout: format check skipped"
fi

jobs=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

run_suite() {
  local dir="$1"; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null; fi
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Tests never need a display or a sound card.
  (cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
     ctest --output-on-failure -j "$jobs" --timeout 900 "${ctest_args[@]}")
}

echo "== optimised build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDREL_SANITIZE=OFF
if [ "$fast" -eq 0 ]; then
  echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DZINDREL_SANITIZE=ON -DZINDREL_BENCH=OFF
fi
echo "All tests passed."
