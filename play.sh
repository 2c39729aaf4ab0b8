#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game in a window.
# Any arguments are passed to the game (see README.md for its flags).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build/CMakeCache.txt ] || cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zindrel

headless=0
for a in "$@"; do [ "$a" = "--headless" ] && headless=1; done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
There is no display here, so the game cannot open its window.
Ways to run it anyway:
  build/zindrel --headless --run-for 10              run the game without a window
  build/zindrel --headless --autopilot --level 1     let the autopilot fly level 1
  xvfb-run -a -s '-screen 0 1280x720x24' build/zindrel --screenshot shot.png --at 5
                                                     render into a virtual display
MSG
  exit 1
fi
exec build/zindrel "$@"
