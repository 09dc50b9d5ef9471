#!/usr/bin/env python3
"""Writes data/level2_kanji.txt: the 551 JIS level-2 kanji of the category set.

Chosen from Debian's kanjidic (/usr/share/edict/kanjidic): one of 0x989F-0x98A5
(0x98A5) and 0x98A6 first, the level-2 kanji that the engine's rules name, the
last code 0xEA74, and the rest by kanjidic's frequency rank (then grade, then
code) among the level-2 codes between them. Run it only to change the set; the
build reads the checked-in list, so the category layout never drifts.
"""
import sys

KANJIDIC = "/usr/share/edict/kanjidic"
COUNT = 551
FIRST = [0x98A5, 0x98A6]
LAST = 0xEA74
NAMED = [0x99D5, 0x9AA4, 0x9BB3, 0x9BC6, 0x9C9F, 0x9CF0, 0x9E48, 0xE0DB, 0xE46E,
         0xE581, 0xE885, 0xE944]


def jis_to_sjis(j):
    j1, j2 = j >> 8, j & 0xFF
    s1 = ((j1 + 1) >> 1) + (0x70 if j1 < 0x5F else 0xB0)
    if j1 & 1:
        s2 = j2 + 0x1F
        if s2 >= 0x7F:
            s2 += 1
    else:
        s2 = j2 + 0x7E
    return (s1 << 8) | s2


def main():
    ranked = []
    with open(KANJIDIC, "rb") as f:
        for raw in f:
            line = raw.decode("euc_jp", errors="replace")
            if line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) < 2:
                continue
            code = jis_to_sjis(int(fields[1], 16))
            if not (FIRST[-1] < code < LAST) or code in NAMED:
                continue
            freq, grade = 99999, 99
            for fld in fields[2:]:
                if fld[0] == "F" and fld[1:].isdigit():
                    freq = int(fld[1:])
                elif fld[0] == "G" and fld[1:].isdigit():
                    grade = int(fld[1:])
            ranked.append((freq, grade, code))
    ranked.sort()
    rest = COUNT - len(FIRST) - len(NAMED) - 1
    chosen = sorted(FIRST + NAMED + [LAST] + [c for _, _, c in ranked[:rest]])
    assert len(chosen) == COUNT and chosen[0] == FIRST[0] and chosen[1] == FIRST[1] and chosen[-1] == LAST
    out = sys.argv[1] if len(sys.argv) > 1 else "data/level2_kanji.txt"
    with open(out, "w") as f:
        f.write("# JIS level-2 kanji of the category set (made by make_level2_list.py)\n")
        for c in chosen:
            f.write("%04X\n" % c)


main()
