#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the program in data/, where it
# finds its text files. Without a desktop it runs under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/build
cd data
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop to show the window on: starting it under Xvfb (close it with Ctrl+C)." >&2
  exec ../tests/xvfb/run-under-xvfb ../build/app/kvadrat
fi
exec ../build/app/kvadrat
