#!/usr/bin/python3
"""Writes the plain OpenType font inside a WOFF2 file.

FreeType decompresses a WOFF2 font (Brotli) each time it opens it: once when the application
registers it and again when it first draws with it, at every start. Bundled unpacked, neither happens.
Usage: unpack_woff2.py SOURCE.woff2 TARGET
"""
import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1:]
    try:
        # The glyphs and tables as they are: nothing recomputed, no new timestamp.
        font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
        font.flavor = None
        font.save(target)
    except ImportError as error:
        sys.exit(f"unpack_woff2.py: {error} (WOFF2 needs Brotli: Debian python3-brotli, pip brotli)")


if __name__ == "__main__":
    main()
