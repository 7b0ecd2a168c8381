#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the window needs, builds the program alone, and starts it in
# data/, where it finds its text files. Without a desktop it runs under a
# private X server (xvfb-run). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
purposes=(window)
[[ -n "${WAYLAND_DISPLAY:-}" ]] && purposes+=(wayland)
headless=0
[[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && { headless=1; purposes+=(xvfb); }
tools/install-deps "${purposes[@]}"
# A build folder that exists keeps its settings (./test.sh's build has every part).
[[ -f build/CMakeCache.txt ]] || cmake --preset window > /dev/null
cmake --build build --target kvadrat -j"$(nproc)"
cd data
if ((headless)); then
  echo "No desktop to show the window on: starting it under Xvfb (close it with Ctrl+C)." >&2
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" ../build/app/kvadrat "$@"
fi
exec ../build/app/kvadrat "$@"
