#!/usr/bin/env python3
"""Replays recorded demos headless, as the replay tests do, and tells how much memory the game
held: its resident size sampled through the run beside the screen it showed, and its peak
(VmHWM, from the kernel's account of the ended process).

    cmake --build build --target petalines
    /usr/bin/python3 tools/demos/replay_memory.py                 # every demo
    /usr/bin/python3 tools/demos/replay_memory.py survival shop   # some of them
    /usr/bin/python3 tools/demos/replay_memory.py --samples NAME  # every sample of the run

The game is asked (PETALINES_MEMORY_REPORT=1) to log its memory report, the lines of the
developer key F8's "Video Stats" with the system memory logged beside them, when the main menu and
a level are first shown; the first report on each screen is printed beside the resident size
(VmRSS) and the peak so far (VmHWM) read from /proc at that moment. A replay is not sent F8 itself:
closing the report's box lets go of the keys and buttons the demo holds, which could change what
the demo does.

Each run gets a fresh user folder and copies of the shipped documents beside a copy of the
program, with the data set of the source tree linked beside it; the demo's expect file gives its
configuration values and the end state it starts from (tests/petalines/demos/). Figures are MiB.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEMOS = os.path.join(ROOT, "tests", "petalines", "demos")
USER_FOLDER = os.path.join("Veltomark", "Petalines")
USER_TOKEN = b"<user folder>"

# Log lines that name what the game shows.
SCREEN = re.compile(r"(\w+Screen)::on_activated|(Demo replay ended)")
# A line of the memory report; its first line opens a report.
REPORT = re.compile(r"Video Stats: (.*)")
REPORT_FIRST = "3D-Mode is"
# The screens whose first report is printed.
REPORTED = ("MainMenuScreen", "GameScreen")


def expectation(name):
    start_from, config = None, []
    with open(os.path.join(DEMOS, name + ".expect")) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("start_from "):
                start_from = line[len("start_from "):]
            elif line.startswith("config "):
                path, value = line[len("config "):].split()[:2]
                config.append((path, value))
    return start_from, config


def with_config_value(xml, path, value):
    """The attribute "section/@name" set in the application configuration (its tags stand alone)."""
    section, attribute = path.split("/@")
    tag = re.search(r"<%s(\s|/|>)" % re.escape(section), xml)
    if not tag:
        return xml.replace("</root>", '  <%s %s="%s"/>\n</root>' % (section, attribute, value))
    end = xml.index(">", tag.start())
    head = xml[tag.start():end]
    found = re.search(r'(\s%s=")[^"]*"' % re.escape(attribute), head)
    if found:
        head = head[:found.start()] + found.group(1) + value + '"' + head[found.end():]
    else:
        head = head[:len(section) + 1] + ' %s="%s"' % (attribute, value) + head[len(section) + 1:]
    return xml[:tag.start()] + head + xml[end:]


def lay_out(folder, name, program):
    start_from, config = expectation(name)
    bin_folder = os.path.join(folder, "bin")
    os.makedirs(bin_folder)
    shutil.copy(program, os.path.join(bin_folder, "petalines"))
    for linked in ("data", "xml"):
        os.symlink(os.path.join(ROOT, linked), os.path.join(bin_folder, linked))
    for shipped in ("config", "publisher"):
        shutil.copytree(os.path.join(ROOT, shipped), os.path.join(bin_folder, shipped))
    cfg = os.path.join(bin_folder, "config", "config.cfg.xml")
    with open(cfg) as f:
        xml = f.read()
    for path, value in config:
        xml = with_config_value(xml, path, value)
    with open(cfg, "w") as f:
        f.write(xml)
    user = os.path.join(folder, "data", USER_FOLDER)
    os.makedirs(user)
    if start_from:
        end = os.path.join(DEMOS, start_from + ".end")
        for base, _, files in os.walk(end):
            for file in files:
                source = os.path.join(base, file)
                target = os.path.join(user, os.path.relpath(source, end))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(source, "rb") as f:
                    data = f.read()
                with open(target, "wb") as f:
                    f.write(replace_prefixed(data, USER_TOKEN, user.encode()))
    demo = os.path.join(folder, name + ".dmo")
    shutil.copy(os.path.join(DEMOS, name + ".dmo"), demo)
    return bin_folder, demo


def replace_prefixed(data, old, new):
    """Counted strings (32-bit length first) that begin with `old` begin with `new` instead."""
    out, at = bytearray(data), 0
    while True:
        at = out.find(old, at)
        if at < 4:
            return bytes(out)
        length = int.from_bytes(out[at - 4:at], "little")
        if length >= len(old) and at + length <= len(out):
            out[at - 4:at] = (length - len(old) + len(new)).to_bytes(4, "little")
            out[at:at + len(old)] = new
        at += len(old)


def status(pid, names=("VmRSS", "VmHWM")):
    """Figures of /proc/PID/status in MiB, by name."""
    figures = {}
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                name, _, value = line.partition(":")
                if name in names:
                    figures[name] = int(value.split()[0]) / 1024.0
    except OSError:
        pass
    return figures


def resident(pid):
    """The resident size, and its parts in anonymous memory and in mapped files (shared libraries)."""
    names = ("VmRSS", "RssAnon", "RssFile")
    figures = status(pid, names)
    return tuple(figures[name] for name in names) if len(figures) == len(names) else None


def replay(name, program, interval, keep=False, real_time=False):
    folder = tempfile.mkdtemp(prefix="petalines-memory-")
    if keep:
        print("run folder:", folder)
    try:
        bin_folder, demo = lay_out(folder, name, program)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=os.path.join(folder, "data"), XDG_RUNTIME_DIR=folder, PETALINES_MEMORY_REPORT="1")
        env.pop("PETALINES_DEMO_TO_END", None)
        if not real_time:
            env["PETALINES_DEMO_TO_END"] = "1"
        log = os.path.join(bin_folder, "petalines.log")
        process = subprocess.Popen([os.path.join(bin_folder, "petalines"), "-play", "-demofile=" + demo],
                                   env=env, stderr=subprocess.DEVNULL)
        samples, where, read, pending = [], "start", 0, b""
        # Per screen its first report: the /proc figures when it was read, and its lines.
        reports, reporting = {}, None
        while True:
            ended, exit_status, usage = os.wait4(process.pid, os.WNOHANG)
            if ended:
                break
            rss = resident(process.pid)
            if os.path.exists(log):
                with open(log, "rb") as f:
                    f.seek(read)
                    data = f.read()
                    read += len(data)
                # Whole lines only: a line being written is read with the next chunk.
                lines = (pending + data).split(b"\n")
                pending = lines.pop()
                for line in lines:
                    text = line.decode(errors="replace").rstrip("\r")
                    match = SCREEN.search(text)
                    if match:
                        where = match.group(1) or match.group(2)
                        reporting = None
                    match = REPORT.search(text)
                    if not match:
                        continue
                    if match.group(1).startswith(REPORT_FIRST):
                        reporting = None
                        if where in REPORTED and where not in reports:
                            reporting = where
                            reports[where] = (status(process.pid), [])
                    if reporting:
                        reports[reporting][1].append(match.group(1))
            if rss is not None:
                samples.append((time.monotonic(), where, rss))
            time.sleep(interval)
        return os.waitstatus_to_exitcode(exit_status), usage.ru_maxrss / 1024.0, samples, reports
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("names", nargs="*", help="demos (default: every one)")
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "bin", "petalines"))
    parser.add_argument("--interval", type=float, default=0.05, help="seconds between samples")
    parser.add_argument("--samples", action="store_true", help="print every sample")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder (its log) and name it")
    parser.add_argument("--real-time", action="store_true",
                        help="replay at the recorded pace, every frame drawn, as the player saw it (default: to the "
                             "end at full speed, a frame drawn a second, as the tests replay)")
    args = parser.parse_args()
    names = args.names or sorted(f[:-4] for f in os.listdir(DEMOS) if f.endswith(".dmo"))
    print("%-24s %5s %9s  %s" % ("demo", "exit", "VmHWM", "on each screen: resident size when first shown..the largest "
                                                        "(its anonymous + mapped-file parts)"))
    for name in names:
        code, peak, samples, reports = replay(name, args.program, args.interval, args.keep, args.real_time)
        first, most = {}, {}
        for _, where, rss in samples:
            first.setdefault(where, rss)
            if rss[0] > most.get(where, (0,))[0]:
                most[where] = rss
        shown = ", ".join("%s %.0f..%.0f (%.0f+%.0f)" % (where, first[where][0], *rss) for where, rss in most.items())
        print("%-24s %5d %9.1f  %s" % (name, code, peak, shown))
        for where in REPORTED:
            if where in reports:
                figures, lines = reports[where]
                print("    memory report at %s: VmRSS %.1f, VmHWM %.1f" % (where, figures.get("VmRSS", 0),
                                                                         figures.get("VmHWM", 0)))
                for line in lines:
                    print("        " + line)
        if args.samples:
            start = samples[0][0] if samples else 0
            for when, where, rss in samples:
                print("    %7.2f s %8.1f = %6.1f + %6.1f  %s" % (when - start, *rss, where))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
