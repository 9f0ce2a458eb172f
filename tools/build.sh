#!/usr/bin/env bash
# Builds both architectures: build/x86_64 (the programs and the test programs) and build/i686
# (the 32-bit programs, which the *_i686 end-to-end tests of build/x86_64 drive).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
deps_arg=(); [ -n "${VELKIN_DEPS:-}" ] && deps_arg=(-DVELKIN_DEPS="$VELKIN_DEPS")
for a in x86_64 i686; do
  tests=ON; [ "$a" = i686 ] && tests=OFF
  if [ ! -f "$root/build/$a/build.ninja" ]; then
    cmake -S "$root" -B "$root/build/$a" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$a.cmake" \
      -DVELKIN_TESTS=$tests "${deps_arg[@]}" >/dev/null
  fi
  cmake --build "$root/build/$a" -j "$jobs"
done
