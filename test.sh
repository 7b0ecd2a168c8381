#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what every part and every test needs, builds all of it, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
libs=
if [[ $(id -u) -eq 0 ]]; then
  # GMP and MPFR for the page are the longest single step on a fresh machine:
  # they build while the rest installs and the rest builds.
  tools/install-deps wasm
  tools/wasm-libs > /dev/null 2>&1 &
  libs=$!
  trap 'kill $libs 2>/dev/null || true' EXIT
fi
tools/install-deps all
cmake --preset full
# The page's step waits for those libraries (tools/wasm-libs holds a lock) and
# builds them itself, saying why, if the early run failed.
cmake --build build -j"$jobs"
[[ -z $libs ]] || wait $libs || true
ctest --test-dir build --output-on-failure -j"$jobs"
