"""The game's music: original tracks composed here by rule (chord progressions, a melody walking
over the chords from a seeded generator, bass, accompaniment and light percussion), written as
MIDI with mido, rendered with fluidsynth through Debian's General MIDI sound font and encoded as
Ogg Vorbis under data/music/, with the play list data/music/play_list.txt.

Every track starts and ends in silence (a short fade in, the reverb's tail faded out to zero), so
the player's wrap from the last track to the first, or a track played again, never clicks. The
generator prints a loudness report and fails when a track leaves its bounds.

    music.py --check <data folder>   measures the committed tracks and prints the report
"""
import math
import os
import subprocess
import sys
import tempfile

import mido
import numpy as np

from audio import RATE, Bounds, decode_ogg, encode_ogg, normalise

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
QUALITY = 2
RMS_TARGET = -19.0     # the loudest 3 s
PEAK_LIMIT = -2.0
# What the report holds every track to (tests/data/sound_set_test.cpp holds the same).
BOUNDS = Bounds("music", 3.0, -1.0, (-21.0, -17.0), -40.0, (60.0, 180.0))
TAIL = 3.0             # seconds rendered after the last note, for the reverb to die away
FADE_OUT = 2.0

MAJOR = (0, 2, 4, 5, 7, 9, 11)
TICKS = 480            # per beat


class Lcg:
    """A small fixed generator, so that the composition never depends on a library's choices."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n

    def pick(self, items):
        return items[self.next(len(items))]


class Track:
    """The settings of one piece."""

    def __init__(self, name, seed, tempo, beats, tonic, instruments, progressions, rhythms, drums, form):
        self.name, self.seed, self.tempo, self.beats, self.tonic = name, seed, tempo, beats, tonic
        self.instruments = instruments  # part -> General MIDI program
        self.progressions = progressions  # section letter -> chord degrees, one per bar
        self.rhythms = rhythms  # melody rhythms, each a list of (beat, length) in one bar
        self.drums = drums  # (beat, drum note, velocity) in one bar, or empty
        self.form = form  # section letters in order


def pitch(tonic, degree):
    """The MIDI note of a scale degree (any integer) of the major scale on `tonic`."""
    octave, step = divmod(degree, 7)
    return tonic + 12 * octave + MAJOR[step]


def chord_degrees(root):
    return (root, root + 2, root + 4)


def compose_melody(track, rng, progression, motif):
    """One section's melody as (bar, beat, length, degree) notes: chord tones on the strong beats,
    steps between them; the motif's rhythm repeats every two bars so phrases are recognisable."""
    notes = []
    degree = 7 + progression[0]
    for bar, root in enumerate(progression):
        rhythm = motif[bar % len(motif)]
        last_bar = bar == len(progression) - 1
        if last_bar:
            rhythm = [(0.0, float(track.beats))]
        tones = chord_degrees(root)
        for i, (beat, length) in enumerate(rhythm):
            if i == 0 or beat == int(beat) and int(beat) % 2 == 0:
                # Nearest chord tone in the melody's octave, sometimes the next one up or down.
                candidates = sorted((t + 7 * o for t in tones for o in (0, 1, 2)), key=lambda d: abs(d - degree))
                degree = candidates[min(rng.next(3), 1) if not last_bar else 0]
            else:
                degree += rng.pick((-1, 1, 1, -1, 2, -2))
            degree = max(2, min(11, degree))
            notes.append((bar, beat, length, degree))
    return notes


def section_events(track, rng, letter, start_bar, motifs):
    """The notes of one section: (part, start beat, length in beats, MIDI note, velocity)."""
    progression = track.progressions[letter]
    motif = motifs.setdefault(letter, [rng.pick(track.rhythms) for _ in range(2)])
    events = []
    b = track.beats
    for bar, beat, length, degree in compose_melody(track, rng, progression, motif):
        accent = 86 if beat == 0 else 74
        events.append(("melody", (start_bar + bar) * b + beat, length * 0.95, pitch(track.tonic, degree), accent))
    for bar, root in enumerate(progression):
        at = (start_bar + bar) * b
        for d in chord_degrees(root):
            events.append(("pad", at, b, pitch(track.tonic - 12, d), 48))
        # Bass: the root on the first beat, the fifth half way through the bar.
        events.append(("bass", at, b / 2 * 0.9, pitch(track.tonic - 24, root), 80))
        events.append(("bass", at + b / 2 if b % 2 == 0 else at + 2, b / 2 * 0.9 if b % 2 == 0 else 0.9,
                       pitch(track.tonic - 24, root + 4), 70))
        # Accompaniment: the chord broken in eighths, up and down.
        tones = [pitch(track.tonic - 12, d) for d in chord_degrees(root)] + [pitch(track.tonic, root)]
        order = tones + tones[-2:0:-1]
        for i in range(b * 2):
            events.append(("arp", at + i / 2, 0.45, order[i % len(order)], 58 if i % 2 == 0 else 48))
        for beat, drum, velocity in track.drums:
            events.append(("drums", at + beat, 0.25, drum, velocity))
    return events, len(progression)


def compose(track):
    rng = Lcg(track.seed)
    motifs = {}
    events = []
    bar = 0
    for letter in track.form:
        section, bars = section_events(track, rng, letter, bar, motifs)
        if letter == "intro":
            section = [e for e in section if e[0] in ("pad", "arp", "bass")]
        events += section
        bar += bars
    # The ending: the tonic chord held for a bar, the melody on the tonic.
    at = bar * track.beats
    for d in (0, 2, 4):
        events.append(("pad", at, track.beats, pitch(track.tonic - 12, d), 52))
    events.append(("melody", at, track.beats, pitch(track.tonic, 7), 80))
    events.append(("bass", at, track.beats, pitch(track.tonic - 24, 0), 80))
    return events, (bar + 1) * track.beats


CHANNELS = {"melody": 0, "pad": 1, "bass": 2, "arp": 3, "drums": 9}
VOLUMES = {"melody": 110, "pad": 70, "bass": 100, "arp": 80, "drums": 70}


def midi_file(track, events, total_beats):
    mid = mido.MidiFile(type=1, ticks_per_beat=TICKS)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(track.tempo), time=0))
    conductor.append(mido.MetaMessage("time_signature", numerator=track.beats, denominator=4, time=0))
    # An event after the tail keeps the renderer going while the reverb dies away.
    tail_ticks = int(total_beats * TICKS + TAIL * track.tempo / 60 * TICKS)
    conductor.append(mido.MetaMessage("marker", text="end", time=tail_ticks))
    mid.tracks.append(conductor)
    for part, channel in CHANNELS.items():
        if part == "drums" and not track.drums:
            continue
        messages = []
        for p, start, length, note, velocity in events:
            if p != part:
                continue
            on = int(round(start * TICKS))
            off = int(round((start + length) * TICKS))
            messages.append((on, 1, mido.Message("note_on", channel=channel, note=note, velocity=velocity)))
            messages.append((off, 0, mido.Message("note_off", channel=channel, note=note, velocity=0)))
        messages.sort(key=lambda m: (m[0], m[1], m[2].note))
        t = mido.MidiTrack()
        if part != "drums":
            t.append(mido.Message("program_change", channel=channel, program=track.instruments[part], time=0))
        t.append(mido.Message("control_change", channel=channel, control=7, value=VOLUMES[part], time=0))
        now = 0
        for tick, _, message in messages:
            t.append(message.copy(time=tick - now))
            now = tick
        mid.tracks.append(t)
    return mid


def render(mid):
    """The MIDI rendered by fluidsynth to a mono float signal."""
    with tempfile.TemporaryDirectory() as tmp:
        midi_path, raw = os.path.join(tmp, "song.mid"), os.path.join(tmp, "song.raw")
        mid.save(midi_path)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-T", "raw", "-O", "float",
                        "-F", raw, SOUND_FONT, midi_path], check=True, stdout=subprocess.DEVNULL)
        stereo = np.fromfile(raw, dtype="<f4").astype(np.float64)
    return stereo.reshape(-1, 2).mean(axis=1)


def loop_ready(signal):
    """Starts and ends the track in silence: a 10 ms fade in, the last seconds faded out to zero."""
    out = signal.copy()
    head, tail = int(RATE * 0.01), int(RATE * FADE_OUT)
    out[:head] *= np.linspace(0.0, 1.0, head)
    out[-tail:] *= np.cos(np.linspace(0.0, math.pi / 2, tail)) ** 2
    return np.concatenate((out, np.zeros(int(RATE * 0.02))))


TRACKS = [
    # The main menu: an unhurried waltz in F, flute over strings and harp.
    Track("menu", 0x51A7, 92, 3, 65,
          {"melody": 73, "pad": 49, "bass": 32, "arp": 46},
          {"intro": [0, 3], "A": [0, 4, 5, 3, 0, 1, 4, 4], "B": [3, 4, 2, 5, 1, 4, 0, 4],
           "C": [5, 3, 0, 4, 5, 1, 4, 0]},
          [[(0, 2), (2, 1)], [(0, 1), (1, 1), (2, 1)], [(0, 1.5), (1.5, 0.5), (2, 1)], [(0, 3)]],
          [], ["intro", "A", "B", "A", "C", "A"]),
    # The map: a light walk in G, marimba over nylon guitar, with a shaker.
    Track("map", 0x3A9, 104, 4, 67,
          {"melody": 12, "pad": 89, "bass": 32, "arp": 24},
          {"intro": [0, 4], "A": [0, 3, 4, 0, 5, 3, 1, 4], "B": [3, 0, 3, 4, 5, 2, 3, 4],
           "C": [0, 5, 3, 4, 0, 5, 1, 4]},
          [[(0, 1), (1, 1), (2, 2)], [(0, 0.5), (0.5, 0.5), (1, 1), (2, 1), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 2)],
           [(0, 2), (2, 1), (3, 1)]],
          [(0, 36, 60), (1, 70, 40), (1.5, 70, 30), (2, 36, 50), (3, 70, 40), (3.5, 70, 30)],
          ["intro", "A", "A", "B", "C", "A"]),
    # The levels: a bright, steady tune in C, vibraphone and celesta over electric piano and drums.
    Track("levels", 0xB10E, 112, 4, 60,
          {"melody": 11, "pad": 4, "bass": 33, "arp": 8},
          {"intro": [0, 5], "A": [0, 5, 3, 4, 0, 5, 1, 4], "B": [5, 3, 0, 4, 5, 3, 1, 4],
           "C": [3, 4, 2, 5, 3, 4, 0, 4]},
          [[(0, 1), (1, 0.5), (1.5, 0.5), (2, 2)], [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)],
           [(0, 2), (2, 1), (3, 1)], [(0, 1), (1, 1), (2, 1), (3, 1)]],
          [(0, 36, 70), (1, 38, 45), (2, 36, 60), (2.5, 36, 40), (3, 38, 45)]
          + [(i / 2, 42, 38 if i % 2 else 48) for i in range(8)],
          ["intro", "A", "B", "A", "C", "B", "A"]),
]


def generate(data_dir):
    folder = os.path.join(data_dir, "music")
    decoded = []
    for track in TRACKS:
        events, beats = compose(track)
        signal = normalise(loop_ready(render(midi_file(track, events, beats))), RMS_TARGET, PEAK_LIMIT, BOUNDS.window)
        path = os.path.join(folder, track.name + ".ogg")
        encode_ogg(signal, path, QUALITY)
        decoded.append((track.name, decode_ogg(path)))
    # Read with the pak file functions line by line and handed to the music loader as they
    # stand: no byte-order mark, one path a line.
    with open(os.path.join(folder, "play_list.txt"), "wb") as f:
        f.write("".join("data/music/%s.ogg\n" % t.name for t in TRACKS).encode("ascii"))
    if not BOUNDS.report(decoded):
        raise SystemExit("music out of its loudness bounds")


def check(data_dir):
    return BOUNDS.report([(t.name, decode_ogg(os.path.join(data_dir, "music", t.name + ".ogg"))) for t in TRACKS])


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(0 if check(sys.argv[2]) else 1)
    sys.exit(__doc__)
