"""Shared audio helpers of the sound and music generators: reproducible Ogg Vorbis encoding with
oggenc, decoding with oggdec, and the loudness measures both generators and their checks use.

Signals are numpy float64 arrays in -1..1, mono. Loudness is measured as the peak and as the
loudest RMS over a short window, in dBFS, so a short click and a long chord compare alike.
"""
import math
import os
import subprocess
import tempfile
import zlib

import numpy as np

RATE = 22050


def db(x):
    return 20.0 * math.log10(max(x, 1e-9))


def peak_db(signal):
    return db(float(np.max(np.abs(signal)))) if len(signal) else -180.0


def window_rms_db(signal, seconds=0.05):
    """The loudest RMS over any window of the given length (the whole signal when shorter)."""
    n = max(1, min(len(signal), int(RATE * seconds)))
    power = np.concatenate(([0.0], np.cumsum(signal.astype(np.float64) ** 2)))
    means = (power[n:] - power[:-n]) / n
    return db(math.sqrt(float(np.max(means))))


def edge_db(signal, samples=3):
    """The louder RMS of the first and the last few samples: a sound that starts or ends away from
    silence clicks."""
    n = max(1, min(len(signal), samples))
    head = math.sqrt(float(np.mean(signal[:n] ** 2)))
    tail = math.sqrt(float(np.mean(signal[-n:] ** 2)))
    return db(max(head, tail))


def normalise(signal, rms_target_db, peak_limit_db, window=0.05):
    """Scales the signal to the loudest-window RMS target; peaks above the limit are rounded off
    with a soft clipper (repeated, since clipping lowers the RMS a little)."""
    limit = 10 ** (peak_limit_db / 20.0)
    out = signal.astype(np.float64)
    for _ in range(6):
        out = out * 10 ** ((rms_target_db - window_rms_db(out, window)) / 20.0)
        if np.max(np.abs(out)) > limit:
            out = limit * np.tanh(out / limit)
    return out


def to_int16(signal):
    return np.clip(np.round(signal * 32767.0), -32768, 32767).astype("<i2")


def encode_ogg(signal, path, quality, rate=RATE):
    """Encodes a mono signal with oggenc; the stream's serial number comes from the file name, so
    that two runs write the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    serial = zlib.crc32(os.path.basename(path).encode("ascii")) & 0x7FFFFFFF
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "in.raw")
        to_int16(signal).tofile(raw)
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(rate), "--raw-endianness", "0",
                        "-q", str(quality), "-s", str(serial), "-o", path, raw], check=True)


def decode_ogg(path):
    """The file's samples as a float signal (mono files; a stereo file is mixed down)."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "out.raw")
        subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", raw, path], check=True)
        samples = np.fromfile(raw, dtype="<i2").astype(np.float64) / 32768.0
    info = subprocess.run(["ogginfo", path], check=True, capture_output=True, text=True).stdout
    if "Channels: 2" in info:
        samples = samples.reshape(-1, 2).mean(axis=1)
    return samples


class Bounds:
    """The loudness bounds a set of files is held to: the peak, the loudest RMS over `window`
    seconds, the edges (so that a sound or a loop does not click) and the length."""

    def __init__(self, what, window, peak, loudness, edge, length):
        self.what, self.window, self.peak, self.loudness, self.edge, self.length = \
            what, window, peak, loudness, edge, length

    def measure(self, signal):
        return {"peak": peak_db(signal), "rms": window_rms_db(signal, self.window), "edge": edge_db(signal),
                "length": len(signal) / RATE}

    def faults(self, m):
        out = []
        if m["peak"] > self.peak:
            out.append("peak above %.1f dBFS" % self.peak)
        if not self.loudness[0] <= m["rms"] <= self.loudness[1]:
            out.append("loudness outside %.1f..%.1f dBFS" % self.loudness)
        if m["edge"] > self.edge:
            out.append("start or end above %.1f dBFS: it clicks" % self.edge)
        if not self.length[0] <= m["length"] <= self.length[1]:
            out.append("length outside %.2f..%.1f s" % self.length)
        return out

    def report(self, files):
        """Prints the loudness report of (name, signal) pairs; False when any is out of bounds."""
        print("%s: peak <= %.1f dBFS, loudest %g s %.1f..%.1f dBFS, edges <= %.1f dBFS, %.2f..%.1f s"
              % ((self.what, self.peak, self.window) + self.loudness + (self.edge,) + self.length))
        ok = True
        for name, signal in files:
            m = self.measure(signal)
            bad = self.faults(m)
            ok = ok and not bad
            print("  %-40s %6.2f s  peak %6.1f  rms %6.1f  edges %6.1f  %s"
                  % (name, m["length"], m["peak"], m["rms"], m["edge"], "; ".join(bad) or "ok"))
        return ok
