#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what every part and every test needs, builds all of it, and runs
# every test; then says where the time went (bench/suite-time).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
phases=$(mktemp)
step_start=$(date +%s)
phase() {  # phase <name>: the time since the last step ends as this one
  local now
  now=$(date +%s)
  echo "$1 $((now - step_start))" >> "$phases"
  step_start=$now
}
if [[ $(id -u) -ne 0 ]]; then
  # Says in one line what to install, or finds everything there.
  tools/install-deps all
fi
# GMP and MPFR for the page are the longest single step of a fresh machine:
# they build while the rest installs. (Building the rest meanwhile too gains
# nothing on two cores: both steps are bound by the processor.)
tools/install-deps wasm
libs_log=$(mktemp)
tools/wasm-libs > "$libs_log" 2>&1 &
libs=$!
trap 'kill $libs 2>/dev/null || true; rm -f "$libs_log" "$phases"' EXIT
tools/install-deps all
phase installs
wait $libs || { cat "$libs_log" >&2; exit 1; }
phase "wasm libraries"
cmake --preset full
cmake --build build -j"$jobs"
phase build
status=0
ctest --test-dir build --output-on-failure -j"$jobs" --output-junit "$PWD/build/Testing/suite.xml" || status=$?
phase tests
echo
bench/suite-time build/Testing/suite.xml --phases "$phases" --build build --cores "$jobs" || true
exit $status
