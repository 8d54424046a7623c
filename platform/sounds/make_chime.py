#!/usr/bin/python3
"""Writes the call board's order-ready chime, order_ready_chime.wav, beside this script.

A soft "ding-dong": two bell-like tones, E5 then C5 (a major third down, as a door chime), each a
fundamental with a few quickly fading partials, a 4 ms raised-cosine attack and an exponential decay;
the last 120 ms fade smoothly to silence so that the sound ends on zero. 48 kHz, 16-bit PCM, mono,
0.9 s. Standard library only and no randomness: the same script writes the same bytes.

    /usr/bin/python3 platform/sounds/make_chime.py            # rewrites the WAV
    /usr/bin/python3 platform/sounds/make_chime.py --check    # fails when the WAV is not what it writes
"""

import math
import os
import struct
import sys
import wave

RATE = 48000
DURATION = 0.90
PEAK = 0.6  # about -4.4 dBFS: clear on a TV's speakers, never harsh
ATTACK = 0.004
FADE_OUT = 0.120

# (start in seconds, fundamental in Hz, decay time constant of the fundamental in seconds)
TONES = [
    (0.00, 659.255, 0.32),  # ding: E5
    (0.30, 523.251, 0.26),  # dong: C5
]
# (ratio to the fundamental, relative amplitude, decay relative to the fundamental's): a soft bell, the
# upper partials die first so that the strike is bright and the tail is round.
PARTIALS = [
    (1.0, 1.00, 1.0),
    (2.0, 0.30, 0.45),
    (3.0, 0.10, 0.25),
    (4.16, 0.04, 0.15),
]

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "order_ready_chime.wav")


def raised_cosine(x):
    """0 at x <= 0, 1 at x >= 1, a smooth half cosine between."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def sample(t):
    value = 0.0
    for start, fundamental, decay in TONES:
        local = t - start
        if local < 0.0:
            continue
        envelope = raised_cosine(local / ATTACK)
        for ratio, amplitude, relative_decay in PARTIALS:
            value += (envelope * amplitude * math.exp(-local / (decay * relative_decay))
                      * math.sin(2.0 * math.pi * fundamental * ratio * local))
    return value * raised_cosine((DURATION - t) / FADE_OUT)


def render():
    count = int(round(DURATION * RATE))
    values = [sample(i / RATE) for i in range(count)]
    scale = PEAK / max(abs(v) for v in values)
    frames = bytearray()
    for v in values:
        frames += struct.pack("<h", int(round(v * scale * 32767.0)))
    return bytes(frames)


def wav_bytes(frames):
    import io

    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return buffer.getvalue()


def main(argv):
    data = wav_bytes(render())
    if "--check" in argv[1:]:
        with open(OUT, "rb") as existing:
            if existing.read() != data:
                sys.stderr.write("make_chime: %s is not what this script writes; run it again\n" % OUT)
                return 1
        return 0
    with open(OUT, "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
