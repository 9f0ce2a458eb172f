#!/usr/bin/env python3
"""Writes the description of a benchmark medium for tools/make_medium.py.

    python3 tools/bench_medium.py <out dir> --files N --size BYTES [--seed S] [--name NAME]

<out dir> receives bench.json, the payload files under payload/ (referenced from the
description by "source") and floor.txt, the list for tools/floor (size, a tab, the target below
the destination folder). The contents are random but reproducible (seeded), half of each file
random bytes and half a repeated text, so that the archive compresses about as real programs
and documents do. Files are spread over folders of 100 files each.
"""

import argparse
import json
import os
import random
import sys


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--files", type=int, required=True)
    ap.add_argument("--size", type=int, required=True, help="average size of a file in bytes")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--name", default="Velkin Benchmark")
    a = ap.parse_args(argv)

    rng = random.Random(a.seed)
    payload = os.path.join(a.out, "payload")
    os.makedirs(payload, exist_ok=True)
    text = (b"Velkin Benchmark: Zeile mit wiederholtem Text, wie ihn Programme und Dokumente "
            b"enthalten.\r\n")
    files = []
    floor = []
    for i in range(1, a.files + 1):
        size = max(1, int(a.size * rng.uniform(0.5, 1.5)))
        random_part = rng.randbytes(size // 2)
        rest = size - len(random_part)
        content = random_part + (text * (rest // len(text) + 1))[:rest]
        rel = "payload/%04d.bin" % i
        with open(os.path.join(a.out, rel), "wb") as f:
            f.write(content)
        folder = "d%03d" % ((i - 1) // 100)
        files.append({"target": "%%selected%%\\%s\\datei%05d.bin" % (folder, i), "source": rel})
        floor.append("%d\t%s\\datei%05d.bin\n" % (size, folder, i))

    desc = {
        "settings": {
            "AppName": a.name,
            "Version": "1.0",
            "Company": "Benchmark",
            "License": "False",
            "Information": "False",
            # The record, and with it the uninstaller, so that the removal can be timed too.
            "StandardReg": 1,
            "CreateUninstallShortcut": 0,
        },
        "sections": {
            "Registry": {"RegCount": 0},
            "Links": {"LinkCount": 0},
            "ComponentInstall": {"CmpCount": 0},
        },
        "files": files,
    }
    with open(os.path.join(a.out, "bench.json"), "w", encoding="utf-8") as f:
        json.dump(desc, f, indent=1)
    with open(os.path.join(a.out, "floor.txt"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(floor)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
