#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then
# configures and builds into build/, leaving the ready program folder in
# build/app/.
#   setup.sh programs   what building and running the programs needs; the
#                       programs and their data only
#   setup.sh all        that, and what the tests and benchmarks need; all of it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${XQ_BUILD_DIR:-$root/build}
what=${1:-all}
case "$what" in
  programs) lists=("$root/scripts/packages-programs.txt"); extras=OFF; apt_options=(--no-install-recommends) ;;
  all) lists=("$root/scripts/packages-programs.txt" "$root/scripts/packages-tests.txt"); extras=ON; apt_options=() ;;
  *) echo "usage: setup.sh [programs|all]" >&2; exit 2 ;;
esac

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(cat "${lists[@]}")

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq || true
  "${sudo_cmd[@]}" apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=$extras -DXQ_BUILD_BENCHMARKS=$extras
cmake --build "$build"
