#!/usr/bin/env python3
"""Makes the ZIP test archives with independent tools (Info-ZIP `zip` and Python's zipfile),
good ones and deliberately damaged or hostile ones.

    make-zip-fixtures.py [--archives-only] <out-dir>

The unit tests of the ZIP component use a committed copy in tests/data/zip/ (the program under
test runs under Wine and cannot call these tools); the fuzz script makes a fresh set as its seed
corpus. The contents of the good entries are also written out as plain files under
<out-dir>/originals/ so that a test can compare extracted bytes with the real thing.
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

FIXED_TIME = (2004, 6, 15, 12, 30, 0)


def big_content():
    """1 MiB: a 4 KiB pseudo-random block (xorshift32) repeated, each copy numbered in its first
    four bytes. Compresses to a few KiB but needs many output windows to inflate."""
    x = 0x12345678
    block = bytearray(4096)
    for i in range(4096):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        block[i] = x & 0xFF
    out = bytearray()
    for n in range(256):
        b = bytearray(block)
        b[0:4] = struct.pack('<I', n)
        out += b
    return bytes(out)


GOOD = {
    'stored.txt': b'Stored entry\r\nline two\r\n',
    'deflated.txt': b'Deflated entry. ' * 200,
    'empty.txt': b'',
    'big.bin': big_content(),
    'sub/dir/nested.txt': b'nested file\n',
}

HOSTILE = [
    '../evil1.txt', '..\\evil2.txt', 'C:\\evil3.txt', 'C:evil4.txt', '/evil5.txt', '\\evil6.txt',
    'sub/../../evil7.txt', 'a/b/../c.txt', 'sub/..', '..', '.', 'dir/.', 'dir/', 'CON', 'aux.txt',
    'evil8.txt.', 'x.txt:stream', 'tab\there.txt', '...',
]


def zinfo(name, method=zipfile.ZIP_DEFLATED):
    zi = zipfile.ZipInfo(name, FIXED_TIME)
    zi.compress_type = method
    zi.external_attr = 0o644 << 16
    return zi


def write_originals(out):
    d = os.path.join(out, 'originals')
    for name, data in GOOD.items():
        p = os.path.join(d, os.path.basename(name))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, 'wb') as f:
            f.write(data)


def make_infozip(out, path, extra_args=()):
    """The good archive, made by Info-ZIP: stored.txt stored, the rest deflated, with a comment."""
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in GOOD.items():
            p = os.path.join(tmp, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, 'wb') as f:
                f.write(data)
            t = time.mktime(FIXED_TIME + (0, 0, -1))
            os.utime(p, (t, t))
        run = lambda *a: subprocess.run(['zip', '-q', '-X', '-D', *extra_args, *a], cwd=tmp, check=True)
        run('-0', path, 'stored.txt')
        run('-9', path, 'deflated.txt', 'empty.txt', 'big.bin', 'sub/dir/nested.txt')
        subprocess.run(['zip', '-q', '-z', path], cwd=tmp, check=True,
                       input=b'Velkin test archive comment\n')


def patch(path, old, new):
    data = open(path, 'rb').read()
    assert len(old) == len(new) and data.count(old) >= 1, (path, old)
    open(path, 'wb').write(data.replace(old, new))


def main():
    args = sys.argv[1:]
    archives_only = '--archives-only' in args
    args = [a for a in args if a != '--archives-only']
    out = os.path.abspath(args[0])
    os.makedirs(out, exist_ok=True)
    if not archives_only:
        write_originals(out)
    j = lambda n: os.path.join(out, n)
    for n in os.listdir(out):
        if n.endswith('.zip'):
            os.remove(j(n))

    make_infozip(out, j('infozip.zip'))

    # Python's zipfile: methods, 8-bit names (UTF-8 flagged and raw code-page bytes), folders.
    with zipfile.ZipFile(j('python.zip'), 'w') as z:
        z.writestr(zinfo('py_stored.txt', zipfile.ZIP_STORED), b'python stored\n')
        z.writestr(zinfo('py_deflated.txt'), b'python deflated ' * 50)
        z.writestr(zinfo('Grüße.txt'), 'Grüße aus Python\n'.encode('cp1252'))
        z.writestr(zinfo('RAW_e.txt'), b'raw code page name\n')
        z.writestr(zinfo('folder/', zipfile.ZIP_STORED), b'')
        z.writestr(zinfo('folder/inner/deep.txt'), b'deep inside\n')
        z.comment = b'python comment'
    # Same length, so the offsets stay right: "RAW_e.txt" becomes "Maße.txt"+"_" in code page 1252.
    patch(j('python.zip'), b'RAW_e.txt', b'Ma\xdfe_.txt')

    # Written to a stream that cannot seek: sizes and CRC follow the data (flag bit 3).
    buf = io.BytesIO()

    class NoSeek(io.RawIOBase):
        def writable(self): return True
        def write(self, b): return buf.write(b)

    with zipfile.ZipFile(NoSeek(), 'w') as z:
        with z.open(zinfo('descriptor.txt'), 'w') as f:
            f.write(b'written with a data descriptor\n' * 20)
    open(j('descriptor.zip'), 'wb').write(buf.getvalue())

    with zipfile.ZipFile(j('hostile.zip'), 'w') as z:
        for name in HOSTILE:
            z.writestr(zinfo(name), b'EVIL\n')
        z.writestr(zinfo('good.txt'), b'good\n')

    with zipfile.ZipFile(j('empty.zip'), 'w'):
        pass

    # Damaged directory: the first central header loses its signature.
    shutil.copy(j('infozip.zip'), j('damaged_dir.zip'))
    patch(j('damaged_dir.zip'), b'PK\x01\x02', b'PK\x01\x09')
    # Truncated: the end of the file (and with it the directory) is missing.
    data = open(j('python.zip'), 'rb').read()
    open(j('truncated.zip'), 'wb').write(data[:len(data) * 6 // 10])
    open(j('notzip.zip'), 'wb').write(b'This is not a ZIP archive at all.\r\n' * 10)
    # Self-extractor style: a stub in front of an unchanged archive.
    open(j('prefixed.zip'), 'wb').write(b'MZ' + b'\0' * 998 + open(j('infozip.zip'), 'rb').read())

    # Entry errors: stored data changed (CRC), deflated CRC field wrong, deflate data invalid.
    with zipfile.ZipFile(j('crc.zip'), 'w') as z:
        z.writestr(zinfo('crc.txt', zipfile.ZIP_STORED), b'CRC checked content\n')
        z.writestr(zinfo('crc_deflated.txt'), b'deflated with a wrong CRC ' * 10)
        z.writestr(zinfo('broken_deflate.txt'), b'this deflate stream will be broken ' * 10)
        z.writestr(zinfo('ok.txt'), b'ok\n')
    with zipfile.ZipFile(j('crc.zip')) as z:
        infos = {i.filename: i for i in z.infolist()}
    data = bytearray(open(j('crc.zip'), 'rb').read())
    pos = data.index(b'CRC checked content')
    data[pos] ^= 0x20
    crc = struct.pack('<I', infos['crc_deflated.txt'].CRC)
    wrong = struct.pack('<I', infos['crc_deflated.txt'].CRC ^ 0x5A5A5A5A)
    data = bytearray(bytes(data).replace(crc, wrong))
    bi = infos['broken_deflate.txt']
    start = bi.header_offset + 30 + len(bi.filename)
    data[start:start + bi.compress_size] = b'\xff' * bi.compress_size
    open(j('crc.zip'), 'wb').write(bytes(data))

    # Local header signature destroyed, directory intact.
    with zipfile.ZipFile(j('badlocal.zip'), 'w') as z:
        z.writestr(zinfo('badlocal.txt'), b'local header gone ' * 5)
    patch(j('badlocal.zip'), b'PK\x03\x04', b'PK\x03\x07')

    # Directory lies: the compressed size is far larger than the file.
    with zipfile.ZipFile(j('liar.zip'), 'w') as z:
        z.writestr(zinfo('liar.txt', zipfile.ZIP_STORED), b'size lies\n')
    data = bytearray(open(j('liar.zip'), 'rb').read())
    cd = data.index(b'PK\x01\x02')
    data[cd + 20:cd + 28] = struct.pack('<II', 0x7FFFFFF0, 0x7FFFFFF0)
    open(j('liar.zip'), 'wb').write(bytes(data))

    # Two directory records sharing one compressed block (overlap bomb shape).
    with zipfile.ZipFile(j('overlap.zip'), 'w') as z:
        z.writestr(zinfo('one.txt'), b'shared ' * 100)
        z.writestr(zinfo('two.txt'), b'second ' * 100)
    data = bytearray(open(j('overlap.zip'), 'rb').read())
    cd1 = data.index(b'PK\x01\x02')
    cd2 = data.index(b'PK\x01\x02', cd1 + 1)
    data[cd2 + 16:cd2 + 28] = data[cd1 + 16:cd1 + 28]
    data[cd2 + 42:cd2 + 46] = data[cd1 + 42:cd1 + 46]
    open(j('overlap.zip'), 'wb').write(bytes(data))

    # Unsupported methods and encryption.
    with zipfile.ZipFile(j('bzip2.zip'), 'w') as z:
        z.writestr(zinfo('bz.txt', zipfile.ZIP_BZIP2), b'bzip2 compressed ' * 20)
        z.writestr(zinfo('plain.txt'), b'plain\n')
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, 'secret.txt'), 'wb') as f:
            f.write(b'secret content\n')
        t = time.mktime(FIXED_TIME + (0, 0, -1))
        os.utime(os.path.join(tmp, 'secret.txt'), (t, t))
        subprocess.run(['zip', '-q', '-X', '-P', 'secret', j('encrypted.zip'), 'secret.txt'],
                       cwd=tmp, check=True)

    # ZIP64: end records of the 64-bit format, forced by lowering zipfile's limit.
    saved = zipfile.ZIP64_LIMIT
    zipfile.ZIP64_LIMIT = 0
    try:
        with zipfile.ZipFile(j('zip64.zip'), 'w', allowZip64=True) as z:
            z.writestr(zinfo('z64.txt', zipfile.ZIP_STORED), b'zip64\n')
    finally:
        zipfile.ZIP64_LIMIT = saved


if __name__ == '__main__':
    main()
