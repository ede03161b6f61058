#!/usr/bin/python3
"""Records a demo of the real game in a real X window with synthetic input.

The game records every run: on exit it writes "kitapp.dmo" into its per-user folder. This module
starts build/bin/petalines on an X display (an Xvfb it starts itself unless DISPLAY names one) with
a fresh user folder, drives it with XTest input, waits for it to end and collects the demo and
the end state that the demo tests compare a replay with:

    <out>/<name>.dmo      the demo
    <out>/<name>.end/     the user's files the run left (see END_FILES), byte for byte but for
                          the user folder's path, which is written "<user folder>"

A session script gives the steps as a function of a Session (see short_session.py). With
--start-from <folder of an earlier <name>.end> the run starts from those files (a session that
continues after a restart).
"""
import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
USER_FOLDER = os.path.join("Veltomark", "Petalines")
# The per-user files a replay must reproduce, relative to USER_FOLDER: the players, their saved
# games and flags, the high scores and the user's options. Left out: the demo itself, the
# registry (a replay answers registry reads from the demo and writes none), the web statistics'
# random user id, the resource manager's timings and caches.
END_FILES = ("profiles", os.path.join("veltomark", "config"))
SCREEN = (1024, 768)
# The saved files hold the user folder's absolute path (the players' list names each player's
# folder): the end state keeps this in its place, so that another folder compares alike.
USER_TOKEN = b"<user folder>"


def replace_prefixed_strings(data, old, new):
    """Rewrites every counted string of an object stream (a 32-bit little-endian length, then
    the bytes) that begins with `old` to begin with `new`, its length adjusted."""
    out = bytearray(data)
    at = 0
    while True:
        at = out.find(old, at)
        if at < 0:
            return bytes(out)
        if at >= 4:
            length = int.from_bytes(out[at - 4:at], "little")
            if length >= len(old) and at + length <= len(out):
                out[at - 4:at] = (length - len(old) + len(new)).to_bytes(4, "little")
                out[at:at + len(old)] = new
                at += len(new)
                continue
        at += len(old)


def copy_tree_replacing(source, target, old, new):
    """Copies the folder's files, rewriting the user folder's path in each (see above)."""
    for folder, _, files in os.walk(source):
        out = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(out, exist_ok=True)
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            with open(os.path.join(out, name), "wb") as f:
                f.write(replace_prefixed_strings(data, old, new))


class XInput:
    """Synthetic mouse and keyboard input through the XTest extension."""

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            sys.exit("cannot open the X display " + os.environ.get("DISPLAY", ""))

    def key(self, name):
        """A key, or a chord such as "Alt_L+F4" (pressed in order, released in reverse)."""
        codes = [self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(part.encode())) for part in name.split("+")]
        for down, order in ((1, codes), (0, codes[::-1])):
            for code in order:
                self.t.XTestFakeKeyEvent(self.d, code, down, 0)
                self.x.XFlush(self.d)
                time.sleep(0.05)

    def type(self, text):
        for c in text:
            self.key(c)

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XFlush(self.d)
        time.sleep(0.1)

    def click(self, x, y, button=1):
        self.move(x, y)
        for down in (1, 0):
            self.t.XTestFakeButtonEvent(self.d, button, down, 0)
            self.x.XFlush(self.d)
            time.sleep(0.1)


class Session:
    """One run of the game: its folders, its log, and the input that drives it."""

    def __init__(self, work, program):
        self.work = work
        self.program = program
        self.data = os.path.join(work, "data")
        self.log = os.path.join(os.path.dirname(program), "petalines.log")
        self.input = None
        self.process = None

    def start(self):
        run = os.path.join(self.work, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        env = dict(os.environ, XDG_DATA_HOME=self.data, XDG_RUNTIME_DIR=run)
        for name in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "PETALINES_QUIT_AFTER_FRAMES"):
            env.pop(name, None)
        # The log of an earlier run would answer the first waits.
        if os.path.exists(self.log):
            os.remove(self.log)
        self.process = subprocess.Popen([self.program], cwd=os.path.dirname(self.program), env=env,
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.work, "stderr.txt"), "w"))
        self.input = XInput()

    def log_text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, count=1, timeout=60):
        """Waits until the log holds the text `count` times, then lets the screen settle a moment."""
        end = time.time() + timeout
        while self.log_text().count(text) < count:
            if self.process.poll() is not None:
                sys.exit("the game ended while waiting for: " + text)
            if time.time() > end:
                sys.exit("timed out waiting for: " + text)
            time.sleep(0.2)
        time.sleep(1.0)

    def click(self, x, y, pause=1.0):
        self.input.click(x, y)
        time.sleep(pause)

    def rclick(self, x, y, pause=1.0):
        self.input.click(x, y, 3)
        time.sleep(pause)

    def key(self, name, pause=1.0):
        self.input.key(name)
        time.sleep(pause)

    def type(self, text, pause=0.5):
        self.input.type(text)
        time.sleep(pause)

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.send_signal(signal.SIGTERM)
            sys.exit("the game did not end by itself")


def start_xvfb():
    """A private Xvfb of the game's full-screen size; its process and display name."""
    for number in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number):
            display = ":%d" % number
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % SCREEN],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    return xvfb, display
                time.sleep(0.1)
            xvfb.terminate()
    sys.exit("cannot start Xvfb")


def record(name, steps, description=None):
    """Parses the command line, runs the session and stores its demo and end state."""
    parser = argparse.ArgumentParser(description=description or "Records the demo " + name)
    parser.add_argument("--out", default=os.path.join(REPO, "tests", "petalines", "demos"),
                        help="folder that receives <name>.dmo and <name>.end/")
    parser.add_argument("--program", default=os.path.join(REPO, "build", "bin", "petalines"))
    parser.add_argument("--start-from", help="an earlier demo's .end folder: the user's files to start with")
    parser.add_argument("--keep", action="store_true", help="keep the run's temporary folder")
    args = parser.parse_args()

    xvfb = None
    if not os.environ.get("DISPLAY"):
        xvfb, os.environ["DISPLAY"] = start_xvfb()
    work = tempfile.mkdtemp(prefix="demo_" + name + "_")
    try:
        session = Session(work, os.path.abspath(args.program))
        user = os.path.join(session.data, USER_FOLDER)
        os.makedirs(user)
        if args.start_from:
            copy_tree_replacing(args.start_from, user, USER_TOKEN, user.encode())
        session.start()
        steps(session)
        code = session.wait_exit()
        if code != 0:
            sys.exit("the game ended with status %d" % code)
        shutil.copy(session.log, os.path.join(work, "petalines.log"))
        os.makedirs(args.out, exist_ok=True)
        shutil.copy(os.path.join(user, "kitapp.dmo"), os.path.join(args.out, name + ".dmo"))
        end = os.path.join(args.out, name + ".end")
        shutil.rmtree(end, ignore_errors=True)
        for part in END_FILES:
            if os.path.exists(os.path.join(user, part)):
                copy_tree_replacing(os.path.join(user, part), os.path.join(end, part), user.encode(), USER_TOKEN)
        print("recorded %s.dmo and %s.end/ in %s (log: %s)" % (name, name, args.out,
                                                                os.path.join(work, "petalines.log")))
    finally:
        if xvfb:
            xvfb.terminate()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
