#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each on its seed
# corpus (fuzz/corpus/NAME) for XQ_FUZZ_SECONDS seconds (40 unless set; 0
# skips the whole step), two at a time. A finding fails the script with the
# harness's report; the input that caused it is left in
# build-fuzz/fuzz-work/NAME/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${XQ_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${XQ_FUZZ_SECONDS:-40}
[ "$seconds" -gt 0 ] || exit 0
harnesses=(picturefiles framedib psinfo sharetoken operatorpin settings)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXQ_FUZZ=ON \
  -DBUILD_TESTING=OFF -DXQ_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target "${harnesses[@]/#/fuzz_}"

work=$build/fuzz-work
rm -rf "$work"
export work seconds root build
# One harness: the corpus it grows is its own, the seeds are only read. The
# run's figures go to its log; its last line is the summary shown here.
fuzz_one() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir/corpus"
  if QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/" "$dir/corpus" "$root/fuzz/corpus/$name" > "$dir/log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^#[0-9]+' "$dir/log" | tail -n 1)"
  else
    echo "fuzz_$name FAILED:"
    grep -v -E '^#[0-9]+' "$dir/log" | tail -n 60
    return 1
  fi
}
export -f fuzz_one
printf '%s\n' "${harnesses[@]}" | xargs -P 2 -I{} bash -c 'fuzz_one {}'
