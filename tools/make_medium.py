#!/usr/bin/env python3
"""Builds an installation medium for Setup.exe from a JSON description.

    python3 tools/make_medium.py description.json outdir [--setup-exe PATH] [--uninstaller PATH]

The medium folder gets Setup.inf (code page 1252, CR LF), License.txt and Information.txt when
given, and the payload archive Setup.szp: a ZIP archive with the entries

    "(listfile)"    the encoded list file: [Listfile] FileCount=N, 1=<target> ... N=<target>
    "1" .. "N"      the payload files, named by their number in the list file
    "to_execute"    an inner ZIP archive with the component programs and "$$exec.ini"
    "vq32u$$.ex_"   the uninstaller program (only when one is given)

With "split": N the archive is cut into Disk1.id .. DiskN.id of nearly equal size instead, and
[Settings] gets Splitted=true and SplitFileCount=N (unless the description sets them itself).

Description (every key optional):

    settings        {key: value} for [Settings], in this order
    sections        {section: {key: value} or "raw lines"} further sections of Setup.inf, in order
    folders         ["\\Daten", ...] -> [Directories] FolderCount / Folder<n>
                    (unless "sections" has a Directories section of its own)
    inf_append      raw text appended to Setup.inf
    setup_inf       the whole Setup.inf as raw text (everything above about Setup.inf is ignored)
    license         text of License.txt (omitted: no file)
    information     text of Information.txt (omitted: no file)
    files           [{"target": "%selected%\\bin\\a.exe", <content>}] payload files in list order;
                    an item with "count": N stands for N files, numbered 1 .. N: "{n}" in its
                    target and text content becomes the number ("{n:03}": three digits)
    components      [{"files": [{"name": "setup.exe", <content>}], "executable": "setup.exe /q"}]
    exec_ini        raw text for "$$exec.ini" instead of the one made from "components"
    omit_to_execute true: no "to_execute" entry
    uninstaller     path of the uninstaller program (entry "vq32u$$.ex_")
    listfile        raw (decoded) text of the list file instead of the one made from "files"
    omit_listfile   true: no "(listfile)" entry
    extra_entries   [{"name": "x", <content>}] further archive entries
    store           true: entries stored; default deflated
    split           number of parts (0: not split)
    damage          "truncate" (archive cut in half), "directory" (end of the archive directory
                    overwritten) or "crc" (one byte of the first payload file's data changed)

<content> is one of: "content" (text, written in code page 1252 as it stands), "content_base64"
(bytes), "source" (a file, relative to the description's folder).
"""

import argparse
import base64
import io
import json
import os
import re
import shutil
import sys
import zipfile

# Every byte of a list-file line is stored as (byte + LISTFILE_KEY) mod 256; the setup program
# decodes with the same value.
LISTFILE_KEY = 0x35

ENCODING = "cp1252"
ZIP_DATE = (2001, 1, 1, 12, 0, 0)

LISTFILE_ENTRY = "(listfile)"
TO_EXECUTE_ENTRY = "to_execute"
EXEC_INI_ENTRY = "$$exec.ini"
UNINSTALLER_ENTRY = "vq32u$$.ex_"


class MediumError(Exception):
    pass


# ----------------------------------------------------------------------------------------------
# Text functions


def crlf(text):
    """Text with every line break as CR LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")


def to_bytes(text):
    try:
        return text.encode(ENCODING)
    except UnicodeEncodeError as e:
        raise MediumError(f"text not representable in code page 1252: {text!r}") from e


def ini_text(sections):
    """sections: list of (name, dict or raw string). Returns CR LF text."""
    lines = []
    for name, body in sections:
        if lines:
            lines.append("")
        lines.append(f"[{name}]")
        if isinstance(body, str):
            lines.extend(crlf(body).split("\r\n"))
            while lines and lines[-1] == "":
                lines.pop()
        else:
            for key, value in body.items():
                lines.append(f"{key}={format_value(value)}")
    return "\r\n".join(lines) + "\r\n"


def format_value(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    return str(value)


# ----------------------------------------------------------------------------------------------
# List file


def encode_listfile(data):
    """Stored form of a list file: every byte except CR and LF shifted by LISTFILE_KEY."""
    out = bytearray()
    for b in data:
        if b in (0x0D, 0x0A):
            out.append(b)
            continue
        e = (b + LISTFILE_KEY) % 256
        if e in (0x0D, 0x0A):
            # Such a byte would read back as a line break and split the line.
            raise MediumError(
                f"byte 0x{b:02X} cannot be stored in the list file (it encodes to a line break)")
        out.append(e)
    return bytes(out)


def decode_listfile(data):
    """Decoded form, as the setup program reads it back."""
    return bytes(b if b in (0x0D, 0x0A) else (b - LISTFILE_KEY) % 256 for b in data)


def listfile_text(targets):
    lines = ["[Listfile]", f"FileCount={len(targets)}"]
    lines += [f"{n}={t}" for n, t in enumerate(targets, 1)]
    return "\r\n".join(lines) + "\r\n"


# ----------------------------------------------------------------------------------------------
# Archives


def content_of(item, base_dir, what):
    if "content" in item:
        return to_bytes(item["content"])
    if "content_base64" in item:
        return base64.b64decode(item["content_base64"])
    if "source" in item:
        path = os.path.join(base_dir, item["source"])
        with open(path, "rb") as f:
            return f.read()
    raise MediumError(f"{what}: no content, content_base64 or source")


NUMBER_FIELD = re.compile(r"\{n(?::([0-9]*))?\}")


def numbered(text, n):
    """text with every "{n}" or "{n:<width>}" field replaced by n (zero-padded to width)."""
    return NUMBER_FIELD.sub(lambda m: format(n, "0" + m.group(1) if m.group(1) else ""), text)


def payload_files(desc):
    """The payload files in list order, items with a "count" expanded into their files."""
    files = []
    for item in desc.get("files", []):
        if "count" not in item:
            files.append(item)
            continue
        count = item["count"]
        if not isinstance(count, int) or isinstance(count, bool) or count < 0:
            raise MediumError(f"file count {count!r} of {item.get('target')!r} is no number")
        for n in range(1, count + 1):
            f = {k: v for k, v in item.items() if k != "count"}
            f["target"] = numbered(item.get("target", ""), n)
            if "content" in item:
                f["content"] = numbered(item["content"], n)
            files.append(f)
    return files


def zip_bytes(entries, store=False):
    """entries: list of (name, bytes). Plain names, fixed dates, so equal input gives equal output."""
    buf = io.BytesIO()
    method = zipfile.ZIP_STORED if store else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(buf, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=ZIP_DATE)
            info.compress_type = method
            info.external_attr = 0o644 << 16
            z.writestr(info, data)
    return buf.getvalue()


def exec_ini_text(components):
    sections = [("General", {"AppCount": len(components)})]
    for n, comp in enumerate(components, 1):
        body = {"FileCount": len(comp.get("files", []))}
        for i, f in enumerate(comp.get("files", []), 1):
            body[f"File{i}"] = f["name"]
        body["ExecutableFile"] = comp.get("executable", "")
        sections.append((str(n), body))
    return ini_text(sections)


def to_execute_bytes(desc, base_dir, store):
    components = desc.get("components", [])
    if "exec_ini" in desc:
        ini = to_bytes(crlf(desc["exec_ini"]))
    else:
        ini = to_bytes(exec_ini_text(components))
    entries = [(EXEC_INI_ENTRY, ini)]
    seen = {EXEC_INI_ENTRY: ini}
    for n, comp in enumerate(components, 1):
        for f in comp.get("files", []):
            name = f["name"]
            if "\\" in name or "/" in name:
                raise MediumError(f"component file {name!r}: entries carry plain names only")
            data = content_of(f, base_dir, f"component {n} file {name}")
            if name in seen:
                if seen[name] != data:
                    raise MediumError(f"component file {name!r} given twice with different content")
                continue
            seen[name] = data
            entries.append((name, data))
    return zip_bytes(entries, store)


def damage(archive, how):
    data = bytearray(archive)
    if how == "truncate":
        return bytes(data[: len(data) // 2])
    if how == "directory":
        end = data.rfind(b"PK\x05\x06")
        if end < 0:
            raise MediumError("archive without end of directory")
        data[end:] = b"\xAA" * (len(data) - end)
        return bytes(data)
    if how == "crc":
        with zipfile.ZipFile(io.BytesIO(archive)) as z:
            infos = [i for i in z.infolist() if i.filename not in (LISTFILE_ENTRY,)]
            if not infos:
                raise MediumError("no entry to damage")
            info = infos[0]
        # Local header: 30 bytes plus name and extra field, then the entry's data.
        off = info.header_offset
        name_len = int.from_bytes(data[off + 26: off + 28], "little")
        extra_len = int.from_bytes(data[off + 28: off + 30], "little")
        start = off + 30 + name_len + extra_len
        if info.compress_size == 0:
            raise MediumError(f"entry {info.filename!r} is empty")
        data[start + info.compress_size // 2] ^= 0xFF
        return bytes(data)
    raise MediumError(f"unknown damage {how!r}")


def split_parts(data, count):
    """Cuts data into count parts of nearly equal size (the first ones one byte larger)."""
    if count < 1:
        raise MediumError("split count must be at least 1")
    size, rest = divmod(len(data), count)
    parts, pos = [], 0
    for i in range(count):
        n = size + (1 if i < rest else 0)
        parts.append(data[pos: pos + n])
        pos += n
    return parts


# ----------------------------------------------------------------------------------------------
# The medium


def setup_inf_text(desc, split):
    if "setup_inf" in desc:
        return crlf(desc["setup_inf"])
    settings = dict(desc.get("settings", {}))
    if split:
        settings.setdefault("Splitted", "true")
        settings.setdefault("SplitFileCount", split)
    sections = [("Settings", settings)]
    extra = desc.get("sections", {})
    folders = desc.get("folders")
    if folders is not None and "Directories" not in extra:
        body = {"FolderCount": len(folders)}
        body.update({f"Folder{n}": f for n, f in enumerate(folders, 1)})
        sections.append(("Directories", body))
    sections += list(extra.items())
    text = ini_text(sections)
    if desc.get("inf_append"):
        text += crlf(desc["inf_append"])
        if not text.endswith("\r\n"):
            text += "\r\n"
    return text


def archive_bytes(desc, base_dir, uninstaller=None):
    store = bool(desc.get("store", False))
    files = payload_files(desc)
    entries = []
    if not desc.get("omit_listfile", False):
        if "listfile" in desc:
            plain = to_bytes(crlf(desc["listfile"]))
        else:
            plain = to_bytes(listfile_text([f["target"] for f in files]))
        entries.append((LISTFILE_ENTRY, encode_listfile(plain)))
    for n, f in enumerate(files, 1):
        entries.append((str(n), content_of(f, base_dir, f"file {n} ({f.get('target')})")))
    if not desc.get("omit_to_execute", False):
        entries.append((TO_EXECUTE_ENTRY, to_execute_bytes(desc, base_dir, store)))
    uninstaller = uninstaller or desc.get("uninstaller")
    if uninstaller:
        with open(os.path.join(base_dir, uninstaller), "rb") as f:
            entries.append((UNINSTALLER_ENTRY, f.read()))
    for e in desc.get("extra_entries", []):
        entries.append((e["name"], content_of(e, base_dir, f"entry {e['name']}")))
    archive = zip_bytes(entries, store)
    if desc.get("damage"):
        archive = damage(archive, desc["damage"])
    return archive


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def build_medium(desc, outdir, base_dir=".", setup_exe=None, uninstaller=None):
    """Writes the medium described by desc into outdir (created when missing). Returns the
    list of file names written."""
    os.makedirs(outdir, exist_ok=True)
    for name in os.listdir(outdir):
        if name == "Setup.szp" or (name.startswith("Disk") and name.endswith(".id")):
            os.remove(os.path.join(outdir, name))
    split = int(desc.get("split", 0) or 0)
    written = []

    write(os.path.join(outdir, "Setup.inf"), to_bytes(setup_inf_text(desc, split)))
    written.append("Setup.inf")
    for key, name in (("license", "License.txt"), ("information", "Information.txt")):
        if desc.get(key) is not None:
            write(os.path.join(outdir, name), to_bytes(crlf(desc[key])))
            written.append(name)

    archive = archive_bytes(desc, base_dir, uninstaller)
    if split:
        for n, part in enumerate(split_parts(archive, split), 1):
            write(os.path.join(outdir, f"Disk{n}.id"), part)
            written.append(f"Disk{n}.id")
    else:
        write(os.path.join(outdir, "Setup.szp"), archive)
        written.append("Setup.szp")

    if setup_exe:
        shutil.copyfile(setup_exe, os.path.join(outdir, "Setup.exe"))
        written.append("Setup.exe")
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description="Builds an installation medium for Setup.exe.")
    parser.add_argument("description", help="JSON description of the medium")
    parser.add_argument("outdir", help="folder to write the medium into")
    parser.add_argument("--setup-exe", help="Setup.exe to copy into the medium")
    parser.add_argument("--uninstaller", help="uninstaller program for the entry vq32u$$.ex_")
    args = parser.parse_args(argv)
    with open(args.description, encoding="utf-8") as f:
        desc = json.load(f)
    try:
        written = build_medium(desc, args.outdir, os.path.dirname(os.path.abspath(args.description)),
                               args.setup_exe,
                               os.path.abspath(args.uninstaller) if args.uninstaller else None)
    except (MediumError, OSError) as e:
        print(f"make_medium: {e}", file=sys.stderr)
        return 1
    print(f"{args.outdir}: {', '.join(written)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
