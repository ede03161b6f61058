#!/usr/bin/python3
"""Records every demo of the replay tests again, in order (a session that starts from another's end
state after it), by running each session script; stops at the first that fails. Run it after a
change of the game's behaviour, then check with `ctest -R DemoReplay`.

    tools/demos/record_all.py [--only NAME ...] [--program build/bin/petalines]"""
import argparse
import os
import subprocess
import sys
import time

SESSIONS = ["new_user_first_lesson", "first_locations_won", "level_lost_retried", "shop", "saved_game",
            "saved_game_continued", "survival", "options_changed", "high_scores"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="*", default=SESSIONS, help="the sessions to record")
    parser.add_argument("--program", help="the game's executable (default build/bin/petalines)")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    total = time.monotonic()
    for name in [s for s in SESSIONS if s in args.only]:
        started = time.monotonic()
        command = [sys.executable, os.path.join(here, name + ".py")]
        if args.program:
            command += ["--program", args.program]
        status = subprocess.call(command)
        print("%-24s %s in %.1f s" % (name, "ok" if status == 0 else "FAILED", time.monotonic() - started), flush=True)
        if status != 0:
            sys.exit(status)
    print("all recorded in %.1f s" % (time.monotonic() - total))


if __name__ == "__main__":
    main()
