#!/usr/bin/env bash
# Builds everything and runs every test through CTest. The end-to-end tests
# need an X display; without one they get a virtual one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${XQ_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" all
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
fi
exec ctest --output-on-failure -j2
