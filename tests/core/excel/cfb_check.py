#!/usr/bin/python3
"""Reads compound files back with olefile, defects raised, and compares streams.

usage: cfb_check.py FILE [--exact] PATH=LENGTH:SEED ...
PATH uses '/' between storages. Each stream must hold LENGTH bytes of the
pattern made from SEED (the tests make the same bytes). With --exact the file
must hold no other stream.
"""
import struct
import sys

import olefile


def pattern(n, seed):
    base = bytes(range(256)) * 4
    out = bytearray()
    page = 0
    while len(out) < n:
        out += struct.pack('<I', (page ^ seed) & 0xFFFFFFFF)
        off = (page * 7 + seed) % 256
        out += base[off:off + 508]
        page += 1
    return bytes(out[:n])


def main(argv):
    path = argv[1]
    exact = '--exact' in argv[2:]
    wanted = {}
    for spec in argv[2:]:
        if spec == '--exact':
            continue
        name, rest = spec.split('=')
        length, seed = rest.split(':')
        wanted[name] = (int(length), int(seed))
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    errors = []
    found = {'/'.join(p) for p in ole.listdir(streams=True, storages=False)}
    for name, (length, seed) in wanted.items():
        if name not in found:
            errors.append('missing stream %s (found %s)' % (name, sorted(found)))
            continue
        if ole.get_size(name) != length:
            errors.append('%s: size %d, wanted %d' % (name, ole.get_size(name), length))
        data = ole.openstream(name).read()
        expected = pattern(length, seed)
        if data != expected:
            first = next((i for i in range(min(len(data), len(expected)))
                          if data[i] != expected[i]), min(len(data), len(expected)))
            errors.append('%s: content differs from byte %d (read %d bytes)'
                          % (name, first, len(data)))
    if exact and found != set(wanted):
        errors.append('streams %s, wanted %s' % (sorted(found), sorted(wanted)))
    ole.close()
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
