#!/usr/bin/python3
"""The short session continued after a restart: the game starts from the files the short session
left (the player "anna" and her adventure), chooses her at once, Play asks whether to continue,
Continue loads the adventure onto the map, and the window is closed.

    tools/demos/short_session_continued.py [--out FOLDER]

(The start state is tests/petalines/demos/short_session.end unless --start-from names another.)
Coordinates are those of the game in full screen on a 1024x768 display (800x600 scaled 1.28).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_recorder import REPO, record  # noqa: E402


def steps(s):
    # The known player is chosen at once: the main menu, then Play.
    s.wait_log("User selected: anna", timeout=90)
    s.wait_log("MainMenuScreen::on_activated", count=2)
    s.click(512, 292, pause=2)
    # "You have a game in progress": Continue.
    s.wait_log("NewOrContinueGameScreen::on_activated")
    s.click(550, 462, pause=2)
    s.wait_log("Adventure game loaded")
    s.wait_log("GlobalMapScreen::on_activated")
    s.key("Alt_L+F4", pause=2)


if __name__ == "__main__":
    if "--start-from" not in sys.argv:
        sys.argv += ["--start-from", os.path.join(REPO, "tests", "petalines", "demos", "short_session.end")]
    record("short_session_continued", steps, __doc__)
