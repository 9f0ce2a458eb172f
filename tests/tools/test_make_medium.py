"""Tests of tools/make_medium.py, run on the host: python3 -m unittest discover -s tests/tools"""

import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "make_medium.py")
SAMPLE = os.path.join(ROOT, "tools", "sample-medium.json")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_medium as mm  # noqa: E402


def load_sample():
    with open(SAMPLE, encoding="utf-8") as f:
        return json.load(f)


class TempDirTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def build(self, desc, name="medium", **kw):
        out = os.path.join(self.tmp, name)
        mm.build_medium(desc, out, base_dir=self.tmp, **kw)
        return out

    def read(self, *parts):
        with open(os.path.join(self.tmp, *parts), "rb") as f:
            return f.read()


class ListFileEncoding(TempDirTest):
    def test_round_trip_keeps_lines_and_shifts_every_other_byte(self):
        cases = [
            b"[Listfile]\r\nFileCount=1\r\n1=%selected%\\a.txt\r\n",
            b"[Listfile]\r\n\r\nFileCount=0\r\n\r\n",           # empty lines stay empty
            b"1=C:\\Gr\xfc\xdfe\\\xe4\xf6\xfc.txt\r\n",          # code page 1252 letters
            b"a\rb\nc",                                          # lone CR and lone LF
            bytes(b for b in range(256) if b not in (0xD8, 0xD5)),
        ]
        for plain in cases:
            with self.subTest(plain=plain[:20]):
                stored = mm.encode_listfile(plain)
                self.assertEqual(len(stored), len(plain))
                for p, s in zip(plain, stored):
                    if p in (13, 10):
                        self.assertEqual(s, p)
                    else:
                        self.assertEqual(s, (p + 0x35) % 256)
                self.assertEqual(mm.decode_listfile(stored), plain)
                self.assertEqual(stored.replace(b"\r", b"").count(b"\n"), plain.count(b"\n"))

    def test_key_is_0x35(self):
        self.assertEqual(mm.LISTFILE_KEY, 0x35)
        self.assertEqual(mm.encode_listfile(b"["), bytes([0x5B + 0x35]))
        self.assertEqual(mm.encode_listfile(b"\xff"), bytes([0x34]))

    def test_bytes_that_would_become_line_breaks_are_refused(self):
        for byte in (0xD8, 0xD5):  # "Ø" and "Õ"
            with self.subTest(byte=byte), self.assertRaises(mm.MediumError):
                mm.encode_listfile(b"1=" + bytes([byte]) + b".txt\r\n")

    def test_archive_holds_the_encoded_list_of_targets(self):
        out = self.build(load_sample())
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            stored = z.read("(listfile)")
        self.assertNotIn(b"Listfile", stored)
        self.assertEqual(
            mm.decode_listfile(stored),
            b"[Listfile]\r\nFileCount=504\r\n1=%selected%\\bin\\demo.exe\r\n"
            b"2=%selected%\\readme.txt\r\n3=Ziel\\docs\\manual.txt\r\n"
            b"4=C:\\Velkin Demo Daten\\demo.ini\r\n"
            + b"".join(b"%d=%%selected%%\\Beispiele\\beispiel%03d.txt\r\n" % (n + 4, n)
                       for n in range(1, 501)))


class ArchiveEntries(TempDirTest):
    def test_entries_of_the_sample(self):
        with open(os.path.join(self.tmp, "u.exe"), "wb") as f:
            f.write(b"MZ uninstaller")
        out = self.build(load_sample(), uninstaller="u.exe")
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(z.namelist(), ["(listfile)"] + [str(n) for n in range(1, 505)]
                             + ["to_execute", "vq32u$$.ex_"])
            self.assertIsNone(z.testzip())
            self.assertEqual(z.read("2"), "Velkin Demo 1.0 – Liesmich.\r\nViel Spaß!\r\n"
                             .encode("cp1252"))
            # The numbered files: one item of the description, 500 files.
            self.assertEqual(z.read("5"), b"Beispieldatei 1 der Velkin Demo.\r\n")
            self.assertEqual(z.read("504"), b"Beispieldatei 500 der Velkin Demo.\r\n")
            self.assertEqual(z.read("vq32u$$.ex_"), b"MZ uninstaller")
            with zipfile.ZipFile(io.BytesIO(z.read("to_execute"))) as inner:
                self.assertEqual(inner.namelist(), ["$$exec.ini"])
                self.assertEqual(inner.read("$$exec.ini"), b"[General]\r\nAppCount=0\r\n")
        self.assertEqual(sorted(os.listdir(out)),
                         ["Information.txt", "License.txt", "Setup.inf", "Setup.szp"])

    def test_component_programs_and_their_control_file(self):
        desc = {"components": [
            {"files": [{"name": "setup.exe", "content": "A"}, {"name": "data.cab", "content": "B"}],
             "executable": "setup.exe /q"},
            {"files": [{"name": "upd.exe", "content": "C"}], "executable": "upd.exe"}]}
        out = self.build(desc)
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(z.namelist(), ["(listfile)", "to_execute"])
            with zipfile.ZipFile(io.BytesIO(z.read("to_execute"))) as inner:
                self.assertEqual(inner.namelist(), ["$$exec.ini", "setup.exe", "data.cab", "upd.exe"])
                self.assertEqual(inner.read("$$exec.ini").decode("cp1252"),
                                 "[General]\r\nAppCount=2\r\n\r\n"
                                 "[1]\r\nFileCount=2\r\nFile1=setup.exe\r\nFile2=data.cab\r\n"
                                 "ExecutableFile=setup.exe /q\r\n\r\n"
                                 "[2]\r\nFileCount=1\r\nFile1=upd.exe\r\nExecutableFile=upd.exe\r\n")

    def test_options_omit_store_and_damage(self):
        files = [{"target": "%selected%\\a.txt", "content": "x" * 5000},
                 {"target": "%selected%\\b.txt", "source": "b.bin"}]
        with open(os.path.join(self.tmp, "b.bin"), "wb") as f:
            f.write(bytes(range(256)))
        base = {"files": files}

        out = self.build(dict(base, omit_listfile=True, omit_to_execute=True), "omit")
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(z.namelist(), ["1", "2"])
            self.assertEqual(z.read("2"), bytes(range(256)))

        for store, method in ((True, zipfile.ZIP_STORED), (False, zipfile.ZIP_DEFLATED)):
            out = self.build(dict(base, store=store), f"store{store}")
            with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
                self.assertEqual({i.compress_type for i in z.infolist()}, {method})

        for how in ("truncate", "directory"):
            out = self.build(dict(base, damage=how), how)
            with self.subTest(damage=how), self.assertRaises(zipfile.BadZipFile):
                zipfile.ZipFile(os.path.join(out, "Setup.szp"))
        out = self.build(dict(base, damage="crc"), "crc")
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(z.testzip(), "1")

    def test_numbered_files_and_a_count_that_is_no_number(self):
        out = self.build({"files": [
            {"target": "%selected%\\{n}\\a{n:02}.txt", "content": "{n:3} {x} {n}", "count": 2},
            {"target": "%selected%\\none{n}.txt", "content": "x", "count": 0},
            {"target": "%selected%\\{n}.txt", "content": "{n}"}]})
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(mm.decode_listfile(z.read("(listfile)")),
                             b"[Listfile]\r\nFileCount=3\r\n1=%selected%\\1\\a01.txt\r\n"
                             b"2=%selected%\\2\\a02.txt\r\n3=%selected%\\{n}.txt\r\n")
            self.assertEqual([z.read(e) for e in ("1", "2", "3")],
                             [b"001 {x} 1", b"002 {x} 2", b"{n}"])
        for count in ("3", -1, True):
            with self.subTest(count=count), self.assertRaises(mm.MediumError):
                self.build({"files": [{"target": "a{n}", "content": "x", "count": count}]})

    def test_raw_list_file(self):
        out = self.build({"listfile": "[ListFile]\n1=%windir%\\x.dll\n",
                          "files": [{"target": "ignored", "content": "x"}]})
        with zipfile.ZipFile(os.path.join(out, "Setup.szp")) as z:
            self.assertEqual(mm.decode_listfile(z.read("(listfile)")),
                             b"[ListFile]\r\n1=%windir%\\x.dll\r\n")


class SplitMedia(TempDirTest):
    def test_parts_concatenate_to_the_archive(self):
        desc = load_sample()
        whole = self.read(self.build(desc, "whole"), "Setup.szp")
        for count in (1, 2, 3, 7):
            with self.subTest(count=count):
                out = self.build(dict(desc, split=count), f"split{count}")
                names = sorted(os.listdir(out))
                self.assertNotIn("Setup.szp", names)
                parts = [self.read(out, f"Disk{n}.id") for n in range(1, count + 1)]
                self.assertNotIn(f"Disk{count + 1}.id", names)
                self.assertEqual(b"".join(parts), whole)
                self.assertLessEqual(max(map(len, parts)) - min(map(len, parts)), 1)
                inf = self.read(out, "Setup.inf")
                self.assertIn(b"\r\nSplitted=true\r\n", inf)
                self.assertIn(f"\r\nSplitFileCount={count}\r\n".encode(), inf)

    def test_explicit_split_settings_are_kept_and_old_parts_removed(self):
        desc = {"settings": {"Splitted": "True", "SplitFileCount": 5}, "split": 2}
        out = self.build(desc)
        inf = self.read(out, "Setup.inf")
        self.assertIn(b"Splitted=True\r\nSplitFileCount=5\r\n", inf)
        self.assertEqual(sorted(os.listdir(out)), ["Disk1.id", "Disk2.id", "Setup.inf"])
        mm.build_medium({}, out)  # the same folder again, not split
        self.assertEqual(sorted(os.listdir(out)), ["Setup.inf", "Setup.szp"])


class ControlFileText(TempDirTest):
    def test_code_page_1252_and_crlf(self):
        desc = {"settings": {"AppName": "Größenmesser", "Company": "Müller & Söhne", "Version": "1.0"},
                "folders": ["\\Daten", "\\Übersicht"],
                "sections": {"Links": {"LinkCount": 0}, "Raw": "A=1\nB=ä\n"},
                "inf_append": "[Ende]\nX=€",
                "license": "Lizenz für Sie\nZeile 2", "information": "Info\r\n"}
        out = self.build(desc)
        inf = self.read(out, "Setup.inf")
        self.assertEqual(
            inf,
            "[Settings]\r\nAppName=Größenmesser\r\nCompany=Müller & Söhne\r\nVersion=1.0\r\n\r\n"
            "[Directories]\r\nFolderCount=2\r\nFolder1=\\Daten\r\nFolder2=\\Übersicht\r\n\r\n"
            "[Links]\r\nLinkCount=0\r\n\r\n[Raw]\r\nA=1\r\nB=ä\r\n[Ende]\r\nX=€\r\n"
            .encode("cp1252"))
        self.assertIn(b"M\xfcller", inf)
        self.assertIn(b"X=\x80", inf)
        for data in (inf, self.read(out, "License.txt"), self.read(out, "Information.txt")):
            self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
            self.assertEqual(data.count(b"\r"), data.count(b"\r\n"))
        self.assertEqual(self.read(out, "License.txt"), b"Lizenz f\xfcr Sie\r\nZeile 2")

    def test_text_outside_code_page_1252_is_refused(self):
        with self.assertRaises(mm.MediumError):
            self.build({"settings": {"AppName": "Ελληνικά"}})


class CommandLine(TempDirTest):
    def test_builds_the_sample_with_setup_exe(self):
        setup = os.path.join(self.tmp, "Setup-built.exe")
        with open(setup, "wb") as f:
            f.write(b"MZ setup")
        out = os.path.join(self.tmp, "cli")
        r = subprocess.run([sys.executable, TOOL, SAMPLE, out, "--setup-exe", setup],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(out)),
                         ["Information.txt", "License.txt", "Setup.exe", "Setup.inf", "Setup.szp"])
        self.assertEqual(self.read("cli", "Setup.exe"), b"MZ setup")

    def test_error_gives_exit_code_1_and_a_message(self):
        desc = os.path.join(self.tmp, "bad.json")
        with open(desc, "w", encoding="utf-8") as f:
            json.dump({"files": [{"target": "%selected%\\Ø.txt", "content": "x"}]}, f)
        r = subprocess.run([sys.executable, TOOL, desc, os.path.join(self.tmp, "bad")],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn("line break", r.stderr)


if __name__ == "__main__":
    unittest.main()
