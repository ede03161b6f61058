"""Drives the real game in an X window with synthetic input (XTest), as a player would.

A session script starts the program with its own user-data folder, waits on the lines the game
writes to its log (or on the picture) instead of fixed pauses, and clicks and types at places given
in the game's own 800 x 600 coordinates; they are scaled to the window, which fills the screen in
full-screen mode. The program records its demo of the run ("kitapp.dmo" in the user-data folder)
and writes it when it closes, so every script ends by closing the game normally.

    def steps(game):                         # a started Game
        game.wait_log("MainMenuScreen::on_activated")
        game.click(400, 228)
        ...
        walk.exit_program(game)              # ends with game.close()
    record("NAME", steps, __doc__, logs=[...], config={"debug/@cheats_enable": "true"})

record() runs it in a fresh user folder and writes the demo, its end state and expect file for the
replay tests (tests/petalines/demos/).

Needs an X server in DISPLAY (Xvfb will do), libX11 and libXtst; screenshots need PIL.
"""
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

GAME_W, GAME_H = 800, 600


class DriveError(RuntimeError):
    pass


class _X:
    """The few Xlib and XTest calls the driver uses."""

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        x, t = self.x, self.t
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDefaultScreen.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]  # XDestroyImage is a macro: the image is freed piece by piece
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_ulong]
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise DriveError("cannot open the X display %r" % os.environ.get("DISPLAY"))
        screen = x.XDefaultScreen(self.d)
        self.width = x.XDisplayWidth(self.d, screen)
        self.height = x.XDisplayHeight(self.d, screen)

    def flush(self):
        self.x.XSync(self.d, 0)

    def keycode(self, name):
        sym = self.x.XStringToKeysym(name.encode())
        if not sym:
            raise DriveError("unknown key name %r" % name)
        return self.x.XKeysymToKeycode(self.d, sym)

    def key_event(self, name, down):
        self.t.XTestFakeKeyEvent(self.d, self.keycode(name), 1 if down else 0, 0)
        self.flush()

    def button_event(self, button, down):
        self.t.XTestFakeButtonEvent(self.d, button, 1 if down else 0, 0)
        self.flush()

    def motion(self, x, y):
        self.t.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.flush()

    def grab(self):
        """The root window as a PIL image."""
        from PIL import Image

        class XImage(ctypes.Structure):
            _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                        ("bits_per_pixel", ctypes.c_int)]

        root = self.x.XDefaultRootWindow(self.d)
        p = self.x.XGetImage(self.d, root, 0, 0, self.width, self.height, 0xFFFFFFFF, 2)
        if not p:
            raise DriveError("cannot read the screen")
        img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * self.height)
        picture = Image.frombuffer("RGB", (self.width, self.height), data, "raw", "BGRX", img.bytes_per_line, 1)
        picture = picture.copy()
        self.x.XFree(img.data)
        self.x.XFree(p)
        return picture


_shots = [0]  # numbered across the runs of one session


class Game:
    """One run of the program with a user-data folder of its own."""

    def __init__(self, program, data_folder, args=(), shots=None, log=None):
        self.program = os.path.abspath(program)
        self.data_folder = os.path.abspath(data_folder)
        self.args = list(args)
        self.shots = shots or os.environ.get("PETALINES_DRIVE_SHOTS")
        self.log_file = os.path.join(os.path.dirname(self.program), "petalines.log")
        self.echo = log if log is not None else (lambda text: print(text, flush=True))
        self.process = None
        self.runtime = None
        self.started = None
        self.wall_started = None
        self._x = None

    # --- the program -----------------------------------------------------------------------

    def start(self):
        os.makedirs(self.data_folder, exist_ok=True)
        self.runtime = tempfile.mkdtemp(prefix="petalines-drive-")
        env = dict(os.environ, XDG_DATA_HOME=self.data_folder, XDG_RUNTIME_DIR=self.runtime)
        env.setdefault("DISPLAY", ":0")
        for name in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "PETALINES_QUIT_AFTER_FRAMES", "PETALINES_DEMO_TO_END"):
            env.pop(name, None)
        self._x = _X()
        # The log of the run before is moved aside at start; wait for the new one.
        before = os.stat(self.log_file).st_mtime_ns if os.path.exists(self.log_file) else None
        self.process = subprocess.Popen([self.program] + self.args, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.started = time.monotonic()
        self.wall_started = time.time() - 1  # file times may be a little coarser than the clock
        self.echo("started %s (pid %d), user data in %s" % (self.program, self.process.pid, self.data_folder))
        self.wait_until(lambda: os.path.exists(self.log_file) and os.stat(self.log_file).st_mtime_ns != before
                        and "Petalines starting" in self.log_text(), 30, "the program's log to start")
        return self

    def demo_file(self):
        """The demo the run records, written when the program closes."""
        return os.path.join(self.data_folder, "Veltomark", "Petalines", "kitapp.dmo")

    def log_text(self):
        try:
            with open(self.log_file, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def log_count(self, pattern):
        return len(re.findall(pattern, self.log_text()))

    def wait_until(self, condition, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return
            if self.process is not None and self.process.poll() is not None:
                self.fail("the program ended (status %s) while waiting for %s" % (self.process.returncode, what))
            time.sleep(0.05)
        self.fail("timed out after %.0f s waiting for %s" % (timeout, what))

    def wait_log(self, pattern, timeout=30, count=None):
        """Waits until the log holds the pattern (a regular expression) count times; without a
        count, once more than it does now."""
        target = count if count is not None else self.log_count(pattern) + 1
        self.wait_until(lambda: self.log_count(pattern) >= target, timeout, "%r in the log" % pattern)

    def expect_log(self, pattern, action, timeout=30):
        """Runs the action and waits for one more line matching the pattern."""
        target = self.log_count(pattern) + 1
        action()
        self.wait_log(pattern, timeout, target)

    def errors(self):
        """The log's error lines."""
        return [line for line in self.log_text().splitlines() if re.search(r"\] error:|^\[exception\]", line)]

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def fail(self, message):
        self.shot("failure")
        self.kill()
        raise DriveError(message)

    def close(self, timeout=60):
        """Waits for the program to end after the script closed it, and checks its end."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")
        shutil.rmtree(self.runtime, ignore_errors=True)
        if status != 0:
            raise DriveError("the program ended with status %d" % status)
        if "Petalines finished" not in self.log_text():
            raise DriveError("the program did not finish normally")
        errors = self.errors()
        if errors:
            raise DriveError("the log has errors:\n" + "\n".join(errors))
        demo = self.demo_file()
        if not os.path.exists(demo) or os.stat(demo).st_mtime < self.wall_started:
            raise DriveError("the run wrote no demo: " + demo)
        self.echo("closed after %.1f s" % (time.monotonic() - self.started))

    # --- input, in the game's coordinates -----------------------------------------------------

    def to_screen(self, x, y):
        return (int(round(x * self._x.width / GAME_W)), int(round(y * self._x.height / GAME_H)))

    def move(self, x, y):
        self._x.motion(*self.to_screen(x, y))
        time.sleep(0.08)

    def click(self, x, y, button=1):
        self.move(x, y)
        self._x.button_event(button, True)
        time.sleep(0.08)
        self._x.button_event(button, False)
        time.sleep(0.12)

    def rclick(self, x, y):
        self.click(x, y, 3)

    def key(self, name, *modifiers):
        for m in modifiers:
            self._x.key_event(m, True)
        self._x.key_event(name, True)
        time.sleep(0.05)
        self._x.key_event(name, False)
        for m in reversed(modifiers):
            self._x.key_event(m, False)
        time.sleep(0.08)

    def type(self, text):
        names = {" ": "space", "_": "underscore", "-": "minus", ".": "period"}
        for ch in text:
            self.key(names.get(ch, ch))

    def sleep(self, seconds):
        time.sleep(seconds)

    # --- pictures ---------------------------------------------------------------------------

    def picture(self):
        return self._x.grab()

    def pixel(self, x, y):
        """The colour at a place of the game's screen."""
        return self.picture().getpixel(self.to_screen(x, y))

    def find_balloon(self, picture=None):
        """Where a hint balloon shows (the plain cream of its inside, (255, 253, 249) to (255, 251, 243), in long runs),
        as a point inside it in the game's coordinates; None without one."""
        picture = picture or self.picture()
        w, h = picture.size
        pixels = picture.load()
        box = None
        for y in range(0, h, 6):
            run = 0
            for x in range(w):
                r, g, b = pixels[x, y][:3]
                if r >= 253 and 249 <= g <= 255 and 241 <= b <= 250 and r - b >= 4:
                    run += 1
                    if run >= 60:
                        x0 = x - run + 1
                        box = (min(box[0], x0), min(box[1], y), max(box[2], x), max(box[3], y)) if box else (x0, y, x, y)
                else:
                    run = 0
        if not box or box[3] - box[1] < 40:
            return None
        return (int((box[0] + box[2]) / 2 * GAME_W / w), int((box[1] + box[3]) / 2 * GAME_H / h))

    def shot(self, name):
        """Writes a screenshot to the folder PETALINES_DRIVE_SHOTS names, when it does."""
        if not self.shots or self._x is None:
            return
        os.makedirs(self.shots, exist_ok=True)
        _shots[0] += 1
        try:
            self.picture().save(os.path.join(self.shots, "%02d_%s.png" % (_shots[0], name)))
        except Exception as e:  # a missing PIL costs the pictures only
            self.echo("no screenshot: %s" % e)


class Config:
    """Sets values of the application configuration beside the program ("config/config.cfg.xml",
    e.g. {"debug/@cheats_enable": "true"}, which turns on the game screen's developer keys: F11 wins
    the level, Ctrl+F11 loses it, Ctrl+NumPad+ speeds the game up) for the runs inside the
    with-block, and puts the file back as it was afterwards. The program reads them from the file
    and the demo does not carry them: the session's expect file names them ("config PATH VALUE")
    and the replay test sets them alike."""

    def __init__(self, program, values):
        self.path = os.path.join(os.path.dirname(os.path.abspath(program)), "config", "config.cfg.xml")
        self.values = dict(values)
        self.saved = None

    def __enter__(self):
        with open(self.path, "rb") as f:
            self.saved = f.read()
        text = self.saved.decode("latin-1")
        for path, value in self.values.items():
            section, name = path.split("/@")
            if re.search(r"\s%s=\"" % name, text):
                text = re.sub(r'(\s%s=")[^"]*"' % name, r'\g<1>%s"' % value, text)
            elif "<%s" % section in text:
                text = text.replace("<%s" % section, '<%s %s="%s"' % (section, name, value), 1)
            else:
                text = text.replace("</root>", '  <%s %s="%s"/>\n</root>' % (section, name, value), 1)
        with open(self.path, "wb") as f:
            f.write(text.encode("latin-1"))
        return self

    def __exit__(self, *exc):
        with open(self.path, "wb") as f:
            f.write(self.saved)
        return False


# --- recording a session as a demo of the replay tests ---------------------------------------

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMOS = os.path.join(REPO, "tests", "petalines", "demos")
USER_FOLDER = os.path.join("Veltomark", "Petalines")
# The per-user files a replay must reproduce, relative to USER_FOLDER: the players, their saved
# games and flags, the high scores and the user's options. Left out: the demo itself, the
# registry (a replay answers registry reads from the demo and writes none), the web statistics'
# random user id, the resource manager's timings and caches.
END_FILES = ("profiles", os.path.join("veltomark", "config"))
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


def start_xvfb():
    """A private Xvfb of 1024 x 768 (the game's full screen scaled by 1.28); its process."""
    for number in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number):
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    os.environ["DISPLAY"] = ":%d" % number
                    return xvfb
                time.sleep(0.1)
            xvfb.terminate()
    raise DriveError("cannot start Xvfb")


def write_expect(path, description, start_from, config, logs):
    lines = ["# " + line if line else "#" for line in description.strip().splitlines()]
    if start_from:
        lines.append("start_from " + start_from)
    lines += ["config %s %s" % item for item in sorted(config.items())]
    lines += ["log " + text for text in logs]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def record(name, steps, description, logs, config=None, start_from=None):
    """Records the session as the demo NAME of the replay tests: a run of the program in a fresh
    user folder (holding START_FROM's end state when given: a game continued after a restart),
    with the configuration values set, driven by steps(game) up to its close; then writes

        NAME.dmo     the demo the run recorded
        NAME.end/    the user's files it left (END_FILES), the user folder's path written USER_TOKEN
        NAME.expect  the description as comments, start_from, the config values and the log lines
                     (regular-expression free texts) a replay's log must hold

    into tests/petalines/demos/ (or --out). Takes the command line --program, --out, --keep."""
    import argparse

    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", default=os.path.join(REPO, "build", "bin", "petalines"))
    parser.add_argument("--out", default=DEMOS, help="folder that receives the demo, its end state and expect file")
    parser.add_argument("--keep", action="store_true", help="keep the run's user folder and log")
    args = parser.parse_args()
    config = dict(config or {})
    started = time.monotonic()
    xvfb = start_xvfb() if not os.environ.get("DISPLAY") else None
    work = tempfile.mkdtemp(prefix="demo_%s_" % name)
    game = Game(args.program, os.path.join(work, "data"))
    try:
        user = os.path.join(game.data_folder, USER_FOLDER)
        os.makedirs(user)
        if start_from:
            copy_tree_replacing(os.path.join(args.out, start_from + ".end"), user, USER_TOKEN, user.encode())
        with Config(args.program, config):
            game.start()
            steps(game)
        shutil.copy(game.log_file, os.path.join(work, "petalines.log"))
        missing = [text for text in logs if text not in game.log_text()]
        if missing:
            raise DriveError("the log lacks: %s" % missing)
        os.makedirs(args.out, exist_ok=True)
        shutil.copy(game.demo_file(), os.path.join(args.out, name + ".dmo"))
        end = os.path.join(args.out, name + ".end")
        shutil.rmtree(end, ignore_errors=True)
        for part in END_FILES:
            if os.path.exists(os.path.join(user, part)):
                copy_tree_replacing(os.path.join(user, part), os.path.join(end, part), user.encode(), USER_TOKEN)
        write_expect(os.path.join(args.out, name + ".expect"), description, start_from, config, logs)
        print("recorded %s in %.1f s into %s" % (name, time.monotonic() - started, args.out), flush=True)
    except BaseException as e:
        # A fault of the script itself ends the game too: no window is left behind.
        game.kill()
        if not isinstance(e, DriveError):
            raise
        print("FAILED %s: %s (run folder %s)" % (name, e, work), file=sys.stderr)
        args.keep = True
        sys.exit(1)
    finally:
        if xvfb:
            xvfb.terminate()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
