#!/usr/bin/python3
"""Writes a copy of a font whose default digits are its tabular ones, under a new family name.

Qt before 6.6 cannot switch the "tnum" feature on, so numbers that change in place would shift
when drawn with proportional digits. Usage: make_tabular_font.py SOURCE TARGET FAMILY
"""
import sys

from fontTools.ttLib import TTFont


def tabular_mapping(font):
    mapping = {}
    gsub = font["GSUB"].table if "GSUB" in font else None
    if gsub is None or gsub.FeatureList is None:
        return mapping
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for subtable in lookup.SubTable:
                if lookup.LookupType == 7:
                    subtable = subtable.ExtSubTable
                mapping.update(getattr(subtable, "mapping", None) or {})
    return mapping


def equalize_digit_advances(font):
    # Some weights ship a tabular digit a few units off; widen them all to the widest.
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    glyphs = {cmap[codepoint] for codepoint in range(ord("0"), ord("9") + 1) if codepoint in cmap}
    widest = max(metrics[glyph][0] for glyph in glyphs)
    for glyph in glyphs:
        metrics[glyph] = (widest, metrics[glyph][1])


def main(source, target, family):
    font = TTFont(source)
    mapping = tabular_mapping(font)
    digits = range(ord("0"), ord("9") + 1)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for codepoint in digits:
            glyph = table.cmap.get(codepoint)
            if glyph in mapping:
                table.cmap[codepoint] = mapping[glyph]
    equalize_digit_advances(font)
    original = font["name"].getDebugName(16) or font["name"].getDebugName(1).split(" ")[0]
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 16, 21):
            record.string = record.toUnicode().replace(original, family)
        elif record.nameID == 6:
            record.string = record.toUnicode().replace(original, family.replace(" ", ""))
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
