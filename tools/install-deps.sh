#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root, no standard input) with everything the build and the
# tests need: the MinGW-w64 cross compilers, zlib and GoogleTest sources, Wine, Xvfb, the host
# tools the tests use as independent checks, and libjpeg built for Windows. Does nothing when all
# is there already.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

here=$(cd "$(dirname "$0")/.." && pwd)
deps=${VELKIN_DEPS:-$here/.deps}

pkgs=(
  cmake make ninja-build python3 git
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-x86-64-dev mingw-w64-i686-dev
  libz-mingw-w64-dev zlib1g-dev googletest
  wine wine64 fonts-wine xvfb x11-utils imagemagick zip unzip liblnk-utils
  clang libclang-rt-14-dev dpkg-dev locales
)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run Wine with LC_ALL=de_DE.UTF-8. Without that locale on the Linux side Wine falls
# back to ASCII for Unix file names, and files with umlauts in their names cannot be created.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# The cross compilers must use the posix thread model (std::thread, std::mutex in GoogleTest).
for a in x86_64 i686; do
  for t in gcc g++; do
    if [ -e "/usr/bin/$a-w64-mingw32-$t-posix" ]; then
      update-alternatives --set "$a-w64-mingw32-$t" "/usr/bin/$a-w64-mingw32-$t-posix" >/dev/null 2>&1 || true
    fi
  done
done

# libjpeg for Windows is not packaged: build Debian's libjpeg-turbo source for both architectures.
if [ ! -f "$deps/jpeg-x86_64/lib/libjpeg.a" ] || [ ! -f "$deps/jpeg-i686/lib/libjpeg.a" ]; then
  mkdir -p "$deps/src"
  if ! ls "$deps"/src/libjpeg-turbo_*.orig.tar.gz >/dev/null 2>&1; then
    src_list=/etc/apt/sources.list.d/velkin-deb-src.sources
    if [ ! -f "$src_list" ]; then
      cat > "$src_list" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
      apt-get update -qq
    fi
    (cd "$deps/src" && apt-get source --download-only -qq libjpeg-turbo >/dev/null)
  fi
  rm -rf "$deps/src/unpacked" && mkdir -p "$deps/src/unpacked"
  tar -xzf "$(ls "$deps"/src/libjpeg-turbo_*.orig.tar.gz | head -n1)" -C "$deps/src/unpacked"
  jsrc=$(ls -d "$deps"/src/unpacked/*/ | head -n1)
  for a in x86_64 i686; do
    b="$deps/build-jpeg-$a"
    rm -rf "$b"
    cmake -S "$jsrc" -B "$b" -G Ninja \
      -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$a \
      -DCMAKE_C_COMPILER=$a-w64-mingw32-gcc-posix -DCMAKE_RC_COMPILER=$a-w64-mingw32-windres \
      -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 \
      -DCMAKE_INSTALL_PREFIX="$deps/jpeg-$a" >/dev/null
    cmake --build "$b" --target jpeg-static >/dev/null
    mkdir -p "$deps/jpeg-$a/lib" "$deps/jpeg-$a/include"
    cp "$b/libjpeg.a" "$deps/jpeg-$a/lib/"
    cp "$jsrc/jpeglib.h" "$jsrc/jmorecfg.h" "$jsrc/jerror.h" "$b/jconfig.h" "$deps/jpeg-$a/include/"
  done
  echo "install-deps: libjpeg built under $deps"
fi
