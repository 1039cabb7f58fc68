#!/usr/bin/env bash
# Builds everything and runs every test through CTest, then the fuzzing
# harnesses for a bounded time (scripts/fuzz.sh). The end-to-end tests need
# an X display; without one they get a virtual one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${XQ_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" all
cd "$build"
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 || status=$?
else
  ctest --output-on-failure -j2 || status=$?
fi
# The parsers of files and settings under the sanitizers, a bounded while each.
"$root/scripts/fuzz.sh" || status=$?
exit $status
