#!/usr/bin/python3
"""Runs every session script in turn, each on a user-data folder of its own under the given one
(named after the script), and reports how long each took. Stops at the first that fails."""
import argparse
import os
import subprocess
import sys
import time

SESSIONS = ["new_user_first_lesson", "first_locations_won", "level_lost_retried", "shop", "saved_game_continued",
            "survival", "options_changed", "high_scores"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the game's executable, e.g. build/bin/petalines")
    parser.add_argument("data_root", help="the folder under which each session gets its user-data folder")
    parser.add_argument("--only", nargs="*", default=SESSIONS, help="the sessions to run")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    total = time.monotonic()
    for name in args.only:
        started = time.monotonic()
        status = subprocess.call([sys.executable, os.path.join(here, name + ".py"), args.program,
                                  os.path.join(args.data_root, name)])
        print("%-24s %s in %.1f s" % (name, "ok" if status == 0 else "FAILED", time.monotonic() - started), flush=True)
        if status != 0:
            sys.exit(status)
    print("all sessions in %.1f s" % (time.monotonic() - total))


if __name__ == "__main__":
    main()
