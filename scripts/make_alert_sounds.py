#!/usr/bin/env python3
"""Makes the client's alert sounds, the project's own: a short two-note chime
for a new message ("NewMsg.mp3") and a ring for an incoming call
("calling.mp3", one ring of about two seconds; the player repeats it). Both
are synthesised here as 16-bit mono PCM and encoded with the lame encoder
(Debian package "lame"). The build copies resources/sounds/ beside the
program. Run it again after changing a sound."""

import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sounds")


def tone(freq, seconds, volume, decay):
    """A bell-like note: the tone and a soft octave, fading out."""
    n = int(RATE * seconds)
    attack = int(RATE * 0.006)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * (min(1.0, i / attack) if attack else 1.0)
        s = math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(2 * math.pi * 2 * freq * t)
        out.append(volume * env * s / 1.35)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix_at(base, part, start):
    offset = int(RATE * start)
    if len(base) < offset + len(part):
        base.extend([0.0] * (offset + len(part) - len(base)))
    for i, v in enumerate(part):
        base[offset + i] += v
    return base


def new_message():
    sound = silence(0.6)
    mix_at(sound, tone(880.0, 0.45, 0.55, 7.0), 0.0)
    mix_at(sound, tone(1318.5, 0.5, 0.5, 6.0), 0.12)
    return sound


def calling():
    sound = silence(2.0)
    # Two short bursts of a warm two-tone ring, then quiet until the repeat.
    for start in (0.0, 0.45):
        for freq in (659.3, 830.6):
            mix_at(sound, tone(freq, 0.38, 0.32, 3.0), start)
    return sound


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        with wave.open(wav, "wb") as f:
            f.setnchannels(1)
            f.setsampwidth(2)
            f.setframerate(RATE)
            f.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--tt", name, wav,
                        os.path.join(OUT, name + ".mp3")], check=True)


def main():
    write("NewMsg", new_message())
    write("calling", calling())
    print("sounds in", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
