#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing),
# then configures and builds the normal tree in build/ and the sanitizer tree in build-asan/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"

packages=(g++ cmake ninja-build libgtest-dev libbenchmark-dev clang libclang-rt-14-dev)
# pixmor's GLUT window, and what its tests and durnap's use: a virtual display, key presses and
# screenshots, a real gnuplot.
packages+=(freeglut3-dev libgl-dev libgl1-mesa-dri xvfb xdotool imagemagick gnuplot-nox)
# strace holds a system call open, so the tests can kill a writer inside the gap it leaves.
packages+=(strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

build_tree() {
  local dir=$1; shift
  cmake -S "$here" -B "$here/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$here/$dir"
}
build_tree build -DCMAKE_BUILD_TYPE=Release
if [ "${VQ_SKIP_ASAN:-0}" != 1 ]; then
  build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON -DVQ_BUILD_BENCH=OFF
fi
