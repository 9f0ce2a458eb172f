#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root, no standard input) with everything the build and the
# tests need: the MinGW-w64 cross compilers, zlib and GoogleTest sources, Wine (with 32-bit Wine
# under qemu-i386 for the 32-bit programs), Xvfb, the host tools the tests use as independent
# checks, and libjpeg built for Windows. Does nothing when all is there already.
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

# Waits for another apt or dpkg run on the machine instead of failing at once.
apt_install=(install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -qq
  apt-get "${apt_install[@]}" "${missing[@]}" >/dev/null
fi

# 32-bit Wine for the 32-bit programs. This kernel does not run 32-bit Linux programs, so
# binfmt_misc hands every 32-bit ELF program (32-bit Wine's loader among them) to qemu-i386's
# user-mode emulation. bookworm's qemu 7.2 needs a reserved address space and then takes over a
# minute to start one program; qemu 10 from bookworm-backports takes seconds. The Wine prefix
# stays a 64-bit one and Wine's own helpers run natively; only 32-bit programs go through qemu.
# A step that cannot be done leaves its reason in wine32_problem; the 32-bit tests are then
# reported as skipped with the reason that tools/wine32-check.sh gives.
wine32_problem=""
binfmt=/proc/sys/fs/binfmt_misc
qemu_i386=/usr/bin/qemu-i386
# The ELF header of 32-bit x86 executables and shared objects, and the mask over it.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

setup_wine32() {
  local v err
  v=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
  if ! installed qemu-user || ! dpkg --compare-versions "$v" ge 1:10; then
    echo "install-deps: installing qemu-user from bookworm-backports"
    local list=/etc/apt/sources.list.d/velkin-backports.sources
    if [ ! -f "$list" ]; then
      cat > "$list" <<SRC
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    if ! apt-get update -qq || ! apt-get "${apt_install[@]}" -t bookworm-backports qemu-user \
        >/dev/null; then
      wine32_problem="qemu-user could not be installed from bookworm-backports"
      return
    fi
  fi

  if [ ! -e "$binfmt/status" ] && ! err=$(mount -t binfmt_misc binfmt_misc "$binfmt" 2>&1); then
    wine32_problem="binfmt_misc cannot be mounted on $binfmt: $err"
    return
  fi
  # Our entry: enabled, this interpreter, and the F flag (the kernel opens qemu-i386 once, at
  # registration, so it is found for every program, whatever its root or mount namespace).
  local entry=$binfmt/qemu-i386
  if [ -e "$entry" ] && ! { [ "$(head -n1 "$entry")" = enabled ] &&
      grep -qx "interpreter $qemu_i386" "$entry" && grep -q '^flags: .*F' "$entry"; }; then
    echo -1 > "$entry" 2>/dev/null || true
  fi
  if [ ! -e "$entry" ]; then
    if ! err=$( { printf '%s' ":qemu-i386:M::$i386_magic:$i386_mask:$qemu_i386:F" \
        > "$binfmt/register"; } 2>&1); then
      wine32_problem="binfmt_misc refused the qemu-i386 entry: $err"
      return
    fi
  fi

  # Only now: some i386 packages run their own programs while they install.
  if ! installed wine32:i386; then
    echo "install-deps: installing wine32:i386"
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    if ! apt-get update -qq || ! apt-get "${apt_install[@]}" wine32:i386 >/dev/null; then
      wine32_problem="wine32:i386 could not be installed"
      return
    fi
  fi
}
setup_wine32

# The tests run Wine with LC_ALL=de_DE.UTF-8. Without that locale on the Linux side Wine falls
# back to ASCII for Unix file names, and files with umlauts in their names cannot be created.
# Listed in locale.gen it also survives an upgrade of the locales package (installing
# wine32:i386 brings one), which generates the listed locales only.
if [ -f /etc/locale.gen ] && ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
  echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

if [ -z "$wine32_problem" ]; then
  wine32_problem=$(bash "$here/tools/wine32-check.sh") || true
fi
if [ -n "$wine32_problem" ]; then
  echo "install-deps: 32-bit programs cannot run here, their tests will be reported as skipped:" \
    "$wine32_problem" >&2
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
