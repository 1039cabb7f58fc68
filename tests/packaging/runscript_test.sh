#!/usr/bin/env bash
# scripts/run.sh installs and builds only what the programs need: no test
# tools among its packages, no test or benchmark among its build targets.
# Usage: runscript_test.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*"; exit 1; }
for pkg in libopencv-dev clang libclang-rt-14-dev cups-daemon libgtest-dev libbenchmark-dev xvfb; do
  if grep -qx "$pkg" "$src/scripts/packages-programs.txt"; then fail "run.sh would install $pkg"; fi
done
grep -q 'setup.sh" programs' "$src/scripts/run.sh" || fail "run.sh does not ask for the programs alone"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$src" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DXQ_BUILD_BENCHMARKS=OFF >/dev/null
targets=$(ninja -C "$work" -t targets all)
for program in xingqu camtune xqtool; do
  grep -q "^app/$program:" <<<"$targets" || fail "the programs' build lacks $program"
done
if grep -E '(_test|_tests|_bench)(:| )' <<<"$targets" | grep -v '^CMakeFiles' | head -3 | grep -q .; then
  fail "the programs' build builds tests or benchmarks"
fi
echo "run script test passed"
