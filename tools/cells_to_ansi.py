#!/usr/bin/env python3
"""Turns a tmux pane captured with colours (capture-pane -e -p) into a code page 437 ANSI file for
ansilove: every cell keeps its character and its 16-colour attribute. Bright foregrounds become
bold, bright backgrounds blink (shown as bright with ansilove -i), and each row is placed with a
cursor position, so a full 80-column row does not wrap into an empty one.
Usage: cells_to_ansi.py [COLUMNS] <pane.txt >pane.ans"""
import re
import sys

# The glyphs code page 437 draws at control-byte positions. 0x1A and 0x1B stay out: ansilove
# reads them as end of file and escape, so those two glyphs are drawn as their nearest letters.
GLYPHS = {"☺": 1, "☻": 2, "♥": 3, "♦": 4, "♣": 5, "♠": 6, "•": 7, "◘": 8, "○": 9, "♂": 11,
          "♀": 12, "♫": 14, "☼": 15, "►": 16, "◄": 17, "↕": 18, "‼": 19, "¶": 20, "§": 21,
          "▬": 22, "↨": 23, "↑": 24, "↓": 25, "∟": 28, "↔": 29, "▲": 30, "▼": 31, "⌂": 127,
          "→": ord(">"), "←": ord("<")}
SGR = re.compile(r"\x1b\[([0-9;]*)m")
WIDTH = int(sys.argv[1]) if len(sys.argv) > 1 else 80


def cell_byte(ch):
    if ch in GLYPHS:
        return bytes([GLYPHS[ch]])
    try:
        encoded = ch.encode("cp437")
    except UnicodeEncodeError:
        return b"?"
    return encoded if encoded[0] >= 0x20 else b"?"


def apply(codes, state):
    fg, bg = state
    numbers = [int(c) if c else 0 for c in codes.split(";")] if codes else [0]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            fg, bg = 7, 0
        elif 30 <= n <= 37:
            fg = n - 30
        elif 90 <= n <= 97:
            fg = n - 90 + 8
        elif n == 39:
            # Only blanks come in the terminal's default colour; they keep the colour before.
            pass
        elif 40 <= n <= 47:
            bg = n - 40
        elif 100 <= n <= 107:
            bg = n - 100 + 8
        elif n == 49:
            bg = 0
        elif n in (38, 48) and i + 2 < len(numbers) and numbers[i + 1] == 5:
            value = numbers[i + 2] if numbers[i + 2] < 16 else 7
            fg, bg = (value, bg) if n == 38 else (fg, value)
            i += 2
        i += 1
    return fg, bg


def attribute(state):
    fg, bg = state
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    if bg >= 8:
        parts.append("5")
    parts += [str(30 + fg % 8), str(40 + bg % 8)]
    return ("\x1b[" + ";".join(parts) + "m").encode("ascii")


def main():
    out = bytearray()
    state = (7, 0)
    for row, line in enumerate(sys.stdin.read().split("\n")[:-1] or [""]):
        out += b"\x1b[%d;1H" % (row + 1)
        written = None
        cells = 0
        pieces = SGR.split(line)
        # split gives text, codes, text, codes, ..., text.
        for i, piece in enumerate(pieces):
            if i % 2 == 1:
                state = apply(piece, state)
                continue
            for ch in piece:
                if written != state:
                    out += attribute(state)
                    written = state
                out += cell_byte(ch)
                cells += 1
        # capture-pane drops the blanks at a row's end; they carry the row's last attribute.
        if cells < WIDTH:
            if written != state:
                out += attribute(state)
            out += b" " * (WIDTH - cells)
    out += b"\x1b[0m"
    sys.stdout.buffer.write(bytes(out))


main()
