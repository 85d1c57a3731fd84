#!/usr/bin/env python3
"""Writes app/resources/GB2312.txt, the character list delivered beside the program.

Rerun from the repository root (Python 3 standard library only):

    python3 tools/gb2312/make_gb2312_list.py app/resources/GB2312.txt

Layout of the output file:
  - bytes FF FE (the UTF-16 little-endian byte-order mark), then one UTF-16LE
    code unit per cell, nothing else: no line breaks, no terminator;
  - every cell of GB2312 rows 1 to 87 in code order: for hi = 0xA1..0xF7,
    for lo = 0xA1..0xFE, the character of code (hi, lo);
  - a cell that GB2312 leaves unassigned holds U+3000 (the ideographic space,
    itself code 0xA1A1), which renders blank;
  - so there are 87 x 94 = 8,178 entries, and the character of code (hi, lo)
    is entry (hi - 0xA1) * 94 + (lo - 0xA1), counting from 0; a BIN font
    library made from this list holds its record at the same index.

The mapping is Python's "gb2312" codec. Every assigned cell maps to one
character of the Basic Multilingual Plane, so one cell is one code unit.
"""
import sys

FIRST_ROW, LAST_ROW = 0xA1, 0xF7  # rows 1 to 87
FIRST_CELL, LAST_CELL = 0xA1, 0xFE  # 94 cells a row
UNASSIGNED = "\u3000"


def cell_character(hi, lo):
    try:
        ch = bytes((hi, lo)).decode("gb2312")
    except UnicodeDecodeError:
        return UNASSIGNED
    if len(ch) != 1 or ord(ch) > 0xFFFF:
        raise SystemExit(f"cell {hi:02X}{lo:02X} maps to {ch!r}, not one BMP character")
    return ch


def gb2312_list():
    return "".join(
        cell_character(hi, lo)
        for hi in range(FIRST_ROW, LAST_ROW + 1)
        for lo in range(FIRST_CELL, LAST_CELL + 1)
    )


def main(argv):
    if len(argv) != 2:
        raise SystemExit(f"usage: {argv[0]} OUTPUT")
    text = gb2312_list()
    assert len(text) == (LAST_ROW - FIRST_ROW + 1) * (LAST_CELL - FIRST_CELL + 1)
    with open(argv[1], "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))
    print(f"{argv[1]}: {len(text)} entries", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
