#!/usr/bin/python3
"""Prints a demo file (".dmo") of the game: its header and, with --records, every record with its
number and update, as a replay counts them (fillers included), so that the record a diverged
replay names can be looked up.

    tools/demos/dmo.py FILE.dmo [--records] [--codes 15,20]
"""
import argparse
import struct
import sys

LONG = {0: "mouse to", 1: "activation", 2: "minimised", 3: "key down", 4: "key up", 5: "char", 6: "close",
        7: "mouse entered", 8: "mouse left", 9: "update", 11: "registry read", 12: "registry write",
        14: "transfer", 15: "synchronised block", 18: "wheel", 20: "display mode", 21: "hover",
        22: "window left", 23: "step time", 31: "filler"}
SHORT = {0: "mouse by", 1: "button"}


class Bits:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.size = len(data) * 8

    def bits(self, n, signed=False):
        v = 0
        for i in range(n):
            byte = self.data[(self.pos + i) >> 3]
            v |= ((byte >> ((self.pos + i) & 7)) & 1) << i
        self.pos += n
        if signed and n and v & (1 << (n - 1)):
            v -= 1 << n
        return v

    def byte(self):
        return self.bits(8)

    def long(self):
        return struct.unpack("<i", struct.pack("<I", self.bits(32)))[0]

    def string(self):
        n = self.bits(16)
        return bytes(self.byte() for _ in range(n))


def read_header(f):
    data = f.read()
    if not data.startswith(b"velto::io::Stream"):
        sys.exit("not an object stream")
    pos = 17

    def u32():
        nonlocal pos
        v = struct.unpack_from("<I", data, pos)[0]
        pos += 4
        return v

    def string():
        nonlocal pos
        n = u32()
        s = data[pos:pos + n]
        pos += n
        return s.decode("utf-8", "replace")

    header = {"flags": u32(), "magic": u32(), "version": u32(), "seed": u32(), "product": string()}
    markers = [(string(), struct.unpack("<i", struct.pack("<I", u32()))[0]) for _ in range(u32())]
    blocks = {}
    for _ in range(u32()):
        key = string()
        n = u32()
        blocks[key] = data[pos:pos + n]
        pos += n
    values = {}
    for _ in range(u32()):
        key = string()
        values[key] = string()
    header.update(markers=markers, blocks=blocks, values=values, end_tick=u32())
    length = u32()
    return header, data[pos:pos + length]


def records(buffer):
    """(number, update, short, code, payload text) for every record."""
    b = Bits(buffer)
    tick = 0
    number = 0
    while b.size - b.pos >= 10:
        tick += b.bits(4)
        short = b.bits(1) == 1
        code = b.bits(1 if short else 5)
        number += 1
        if short:
            if code == 0:
                text = "%+d,%+d" % (b.bits(6, True), b.bits(6, True))
            else:
                down = b.bits(1)
                text = "%s %d" % ("down" if down else "up", b.bits(3, True))
        elif code in (0, 21):
            text = "%d,%d" % (b.bits(12), b.bits(12))
        elif code == 1:
            text = str(b.bits(1))
        elif code == 2:
            text = str(b.byte())
        elif code in (3, 4):
            text = str(b.bits(8))
        elif code == 5:
            text = str(b.bits(16 if b.bits(1) else 8))
        elif code == 11:
            ok = b.bits(1)
            text = "ok" if ok else "missing"
            if ok:
                kind, size = b.long(), b.long()
                text += " type %d: %s" % (kind, bytes(b.byte() for _ in range(size)).hex())
        elif code == 12:
            text = "ok" if b.bits(1) else "failed"
        elif code == 14:
            text = "id %d result %d %r" % (b.long(), b.byte(), b.string()[:40])
        elif code == 15:
            n = b.long()
            raw = bytes(b.byte() for _ in range(n))
            if raw[:4] == b"STAT" and n >= 10:
                (state,) = struct.unpack_from("<I", raw, 4)
                label = raw[10:10 + struct.unpack_from("<H", raw, 8)[0]].decode("utf-8", "replace")
                text = "state %08x at %r" % (state, label)
            else:
                text = raw.hex()
        elif code == 18:
            text = str(b.bits(8, True))
        elif code == 20:
            windowed, rate = b.byte(), b.byte()
            text = "windowed %d rate %d game %dx%d window %dx%d offset %d,%d centred %d" % (
                windowed, rate, b.long(), b.long(), b.long(), b.long(), b.long(), b.long(), b.byte())
        elif code == 23:
            text = "%d ms" % b.long()
        else:
            text = ""
        yield number, tick, short, code, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--records", action="store_true", help="print every record")
    parser.add_argument("--codes", help="print only these long codes (comma-separated)")
    args = parser.parse_args()
    with open(args.file, "rb") as f:
        header, buffer = read_header(f)
    print("seed %(seed)d, product %(product)r, end tick %(end_tick)d" % header)
    for key, value in header["values"].items():
        print("value %s = %r" % (key, value))
    for name, tick in header["markers"]:
        print("marker %r at %d" % (name, tick))
    codes = {int(c) for c in args.codes.split(",")} if args.codes else None
    count = updates = 0
    last = None
    for number, tick, short, code, text in records(buffer):
        count += 1
        updates += not short and code == 9
        last = (number, tick, short, code)
        if args.records or (codes and not short and code in codes):
            name = (SHORT if short else LONG).get(code, "code %d" % code)
            print("%6d  update %6d  %s %s" % (number, tick, name, text))
    print("%d records, %d updates%s" % (count, updates, ", last: %s at update %d" % (
        (SHORT if last[2] else LONG).get(last[3], str(last[3])), last[1]) if last else ""))


if __name__ == "__main__":
    main()
