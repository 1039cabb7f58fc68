#!/usr/bin/env bash
# Builds the programs (no tests) and starts xingqu from the ready program folder. Without
# a camera device the virtual camera stands in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${XQ_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" programs
if [ -z "${XQPAI_CAMERA:-}" ] && ! ls /dev/video* >/dev/null 2>&1; then
  export XQPAI_CAMERA=test
fi
exec "$build/app/xingqu"
