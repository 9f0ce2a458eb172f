#!/usr/bin/env bash
# Whether 32-bit Windows programs can run here. These machines' kernel does not run 32-bit Linux
# programs itself; 32-bit Wine's loader reaches the CPU through qemu-i386, to which binfmt_misc
# hands every 32-bit ELF program (tools/install-deps.sh sets this up).
# Prints nothing and exits 0 when they can; otherwise prints what is missing and exits 1.
set -u

loader=/usr/lib/wine/wine        # 32-bit Wine's loader (wine32:i386)
entry=/proc/sys/fs/binfmt_misc/qemu-i386
qemu_min=10                      # older qemu-i386 needs a reserved address space and is very slow

problem() { echo "$*"; exit 1; }

[ -x "$loader" ] && [ -e /usr/lib/i386-linux-gnu/wine/i386-windows/ntdll.dll ] ||
  problem "32-bit Wine (the package wine32:i386) is not installed"
[ -e /proc/sys/fs/binfmt_misc/status ] ||
  problem "binfmt_misc is not mounted on /proc/sys/fs/binfmt_misc"
[ "$(cat /proc/sys/fs/binfmt_misc/status)" = enabled ] || problem "binfmt_misc is switched off"
[ -e "$entry" ] || problem "binfmt_misc has no qemu-i386 entry for 32-bit programs"
[ "$(head -n1 "$entry")" = enabled ] || problem "the binfmt_misc entry qemu-i386 is disabled"
interp=$(sed -n 's/^interpreter //p' "$entry")
[ -x "$interp" ] || problem "the interpreter $interp of the binfmt_misc entry qemu-i386 is missing"
version=$("$interp" --version 2>/dev/null | sed -n '1s/.*version \([0-9][0-9]*\)\..*/\1/p')
[ -n "$version" ] && [ "$version" -ge "$qemu_min" ] ||
  problem "$interp is qemu ${version:-of unknown version}; version $qemu_min or later is needed"
if ! out=$(timeout 60 "$loader" --version 2>&1) || [ "${out#wine-}" = "$out" ]; then
  problem "32-bit programs do not start: $loader --version: ${out:-no output}"
fi
exit 0
