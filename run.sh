#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/build
# The window is not there yet: solve the equation x² + x + 1 = 0 headless.
exec build/cli/kvadrat-cli --procedure 2 1 1 1
