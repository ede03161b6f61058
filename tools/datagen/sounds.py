"""The sound effects of the game and its controls, synthesised with numpy and encoded as Ogg
Vorbis under data/sounds/, with a manifest (data/sounds/manifest.txt) naming every effect and
its file. Every effect is brought to one loudness; the loudness report is printed, and the
generator fails when an effect leaves the bounds.

    sounds.py --check <data folder>   measures the committed files and prints the report
"""
import math
import os
import sys

import numpy as np

from audio import RATE, Bounds, decode_ogg, encode_ogg, normalise

# One loudness for every effect: the loudest 50 ms at RMS_TARGET dBFS, peaks below PEAK_LIMIT.
RMS_TARGET = -15.0
PEAK_LIMIT = -2.0
# What the report holds every effect to (tests/data/sound_set_test.cpp holds the same): first and
# last samples near silence, no click; at most two seconds.
BOUNDS = Bounds("sound effects", 0.05, -1.0, (-17.0, -13.0), -40.0, (0.02, 2.0))
QUALITY = 3


# --- building blocks -------------------------------------------------------------------------

def seconds(n):
    return np.arange(int(RATE * n)) / RATE


def silence(n):
    return np.zeros(int(RATE * n))


def envelope(length, attack=0.005, decay=0.2):
    """An attack ramp and an exponential decay (time constant `decay`) over `length` seconds."""
    t = seconds(length)
    env = np.exp(-t / decay)
    a = max(1, int(RATE * attack))
    env[:a] *= np.linspace(0.0, 1.0, a, endpoint=False)
    return env


def fade_ends(signal, head=0.002):
    """Ramps both ends to silence: a short ramp in, so attacks keep their edge, and a longer one
    out (a fifth of the sound, at most 40 ms), so cut-off decays do not click."""
    out = signal.copy()
    h, t = int(RATE * head), min(int(RATE * 0.04), len(out) // 5)
    out[:h] *= np.linspace(0.0, 1.0, h)
    out[-t:] *= np.linspace(1.0, 0.0, t)
    # A few milliseconds of silence around it keep the encoder's smearing of sharp attacks off the
    # first and last samples.
    return np.concatenate((silence(0.012), out, silence(0.012)))


def sweep_phase(f0, f1, length, curve=1.0):
    """The phase of a glide from f0 to f1 Hz (exponential, shaped by curve)."""
    t = seconds(length)
    x = (t / length) ** curve
    freq = f0 * (f1 / f0) ** x
    return 2 * math.pi * np.cumsum(freq) / RATE


def tone(freq, length, partials=(1.0,), decay=0.3, attack=0.004, detune=0.0):
    """Additive tone: partial k at k times the frequency, higher partials dying faster."""
    t = seconds(length)
    out = np.zeros_like(t)
    for k, amp in enumerate(partials, 1):
        f = freq * k * (1 + detune * (k - 1))
        out += amp * np.sin(2 * math.pi * f * t) * np.exp(-t * k / (decay * 2))
    return out * envelope(length, attack, decay)


def bell(freq, length, index=2.0, ratio=1.41, decay=0.4):
    """FM bell: the modulation index dies away faster than the tone."""
    t = seconds(length)
    mod = index * np.exp(-t / (decay * 0.4)) * np.sin(2 * math.pi * freq * ratio * t)
    return np.sin(2 * math.pi * freq * t + mod) * envelope(length, 0.002, decay)


def glide(f0, f1, length, decay=0.2, curve=1.0, harmonics=(1.0, 0.3)):
    phase = sweep_phase(f0, f1, length, curve)
    out = sum(a * np.sin(k * phase) for k, a in enumerate(harmonics, 1))
    return out * envelope(length, 0.004, decay)


def lowpass(signal, cutoff, taps=101):
    """Windowed-sinc FIR low-pass."""
    n = np.arange(taps) - (taps - 1) / 2
    h = np.sinc(2 * cutoff / RATE * n) * np.hamming(taps)
    h /= h.sum()
    return np.convolve(signal, h, mode="same")


def bandpass(signal, low, high, taps=151):
    return lowpass(signal, high, taps) - lowpass(signal, low, taps)


def noise(length, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, int(RATE * length))


def swept_noise(length, low0, low1, width, seed, steps=12):
    """Band-passed noise whose band glides from low0 to low1 Hz: a whoosh."""
    src = noise(length, seed)
    out = np.zeros_like(src)
    n = len(src)
    edges = np.linspace(0, n, steps + 1).astype(int)
    for i in range(steps):
        f = low0 * (low1 / low0) ** (i / max(1, steps - 1))
        band = bandpass(src, f, f + width)
        win = np.zeros(n)
        a, b = edges[i], edges[i + 1]
        # Overlapping raised-cosine windows so the steps blend.
        pad = (b - a) // 2
        lo, hi = max(0, a - pad), min(n, b + pad)
        win[lo:hi] = np.hanning(hi - lo)
        out += band * win
    return out


def place(length, *events):
    """Mixes (start seconds, signal) pairs into a signal `length` seconds long."""
    out = silence(length)
    for start, sig in events:
        i = int(RATE * start)
        j = min(len(out), i + len(sig))
        out[i:j] += sig[:j - i]
    return out


def hump(length, rise=0.4):
    """A swell: up over `rise` of the length, down over the rest."""
    n = int(RATE * length)
    r = max(1, int(n * rise))
    return np.concatenate((np.sin(np.linspace(0, math.pi / 2, r)) ** 2,
                           np.cos(np.linspace(0, math.pi / 2, n - r)) ** 2))


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def arpeggio(notes, step, length, voice):
    return place(length, *[(i * step, voice(note(m))) for i, m in enumerate(notes)])


def click(length, freq, seed, decay=0.008):
    body = np.sin(2 * math.pi * freq * seconds(length)) + 0.5 * noise(length, seed)
    return lowpass(body, freq * 3) * envelope(length, 0.0005, decay)


# --- the effects -----------------------------------------------------------------------------

def rotate():
    whoosh = swept_noise(0.2, 500, 1800, 700, 11) * hump(0.2, 0.5)
    return whoosh + 0.3 * place(0.2, (0.13, tone(1568, 0.07, (1, 0.2), 0.03)))


def fall_cell():
    return glide(880, 440, 0.13, 0.05, 0.7)


def arrive_cell():
    return glide(330, 520, 0.12, 0.04) + 0.3 * tone(1040, 0.12, (1,), 0.03)


def board_arrive():
    whoosh = swept_noise(0.9, 200, 900, 500, 12) * hump(0.9, 0.6)
    chord = sum(tone(note(m), 0.9, (1, 0.4, 0.1), 0.5, attack=0.3) for m in (60, 64, 67, 72))
    return 0.7 * whoosh + 0.25 * chord


def chain_submit():
    return arpeggio((76, 79, 84), 0.06, 0.55, lambda f: bell(f, 0.4, 1.5, 2.0, 0.2))


def comb_submit():
    sparkle = arpeggio((84, 88, 91, 96), 0.05, 0.75, lambda f: bell(f, 0.5, 1.2, 3.0, 0.18))
    pad = sum(tone(note(m), 0.75, (1, 0.3), 0.3, attack=0.02) for m in (72, 76, 79))
    return sparkle + 0.35 * pad


def butterfly_arrive():
    t = seconds(0.6)
    flutter = 0.5 + 0.5 * np.sin(2 * math.pi * 18 * t)
    trill = np.where(np.sin(2 * math.pi * 9 * t) > 0, note(88), note(91))
    phase = 2 * math.pi * np.cumsum(trill) / RATE
    return np.sin(phase) * flutter * hump(0.6, 0.3) * 0.8


def butterfly_submit():
    return place(0.45, (0.0, bell(note(83), 0.2, 1.0, 3.5, 0.08)), (0.07, bell(note(88), 0.38, 1.0, 3.5, 0.15)))


def dead():
    low = glide(300, 140, 0.6, 0.25, 1.0, (1.0, 0.5, 0.25))
    return lowpass(low, 1200) + 0.3 * glide(356, 166, 0.6, 0.25)


def ill():
    t = seconds(0.5)
    wobble = 2 * math.pi * np.cumsum(note(67) * (1 - 0.08 * t) * (1 + 0.03 * np.sin(2 * math.pi * 7 * t))) / RATE
    return (np.sin(wobble) + 0.3 * np.sin(2 * wobble + 0.5)) * envelope(0.5, 0.02, 0.25)


def gather_petalines():
    return glide(note(72), note(79), 0.3, 0.12, 0.5) + 0.4 * bell(note(91), 0.3, 0.8, 2.0, 0.1)


def gather_petalines_detonate():
    pop = lowpass(noise(0.6, 13), 2500) * envelope(0.6, 0.001, 0.05)
    return pop + 0.7 * place(0.6, (0.02, bell(note(84), 0.55, 2.5, 1.5, 0.25)))


def gather_petalines_level_complete():
    voice = lambda f: bell(f, 0.9, 1.4, 2.0, 0.35) + 0.3 * tone(f, 0.9, (1, 0.2), 0.35)
    return arpeggio((72, 76, 79, 84), 0.11, 1.3, voice)


def highlight_cells():
    t = seconds(0.5)
    shimmer = sum(np.sin(2 * math.pi * note(m) * t * (1 + 0.002 * np.sin(2 * math.pi * 6 * t)))
                  for m in (91, 95, 98))
    return shimmer * hump(0.5, 0.25) * 0.5


def survival_gold_tick():
    return click(0.06, 2400, 14, 0.01) + 0.3 * tone(3200, 0.06, (1,), 0.015)


def web_submit():
    crackle = noise(0.35, 15)
    crackle = np.where(np.abs(crackle) > 0.93, crackle, 0.0)
    tear = bandpass(noise(0.35, 16), 1500, 4500) * envelope(0.35, 0.01, 0.1)
    return tear + 2.5 * lowpass(crackle, 5000) * envelope(0.35, 0.001, 0.15)


def weed_submit():
    rustle = bandpass(noise(0.3, 17), 2500, 7000) * hump(0.3, 0.2)
    thunk = glide(180, 90, 0.3, 0.06)
    return 0.7 * rustle + thunk


def remove_board():
    return swept_noise(0.6, 1600, 250, 600, 18) * hump(0.6, 0.3)


def cut():
    snip = lambda seed: bandpass(noise(0.05, seed), 3000, 8000) * envelope(0.05, 0.0005, 0.01) + \
        0.5 * bell(2800, 0.05, 3.0, 2.7, 0.015)
    return place(0.3, (0.0, snip(19)), (0.12, snip(20)))


def heal_all():
    voice = lambda f: bell(f, 0.5, 0.8, 2.0, 0.25)
    sparkle = arpeggio((72, 76, 79, 84, 88, 91), 0.07, 0.95, voice)
    return sparkle + 0.3 * sum(tone(note(m), 0.95, (1, 0.2), 0.5, attack=0.2) for m in (60, 67))


def heal_all_ill():
    voice = lambda f: bell(f, 0.5, 0.6, 2.0, 0.25)
    sparkle = arpeggio((69, 72, 76, 81, 84), 0.08, 0.85, voice)
    return sparkle + 0.3 * sum(tone(note(m), 0.85, (1, 0.2), 0.45, attack=0.2) for m in (57, 64))


def wait():
    voice = lambda f: tone(f, 0.45, (1, 0.5, 0.25, 0.1), 0.25)
    return place(0.75, (0.0, voice(note(79))), (0.25, voice(note(74))))


def order():
    voice = lambda f: tone(f, 0.18, (1, 0.6, 0.3), 0.08, attack=0.01)
    return place(0.35, (0.0, voice(note(69))), (0.11, voice(note(76))))


def comb():
    rustle = bandpass(noise(0.4, 21), 2000, 6000) * hump(0.4, 0.2) * 0.5
    return rustle + place(0.4, (0.1, bell(note(86), 0.3, 1.0, 2.0, 0.12)))


def coin(f, seed):
    ring = bell(f, 0.3, 2.0, 2.76, 0.09) + 0.5 * bell(f * 1.5, 0.3, 1.0, 2.76, 0.06)
    return ring + 0.4 * click(0.3, 5000, seed, 0.003)


def gold():
    return place(0.38, (0.0, coin(2093, 22)), (0.08, coin(2637, 23)))


def gather_gold():
    starts = (0.0, 0.09, 0.16, 0.26, 0.33, 0.45)
    freqs = (2093, 2349, 2637, 2349, 2794, 3136)
    return place(0.85, *[(s, 0.7 * coin(f, 30 + i)) for i, (s, f) in enumerate(zip(starts, freqs))])


def salute_shoot():
    whistle = glide(700, 2400, 0.6, 10.0, 1.5, (1.0,)) * hump(0.6, 0.8)
    hiss = bandpass(noise(0.6, 24), 2000, 6000) * hump(0.6, 0.1)
    return 0.6 * whistle + 0.4 * hiss


def salute_explosion():
    boom = lowpass(noise(1.3, 25), 400, 301) * envelope(1.3, 0.003, 0.25)
    sparks = noise(1.3, 26)
    sparks = np.where(np.abs(sparks) > 0.985, sparks, 0.0)
    sparks = bandpass(sparks, 2000, 8000) * np.exp(-seconds(1.3) / 0.5)
    return boom + 2.5 * sparks


def move_text_start():
    return swept_noise(0.4, 400, 2200, 800, 27) * hump(0.4, 0.7)


def move_text_fin():
    thump = glide(150, 70, 0.4, 0.07)
    return thump + 0.4 * place(0.4, (0.01, bell(note(79), 0.38, 1.0, 2.0, 0.14)))


def button_activated():
    return tone(note(96), 0.05, (1, 0.2), 0.012, attack=0.001)


def button_deactivated():
    return tone(note(91), 0.04, (1,), 0.01, attack=0.001)


def button_selected():
    return click(0.06, 1800, 28, 0.012) + 0.4 * tone(note(84), 0.06, (1, 0.3), 0.02, attack=0.001)


def button_deselected():
    return click(0.05, 1300, 29, 0.009)


def slider():
    return tone(note(81), 0.3, (1, 0.35, 0.1), 0.1, attack=0.005)


def logo_bloom():
    """The maker's 3D logo: a breath of air as the petals open, a rising harp figure, and a bell
    chord as the flower's heart appears (0.85 s in, where the scene puts it)."""
    length = 1.85
    air = swept_noise(0.7, 300, 1400, 500, 41) * hump(0.7, 0.6) * 0.35
    harp = arpeggio((67, 71, 74, 79), 0.14, 1.0, lambda f: tone(f, 0.6, (1, 0.4, 0.15), 0.25)) * 0.45
    chord = sum(bell(note(m), 1.0, 1.2, 2.0, 0.45) for m in (79, 83, 86)) * 0.5
    return place(length, (0.0, air), (0.12, harp), (0.85, chord))


# The effects by file (under data/sounds/, without ".ogg"), each with what plays it.
EFFECTS = [
    ("board/rotate", rotate, "the rotation of three cells"),
    ("board/fall_cell", fall_cell, "a cell starts falling"),
    ("board/arrive_cell", arrive_cell, "a new cell arrives"),
    ("board/board_arrive", board_arrive, "the board slides in at the level's start"),
    ("board/chain_submit", chain_submit, "each step of a chain"),
    ("board/comb_submit", comb_submit, "a bouquet pattern is matched"),
    ("board/butterfly_arrive", butterfly_arrive, "a butterfly lands"),
    ("board/butterfly_submit", butterfly_submit, "a butterfly is collected"),
    ("board/ill", ill, "a flower falls ill"),
    ("board/dead", dead, "a flower dies"),
    ("board/gather_petalines", gather_petalines, "a gathered petal lands in its slot"),
    ("board/gather_petalines_detonate", gather_petalines_detonate, "a gathered kind is complete"),
    ("board/gather_petalines_level_complete", gather_petalines_level_complete, "the gathering goal is reached"),
    ("board/highlight_cells", highlight_cells, "the hint highlights cells"),
    ("board/survival_gold_tick", survival_gold_tick, "survival mode takes a coin"),
    ("board/web_submit", web_submit, "a chain tears webs"),
    ("board/weed_submit", weed_submit, "a weed is cleared"),
    ("bonuses/remove_board", remove_board, "the bonus bar slides out"),
    ("bonuses/cut", cut, "the cut bonus"),
    ("bonuses/heal_all", heal_all, "the heal-all bonus"),
    ("bonuses/heal_all_ill", heal_all_ill, "the heal-all-ill bonus"),
    ("bouquets/wait", wait, "a buyer arrives"),
    ("bouquets/order", order, "a buyer asks to order"),
    ("bouquets/comb", comb, "a buyer shows the order"),
    ("bouquets/gold", gold, "a buyer shows the payment"),
    ("bouquets/gather_gold", gather_gold, "the payment is collected"),
    ("level_complete/salute_shoot", salute_shoot, "a firework rises"),
    ("level_complete/salute_explosion", salute_explosion, "a firework bursts"),
    ("level_complete/move_text_start", move_text_start, "the level-complete text starts moving"),
    ("level_complete/move_text_fin", move_text_fin, "the level-complete text stops"),
    ("buttons/activated", button_activated, "the pointer enters a button"),
    ("buttons/deactivated", button_deactivated, "the pointer leaves a button"),
    ("buttons/selected", button_selected, "a button is pressed"),
    ("buttons/deselected", button_deselected, "a button is released"),
    ("options/slider", slider, "the options screen's volume test sound"),
]
# Effects that lie beside the 3D scene that plays them (the scene loader looks there), by their
# path under data/.
SCENE_EFFECTS = [
    ("logo/veltomark3d/bloom_0", logo_bloom, "the maker's 3D logo opens (its scene's sound)"),
]

# The skin's sound paths (relative to data/): the buttons' state sounds and the test sound.
BUTTON_STATE_SOUND = "sounds/buttons/%state%"
SLIDER_SOUND = "sounds/options/slider"


def manifest_text():
    lines = ["# The sound effects of the game and its controls: the file, then what plays it.",
             "# Generated by tools/make-data; edit the generator, not this file."]
    lines += ["data/sounds/%s.ogg\t%s" % (name, what) for name, _, what in EFFECTS]
    lines += ["data/%s.ogg\t%s" % (path, what) for path, _, what in SCENE_EFFECTS]
    return "\n".join(lines) + "\n"


def generate(data_dir):
    folder = os.path.join(data_dir, "sounds")
    decoded = []
    for name, make, path in _effect_files(data_dir):
        signal = normalise(fade_ends(make()), RMS_TARGET, PEAK_LIMIT)
        encode_ogg(signal, path, QUALITY)
        decoded.append((name, decode_ogg(path)))
    with open(os.path.join(folder, "manifest.txt"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + manifest_text().encode("utf-8"))
    if not BOUNDS.report(decoded):
        raise SystemExit("sound effects out of their loudness bounds")


def _effect_files(data_dir):
    """(name, maker, file) of every effect, the scenes' too."""
    return ([(name, make, os.path.join(data_dir, "sounds", name + ".ogg")) for name, make, _ in EFFECTS] +
            [(path, make, os.path.join(data_dir, path + ".ogg")) for path, make, _ in SCENE_EFFECTS])


def check(data_dir):
    files = [(name, decode_ogg(path)) for name, _, path in _effect_files(data_dir)]
    return BOUNDS.report(files)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(0 if check(sys.argv[2]) else 1)
    sys.exit(__doc__)
